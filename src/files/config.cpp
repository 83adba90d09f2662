/*
 * Turns the station's settings into a fixed sequence of text lines and back, asks for them on a
 * first run, and changes them from the CONTROLS and SETUP menus. CfgLoad reads the lines and
 * CfgApplyLines puts each into cfg and the first P-List and L-List records; CfgSave writes what
 * CfgLines builds. Serial endpoints and the APRS dialect go to velt.ini instead, through functions
 * that edit the ini text and keep its other lines. The menus share one pending note in cfgfile,
 * which has to be shown after the status line is redrawn. The map view of the last load or save is
 * held in cfgfile too, for leaving DX mode.
 */
#include "files/config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/cmdline.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/help.h"
#include "files/settings.h"
#include "messaging/morse.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/sound.h"
#include "reception/dx.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/own_packets.h"
#include "transmit/paths.h"
#include "transmit/pause.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"

ConfigFile cfgfile;
VELT_RESET_HOOK(cfgfile = ConfigFile{};);

std::string CfgFileName() {
  // The leading backslash is part of the name; CfgApplyLines cuts it off again for its report.
  // With the extension "VLT" the result is "\CFIG71.VLT".
  return "\\CFIG71." + cfg.CfgExt;
}

// The settings start at their defaults (the process starts with them).
std::string CfgDefaults(bool& reloadBackup) {
  // Keys typed ahead are thrown away so that they don't answer the first prompt. The limit of 20
  // ends the loop even while keys keep arriving, as from a key held down.
  for (int i = 0; i < 20 && !InKey().empty(); ++i) {
  }
  // The extension is padded to three characters just as CfgExt pads a typed one, so "HF" given at
  // start and "HF" typed at a save form the same file name.
  cfg.CfgExt = Pad(opts.cfgExt, 3);
  reloadBackup = opts.loadBackup;
  return CfgFileName();
}

namespace {

// This must agree with the number of lines CfgLines builds and with the line numbers CfgApplyLines
// handles. A line added to one side only would shift the meaning of those after it.
constexpr int kCfgLines = 43;
constexpr size_t kMaxLine = 255;  // longer lines are cut here and reported
// The leading comma matters: it makes the explanation a second item, so the number in front of it
// still reads as an item of its own.
const char* const kMaxPeriodText = ", Maximum time period between packets";

// A note of a menu: shown once the menu has redrawn the status and controls lines, which cover
// the message row.
void MenuNote(const std::string& text, int colour) {
  // There is room for one note, so a later call in the same menu replaces an earlier one.
  cfgfile.MenuNote = text;
  cfgfile.MenuNoteColour = colour;
}
void MenuDone() {
  // The order is fixed: redraw first, then the note on top. Clearing it afterwards keeps it from
  // coming up again when the next menu closes.
  StatusLine();
  if (!cfgfile.MenuNote.empty()) ShowNote(cfgfile.MenuNote, cfgfile.MenuNoteColour);
  cfgfile.MenuNote.clear();
}

std::string N(float x) {
  return WrittenNum(x);
}
std::string W(const std::string& s) {
  return WrittenStr(s);
}

// One line being read: its items and whether anything in it was wrong.
struct LineReader {
  std::vector<std::string> items;
  // Once set, this stays set for the line. It only puts the line in the report: items already
  // stored, and good items still to come, keep their effect.
  bool bad = false;
  size_t next = 0;

  // Splits at commas outside double quotes; quotes are removed, unquoted items trimmed.
  void Split(const std::string& line) {
    // Quotes protect both commas and outer blanks. The line `" a ", b` gives " a " with its blanks
    // and "b" without. An empty line gives one empty item, not none.
    std::string item;
    bool quoted = false, wasQuoted = false;
    for (char c : line) {
      if (c == '"') {
        quoted = !quoted;
        wasQuoted = true;
        continue;
      }
      if (c == ',' && !quoted) {
        items.push_back(wasQuoted ? item : Trim(item));
        item.clear();
        wasQuoted = false;
        continue;
      }
      item += c;
    }
    if (quoted) bad = true;  // "COM1:,"TNC  : an unbalanced quote
    // The last item has no comma after it, so it is stored here.
    items.push_back(wasQuoted ? item : Trim(item));
  }
  bool Take(std::string& out) {
    // A line with too few items is marked bad, and the setting that found no item keeps its value.
    if (next >= items.size()) {
      bad = true;
      return false;
    }
    out = items[next++];
    return true;
  }
  // A number item: sign, digits, one point, an exponent; anything else keeps the old value.
  void Num(float& v) {
    std::string s;
    if (!Take(s)) return;
    if (!IsNumber(s)) {
      bad = true;
      return;
    }
    double d = Val(s);
    // The bound lies just below the largest float, so the cast that follows can't overflow.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38) {
      bad = true;
      return;
    }
    v = static_cast<float>(d);
  }
  void Text(std::string& v) {
    std::string s;
    if (Take(s)) v = s;
  }
  void End() {
    // Call this after the last item has been taken, otherwise the items still waiting count as
    // surplus.
    if (next != items.size()) bad = true;  // more items than the line holds
  }
  static bool IsNumber(const std::string& s) {
    // The whole text has to be a number, with at least one digit before any exponent. "-12.5",
    // ".5", "5." and "1E+3" pass; "", "-", ".", "1E" and "12x" fail. The exponent letter may also
    // be D. AskNumber and PosRateEntry use the same test on typed answers.
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
      ++i;
      while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
      ++i;
      if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
      size_t exp = 0;
      while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++exp;
      if (exp == 0) return false;
    }
    return i == n;
  }
};

bool IsPortText(const std::string& p) {
  // The forms accepted are "NONE" and "COM1:" to "COM4:", upper case and with the colon. FirstRun
  // builds its port names in this form so that they pass when the file is read back.
  return p == "NONE" ||
         (p.size() == 5 && Left(p, 3) == "COM" && p[3] >= '1' && p[3] <= '4' && p[4] == ':');
}
bool IsBaudText(const std::string& b) {
  // One to six digits, no sign, point or blank. The text is kept as text and not converted.
  return !b.empty() && b.size() <= 6 && b.find_first_not_of("0123456789") == std::string::npos;
}

// A text item that must be one of a few forms: kept only when `ok`.
void Checked(LineReader& r, std::string& v, bool (*ok)(const std::string&)) {
  // Starting from the present value means a missing item tests the old value, which then stays;
  // Text has already marked the line bad.
  std::string s = v;
  r.Text(s);
  if (ok(s))
    v = s;
  else
    r.bad = true;
}
// A number item that must pass `ok`.
template <class Ok>
void CheckedNum(LineReader& r, float& v, Ok ok) {
  // The candidate is tried on a copy, so a number out of range never reaches the setting, not even
  // for a moment. When Num rejects the text, x still holds the old value.
  float x = v;
  r.Num(x);
  if (ok(x))
    v = x;
  else
    r.bad = true;
}

}  // namespace

// A setting has no name in the file: its line and its place in the line are all that identify it.
// Changing the order here therefore needs the same change in CfgApplyLines, and would make files
// already saved read wrongly.
std::vector<std::string> CfgLines() {
  std::vector<std::string> l;
  // Trailing blanks are dropped on writing; CfgApplyLines pads the records back to their fixed
  // width.
  l.push_back(RTrim(tables.PList[0]));
  l.push_back(RTrim(tables.LList[0]));
  l.push_back(cfg.MapList);
  l.push_back(W(cfg.TncPort) + "," + W(cfg.TncKind));
  l.push_back(N(cfg.AeaTnc) + "," + N(cfg.KamTnc));
  l.push_back(N(cfg.TncPresent) + "," + W(cfg.TncBaud) + "," + N(cfg.Pos600));
  l.push_back(N(cfg.MapLat) + "," + N(cfg.MapLon) + "," + N(cfg.MapRange));
  l.push_back(PrintedNum(cfg.MaxPeriod) + kMaxPeriodText);
  l.push_back(cfg.DigiPath);
  l.push_back(N(cfg.HfBand));
  l.push_back(N(cfg.GpsOnDevice) + "," + W(cfg.DevicePort));
  l.push_back(N(cfg.Spm) + "," + N(cfg.Hsp) + "," + W(cfg.DeviceBaud));
  l.push_back(N(cfg.WxStation) + "," + N(cfg.RainGauge));
  l.push_back(N(cfg.DfUnit) + "," + N(cfg.Dfsp));
  l.push_back(N(cfg.Klynas) + "," + N(cfg.NmeaOutDev));
  l.push_back(N(cfg.GridMode) + "," + N(cfg.SpaceMode));
  l.push_back(N(cfg.RefreshPeriod) + "," + N(cfg.OwnPeriod));
  l.push_back(N(cfg.Dgps) + "," + N(cfg.ArnavSel));
  l.push_back(N(cfg.TimeZone) + "," + N(cfg.UtcClock) + "," + N(cfg.OtherFilter));
  l.push_back(N(cfg.BeepsOff) + "," + N(cfg.ScreenSaver));
  l.push_back(N(cfg.DxMode) + "," + N(cfg.CwSpeed));
  l.push_back(N(cfg.CwDx) + "," + N(cfg.DxSpots));
  l.push_back(N(cfg.Amtor) + "," + N(cfg.MagVar) + "," + N(cfg.GroundLevel));
  l.push_back(N(cfg.WxHigh) + "," + N(cfg.WxLow) + "," + N(cfg.WxRain) + "," + N(cfg.WxWind) + "," +
              N(cfg.WxMetric) + "," + N(cfg.WxRange));
  l.push_back(W(cfg.DigiWord) + "," + N(cfg.TallRows));
  l.push_back(PrintedNum(cfg.Mouse));
  l.push_back(N(cfg.RefLat) + "," + N(cfg.RefLon));
  for (const std::string& p : cfg.SavedPaths) l.push_back(RTrim(p));
  for (int k : {3, 5, 7, 9})
    l.push_back(N(cfg.ViewLat[k]) + "," + N(cfg.ViewLon[k]) + "," + N(cfg.ViewRange[k]));
  return l;
}

// Each line stands alone: a bad one is noted and reading goes on with the next. Settings are
// stored item by item, so on "95,-77,64" for the map view the latitude is refused while the
// longitude and range are taken. What is refused keeps the value it had before the call.
void CfgApplyLines(const std::vector<std::string>& fileLines, const std::string& fileName) {
  std::vector<int> badLines;
  auto finite = [](float) { return true; };
  auto positive = [](float x) { return x > 0; };
  auto notNegative = [](float x) { return x >= 0; };
  auto latitude = [](float x) { return std::fabs(x) <= 90; };
  auto longitude = [](float x) { return std::fabs(x) <= 180; };
  // Lines past the last known one are ignored, and a shorter file simply leaves the later settings
  // alone.
  int count = static_cast<int>(std::min<size_t>(fileLines.size(), kCfgLines));
  for (int n = 1; n <= count; ++n) {
    std::string line = fileLines[static_cast<size_t>(n - 1)];
    LineReader r;
    if (line.size() > kMaxLine) {
      line.resize(kMaxLine);
      r.bad = true;
    }
    // Control bytes would reach the TNC inside a callsign or a path: they become blanks.
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || c == 127) {
        // The cast to unsigned before the test leaves bytes of 128 and above as they are. A tab
        // counts as a control byte, so it is replaced and its line reported, though the line is
        // still read.
        c = ' ';
        r.bad = true;
      }
    // Lines read whole: the records, the MAPLIST name, the VIA path, the saved paths.
    auto whole = [&](size_t width) {
      // Only text beyond the width counts as too long; trailing blanks don't. Too long a line is
      // cut and used, and also reported.
      if (RTrimLen(line) > static_cast<int>(width)) r.bad = true;
      return Left(line, static_cast<int>(width));
    };
    if (n == 1) {
      std::string rec = whole(kPListWidth);
      if (RTrim(rec).empty()) {
        // A blank record is refused, so the own station never loses its callsign to an empty first
        // line.
        r.bad = true;
      } else {
        tables.PList[0] = Pad(rec, kPListWidth);
        // The tag saved in the file is old, so columns 11 to 16 are overwritten with the present
        // one. The callsign fills columns 1 to 9 and a blank follows, the layout FirstRunRecords
        // builds.
        SetMid(tables.PList[0], 11, Left(timetags.HeardTag, 6));
        cfg.Callsign = Left(tables.PList[0], 9);
      }
    } else if (n == 2) {
      std::string rec = whole(kLListWidth);
      if (RTrim(rec).empty())
        r.bad = true;
      else
        tables.LList[0] = Pad(rec, kLListWidth);
    } else if (n == 3) {
      cfg.MapList = Trim(whole(64));
    } else if (n == 9) {
      cfg.DigiPath = RTrim(whole(64));
    } else if (n >= 28 && n <= 39) {
      std::string p = RTrim(whole(64));
      // An empty slot is stored as "*", so a saved path is never an empty string after a load.
      cfg.SavedPaths[static_cast<size_t>(n - 28)] = p.empty() ? "*" : p;
    } else if (n == 8) {
      r.Split(line);
      float v = cfg.MaxPeriod;
      r.Num(v);
      // The second item is the explanation CfgLines writes, so End can't be used here: two items
      // are right and one is enough. Unlike the other number lines, this one changes its setting
      // only when nothing at all in the line was bad.
      if (r.items.size() > 2) r.bad = true;
      if (!r.bad) cfg.MaxPeriod = v;
    } else if (n == 26) {
      r.Split(line);
      r.Num(cfg.Mouse);
      r.End();
    } else {
      r.Split(line);
      switch (n) {
        case 4:
          Checked(r, cfg.TncPort, IsPortText);
          // A kind word, short enough that the saved line reads back whole.
          Checked(r, cfg.TncKind, [](const std::string& k) { return k.size() <= 16; });
          break;
        case 5:
          r.Num(cfg.AeaTnc);
          r.Num(cfg.KamTnc);
          break;
        case 6:
          r.Num(cfg.TncPresent);
          Checked(r, cfg.TncBaud, IsBaudText);
          r.Num(cfg.Pos600);
          break;
        case 7:
          CheckedNum(r, cfg.MapLat, latitude);
          CheckedNum(r, cfg.MapLon, longitude);
          // The map range must be above 0 here, whereas the saved views below also accept 0.
          CheckedNum(r, cfg.MapRange, positive);
          break;
        case 10:
          r.Num(cfg.HfBand);
          break;
        case 11:
          r.Num(cfg.GpsOnDevice);
          Checked(r, cfg.DevicePort, IsPortText);
          break;
        case 12:
          r.Num(cfg.Spm);
          r.Num(cfg.Hsp);
          Checked(r, cfg.DeviceBaud, IsBaudText);
          break;
        case 13:
          r.Num(cfg.WxStation);
          r.Num(cfg.RainGauge);
          break;
        case 14:
          r.Num(cfg.DfUnit);
          r.Num(cfg.Dfsp);
          break;
        case 15:
          r.Num(cfg.Klynas);
          r.Num(cfg.NmeaOutDev);
          break;
        case 16:
          r.Num(cfg.GridMode);
          r.Num(cfg.SpaceMode);
          break;
        case 17:
          CheckedNum(r, cfg.RefreshPeriod, positive);
          CheckedNum(r, cfg.OwnPeriod, positive);
          break;
        case 18:
          r.Num(cfg.Dgps);
          r.Num(cfg.ArnavSel);
          break;
        case 19:
          CheckedNum(r, cfg.TimeZone, [](float x) { return std::fabs(x) <= 24; });
          r.Num(cfg.UtcClock);
          r.Num(cfg.OtherFilter);
          break;
        case 20:
          r.Num(cfg.BeepsOff);
          r.Num(cfg.ScreenSaver);
          break;
        case 21:
          r.Num(cfg.DxMode);
          CheckedNum(r, cfg.CwSpeed, [](float x) { return x >= 1 && x <= 99; });
          break;
        case 22:
          r.Num(cfg.CwDx);
          CheckedNum(r, cfg.DxSpots, [](float x) { return x == 0 || x == 1 || x == 2; });
          break;
        case 23:
          r.Num(cfg.Amtor);
          CheckedNum(r, cfg.MagVar, finite);
          r.Num(cfg.GroundLevel);
          break;
        case 24:
          r.Num(cfg.WxHigh);
          r.Num(cfg.WxLow);
          r.Num(cfg.WxRain);
          r.Num(cfg.WxWind);
          r.Num(cfg.WxMetric);
          CheckedNum(r, cfg.WxRange, notNegative);
          break;
        case 25:
          Checked(r, cfg.DigiWord,
                  [](const std::string& w) { return w == "WIDE" || w == "RELAY" || w == "ECHO"; });
          CheckedNum(r, cfg.TallRows, [](float x) { return x == 25 || x == 43; });
          break;
        case 27:
          CheckedNum(r, cfg.RefLat, latitude);
          CheckedNum(r, cfg.RefLon, longitude);
          break;
        default: {  // 40-43: the saved map views 3, 5, 7 and 9
          size_t k = static_cast<size_t>(3 + 2 * (n - 40));
          CheckedNum(r, cfg.ViewLat[k], latitude);
          CheckedNum(r, cfg.ViewLon[k], longitude);
          CheckedNum(r, cfg.ViewRange[k], notNegative);
        }
      }
      r.End();
    }
    if (r.bad) badLines.push_back(n);
  }
  // Values the rest of the program cannot run with.
  if (cfg.MaxPeriod < 600) cfg.MaxPeriod = 1200;
  // PosRateEntry holds a typed period to the same minimum of 10 seconds. The limits here are
  // applied after the loop, so they also cover values that no line supplied.
  if (cfg.OwnPeriod < 10) cfg.OwnPeriod = 10;
  // Only the first seven letters are tested, in either case, so "maplist.eur" is kept while an
  // empty line falls back to the USA list.
  if (UCase(Left(cfg.MapList, 7)) != "MAPLIST") cfg.MapList = "MAPLIST.USA";
  cfg.MyAlias = cfg.DigiWord;  // the TNC is given the saved digipeater mode word
  // Modes goes back to this view when DX mode is turned off; CfgSave moves it to the view being
  // saved.
  cfgfile.SaveLat = cfg.MapLat;
  cfgfile.SaveLon = cfg.MapLon;
  cfgfile.SaveRange = cfg.MapRange;

  // Which lines were bad (the first few), and where the file ended early.
  std::string report;
  std::string shortName = Mid(fileName, 2);
  if (!badLines.empty()) {
    report = shortName + (badLines.size() == 1 ? ": line " : ": lines ");
    for (size_t i = 0; i < badLines.size() && i < 4; ++i)
      report += (i ? "," : "") + std::to_string(badLines[i]);
    if (badLines.size() > 4) report += ",...";
    report += " bad";
  }
  if (count < kCfgLines)
    report += (report.empty() ? shortName + ":" : ";") + " ends at line " + std::to_string(count);
  if (!report.empty()) report += ", defaults kept";
  cfgfile.LoadReport = report;
}

void CfgLoad() {
  errs.FileName = CfgFileName();
  // The old report is emptied before the file is opened, so that a load that stops early can't
  // leave the last one standing.
  cfgfile.LoadReport.clear();
  std::vector<std::string> lines;
  {
    // The inner block ends the file object's life before the lines are applied. Reading stops
    // after the last known line, however long the file is.
    TextFile file(errs.FileName, FileMode::Input);
    while (!file.Eof() && lines.size() < kCfgLines) lines.push_back(file.ReadLine());
  }
  CfgApplyLines(lines, errs.FileName);
  if (!cfgfile.LoadReport.empty()) std::fprintf(stderr, "velt: %s\n", cfgfile.LoadReport.c_str());
}

bool CfgExt(std::string& name) {
  const int n = disp.N;
  PrintAt(n - 1, 1,
          Pad(" You may specify a 3 char extension to your CFIG filename so that when you", 80),
          TextFg(), TextBg());
  PrintAt(n, 1,
          Pad(" invoke VELT from DOS, you can use a /XXX switch to choose your CFIG file.", 80),
          TextFg(), TextBg());
  Box(0, YPos(2) - 1, 639, YPos(0) - 1, 14);
  std::string ans =
      Trim(InputLine("Enter an alternate CFIGfile extension (ie, GPS,WX,HF,MOB, etc) (VLT)"));
  // The explanation rows and their box go again.
  Box(0, YPos(2) - 1, 639, YPos(0) - 1, 0);
  PrintAt(n, 1, Space(80), TextFg(), TextBg());
  // The answer may be typed as on the command line: "/GPS" and "GPS" mean the same. Enter alone,
  // or just "/", chooses VLT.
  if (Left(ans, 1) == "/") ans = Mid(ans, 2);
  if (ans.empty()) ans = "VLT";
  // The extension is what "/XXX" gives at start: one to three letters.
  if (ans.size() > 3 ||
      !std::all_of(ans.begin(), ans.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
    return false;
  int dot = InstrChar(1, name, '.');
  // The part up to and including the dot stays and the rest is replaced: "\CFIG71.VLT" with the
  // answer "GPS" becomes "\CFIG71.GPS". When the answer is refused, the name has not been touched.
  name = (dot ? Left(name, dot) : name + ".") + Pad(ans, 3);
  return true;
}

// Sets the COM1 to COM4 entries of the [ports] section in one pass and returns the new text. The
// array starts at 0 for COM1, and an empty element means that port is left as it is. Ports without
// an entry are collected and added at the end of the section, or in a new section when the text
// has none.
std::string IniWithPorts(const std::string& ini, const std::string (&ports)[4]) {
  std::vector<std::string> lines = SplitTextLines(ini);
  bool done[4] = {false, false, false, false};
  bool inPorts = false, sawPorts = false;
  size_t portsEnd = lines.size();  // where new COMn lines of the section go
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string t = Trim(lines[i]);
    if (Left(t, 1) == "[") {
      if (inPorts) portsEnd = i;
      // Only the start of the line is compared, in either case, so a comment behind the bracket
      // doesn't hide the section.
      inPorts = UCase(t).rfind("[PORTS]", 0) == 0;
      if (inPorts) sawPorts = true;
      continue;
    }
    if (!inPorts) continue;
    // This moves along with the section and ends just after its last line. For a section in the
    // middle of the file, new entries then land before the next header.
    portsEnd = i + 1;
    size_t eq = t.find('=');
    if (eq == std::string::npos) continue;
    std::string key = UCase(Trim(t.substr(0, eq)));
    // Just the keys COM1 to COM4 pass. A line commented out, such as "; COM1 = pty", has the key
    // "; COM1" and is left alone.
    if (key.size() != 4 || key.rfind("COM", 0) != 0 || key[3] < '1' || key[3] > '4') continue;
    int k = key[3] - '1';
    if (ports[k].empty()) continue;
    // The value is replaced; a comment after it stays.
    std::string line = lines[i];
    size_t veq = line.find('=');
    size_t semi = line.find(';', veq);
    std::string comment = semi == std::string::npos ? "" : "   " + line.substr(semi);
    // The text left of the equals sign is kept as the user wrote it: "com2=/dev/ttyS1 ; gps" with
    // the new value "pty" becomes "com2= pty   ; gps".
    lines[i] = line.substr(0, veq) + "= " + ports[k] + comment;
    done[k] = true;
  }
  std::vector<std::string> add;
  for (int k = 0; k < 4; ++k)
    if (!ports[k].empty() && !done[k])
      add.push_back("COM" + std::to_string(k + 1) + " = " + ports[k]);
  if (!sawPorts) {
    // With nothing to add, no empty section is created.
    if (!add.empty()) {
      lines.push_back("[ports]");
      lines.insert(lines.end(), add.begin(), add.end());
    }
  } else {
    lines.insert(lines.begin() + static_cast<long>(portsEnd), add.begin(), add.end());
  }
  std::string out;
  // Every line is written with CR LF, whatever ending it had before.
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

void CfgSave() {
  std::string name = CfgFileName();
  // The name is settled before anything is written, so a refused extension leaves both the file
  // and the settings in memory alone.
  if (!CfgExt(name)) {
    StatusLine();
    ShowNote(" An extension is 1 to 3 letters (started with /XXX): nothing saved", 12);
    return;
  }
  PrintAt(disp.N - 2, 1, Pad(" Saving Config to " + name + "...", 80), TextFg(), TextBg());
  errs.FileName = name;
  WriteTextLines(name, CfgLines());
  // From here on CfgFileName gives the file just written, so the next save starts from this
  // extension. It is changed after the write, not before, so it names a file for which the write
  // call has returned.
  cfg.CfgExt = Mid(name, InstrChar(1, name, '.') + 1);
  cfgfile.SaveLat = cfg.MapLat;
  cfgfile.SaveLon = cfg.MapLon;
  cfgfile.SaveRange = cfg.MapRange;
  // The endpoints answered in the first-run dialog go to velt.ini beside it.
  bool anyPort = false;
  for (const std::string& p : cfgfile.PortAnswer) anyPort = anyPort || !p.empty();
  // Without an endpoint answer velt.ini is not opened at all. With one, the whole file is read,
  // edited in memory and replaced, and a missing file counts as empty text.
  if (anyPort) {
    errs.FileName = "velt.ini";
    std::string old = FileExists("velt.ini") ? ReadFileBytes("velt.ini") : std::string();
    WriteFileReplace("velt.ini", IniWithPorts(old, cfgfile.PortAnswer));
  }
  errs.FileName = "COMM";
  SetHome();  // the End key comes back to the view just saved
  StatusLine();
}

namespace {

// A typed answer, trimmed.
std::string Ask(const std::string& prompt) {
  return Trim(InputLine(prompt));
}

// A port-number answer: "1".."4", or "" for None (an answer starting with N). Anything else is
// asked again.
std::string AskPort(const std::string& prompt, const std::string& empty) {
  for (;;) {
    std::string a = UCase(Ask(prompt));
    // The default goes through the same tests as a typed answer, so it has to be "N" or a digit
    // from 1 to 4.
    if (a.empty()) a = empty;
    if (Left(a, 1) == "N") return "";
    if (a.size() == 1 && a[0] >= '1' && a[0] <= '4') return a;
    ShowNote(" Answer 1, 2, 3, 4 or N (None)", 12);
  }
}

// Where a classic port goes on this machine: the endpoint of the port map, for velt.ini.
void AskEndpoint(int com) {
  std::string now = PortEndpoint(com);
  std::string a = Ask("Device or address for COM" + std::to_string(com) +
                      " (/dev/ttyUSB0, tcp:HOST:PORT, pty) [" + now + "]");
  // An ini comment mark would cut the line in velt.ini.
  size_t cut = a.find_first_of(";#");
  if (cut != std::string::npos) a = Trim(a.substr(0, cut));
  // Enter, or the endpoint already in use, records no answer, and so gives CfgSave no reason to
  // touch velt.ini.
  if (a.empty() || a == now) return;
  // The port number is 1 to 4 and the array starts at 0. The answer waits here until CfgSave
  // writes it.
  cfgfile.PortAnswer[com - 1] = a;
  SetPortEndpoint(com, a);  // this run uses it too
}

// A baud-rate answer: digits, else the value stays (with a note).
void AskBaud(const std::string& prompt, std::string& baud) {
  std::string a = Ask(prompt);
  if (a.empty()) return;
  if (IsBaudText(a))
    baud = a;
  else
    ShowNote(" A baud rate is a number; " + baud + " kept", 12);
}

void ConflictPause() {
  // The wait keeps the conflict message on the screen before the next question comes.
  Beep();
  Wait(1);
  Beep();
  Wait(3);
}

}  // namespace

// Sets one key and returns the whole text. The first match in the first section of that name is
// replaced; a missing key is added to the section, and a missing section is added at the end of
// the text. Unlike IniWithPorts, it writes the key in the caller's spelling.
std::string IniWithValue(const std::string& ini, const std::string& section, const std::string& key,
                         const std::string& value) {
  std::vector<std::string> lines = SplitTextLines(ini);
  const std::string head = "[" + UCase(section) + "]";
  bool inSection = false;
  // This value means that the section has not been found; finding its header sets a real position.
  size_t sectionEnd = std::string::npos;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string t = Trim(lines[i]);
    if (Left(t, 1) == "[") {
      // The search ends at the next header, so a key of the same name in another section is never
      // changed.
      if (inSection) break;
      inSection = UCase(t).rfind(head, 0) == 0;
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    // Blank lines don't move the position, so a new key goes directly under the last entry and the
    // blank lines before the next section stay below it.
    if (!t.empty()) sectionEnd = i + 1;
    const size_t eq = t.find('=');
    if (eq == std::string::npos || UCase(Trim(t.substr(0, eq))) != UCase(key)) continue;
    // The value is replaced; a comment after it stays.
    const size_t semi = lines[i].find_first_of(";#", lines[i].find('='));
    // For example "Dialect=classic # old" with the new value "current" becomes "dialect = current
    // # old".
    lines[i] =
        key + " = " + value + (semi == std::string::npos ? "" : "   " + lines[i].substr(semi));
    std::string out;
    for (const std::string& l : lines) out += l + "\r\n";
    return out;
  }
  if (sectionEnd == std::string::npos) {
    lines.push_back("[" + section + "]");
    sectionEnd = lines.size();
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), key + " = " + value);
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

void SaveDialect() {
  // The name is put back at the end because this runs in the middle of a menu or the first-run
  // dialog, where another file name may be set.
  const std::string saved = errs.FileName;
  errs.FileName = "velt.ini";
  const std::string old = FileExists("velt.ini") ? ReadFileBytes("velt.ini") : std::string();
  WriteFileReplace("velt.ini", IniWithValue(old, "aprs", "dialect",
                                            On(cfg.CurrentAprs) ? "current" : "classic"));
  errs.FileName = saved;
}

void LoadDialect() {
  // Only the word "current", in either case, turns the new formats on; with any other value the
  // station sends the classic ones.
  cfg.CurrentAprs =
      UCase(IniValue(ReadStationIni(), "aprs", "dialect")) == "CURRENT" ? kTrue : kFalse;
}

// The order of the questions matters. The TNC port must be known before the device port can be
// checked against it, the callsign before the records are built, and the presets of a device
// before PosRateEntry offers them as defaults.
void FirstRun(const std::string& version) {
  // The note of the missing file stands at column 52, left of the status field: both go.
  PrintAt(1, 52, Space(8), TextFg(), TextBg());
  ShowStatus("", 14);
  std::string call = UCase(Ask("Enter your radio CALLSIGN ?  "));
  if (call.size() < 3) call = "NOCALL";
  cfg.Callsign = Pad(call, 9);
  cfg.TncBaud = "9600";
  cfg.TncKind = "TNC";
  // The leading blank belongs to the path. Bands looks for RELAY at column 6, which is right only
  // for " VIA RELAY" with that blank.
  cfg.DigiPath = " VIA RELAY";

  std::string tncPort = AskPort("Enter TNC COM port (1,2,3,4 or None) [1]", "1");
  if (!tncPort.empty()) {
    cfg.TncPresent = kTrue;
    cfg.TncPort = "COM" + tncPort + ":";
    AskEndpoint(tncPort[0] - '0');
    AskBaud("TNC baud rate (9600)", cfg.TncBaud);
    if (UCase(Left(Ask("Band HF or VHF (VHF)"), 1)) == "H") {
      cfg.HfBand = kTrue;
      cfg.DigiPath = "";
    }
    std::string kind = UCase(Left(Ask("Type of TNC (AEA, KAM or TAPR)"), 1));
    if (kind == "A") cfg.AeaTnc = kTrue;
    if (kind == "K") cfg.KamTnc = kTrue;
  } else {
    cfg.TncPresent = kFalse;
    cfg.TncPort = "NONE";
    cfg.XmtOn = kFalse;
  }

  cfg.CurrentAprs =
      UCase(Left(Ask("Send today's APRS formats (C)urrent or (K)lassic? (K)"), 1)) == "C" ? kTrue
                                                                                          : kFalse;
  // The dialect is not among the lines of the config file, so it is written at once and doesn't
  // depend on a later save.
  SaveDialect();
  // Today's digipeaters answer WIDEn-N only; RELAY and the old WIDE aliases are mostly gone.
  if (On(cfg.CurrentAprs) && cfg.DigiPath == " VIA RELAY") cfg.DigiPath = " VIA WIDE1-1,WIDE2-1";

  cfg.TimeZone = -5;
  cfg.UtcClock = kFalse;
  if (UCase(Ask("PC clock in (Z)ulu or (L)ocal? (L)")) == "Z") cfg.UtcClock = kTrue;
  float zone = static_cast<float>(Val(Ask("Enter Time Zone (-5 if EST, -8 if PST etc)")));
  if (zone > -12 && zone < 12) cfg.TimeZone = zone;

  std::string dev =
      AskPort("Will your other COMM port be used?  Which one? (1,2,3,4 or None) [N]", "N");
  cfg.DevicePort = "NONE";
  if (!dev.empty()) {
    cfg.DevicePort = "COM" + dev + ":";
    // One port can't serve both, and the TNC has first claim. Without a TNC its port is "NONE",
    // which never equals a "COMn:" name, so each of the four is free.
    if (cfg.DevicePort == cfg.TncPort) {
      cfg.DevicePort = "NONE";
      PrintAt(disp.N - 1, 1, Pad("*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!", 80), TextFg(),
              TextBg());
      ConflictPause();
    } else {
      AskEndpoint(dev[0] - '0');
      std::string kind = UCase(
          Left(Ask("Type of device on " + cfg.DevicePort + " (Wx, Df, Gps, Loran, Mouse)"), 1));
      bool askBaud = false;
      if (kind == "W") {
        cfg.WxStation = kTrue;
        cfg.DeviceBaud = "2400";
        cfg.RefreshPeriod = 20;
        std::string rain = Ask("RainGuage in 100ths, 10ths or none (100,10, or 0)");
        cfg.RainGauge = rain == "100" ? 100 : rain == "10" ? 10 : 0;
      } else if (kind == "M") {
        cfg.Mouse = kTrue;
        cfg.DeviceBaud = "1200";
      } else if (kind == "D") {
        // DfUnit is more than a flag: -1 stands for the DFKIT design and 99 for Doppler Systems.
        cfg.DfUnit = -1;
        cfg.RefreshPeriod = 10;
        cfg.OwnPeriod = 20;
        if (UCase(Left(Ask("(D)oppler Systems or DFKIT design"), 1)) == "D") cfg.DfUnit = 99;
        askBaud = true;
      } else if (kind == "G" || kind == "L") {
        cfg.GpsOnDevice = kTrue;
        cfg.OwnPeriod = 180;
        askBaud = true;
      } else if (kind == "O") {
        cfg.NmeaOutDev = kTrue;
        cfg.OwnPeriod = 20;
        askBaud = true;
      } else {
        cfg.DevicePort = "NONE";
      }
      if (askBaud) {
        cfg.DeviceBaud = "4800";
        AskBaud(" Enter device baudrate (4800)", cfg.DeviceBaud);
      }
      // A mouse sends no packets and needs no refresh period, so it is not asked for the two
      // rates.
      if (kind != "M") PosRateEntry();
    }
  }

  PlotCur();
  FirstRunRecords(version);
  // The own position is still all zeros, so the first map is centred on 0, 0 with a wide range,
  // and QthUnset records that no real position was given.
  cfg.MapLat = 0;
  cfg.MapLon = 0;
  cfg.MapRange = 8192;
  cfg.Log = kFalse;
  cfg.QthUnset = kTrue;
  own.QueryCount = 2;        // a new station asks who is around, twice
  cfgfile.MenuNote.clear();  // its notes were seen while the questions went on
  Locate(disp.N, 1);
}

// cfg.Callsign must already be padded to nine characters. With the blank behind it the tag then
// starts at column 11, where CfgApplyLines overwrites it at each load.
void FirstRunRecords(const std::string& version) {
  tables.PList[0] =
      Pad(cfg.Callsign + " " + timetags.HeardTag + timetags.TimeTag + "0000.00N/00000.00W/NewUser",
          kPListWidth);
  tables.LList[0] = Pad(
      cfg.Callsign + " " + timetags.HeardTag + timetags.TimeTag + "VELT " + version + " on line.",
      kLListWidth);
}

void PosRateEntry() {
  auto number = [](const std::string& a, float& v) {
    if (a.empty()) return false;
    if (!LineReader::IsNumber(a)) {
      // The note is given twice on purpose. In the first-run dialog no menu redraw follows and the
      // direct one is seen; from SETUP the redraw covers it, and MenuDone shows the stored one.
      ShowNote(" Not a number: " + Left(a, 20), 12);
      MenuNote(" Not a number: " + Left(a, 20), 12);
      return false;
    }
    v = static_cast<float>(Val(a));
    return true;
  };
  // With SPM on and HSP off the refresh period is not asked and not checked; only the transmit
  // period is.
  if (!(On(cfg.Spm) && !On(cfg.Hsp))) {
    number(Ask("Enter desired GPS/LORAN/WX/DF screen refresh period in secs (" +
               Str(cfg.RefreshPeriod) + ") "),
           cfg.RefreshPeriod);
    // The floor depends on the device: 1 second with DF, 5 with weather, GPS or Klynas. An answer
    // of 2 with a weather station becomes 5. It is applied even when Enter kept the old value, as
    // a device may have been chosen since. With no device the last test still keeps the period
    // above 0.
    float low = DfActive() ? 1 : (WxActive() || On(cfg.GpsOnDevice) || On(cfg.Klynas)) ? 5 : 0;
    if (cfg.RefreshPeriod < low) cfg.RefreshPeriod = low;
    if (cfg.RefreshPeriod <= 0) cfg.RefreshPeriod = 1;
  }
  // The local copy lets the minimum be applied before the setting changes, and it hides the global
  // own inside this function.
  float own = cfg.OwnPeriod;
  if (number(Ask("Enter transmit period for your GPS/WX/DF packet in secs (" + Str(cfg.OwnPeriod) +
                 ") "),
             own)) {
    cfg.OwnPeriod = own < 10 ? 10 : own;
    // The own position schedule starts again at half the new period.
    sched.PositNext = DaySeconds();
    // A period of 180 seconds starts the schedule at 90, and the lowest one of 10 starts it at 5.
    sched.PositPeriod = static_cast<float>(Int(cfg.OwnPeriod / 2));
  }
}

namespace {

// A typed number for a setting: empty keeps it, anything that is no number keeps it with a note.
bool AskNumber(const std::string& prompt, float& v) {
  // True means that v was changed, so callers can check or use the new value only then. The note
  // is left for MenuDone, which means this belongs in functions called from a menu.
  std::string a = Ask(prompt);
  if (a.empty()) return false;
  if (!LineReader::IsNumber(a)) {
    MenuNote(" Not a number: " + Left(a, 20), 12);
    return false;
  }
  v = static_cast<float>(Val(a));
  return true;
}

void Toggle(float& flag) {
  flag = On(flag) ? kFalse : kTrue;
}

// GPS OPTNS
void GpsOptions() {
  std::string k =
      OneKey("GPS OPTNS:  ARNAV, DGPS, GGA, HSP, Klynas, NMEAlog, Off-GPS, SPM, Timesync");
  if (k == "A") cfg.ArnavSel = kTrue;
  if (k == "D") Toggle(cfg.Dgps);
  if (k == "G") Toggle(cfg.GgaOnly);
  // HSP also turns SPM on. PosRateEntry tells the two apart by Hsp, and skips the refresh question
  // only for SPM alone.
  if (k == "H") {
    cfg.Hsp = cfg.Spm = kTrue;
    cfg.OwnPeriod = 180;
  }
  if (k == "K") cfg.Klynas = kTrue;
  if (k == "N") NmeaLogKey();
  if (k == "O") Toggle(cfg.OffGps);
  if (k == "S") {
    cfg.Spm = kTrue;
    cfg.OwnPeriod = 180;
  }
  if (k == "T") cfg.Timesync = kTrue;
}

// MODES T, turned on: the beam heading and power go into the own status as "^" + two code
// characters, the duty cycle is asked, and the packets go out without a path.
void MeteorOn() {
  float heading = 0, watts = 0, duty = cfg.Duty;
  AskNumber("Enter beam heading", heading);
  AskNumber("Enter transmitter power", watts);
  // The heading is coded in tens of degrees as one character, 0 to 9 and then A to Z: 245 gives
  // 24, 24 + 48 = 72, and the step of 7 over the signs between "9" and "A" makes it 79, the letter
  // O. A heading of 360 wraps to 0, and a minus sign is dropped.
  int h = static_cast<int>(Int(std::fmod(std::fabs(heading), 360.0f) / 10)) + 48;
  if (h > 57) h += 7;
  // The power digit is the root of a tenth of the watts: 100 W gives 3. The clamp keeps it one
  // digit from 1 to 9, so 0 W is sent as 1 and 1000 W as 9.
  int p = static_cast<int>(Int(std::sqrt(std::fabs(watts) / 10))) + 48;
  p = std::clamp(p, 49, 57);
  // The record must be full width first, so that columns 26 to 28 exist to be overwritten. With
  // the examples above they become "^O3".
  if (tables.LList[0].size() < kLListWidth) tables.LList[0] = Pad(tables.LList[0], kLListWidth);
  SetMid(tables.LList[0], 26, "^" + Chr(h) + Chr(p));
  if (AskNumber("Enter XMT duty cycle in percent (33)", duty)) cfg.Duty = duty;
  // A duty cycle of 0 or less or above 100 becomes 33, including one that was set before and kept
  // with Enter.
  if (cfg.Duty <= 0 || cfg.Duty > 100) cfg.Duty = 33;
  cfg.DigiPath.clear();
  tnc.XmtPath.clear();
  SetDigi();
}

// MODES; returns "DoPos" when the positions list is to be shown.
std::string Modes() {
  std::string k = OneKey("MODES:  Amtor, altNet, DX, Grid-sq, Ignore, Master, slaVe, Space, mscaT");
  PrintAt(2, 54, Space(25), TextFg(), TextBg());
  std::string r;
  if (k == "A") Toggle(cfg.Amtor);
  if (k == "N") {
    Toggle(cfg.AltNet);
    TncInit();
  }
  if (k == "D") {
    if (!On(cfg.DxMode)) {
      cfg.DxMode = cfg.CwEnable = kTrue;
      cfg.OtherFilter = kFalse;
      // The view on the screen is not stored here. Leaving DX mode goes back to the view in
      // cfgfile, so any move of the map since the last load or save is lost.
      cfg.MapLon = 0;
      cfg.MapLat = 15;
      cfg.MapRange = 8192;
    } else {
      cfg.DxMode = cfg.CwEnable = kFalse;
      cfg.OtherFilter = kTrue;
      cfg.MapLat = cfgfile.SaveLat;
      cfg.MapLon = cfgfile.SaveLon;
      cfg.MapRange = cfgfile.SaveRange;
      // The lines kept the DX mail; they are headers again.
      for (std::string& h : tables.RawHdr) h.clear();
      dx.MailCount = 0;
    }
    PickMap();
  }
  if (k == "G") {
    Toggle(cfg.GridMode);
    // Grid, space and meteor modes all write GdSq and OtherFilter, so the key pressed last decides
    // both.
    cfg.GdSq = cfg.GridMode;
    if (On(cfg.GridMode)) {
      tables.HookIdx = 0;
      cfg.OtherFilter = kFalse;
    } else {
      cfg.OtherFilter = kTrue;
    }
    TncInit();
    r = "DoPos";
  }
  if (k == "I") {
    Toggle(cfg.Ignore);
    if (On(cfg.Ignore)) {
      cfg.DxMode = kFalse;
      cfg.OtherFilter = kTrue;
    }
    TncInit();
  }
  // Three states share this number: 1 master, -1 slave, 0 neither. The V key takes a master to 0
  // first and needs a second press to make it a slave, while M does nothing to a slave.
  if (k == "V") cfg.MasterSlave = cfg.MasterSlave != 0 ? 0 : -1;
  if (k == "M") {
    if (cfg.MasterSlave == 1)
      cfg.MasterSlave = 0;
    else if (cfg.MasterSlave == 0)
      cfg.MasterSlave = 1;
  }
  if (k == "S") {
    Toggle(cfg.SpaceMode);
    cfg.GdSq = cfg.SpaceMode;
    cfg.OtherFilter = On(cfg.SpaceMode) ? kFalse : kTrue;
    TncInit();
  }
  if (k == "T") {
    Toggle(cfg.MeteorScatter);
    cfg.GdSq = cfg.Direct = cfg.MeteorScatter;
    cfg.OtherFilter = On(cfg.MeteorScatter) ? kFalse : kTrue;
    cfg.Fade = kFalse;
    if (On(cfg.MeteorScatter)) MeteorOn();
    TncInit();
  }
  if (k == "O") cfg.NmeaOutDev = kTrue;
  if (k == "P") cfg.ErrChk = kTrue;
  return r;
}

// OTHER SETUP E: this display has the 640x350 16-colour mode only.
void ScreenModeKey() {
  std::string a = Ask("Enter screen mode to try (2, 8 or 9)");
  if (a.empty()) return;
  if (a != "9") {
    MenuNote(" Only screen mode 9 (640x350, 16 colours) is offered here", 12);
    return;
  }
  // The row count has to be set before SetRows works from it, and the map page is marked invalid
  // before the map is picked again.
  disp.N = 25;
  SetRows();
  disp.MapPageValid = false;
  PickMap();
}

void OtherSetup() {
  std::string k =
      OneKey("OTHER SETUP: Avg-gnd,Beeps,Current-APRS,DFSP,EGA,Game,MagVar,ScrnSavr,Zone");
  if (k == "C") {
    Toggle(cfg.CurrentAprs);
    SaveDialect();
    MenuNote(On(cfg.CurrentAprs) ? " Own packets go out in today's APRS formats"
                                 : " Own packets go out in the classic APRS formats",
             14);
  }
  if (k == "A")
    AskNumber("Enter your average ground level above sea level in Feet", cfg.GroundLevel);
  if (k == "B") Toggle(cfg.BeepsOff);
  if (k == "D") Toggle(cfg.Dfsp);
  if (k == "E") ScreenModeKey();
  if (k == "G") {
    Toggle(cfg.GameMode);
    if (On(cfg.GameMode)) {
      own.GameMove = 0;
      framing.HisNum = 0;
    }
  }
  if (k == "M") {
    float mv = cfg.MagVar;
    // The setting changes only for a number within 180 degrees either way, and is kept in whole
    // degrees.
    if (AskNumber("Enter your magnetic variation in degrees (W is -)", mv) && std::fabs(mv) <= 180)
      cfg.MagVar = static_cast<float>(CInt(mv));
    MenuNote("MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All APRS is TRUE!", 14);
  }
  if (k == "S") Toggle(cfg.ScreenSaver);
  if (k == "Z") {
    float z = cfg.TimeZone;
    if (AskNumber("Enter new time zone (-5 = EST)", z)) {
      if (std::fabs(z) <= 14)
        cfg.TimeZone = z;
      else
        MenuNote(" A time zone is between -14 and 14 hours", 12);
    }
    TimeTick();
  }
}

// SETUP W: the digipeater mode word.
void WideKey() {
  TextView("WIDE.sys", "SYSTEM");
  PrintAt(disp.N, 1, Pad(" Hit  W  to set wide,  R  to set RELAY,  hit ENTER to abort...", 80), 0,
          14);
  std::string k = GetKey();
  PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
  if (k == "W") cfg.DigiWord = "WIDE";
  if (k == "R") cfg.DigiWord = "RELAY";
  // This comes after the two keys and overrides them: on HF both W and R end as ECHO, MyAlias gets
  // the same word, and the WIDE text isn't written to the own record.
  if (On(cfg.HfBand)) cfg.DigiWord = "ECHO";
  if (k == "W" || k == "R") cfg.MyAlias = cfg.DigiWord;
  if (cfg.DigiWord == "WIDE") {
    if (tables.PList[0].size() < kPListWidth) tables.PList[0] = Pad(tables.PList[0], kPListWidth);
    // The text fills columns 45 to 58 of the own record; padding first makes sure they exist.
    SetMid(tables.PList[0], 45, "WIDE (manual) ");
  }
  if (!k.empty()) TncInit();
}

void Bands() {
  std::string k = OneKey("BANDS:  2PORT,  HF,  VHF");
  std::string path = cfg.DigiPath;
  if (k == "H") {
    cfg.HfBand = kTrue;
    // In " VIA RELAY" the word starts at column 6. A path that begins with another digipeater is
    // kept when going to HF.
    if (Mid(cfg.DigiPath, 6, 5) == "RELAY") cfg.DigiPath.clear();
  }
  if (k == "V") {
    cfg.HfBand = kFalse;
    // Only an empty path gets the default, so a path the user entered survives the change of band.
    if (cfg.DigiPath.empty()) cfg.DigiPath = " VIA RELAY";
  }
  if (k == "2") Toggle(cfg.TwoPort);
  // The TNC is set up again when the path really changed, or for an AEA or KAM whenever a band key
  // was hit. Other keys leave it alone.
  if ((k == "H" || k == "V" || k == "2") &&
      (path != cfg.DigiPath || On(cfg.AeaTnc) || On(cfg.KamTnc)))
    TncInit();
}

void Filters() {
  std::string k = OneKey("FILTERS:  Direct, Fade-to-gray, GdSq, HFgate, Junk, PosFltr, Other/BCNS");
  if (k == "D") Toggle(cfg.Direct);
  if (k == "F") {
    Toggle(cfg.Fade);
    // The time is taken as fading is turned off, not when it is turned on.
    if (!On(cfg.Fade)) cfg.FadeTime = DaySeconds();
  }
  if (k == "G") Toggle(cfg.GdSq);
  if (k == "H") Toggle(cfg.Gfl);
  if (k == "J") {
    Toggle(cfg.Junk);
    if (On(cfg.Junk))
      MenuNote("The JUNK filter will slow packet processing.  May be a problem on slow PC's...",
               14);
  }
  if (k == "P") Toggle(cfg.Pfl80);
  if (k == "O") {
    Toggle(cfg.OtherFilter);
    cfg.DxMode = kFalse;
  }
}

void CwCommands() {
  std::string k = OneKey("CW COMMANDS:  Enable,  Disable,  FREQ(dx), Setspeed, Test");
  if (k == "E") cfg.CwEnable = kTrue;
  if (k == "D") cfg.CwEnable = kFalse;
  if (k == "F") {
    if (On(cfg.DxMode))
      Toggle(cfg.CwDx);
    else
      MenuNote(" CW on the DX frequency works in DX mode only", 12);
  }
  if (k == "S") {
    float wpm = cfg.CwSpeed;
    if (AskNumber("Speed in WPM", wpm)) {
      if (wpm >= 1 && wpm <= 99)
        cfg.CwSpeed = wpm;
      else
        MenuNote(" A CW speed is 1 to 99 words per minute", 12);
    }
  }
  if (k == "T") SendCW("test de " + RTrim(cfg.Callsign));
}

}  // namespace

std::string ControlsMenu() {
  std::string k = OneKey("CONTROLS:  Bands>,  DR,  Filters>,  K/m,  Log,  Xmt,  Uplnks,  cW");
  if (k == "B") Bands();
  if (k == "D") Toggle(cfg.DR);
  if (k == "F") Filters();
  if (k == "K") Toggle(cfg.Metric);
  if (k == "L") Toggle(cfg.Log);
  if (k == "U") Toggle(cfg.Uplinks);
  if (k == "X") Toggle(cfg.XmtOn);
  if (k == "W") CwCommands();
  // This must come after the submenus, since they leave their notes for it to show.
  MenuDone();
  return k;
}

std::string SetupMenu() {
  std::string k = OneKey("SETUP:  GPS..., Modes..., Other..., POSrate, SAVE, TNC, Wide");
  // Saving is left to the caller, and no redraw is done here; CfgSave redraws the status line
  // itself.
  if (k == "S") return "SAVE";
  std::string r = k;
  if (k == "G") GpsOptions();
  // The answer of Modes replaces the key, so the caller sees "DoPos" or an empty text, never "M".
  // Every other key is returned as it was typed.
  if (k == "M") r = Modes();
  if (k == "O") OtherSetup();
  if (k == "P") PosRateEntry();
  if (k == "T") TncInit();
  if (k == "W") WideKey();
  MenuDone();
  return r;
}
