#include "reception/dx.h"

#include "core/world.h"

DxState dx;
VELT_RESET_HOOK(dx = DxState{};);

void DxRefresh() {
  // TODO: redraw the DX spots list.
}
