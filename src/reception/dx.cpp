#include "reception/dx.h"

#include "core/world.h"
#include "display/lists.h"
#include "display/screens.h"

DxState dx;
VELT_RESET_HOOK(dx = DxState{};);

// The spots that came in are shown when the all-spots list is on screen (its heading stays).
void DxRefresh() {
  if (disp.ScreenMode == "ALL") AllListScreen(false);
}
