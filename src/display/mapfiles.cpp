#include "display/mapfiles.h"

#include "core/world.h"

MapFiles maps;
VELT_RESET_HOOK(maps = MapFiles{};);
