/*
 * Fills the P-List and L-List from two text files, in two stages that build on each other.
 * NwsSites writes a record for each site inside a window around the cursor. NwsData then matches
 * observation lines to listed records by their first four characters and puts in what NwsFields
 * decodes; it adds no records, so the sites must be loaded first.
 */
#include "weather/nws.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/errors.h"
#include "core/prompt.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/velt_error.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

constexpr const char* kPosnsFile = "SYSTEM\\NWSposns.dat";

// Degrees as whole degrees and minutes, ddmm (or dddmm).
int Ddmm(double deg) {
  const bool neg = deg < 0;
  deg = std::fabs(deg);
  double whole = std::floor(deg);
  // Minutes are cut, not rounded, and the sign goes on the packed value: 33.75 gives 3345, -33.75
  // gives -3345.
  int minutes = static_cast<int>((deg - whole) * 60);
  int v = static_cast<int>(whole) * 100 + std::min(minutes, 59);
  return neg ? -v : v;
}

// The bottom row with a colour-9 line under it.
void BottomNote(const std::string& text) {
  const int n = disp.N;
  PrintAt(n, 1, Pad(text, 79), TextFg(), TextBg());
  Line(0, disp.BottomEdge, 639, disp.BottomEdge, 9);
}
void ClearBottom() {
  PrintAt(disp.N, 1, Space(79), TextFg(), TextBg());
  Line(0, disp.BottomEdge, 639, disp.BottomEdge, 0);
}

// The lines of a file, or none with its "-NotFound" note.
bool ReadLines(const std::string& name, std::vector<std::string>& lines) {
  errs.FileName = name;
  try {
    lines = ReadTextLines(name);
  } catch (const VeltError& e) {
    errs.LastErr = e.number;
    ShowNote(" " + Left(name, 60) + (e.number == 64 ? "-BadName" : "-NotFound"), 12);
    return false;
  }
  return true;
}

// A text of digits only (blanks around allowed): its value in v.
bool Digits(const std::string& s, int& v) {
  // Signs, points and inner blanks fail, and v then keeps its old value.
  const std::string t = Trim(s);
  if (t.empty()) return false;
  for (char c : t)
    if (c < '0' || c > '9') return false;
  v = static_cast<int>(Val(t));
  return true;
}

}  // namespace

NwsWindow NwsSiteWindow(float lat, float lonWest, float range, float cosFactor) {
  range = std::clamp(range, 32.0f, 256.0f);
  const double dLat = range / 60.0;
  const double dLon = range / (60.0 * std::max(0.01f, std::fabs(cosFactor)));
  return {Ddmm(lat - dLat), Ddmm(lat + dLat), Ddmm(lonWest - dLon), Ddmm(lonWest + dLon)};
}

void NwsSites() {
  errs.TraceText = "NwsSites";
  std::vector<std::string> lines;
  if (!ReadLines(kPosnsFile, lines)) return;
  BottomNote("Loading P-List with POSITIONS of all NWS stations in range...");
  const NwsWindow w = NwsSiteWindow(view.CurLat, view.CurLon, cfg.MapRange, view.CosFactor);
  auto& t = tables;
  for (const std::string& line : lines) {
    int lat = 0, lon = 0;
    if (!Digits(Mid(line, 8, 4), lat) || !Digits(Mid(line, 13, 5), lon)) continue;
    if (!(lat > w.latLo && lat < w.latHi && lon > w.lonLo && lon < w.lonHi)) continue;
    // The window compares packed numbers, so 3375 would lie between 3300 and 3400 although it has
    // 75 minutes; such values are dropped here.
    if (lat % 100 > 59 || lon % 100 > 59 || lat > 9000 || lon > 18000) continue;
    char latText[16], lonText[16];
    std::snprintf(latText, sizeof latText, "%04d", lat);
    std::snprintf(lonText, sizeof lonText, "%05d", lon);
    const std::string place = RTrim(Mid(line, 20));
    const std::string key = Pad(Pad(Mid(line, 1, 5), 5), 10);
    // With a seven-character HeardTag the second W of ".  WW" lands in column 44, where NwsData
    // looks for a site. The whole record is rebuilt, so renewing a site drops its earlier
    // observation.
    std::string rec = key + timetags.HeardTag + "*" + Left(timetags.HeardTag, 6) + "/" + latText +
                      ".  N/" + lonText + ".  WW NWS in " + place;
    rec = Pad(rec, kPListWidth);
    // A site loaded before is renewed where it stands, not added twice.
    if (FindP(key) <= 0) AddP(key);
    // The slot found or added is taken from PIdx; the test keeps a failed add from overwriting
    // slot 0, the own record.
    if (t.PIdx > 0) t.PList[t.PIdx] = rec;
    if (FindL(key) <= 0) AddL(key);
    if (t.LIdx > 0) t.LList[t.LIdx] = Pad(Left(rec, 25) + place, kLListWidth);
  }
  ClearBottom();
}

std::string NwsFields(const std::string& line) {
  const std::string garbled = "NWS Wx garbled..." + Space(19);
  const std::string obs = Mid(line, 13);
  // The groups after the first "/": temperature, dew point, wind (ddss), pressure.
  std::vector<std::string> g;
  size_t at = obs.find('/');
  if (at == std::string::npos) return garbled;
  while (g.size() < 4) {
    size_t next = obs.find('/', at + 1);
    std::string group =
        obs.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
    // Only three characters of pressure count, so text running on after it does not matter.
    if (g.size() == 3) group = Left(group, 3);
    g.push_back(group);
    if (next == std::string::npos) break;
    at = next;
  }
  if (g.size() < 4) return garbled;
  // Temperature and dew point: whole degrees, a minus allowed ("-2"); an empty or other group
  // ("//", "M5") is no number.
  for (int i = 0; i < 2; ++i) {
    const std::string& t = g[static_cast<size_t>(i)];
    int n = 0;
    const bool neg = !t.empty() && t[0] == '-';
    if (t.empty() || t.size() > 3 || !Digits(neg ? t.substr(1) : t, n) || Trim(t) != t)
      return garbled;
  }
  // Zeros in front and a cut to three characters give the fixed width: 52 becomes 052. A wind
  // group of 2710 becomes 270 and 010.
  const std::string temp = Right("00" + g[0], 3);
  const std::string dew = Right("00" + g[1], 3);
  const std::string dir = Mid(g[2], 1, 2) + "0";
  const std::string speed = "0" + Mid(g[2], 3, 2);
  int n = 0;
  if (g[2].size() < 4 || !Digits(Left(g[2], 4), n) || g[3].size() < 3 || !Digits(g[3], n))
    return garbled;
  // Comparing as text works as an upper limit because the fields have equal width; 130 and 360
  // themselves still pass.
  if ("/T" + temp > "/T130" || "/D" + dew > "/D130" || dir > "360") return garbled;
  return dir + "/" + speed + "/T" + temp + "/D" + dew + "/B" + g[3] + "/NWS data";
}

void NwsData() {
  errs.TraceText = "NwsData";
  std::string name = "NWSDATA.TXT";
  const std::string typed =
      Trim(InputLine("Enter filename for NWS data if other than NWSDATA.TXT"));
  if (!typed.empty()) name = typed;
  std::vector<std::string> lines;
  if (!ReadLines(name, lines)) return;
  BottomNote("Parsing NWS data for all stations in P-List...");
  auto& t = tables;
  int first = 0;
  // Matching starts at the first record with a W in column 44; with no such record the file
  // changes nothing.
  for (int i = 1; i <= t.PCount && first == 0; ++i)
    if (At(t.PList[i], 44) == 'W') first = i;
  if (first > 0) {
    for (const std::string& line : lines) {
      if (line.size() < 4) continue;
      const std::string id = Left(line, 4);
      const std::string time = Mid(line, 8, 4);
      for (int i = first; i <= t.PCount; ++i) {
        std::string& rec = t.PList[i];
        if (Left(rec, 4) != id) continue;
        rec = Pad(rec, kPListWidth);
        SetMid(rec, 21, time);
        // Column 44 is kept, so the record still counts as a site at the next load. A garbled line
        // replaces the old fields too.
        rec = Pad(Left(rec, 44) + NwsFields(line), kPListWidth);
        break;
      }
      for (int i = 1; i <= t.LCount; ++i) {
        std::string& lrec = t.LList[i];
        if (Left(lrec, 4) != id) continue;
        lrec = Pad(Left(Pad(lrec, 25), 25) + Mid(line, 5, 3) + Mid(line, 13), kLListWidth);
        SetMid(lrec, 21, time);
      }
    }
  }
  ClearBottom();
}
