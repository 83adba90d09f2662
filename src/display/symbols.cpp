#include "display/symbols.h"

void DrwUnit(float& update, std::string&, float, const std::string&, int, int) {
  // TODO: draw the station's symbol, course vector, label and PHG circle at its projected pixel.
  update = 0;
}

void EraseUnit(const std::string&) {
  // TODO: erase the station's symbol, vector and label drawn at the record's position.
}
