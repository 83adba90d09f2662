// Map geometry: positions in memory and as text, the map view, the projection onto the screen and
// the map cursor. A position in memory is two floats in degrees, latitude north and longitude WEST
// (east negative); in a record it is the text DDMM.mmN/DDDMM.mmW of columns 26-44.
#pragma once

#include <string>

// Position text of a latitude and a longitude: "DDMM.mmN" or "S" and "DDDMM.mmW" or "E", minutes
// truncated to hundredths. Always 8 and 9 characters (degrees beyond two or three digits keep
// their last digits, a value that is not a number counts as 0), so records keep their columns.
void FmtPos(float lat, float lon, std::string& latText, std::string& lonText);
// Reads the position text of a station record (columns 26-44): latitude north, longitude WEST,
// the symbol-table character (column 34) and the symbol code (column 44).
void GetPos(const std::string& rec, float& lat, float& lon, std::string& symTable,
            std::string& symCode);
float LonToX(float lon);
float LatToY(float lat);
// Redraws the cursor marker and readout; returns the cursor position text.
std::string PlotCur();
bool OnScreen(float lat, float lon);
void PickMap();   // chooses the map for the view and redraws the whole screen
void Recentre();  // centre := cursor, then PickMap
void SetCursor(float lat, float lon);  // puts the map cursor on a position
void CursorToCentre();                 // puts the map cursor on the map centre
