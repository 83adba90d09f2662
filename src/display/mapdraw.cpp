#include "display/mapdraw.h"

#include <cmath>

#include "core/world.h"
#include "display/geometry.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

MapDraw mapdraw;
VELT_RESET_HOOK(mapdraw = MapDraw{};);

void PltLines() {
  const int h = disp.h, n = disp.N;
  if (mapdraw.RedrawMode == kRedrawFull) {
    // The map lives on page 1 where there is one; it is cleared while page 0 is still shown.
    if (disp.TwoPages) {
      SetActivePage(1);
      disp.CurPage = 1;
    } else {
      SetActivePage(0);
    }
    ClearPage();
    view.CurX = 0, view.CurY = 0;
    SetVisiblePage(disp.TwoPages ? 1 : 0);
  }
  ViewFactors();
  PrintAt(1, 54, "  Drawing  " + RTrim(maps.SlotName), TextFg(), TextBg());
  TimeTick();
  // The resident map's labels and polylines are drawn here once map files are read.
  mapdraw.RedrawMode = kRedrawFull;

  // The 200-pixel scale bar under the map.
  PrintAt(n, 16, "|<--" + Left(Str(cfg.MapRange), 5) + " Statute Mi -->", TextFg(), TextBg());
  PrintAt(n, 40, "|", TextFg(), TextBg());
  Box(120, int(348 * disp.v), 320, int(349 * disp.v), 14);
  FeatOff();
  ShowBrdrs();
  // Track-memory gauge: 200 slots, so half the count is the percentage.
  PrintAt(n, 54, "Track Memory is" + Str(std::floor(tables.TrackCount / 2.0)) + " % full.", TextFg(),
          TextBg());
  Box(416, h * (n - 1), 639, h * n - 1, 4);
  if (view.Lock >= 0) Box(1, 1, 639, h * (n - 1), 15);
  disp.MapPageValid = true;
}

void FeatOff() {
  const MapDraw& m = mapdraw;
  if (m.All && m.Borders && m.Calls && m.Headings && m.Labels && m.Roads && m.Water) return;
  std::string s = " Features OFF = ";
  if (!m.All) s += "A ";
  if (!m.Borders) s += "B ";
  if (!m.Calls) s += "C ";
  if (!m.Headings) s += "H ";
  if (!m.Labels) s += "L ";
  if (!m.Roads) s += "R ";
  if (!m.Water) s += "W ";
  PrintAt(1, 18, s, TextFg(), TextBg());
  Box(136, 0, 384, disp.h - 1, 14);
}
