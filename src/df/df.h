// Direction finding: DF unit readings, bearings and the DF plots.
#pragma once

// Cancels a temporary beam heading older than 3 hours (the hourly tick calls it).
void BeamHourCheck();
