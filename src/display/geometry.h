// Map geometry: positions in memory and as text, the map view, the projection onto the screen and
// the map cursor.
#pragma once

#include <string>

// Reads the position text of a station record: latitude north, longitude WEST, in degrees.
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
