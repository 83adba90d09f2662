#include "display/mapdraw.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/dispatch.h"
#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/labelmap.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

MapDraw mapdraw;
VELT_RESET_HOOK(mapdraw = MapDraw{};);

namespace {

// A pixel box the drawing is limited to (the whole page when none is given).
struct PixelBox {
  int x1 = -1, y1 = -1, x2 = kScreenW, y2 = kScreenH;
};

// The polylines of a slot through the view's factors: two multiply-adds per point. Segments that
// lie wholly to one side of `box` are passed over; poll: a key stops the drawing.
void DrawPolylines(const MapSlot& slot, bool poll = true, PixelBox box = {}) {
  const float sy = view.Scale / slot.Scale, sx = sy * view.XFactor;
  const float ox = LonToX(slot.Lon), oy = LatToY(slot.Lat);
  const bool tilt = On(view.Perspective);
  const bool dimAll = mapdraw.Dim || maps.ShowBorders;
  auto pixel = [&](int i, int& px, int& py) {
    float x = slot.X[size_t(i)] * sx + ox, y = slot.Y[size_t(i)] * sy + oy;
    if (tilt) TiltXY(x, y);
    px = PixelOf(x), py = PixelOf(y);
  };
  bool enabled = false;
  int c = 15, penX = 0, penY = 0;
  uint16_t style = 0xFFFF;
  for (int i = 1; i <= slot.Points; ++i) {
    if (slot.X[size_t(i)] != 0) {
      if (!enabled) continue;
      int x, y;
      pixel(i, x, y);
      if (!((x < box.x1 && penX < box.x1) || (x > box.x2 && penX > box.x2) ||
            (y < box.y1 && penY < box.y1) || (y > box.y2 && penY > box.y2)))
        Line(penX, penY, x, y, c, style);
      penX = x, penY = y;
      continue;
    }
    // A pen-up record: the colour of the polyline that starts at the next point.
    c = slot.Y[size_t(i)];
    enabled = true;
    if ((c == 4 || c == 7 || c == 12) && !mapdraw.Roads) enabled = false;
    if (c == 3 && !mapdraw.Water) enabled = false;
    if (c == 6 && !mapdraw.Borders) enabled = false;
    if (c > 8 && c != 12 && dimAll) c -= 8;
    if (i + 1 <= slot.Points && enabled) {
      pixel(i + 1, penX, penY);
      style = c == 8 ? 0x00FF : 0xFFFF;
      PSet(penX, penY, c);
    } else {
      enabled = false;
    }
    ++i;  // the first point of the polyline is consumed
    if (!poll) continue;
    mapdraw.KeyAbort = PollKey();
    if (!mapdraw.KeyAbort.empty()) return;
  }
}

// Place labels keep clear of one another: the text cells taken on this map screen.
std::array<bool, 43 * 80> labelCells{};

bool CellsFree(int row, int col, int len) {
  if (row < 1 || row > 43) return false;
  for (int c = col; c < col + len; ++c)
    if (c >= 1 && c <= 80 && labelCells[size_t((row - 1) * 80 + c - 1)]) return false;
  return true;
}

void TakeCells(int row, int col, int len) {
  if (row < 1 || row > 43) return;
  for (int c = col; c < col + len; ++c)
    if (c >= 1 && c <= 80) labelCells[size_t((row - 1) * 80 + c - 1)] = true;
}

// Where PutLabel puts a text ending left of (x, y): false when it does not fit the map area.
bool LabelCell(float x, float y, int len, float rowOffset, int& row, int& col) {
  const int h = disp.h;
  if (!(2.0f * h < y && y < float(h * (disp.N - 1)))) return false;
  if (!(8.0f * len + 8 < x && x < 632)) return false;
  row = int(std::lround(y / h - rowOffset));
  col = int(std::lround(x / 8 - len));
  return true;
}

int HexColour(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 15;
}

}  // namespace

void PltLines() {
  const int h = disp.h, n = disp.N;
  mapdraw.KeyAbort.clear();
  if (mapdraw.RedrawMode == kRedrawFull) {
    // The map lives on page 1 where there is one; it is cleared while page 0 is still shown.
    if (disp.TwoPages) {
      SetActivePage(1);
      disp.CurPage = 1;
    } else {
      SetActivePage(0);
    }
    ClearPage();
    labelCells.fill(false);
    ClearLabelMap();
    view.CurX = 0, view.CurY = 0;
    tables.HookCircX = -1;  // the hooked station's circle went with the old picture
    SetVisiblePage(disp.TwoPages ? 1 : 0);
  }
  MapSlot& slot = maps.Slots[view.Lock >= 0 ? view.Lock : maps.Slot];
  ViewFactors();
  const std::string drawing = "  Drawing  " + RTrim(slot.Name);
  PrintAt(1, 54, drawing, TextFg(), TextBg());
  TimeTick();
  // The polylines come before the place labels, so no line runs through a name.
  if (mapdraw.All && slot.Scale > 0 && 320 / slot.Scale <= cfg.MapRange &&
      mapdraw.RedrawMode != kRedrawStations && !maps.NoLines)
    DrawPolylines(slot);
  if (mapdraw.Labels && !maps.NoLines) MapLabels();
  mapdraw.RedrawMode = kRedrawFull;
  ++slot.Uses;

  // The 200-pixel scale bar under the map.
  PrintAt(n, 16, "|<--" + Left(Str(cfg.MapRange), 5) + " Statute Mi -->", TextFg(), TextBg());
  PrintAt(n, 40, "|", TextFg(), TextBg());
  Box(120, int(348 * disp.v), 320, int(349 * disp.v), 14);
  FeatOff();
  ShowBrdrs();
  // Track-memory gauge: 200 slots, so half the count is the percentage.
  PrintAt(n, 54, "Track Memory is" + Str(TrackPercent()) + " % full.", TextFg(), TextBg());
  Box(416, h * (n - 1), 639, h * n - 1, 4);
  // The drawing is done: the note goes, and the map lines under it come back.
  PrintAt(1, 54, Space(int(drawing.size())), TextFg(), TextBg());
  PltLinesIn(53 * 8, 0, std::min(kTextCols, 53 + int(drawing.size())) * 8 - 1, h - 1);
  if (view.Lock >= 0) Box(1, 1, 639, h * (n - 1), 15);
  disp.MapPageValid = true;
}

void MapLabels() {
  const MapSlot& slot = maps.Slots[view.Lock >= 0 ? view.Lock : maps.Slot];
  const bool tilt = On(view.Perspective);
  for (int k = 1; k <= slot.Labels; ++k) {
    if (!(cfg.MapRange <= slot.LRange[size_t(k)])) continue;
    float x = LonToX(slot.LLon[size_t(k)]), y = LatToY(slot.LLat[size_t(k)]);
    if (tilt) {
      TiltXY(x, y);
      if (y < 238 * disp.v) continue;
    }
    const std::string& name = slot.LName[size_t(k)];
    std::string text = RTrim(name);
    if (Left(text, 1) == "$") text = text.size() > 3 ? text.substr(3) : std::string();
    int row, col;
    if (!LabelCell(x, y, int(text.size()), 0, row, col)) continue;
    // A name that would print over or against another one is left out; the larger places come
    // first.
    if (!CellsFree(row, col - 1, int(text.size()) + 2)) continue;
    TakeCells(row, col, int(text.size()));
    // The name goes into the label map, where it yields to station labels and symbols: it is
    // printed when its cells are free, now or after the station there has moved on.
    const std::string trimmed = RTrim(name);
    if (Left(trimmed, 1) == "$") {
      const int colour = trimmed.size() > 2 ? HexColour(trimmed[2]) : 15;
      DrawSymbol(Mid(trimmed, 2, 1), 0, 0, x, y, colour, 0);
    }
    PutPlaceLabel("MAP:" + std::to_string(k), row, col, text, TextFg(), TextBg());
  }
}

void PutLabel(float x, float y, const std::string& label, float rowOffset) {
  std::string text = label;
  if (Left(text, 1) == "$") {
    const std::string code = Mid(text, 2, 1);
    const int colour = text.size() > 2 ? HexColour(text[2]) : 15;
    DrawSymbol(code, 0, 0, x, y, colour, 0);
    text = Mid(text, 4, 250);
  }
  int row, col;
  if (!LabelCell(x, y, int(text.size()), rowOffset, row, col) || text.empty()) return;
  // An overlay's label (a chart name or cell number, a map's name) goes where no station's
  // symbol or label is and takes the place names there off; it holds its cells like a station
  // label, so the stations drawn after it keep clear of it.
  const CellBox box = TextCells(row, col, int(text.size()));
  if (!LabelFits(box, kRankStation)) return;
  for (const std::string& o : LabelsBelow(box, kRankStation)) TakeOffLabel(o);
  PrintAt(row, col, text, TextFg(), TextBg());
  TakeLabelCells("PLOT", kRankStation, row, col, text, TextFg(), TextBg());
}

void Features() {
  const std::string k =
      OneKey("FEATURES: All, Borders, Calls, Dim, Headings, Labels, Roads, Water, Tint");
  PrintAt(1, 18, Space(32), TextFg(), TextBg());
  PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
  if (k.size() != 1) return;
  MapDraw& m = mapdraw;
  switch (k[0]) {
    case 'D':
      m.Dim = !m.Dim;
      break;
    case 'W':
      m.Water = !m.Water;
      break;
    case 'R':
      m.Roads = !m.Roads;
      break;
    case 'B':
      m.Borders = !m.Borders;
      break;
    case 'C':
      m.Calls = !m.Calls;
      if (m.Calls) return DrawStations();
      break;
    case 'H':
      m.Headings = !m.Headings;
      if (m.Headings) return DrawStations();
      break;
    case 'L':
      m.Labels = !m.Labels;
      if (m.Labels) return MapLabels();
      break;
    case 'T':
      if (disp.VideoType == "CGA") return;
      cfg.Tint = On(cfg.Tint) ? kFalse : kTrue;
      SetTextColour(TextFg(), TextBg());
      break;
    case 'A':
      m.All = !m.All;
      if (m.All) {
        m.Water = m.Roads = m.Borders = m.Calls = m.Labels = m.Headings = true;
        m.Dim = false;
      } else {
        m.Water = m.Roads = m.Labels = false;
      }
      break;
    default:
      return;
  }
  PickMap();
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

namespace {

void DfRedraw(int select) {
  mapdraw.DfPlot = true;
  mapdraw.DfSelect = select;
  mapdraw.RedrawMode = kRedrawStations;
  FindMap();
}

}  // namespace

void Plots() {
  const std::string k = OneKey("PLOTS:  CAP, DF, FadeDF, GridSq, Heard, NotHrd, PwrHtGn, RngRngs");
  if (k.size() != 1) return;
  switch (k[0]) {
    case 'C':
      mapdraw.Plot = 'C';
      CapGrid();
      break;
    case 'D':
      DfRedraw(0);
      break;
    case 'F':
      FadePlot();
      break;
    case 'G':
      mapdraw.Plot = 'G';
      GridSq();
      break;
    case 'H':
      DfRedraw(1);
      break;
    case 'N':
      DfRedraw(2);
      break;
    case 'P':
      mapdraw.DfPlot = false;
      syms.PhgMode = kPhgOn;
      mapdraw.RedrawMode = kRedrawStations;
      FindMap();
      break;
    case 'R':
      mapdraw.Plot = 'R';
      RngRngs();
      break;
  }
}

void PlotsOff() {
  mapdraw.Plot = 0;
}

void RedrawPlot() {
  switch (mapdraw.Plot) {
    case 'C':
      CapGrid();
      break;
    case 'G':
      GridSq();
      break;
    case 'R':
      RngRngs();
      break;
  }
}

void RngRngs() {
  const int y0 = disp.y0;
  const float r = view.Scale * cfg.MapRange;
  Circle(320, y0, int(std::lround(r / 51)), 15);
  Circle(320, y0, int(std::lround(r / 68)), 8);
  Circle(320, y0, int(std::lround(r / 102)), 7);
  Circle(320, y0, int(std::lround(r / 204)), 8);
  float brg, dist;
  BrgRng(brg, dist);
}

namespace {

// Grid lines at every multiple of `step` degrees, from the one nearest the centre outward both
// ways while they are on the screen. vertical: lines of longitude.
template <class Draw>
void GridLines(bool vertical, double step, Draw&& draw) {
  const double centre = vertical ? cfg.MapLon : cfg.MapLat;
  const long k0 = long(std::lround(centre / step));
  for (int dir = -1; dir <= 1; dir += 2) {
    for (long k = dir < 0 ? k0 : k0 + 1;; k += dir) {
      const double deg = double(k) * step;
      const float p = vertical ? LonToX(float(deg)) : LatToY(float(deg));
      if (vertical ? (p < -1 || p > 641) : (p < -1 || p > 350 * disp.v + 1)) break;
      if (std::abs(k - k0) > 100000) break;
      draw(k, PixelOf(p));
    }
  }
}

}  // namespace

void GridSq() {
  const bool wide = cfg.MapRange >= 600;
  const double lonStep = wide ? 20 : 2, latStep = wide ? 10 : 1;
  const int bottom = int(350 * disp.v);
  GridLines(true, lonStep, [&](long, int x) { Line(x, 0, x, bottom, 1); });
  GridLines(false, latStep, [&](long, int y) { Line(0, y, 640, y, 1); });
  const int h = disp.h;
  PrintAt(4, 1, " Grid-SQ " + Locator(view.CurLat, view.CurLon), TextFg(), TextBg());
  Box(0, 3 * h, 123, 4 * h, 10);
}

std::string Locator(float lat, float lon) {
  double e = 180 - double(lon), n = double(lat) + 90;
  if (e < 0) e = 0;
  if (e >= 360) e = 359.99999;
  if (n < 0) n = 0;
  if (n >= 180) n = 179.99999;
  std::string s(6, ' ');
  s[0] = char('A' + int(e / 20));
  s[1] = char('A' + int(n / 10));
  s[2] = char('0' + int(std::fmod(e, 20) / 2));
  s[3] = char('0' + int(std::fmod(n, 10)));
  s[4] = char('a' + int(std::fmod(e, 2) * 12));
  s[5] = char('a' + int(std::fmod(n, 1) * 24));
  return s;
}

void CapGrid() {
  ReadCapGrid();
  const float r = cfg.MapRange;
  const int bottom = int(350 * disp.v);
  if (r <= 64) {
    // Eighth-degree lines: quarter degrees solid, the others dotted when close enough.
    auto draw = [&](bool vertical) {
      GridLines(vertical, 0.125, [&](long k, int p) {
        const bool quarter = k % 2 == 0;
        if (!quarter && r > 16) return;
        const uint16_t style = quarter ? 0xFFFF : 0x1111;
        if (vertical)
          Line(p, 0, p, bottom, 13, style);
        else
          Line(0, p, 640, p, 13, style);
      });
    };
    draw(true);
    draw(false);
  }
  if (disp.ScreenMode != "MAP") return;
  mapdraw.CapChart = -1;
  for (int k = 0; k < kCapCharts; ++k) {
    const std::string& e = maps.Cap[size_t(k)];
    if (RTrim(e).empty()) continue;
    const float north = float(Val(Mid(e, 8, 5))), west = float(Val(Mid(e, 14, 5)));
    const float cols = float(Val(Mid(e, 20, 2))), rows = float(Val(Mid(e, 23, 2)));
    const float east = west - cols / 4, south = north - rows / 4;
    Box(PixelOf(LonToX(west)), PixelOf(LatToY(north)), PixelOf(LonToX(east)),
        PixelOf(LatToY(south)), 14);
    if (r > 64) PutLabel(LonToX(west), LatToY(north), Left(e, 6), 1);
    if (view.CurLat <= north && view.CurLat >= south && view.CurLon <= west && view.CurLon >= east)
      mapdraw.CapChart = k;
  }
  if (r > 64 || mapdraw.CapChart < 0) return;
  const std::string& e = maps.Cap[size_t(mapdraw.CapChart)];
  const float north = float(Val(Mid(e, 8, 5))), west = float(Val(Mid(e, 14, 5)));
  const int cols = int(Val(Mid(e, 20, 2))), rows = int(Val(Mid(e, 23, 2)));
  int n = 0;
  for (int q = 1; q <= rows; ++q)
    for (int p = 1; p <= cols; ++p) {
      ++n;
      PutLabel(LonToX(west - p / 4.0f), LatToY(north - q / 4.0f),
               Right("  " + std::to_string(n), 3), 1);
    }
}

void PltLinesIn(int x1, int y1, int x2, int y2) {
  // The polylines as PltLines drew them, through the same factors, but only inside the box; the
  // keyboard is not polled (this is no redraw the user waits for).
  const MapSlot& slot = maps.Slots[view.Lock >= 0 ? view.Lock : maps.Slot];
  if (!mapdraw.All || !(slot.Scale > 0) || 320 / slot.Scale > cfg.MapRange || maps.NoLines) return;
  SetClip(x1, y1, x2, y2);
  DrawPolylines(slot, false,
                PixelBox{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
  NoClip();
}
