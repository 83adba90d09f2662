#include "display/mapfiles.h"

#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "reception/station_tables.h"

MapFiles maps;
VELT_RESET_HOOK(maps = MapFiles{};);

void ReadList() {
  // TODO: read the MAPLIST catalogue and take the map defaults from its first lines.
}

void ShowBrdrs() {
  // TODO: centre marks of every catalogue map; in borders display their boxes, names and banner.
}

void FindMap() {
  // The resident map is looked up and loaded here once map files are read; until then the view
  // is drawn without one.
  RangeLimits(maps.SlotScale);
  PltLines();
  CursorToCentre();
  if (mapdraw.DfPlot) DfsPlot(mapdraw.DfSelect);
  if (mapdraw.KeyAbort.empty()) DrawStations();
  if (tables.HookIdx >= 0) PickOnMap();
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
