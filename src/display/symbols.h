// Station symbols: drawing one P-List record on the map (symbol, course vector, label, PHG and DF
// decorations), the symbol pictures, the display filters and the symbol menus.
#pragma once

#include <string>

// Draws one P-List record. update: true when redrawn after a new report (the previous course
// vector is erased first); on return it carries the PHG range in miles. mode: 0 normal, 1 DX
// colouring, 2 fixed blue. The record may be advanced by dead reckoning.
void DrwUnit(float& update, std::string& rec, float marked, const std::string& filter, int colour,
             int mode);
// Takes a station's symbol off the map at the position its record gives.
void EraseUnit(const std::string& rec);
