#include "display/mapdraw.h"

#include "core/world.h"

MapDraw mapdraw;
VELT_RESET_HOOK(mapdraw = MapDraw{};);
