// NMEA input and the own-position update, the street-atlas output.
#pragma once

// Writes STREETS.GPS for the street-atlas program.
void StreetsOut();
// Last-fix time := now.
void MarkFix();
