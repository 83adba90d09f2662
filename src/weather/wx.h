// Weather reports from the local instrument and from the air.
#pragma once

#include <string>

// Reads the local weather instrument and updates the own record.
void GetWxStn(std::string& rec);
