#include "display/mapfiles.h"

#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/symbols.h"
#include "files/settings.h"

MapFiles maps;
VELT_RESET_HOOK(maps = MapFiles{};);

void ReadList() {
  // TODO: read the MAPLIST catalogue and take the map defaults from its first lines.
}

void FindMap() {
  // The resident map is looked up and loaded here once map files are read; until then the view
  // is drawn without one.
  RangeLimits(maps.SlotScale);
  PltLines();
  CursorToCentre();
  if (mapdraw.KeyAbort.empty()) DrawStations();
  if (On(cfg.QthUnset)) QthHint();
  if (!On(syms.ShowAll)) ShowJust(syms.Filter);
}

void MAPcmds() {
  // TODO: the MAPcmds menu
}

void ScaleBorders(float factor) {
  maps.BorderSize *= factor;
  // TODO: redraw the borders at the new size (ShowBrdrs)
}
