#include "display/symbols.h"

#include "core/world.h"

SymbolState syms;
VELT_RESET_HOOK(syms = SymbolState{};);

void DrwUnit(float& update, std::string&, float, const std::string&, int, int) {
  // TODO: draw the station's symbol, course vector, label and PHG circle at its projected pixel.
  update = 0;
}

void EraseUnit(const std::string&) {
  // TODO: erase the station's symbol, vector and label drawn at the record's position.
}

void SymbolInit() {
  // TODO: build the object-symbol draw strings.
}
