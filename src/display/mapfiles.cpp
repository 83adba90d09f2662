#include "display/mapfiles.h"

#include <cctype>

#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "reception/station_tables.h"
#include "text/text.h"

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

void ChgMapList() {
  std::string ext =
      UCase(Trim(InputLine("Current MAPLIST is " + cfg.MapList + ".  Enter another extension")));
  if (ext.empty() || ext.size() > 3) return;
  // The extension names a file beside the others: letters and digits only.
  for (unsigned char c : ext)
    if (!std::isalnum(c)) {
      ShowNote(" A MAPLIST extension is 1 to 3 letters or digits.", 12);
      return;
    }
  cfg.MapList = "MAPLIST." + Pad(ext, 3);
  ReadList();
  StatusLine();
}

void MAPcmds() {
  // TODO: the MAPcmds menu
}

void ScaleBorders(float factor) {
  maps.BorderSize *= factor;
  ShowBrdrs();
}
