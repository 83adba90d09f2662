#include "display/mapfiles.h"

#include "core/world.h"

MapFiles maps;
VELT_RESET_HOOK(maps = MapFiles{};);

void ReadList() {
  // TODO: read the MAPLIST catalogue and take the map defaults from its first lines.
}
