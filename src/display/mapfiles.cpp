/*
 * Turns map catalogues and map files into memory and picks the map that is drawn. ParseList fills
 * the catalogue in the shared maps object, and maps.Chosen indexes it. FindMap looks for that
 * entry's name among the slots and calls LoadMap when it is absent, which reads the file and has
 * ParseMap decode it. FindMap then sets the range limits before drawing lines, overlays and
 * stations. The borders display and the menu commands work on the same maps state, so a command
 * sets its fields first and then calls FindMap or ShowBrdrs.
 */
#include "display/mapfiles.h"

#include <cctype>
#include <cmath>
#include <iostream>

#include "core/dispatch.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"

MapFiles maps;
VELT_RESET_HOOK(maps = MapFiles{};);

namespace {

// A line as the classic INPUT reads "number, text": the number up to the first comma (or the
// end of the line), and the rest of the line as text.
void NumberAndText(const std::string& line, float& num, std::string& text) {
  const size_t comma = line.find(',');
  num = static_cast<float>(Val(line.substr(0, comma)));
  text = comma == std::string::npos ? std::string() : line.substr(comma + 1);
}
float NumberOf(const std::string& line) {
  float n;
  std::string t;
  NumberAndText(line, n, t);
  return n;
}

// The comma-separated fields of a line, blanks around each trimmed.
std::vector<std::string> Fields(const std::string& line) {
  // The result holds at least one field: an empty line gives one empty field, and a trailing comma
  // adds an empty last one.
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    out.push_back(Trim(line.substr(start, comma == std::string::npos ? comma : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

// Short lines are allowed: a field past the end reads as empty text.
std::string FieldAt(const std::vector<std::string>& f, size_t i) {
  return i < f.size() ? f[i] : std::string();
}

// A name field as INPUT reads it: surrounding double quotes are not part of it.
std::string NameAt(const std::vector<std::string>& f, size_t i) {
  // Fields has already split the line, so a comma inside the quotes still ends the name. A lone
  // quote is kept.
  std::string s = FieldAt(f, i);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = Trim(s.substr(1, s.size() - 2));
  return s;
}

// Rounds to the nearest whole number, halves upward (2.5 gives 3, -2.5 gives -2), and clamps to
// the 16-bit range. The negated first test also catches NaN, which would be undefined in the cast.
int16_t ToInt16(double v) {
  if (!(v > -32768)) return -32768;
  if (v > 32767) return 32767;
  return static_cast<int16_t>(std::floor(v + 0.5));
}

// The bottom row in a box spanning the whole width.
void BottomBanner(const std::string& text, int colour) {
  const int n = disp.N;
  PrintAt(n, 1, Space(80), TextFg(), TextBg());
  PrintAt(n, 1, text, TextFg(), TextBg());
  Box(0, disp.h * (n - 1), 639, disp.h * n - 1, colour);
}

// Ends the program with a message on the screen and on stderr.
[[noreturn]] void StopWith(const std::string& text) {
  PrintAt(disp.N / 2, 1, Space(80), TextFg(), TextBg());
  // Centres the text on the 80 columns: 40 characters start at column 21. Long texts start at
  // column 1.
  PrintAt(disp.N / 2, std::max(1, 41 - int(text.size()) / 2), text, TextFg(), TextBg());
  std::cerr << text << "\n";
  Wait(3);
  throw ProgramExit{1};
}

}  // namespace

int ParseList(const std::vector<std::string>& lines) {
  auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  float lat, lon, range, unused;
  std::string text1, text2, text3, text4;
  NumberAndText(line(0), lat, text1);
  NumberAndText(line(1), lon, text2);
  NumberAndText(line(2), range, text3);
  NumberAndText(line(3), unused, text4);
  const size_t def = text1.find("DEFAULT");
  // def counts from 0, so DEFAULT must start at the 15th character or later of the text after the
  // first comma.
  maps.DefaultList = def != std::string::npos && def + 1 > 14;
  SetSsidSymbols(text4);
  cfg.ViewLat[1] = lat;
  cfg.ViewLon[1] = lon;
  cfg.ViewRange[1] = RoundRange(range);
  // Everything up to the line "* BEGIN *" is skipped; the text of line 4 is the first looked at.
  size_t i = 4;
  if (Trim(text4) != "* BEGIN *") {
    while (i < lines.size() && Trim(lines[i]) != "* BEGIN *") ++i;
    ++i;
  }
  int count = 0;
  // Entries are stored from 1, and the arrays have one spare element for that. Reading stops at
  // kMaxCatalogue, so later lines are ignored.
  for (; i < lines.size() && count < kMaxCatalogue; ++i) {
    const std::vector<std::string> f = Fields(lines[i]);
    const std::string name = NameAt(f, 0);
    if (name.empty() && f.size() == 1) continue;    // a blank line
    if (!name.empty() && name[0] == '*') continue;  // a comment, not counted
    ++count;
    maps.Name[count] = name;
    maps.Lat[count] = static_cast<float>(Val(FieldAt(f, 1)));
    maps.Lon[count] = static_cast<float>(Val(FieldAt(f, 2)));
    maps.Range[count] = static_cast<float>(Val(FieldAt(f, 3)));
  }
  maps.Count = count;
  return count;
}

void ReadList() {
  errs.TraceText = "ReadList";
  const std::string name = RTrim(cfg.MapList);
  errs.FileName = name;
  std::vector<std::string> lines;
  try {
    lines = ReadTextLines(name);
  } catch (const VeltError& e) {
    errs.LastErr = e.number;
    if (e.number == 53) {
      // Error 53 is file not found. With a map centre already set the program carries on, and the
      // catalogue in memory stays as it was because ParseList has not run. With no centre there is
      // nothing to show, so it stops.
      if (std::lround(cfg.MapLat) != 0 || std::lround(cfg.MapLon) != 0) {
        ClearPage();
        PrintAt(disp.N / 2, 33, "FILE NOT FOUND", TextFg(), TextBg());
        cfg.MapList = "MAPLIST.USA";
        return;
      }
      StopWith("Can't run without " + name + " file!");
    }
    ShowNote("Can't find MAPS or MAPS directory", 12);
    return;
  }
  ParseList(lines);
  // The limit lies just under kMaxCatalogue, so the warning can appear although ParseList never
  // counts past 170.
  if (maps.Count >= kTooManyMaps) {
    ClearPage();
    PrintAt(int(std::lround(0.48 * disp.N)), 25, "Too many MAPS in MAPLIST.map file", TextFg(),
            TextBg());
    PrintAt(int(std::lround(0.56 * disp.N)), 16,
            "Remove mapnames for maps you dont need from the file.", TextFg(), TextBg());
    Wait(4);
  }
  SetCursor(cfg.ViewLat[1], cfg.ViewLon[1]);
  PlotCur();
  const bool unset = cfg.MapLat == 0 && cfg.MapLon == 0;
  // Only a first read with no saved position moves the view to the catalogue's default. Otherwise
  // the view is kept, and the banner offers the default, where the cursor now stands.
  if (maps.FirstRead && unset) {
    cfg.MapLat = cfg.ViewLat[1];
    cfg.MapLon = cfg.ViewLon[1];
    cfg.MapRange = cfg.ViewRange[1];
  } else {
    BottomBanner(" Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here. ",
                 14);
  }
  maps.FirstRead = false;
}

std::string MapPath(std::string_view name) {
  std::string n = RTrim(std::string(name));
  if ((n.size() > 1 && n[1] == ':') || Left(n, 1) == "\\" || Left(n, 2) == "..") return n;
  return "MAPS\\" + n;
}

void ParseMap(const std::vector<std::string>& lines, MapSlot& slot, float v) {
  auto line = [&](size_t i) { return i < lines.size() ? lines[i] : std::string(); };
  slot.Lat = NumberOf(line(0));
  slot.Lon = NumberOf(line(1));
  slot.Scale = NumberOf(line(2));
  const std::string form = Trim(line(7));
  const bool compressed = UCase(Left(form, 10)) == "COMPRESSED";
  int n = 0;       // records read
  int stored = 0;  // records kept
  slot.Cut = false;
  // Stores a record from index 1 up. When the slot is full the records are dropped but parsing
  // goes on, so the labels after them are still found.
  auto keep = [&](int16_t x, int16_t y) {
    ++n;
    if (stored >= kMaxPoints) {
      slot.Cut = true;
      return;
    }
    ++stored;
    slot.X[stored] = x;
    slot.Y[stored] = y;
  };
  size_t i = 8;
  for (; i < lines.size(); ++i) {
    const std::string& s = lines[i];
    double x, y;
    if (compressed) {
      // These two texts must be tested before decoding, since they are long enough to pass for a
      // packed point.
      if (s == " 0,0" || s == " 0,-1") {
        x = 0, y = s == " 0,0" ? 0 : -1;
      } else if (s.size() >= 3) {
        const int c1 = static_cast<unsigned char>(s[0]), c2 = static_cast<unsigned char>(s[1]);
        // The third byte less 27 holds the low parts of both coordinates: its eighths go to x, the
        // remainder to y. For "ABH" (65, 66, 72) k is 45, which splits into 5 and 5, so x = 1040 +
        // 5 - 432 = 613 and y = 528 + 5 - 216 = 317. The floor keeps the remainder between 0 and 7
        // even for a negative k.
        const int k = static_cast<unsigned char>(s[2]) - 27;
        x = 16 * c1 + int(std::floor(k / 8.0)) - 432;
        y = 8 * c2 + (k - 8 * int(std::floor(k / 8.0))) - 216;
        keep(ToInt16(x), ToInt16(y));
        continue;
      } else {
        continue;  // a short line holds no point
      }
    } else {
      const size_t comma = s.find(',');
      x = Val(s.substr(0, comma));
      y = comma == std::string::npos ? 0 : Val(s.substr(comma + 1));
    }
    // The test is on the rounded value, so a plain x of 0.4 is a pen-up and not a point. The
    // factor v is applied to y before rounding.
    if (ToInt16(x) != 0) {
      keep(ToInt16(x), compressed ? ToInt16(y) : ToInt16(y * v));
      continue;
    }
    // A pen-up or end record; the next line holds its number (the colour for a pen-up).
    const bool end = ToInt16(y) == -1;
    // The number line is consumed here so that it is not read as a point. If the file ends first,
    // it reads as an empty line.
    ++i;
    const float num = NumberOf(line(i));
    // An end is stored as (0, -1) and a pen-up as (0, colour), so both have x = 0 and y tells them
    // apart.
    keep(0, end ? -1 : ToInt16(num));
    if (end) {
      // Leaves i on the first label line. Without an end record the loop runs out of lines and the
      // map has no labels.
      ++i;
      break;
    }
  }
  slot.Points = stored;
  int labels = 0;
  for (; i < lines.size(); ++i) {
    if (Trim(lines[i]).empty()) continue;
    if (labels >= kMaxLabels) {
      slot.Cut = true;
      break;
    }
    const std::vector<std::string> f = Fields(lines[i]);
    ++labels;
    slot.LName[labels] = Left(NameAt(f, 0), 12);
    slot.LLat[labels] = static_cast<float>(Val(FieldAt(f, 1)));
    slot.LLon[labels] = static_cast<float>(Val(FieldAt(f, 2)));
    slot.LRange[labels] = static_cast<float>(Val(FieldAt(f, 3)));
  }
  slot.Labels = labels;
}

void LoadMap() {
  errs.TraceText = "LoadMap";
  // The slots fill in order. Past the last one, the slot with the lowest Uses is replaced, the
  // lowest index winning a tie, and the counts start again at 1.
  if (maps.NextSlot > kMapSlots - 1) {
    int best = 0;
    int least = 9999;
    for (int k = 0; k < kMapSlots; ++k)
      if (maps.Slots[k].Uses < least) least = maps.Slots[k].Uses, best = k;
    maps.NextSlot = best;
    for (auto& s : maps.Slots) s.Uses = 1;
  }
  // Needs a valid maps.Chosen, which FindMap checks before calling.
  const std::string name = RTrim(maps.Name[maps.Chosen]);
  BottomBanner("   ******   LOADING  NEW  MAP  (" + name + ")  INTO  ON-LINE  MEMORY   ******   ",
               12);
  const std::string path = MapPath(name);
  errs.FileName = path;
  std::vector<std::string> lines;
  try {
    lines = ReadTextLines(path);
  } catch (const VeltError& e) {
    errs.LastErr = e.number;
    if (e.number == 53) {
      // The return comes before any slot is written, so a failed load leaves the decoded maps
      // intact. A missing file falls back to slot 0, while other errors suppress the map lines.
      maps.Slot = 0;
      Wait(1);
    } else {
      ShowNote("Maps or MAPS directory not found!", 12);
      maps.NoLines = true;
    }
    return;
  }
  maps.EverLoaded = true;
  MapSlot& slot = maps.Slots[maps.NextSlot];
  ParseMap(lines, slot, disp.v);
  // Set from the trimmed name, because FindMap compares trimmed names to find a resident map.
  slot.Name = name;
  maps.Slot = maps.NextSlot;
  // Loading goes on from the slot just filled: after slot 1 is replaced, slots 2 and 3 are next,
  // and only then is Uses consulted again.
  maps.NextSlot = maps.Slot + 1;
}

void FindMap() {
  errs.TraceText = "FindMap";
  // Cleared on each call, so an earlier failed load does not hide the lines of this map.
  maps.NoLines = false;
  // Without a catalogue the view is drawn without a map.
  const std::string name =
      maps.Chosen >= 1 && maps.Chosen <= maps.Count ? RTrim(maps.Name[maps.Chosen]) : "";
  if (!name.empty()) {
    int found = -1;
    for (int k = 0; k < kMapSlots; ++k)
      if (!maps.Slots[k].Name.empty() && maps.Slots[k].Name == name) found = k;
    if (found >= 0)
      maps.Slot = found;
    else
      LoadMap();
    // A failed load is tolerated once some map has been read. If none ever was, there is nothing
    // to draw and the program ends.
    if (!maps.EverLoaded)
      StopWith("Can't find MAPS!  Did you use PKUNZIP -d when you installed VELT???");
  }
  // A locked slot takes precedence over the one just chosen, both for the range limits here and
  // for the note at the end.
  const MapSlot& slot = maps.Slots[view.Lock >= 0 ? view.Lock : maps.Slot];
  RangeLimits(slot.Scale);
  PltLines();
  CursorToCentre();
  if (mapdraw.DfPlot) DfsPlot(mapdraw.DfSelect);
  // A key pressed during the line drawing skips overlays and stations, and is passed on unless
  // another key is already waiting.
  if (mapdraw.KeyAbort.empty()) {
    RedrawPlot();  // the overlays under the stations, so no ring runs through a callsign
    DrawStations();
  } else if (keys.PendingKey.empty()) {
    keys.PendingKey = mapdraw.KeyAbort;  // the key that stopped the drawing is the next command
  }
  if (tables.HookIdx >= 0) RepickOnMap();
  if (On(cfg.QthUnset)) QthHint();
  if (!On(syms.ShowAll)) ShowJust(syms.Filter);
  if (slot.Cut)
    ShowNote(" " + slot.Name + " holds more than " + std::to_string(kMaxPoints) + " points or " +
                 std::to_string(kMaxLabels) + " labels: the first part is drawn.",
             12);
}

void MapBrdrs(float lon, float lat, float range, const std::string& name, bool fillPass) {
  const float r = cfg.MapRange, v = disp.v;
  float x = LonToX(lon), y = LatToY(lat);
  if (On(view.Perspective)) TiltXY(x, y);
  const int ix = PixelOf(x), iy = PixelOf(y);
  // Only maps of a size near the view's get a mark: at a view range of 100, those between 50 and
  // 200, with colour 14 from 100 up and 15 below.
  if (r / 2 < range && range < 2 * r) {
    const int c = range >= r ? 14 : 15;
    Line(ix - 3, iy, ix + 3, iy, c);
    Line(ix, iy - 3, ix, iy + 3, c);
  }
  if (!maps.ShowBorders) return;
  // A reference, so the limits are written back to maps.BorderSize and the next F3 or F4 starts
  // from the limited value. The upper limit, half the view range, is applied last and wins in a
  // very close view.
  float& s = maps.BorderSize;
  if (s < 1) s = 1;
  if (s > r / 2) s = r / 2;
  // Sixty miles make one degree, so a range of 60 gives a half-height of view.Scale times v.
  const float h = range * view.Scale * v / 60;
  // Converts the half-height to the 640 by 400 screen shape: with v and CosFactor at 1, h = 100
  // gives w = 160.
  const float w = h / (v * 400) * 640 * view.CosFactor;
  // The colour steps up with each doubling of the range: 64 gives 14, 128 gives 15, and 256 would
  // give 16 and wraps to 9. The small addend keeps an exact power of two from falling to the step
  // below.
  int c = range > 0 ? 8 + int(std::floor(std::log2(range) + 0.00001f)) : 8;
  if (c < 8) c = 8;
  if (c > 15) c -= 7;
  if (!(range > s)) return;
  const int x1 = PixelOf(x - w), y1 = PixelOf(y - h), x2 = PixelOf(x + w), y2 = PixelOf(y + h);
  // Ranges of 4096 and more are outlined, never filled. With s at 64, outlines up to 256 take the
  // map's own colour and larger ones colour 0.
  if (fillPass && range < 4096)
    FillBox(x1, y1, x2, y2, c);
  else if (range > 4 * s)
    Box(x1, y1, x2, y2, 0);
  else
    Box(x1, y1, x2, y2, c);
  // Names wait for the outline pass, since a later fill would cover them.
  if (!fillPass && range > r / 4) PutLabel(x + w, y + h, RTrim(name), 1);
}

void ShowBrdrs() {
  // All fills are painted before any outline, mark or name, so that none of those is hidden under
  // a neighbour's fill.
  if (maps.Fill && maps.ShowBorders)
    for (int i = 1; i <= maps.Count; ++i)
      MapBrdrs(maps.Lon[i], maps.Lat[i], maps.Range[i], maps.Name[i], true);
  for (int i = 1; i <= maps.Count; ++i)
    MapBrdrs(maps.Lon[i], maps.Lat[i], maps.Range[i], maps.Name[i], false);
  if (!maps.ShowBorders) return;
  const int n = disp.N, fg = TextFg(), bg = TextBg();
  PrintAt(n - 1, 1, Space(80), fg, bg);
  // "MAPLIST." is 8 characters long, so the extension starts at the 9th. The size shown is the one
  // MapBrdrs has limited.
  PrintAt(n - 1, 1,
          " Showing BORDERS of all MAPS in  MAPLIST." + Mid(RTrim(cfg.MapList), 9, 3) +
              "  file with ranges of about" + Str(std::floor(maps.BorderSize)) + "mi.",
          fg, bg);
  PrintAt(n, 1, Space(80), fg, bg);
  PrintAt(n, 1, " Use SPACE BAR to cancel.  Use F3 to see smaller maps and F4 to see larger maps.",
          fg, bg);
  Box(0, disp.h * (n - 2), 639, disp.h * n - 1, 14);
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
  // Padded so the extension fills three columns; ReadList trims the name before opening the file.
  cfg.MapList = "MAPLIST." + Pad(ext, 3);
  ReadList();
  StatusLine();
}

namespace {

// Swapping the two entries means that the same command again brings the first map back. The redraw
// mode must be set before FindMap, which draws at once.
void SwapMaps(int mode) {
  syms.ShowAll = kTrue;
  std::swap(maps.Chosen, maps.Alternate);
  mapdraw.RedrawMode = mode;
  FindMap();
}

// The lock holds a slot number, with -1 for none. The frame is drawn in colour 15 and removed by
// drawing it again in colour 0.
void ToggleLock() {
  if (view.Lock >= 0) {
    view.Lock = -1;
    Box(1, 1, 639, int(336 * disp.v), 0);
  } else {
    view.Lock = maps.Slot;
    Box(1, 1, 639, int(336 * disp.v), 15);
  }
}

struct MapKey {
  char key;
  void (*run)();
};
// The letters must match the OneKey prompt in MAPcmds. The first match runs, so each letter may
// stand here once.
const MapKey kMapKeys[] = {
    {'A', [] { SwapMaps(kRedrawFull); }},
    {'B',
     [] {
       maps.ShowBorders = true, maps.Fill = false;
       ShowBrdrs();
     }},
    {'C', ChgMapList},
    {'F', Features},
    {'H',
     [] {
       maps.ShowBorders = true, maps.Fill = true;
       ShowBrdrs();
     }},
    {'L', ToggleLock},
    {'O', [] { SwapMaps(kRedrawMap); }},
    {'P', Plots},
    {'S', SaveView},
    {'W', [] { PrintAt(1, 54, "  Drawing  " + maps.Slots[maps.Slot].Name, TextFg(), TextBg()); }},
};

}  // namespace

void MAPcmds() {
  const std::string k =
      OneKey("MAPcmds:  Altmap Brdrs Chng Features Hrchry Lock Overlay Plots Save Which");
  if (k.size() != 1) return;
  for (const auto& m : kMapKeys)
    if (m.key == k[0]) return m.run();
}

// No limit is applied here: MapBrdrs brings the size back into range during the redraw.
void ScaleBorders(float factor) {
  maps.BorderSize *= factor;
  ShowBrdrs();
}

void BordersOff() {
  maps.ShowBorders = false, maps.Fill = false;
}

void ReadCapGrid() {
  // The start of the first row marks the table as loaded. After a failed read it is still missing,
  // so the next call tries again.
  if (Left(maps.Cap[0], 3) == "ALB") return;
  errs.FileName = "SYSTEM\\CAPGRID.dat";
  std::vector<std::string> lines;
  try {
    lines = ReadTextLines(errs.FileName);
  } catch (const VeltError& e) {
    errs.LastErr = e.number;
    ShowNote(" SYSTEM\\CAPGRID.dat-NotFound", 12);
    return;
  }
  // Rows beyond the end of a short file become empty.
  for (int k = 0; k < kCapCharts; ++k)
    maps.Cap[size_t(k)] = size_t(k) < lines.size() ? Left(lines[size_t(k)], 24) : std::string();
}
