#include "reception/other_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/errors.h"
#include "core/prompt.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "messaging/morse.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/velt_error.h"
#include "reception/dx.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"

namespace {

bool Starts(const std::string& s, const char* with) {
  return s.compare(0, std::strlen(with), with) == 0;
}

}  // namespace

void AmtorRewrite(std::string& line, int& n) {
  // "APRS DE KB0ABC9/011200/3945.00'10459.40(-Home": the callsign in six columns and the SSID
  // digit, then "/" + time stamp + "/" + the position with its hemispheres as ' , ( and ).
  std::string call = RTrim(Mid(line, 9, 6));
  if (!call.empty() && call.back() == '-') call.pop_back();
  const char ssid = At(line, 15);
  // A call sent without an SSID has a blank there: no "-" then.
  std::string header = call + (ssid > ' ' ? "-" + std::string(1, ssid) : "") + ">APRS:";
  int r = 17;
  std::string prefix;
  const char c16 = At(line, 16);
  if (c16 == '!') r = 16;
  if (c16 == '/') {
    r = 24;
    const std::string stamp = Mid(line, 17, 6);
    bool digits = stamp.size() == 6;
    for (char c : stamp) digits = digits && c <= '9';
    if (digits) prefix = "@" + stamp + "z";
  }
  const char latMark = At(line, r + 7), lonMark = At(line, r + 16);
  const char* latHem = latMark == '\'' ? "N/" : latMark == ',' ? "S/" : nullptr;
  const char lonHem = lonMark == ')' ? 'E' : lonMark == '(' ? 'W' : 0;
  std::string body;
  if (latHem && lonHem) {
    body = Mid(line, r, 7) + latHem + Mid(line, r + 8);
    SetMid(body, 18, std::string(1, lonHem));
    if (prefix.empty()) prefix = "!";
  } else {
    body = Mid(line, c16 == '/' ? 24 : 17);
  }
  line = header + prefix + body;
  n = static_cast<int>(line.size());
}

void RcvQuery(const std::string& info) {
  if (UCase(Left(info, 6)) == "?APRS?") {
    // A general query: the replies spread over the next minute.
    QueryReply(1, info);
  } else if (Starts(info, "?WX?")) {
    // Only a weather station answers, with its posit within half a minute.
    if (Mid(tables.PList[0], 44, 1) == "_") sched.PositNext = DaySeconds() + Rnd() * 30;
  } else if (Starts(info, "!APRS1<")) {
    if (info.size() == 24) SetSsidSymbols(info);
  } else if (Starts(info, "Ping! ")) {
    // A test packet: a short tune, at most every 15 s whatever the rate of pings.
    if (std::fabs(DaySeconds() - dx.LastPing) > 15 && !On(cfg.BeepsOff)) {
      dx.LastPing = DaySeconds();
      Tone(1000, 0.5f);
      Tone(2500, 0.5f);
      Tone(1500, 0.5f);
      Tone(3000, 1);
    }
  }
}

bool DxMail(const std::string& line, int k) {
  // "  12      345 ALL       W1AW  25-Dec 1230Z Contest rules": a line of the cluster's mail
  // list. The raw-header slots hold them only while DX mode is on.
  if (!On(cfg.DxMode)) return false;
  if (!(At(line, k + 46) == 'Z' && At(line, k + 47) == ' ' && At(line, k + 37) == '-' &&
        At(line, k + 23) == ' ' && At(line, k + 24) == ' '))
    return false;
  const std::string entry = Pad(Mid(line, k + 1, 80), 80);
  auto& raw = tables.RawHdr;
  dx.MailCount = std::clamp(dx.MailCount, 0, kListSlots - 1);
  for (int i = 1; i <= dx.MailCount; ++i)
    if (raw[static_cast<size_t>(i)] == entry) return true;
  if (dx.MailCount >= kListSlots - 1) {
    // Full: the oldest line goes.
    std::move(raw.begin() + 2, raw.begin() + kListSlots, raw.begin() + 1);
    dx.MailCount = kListSlots - 2;
  }
  dx.MailCount += 1;
  raw[static_cast<size_t>(dx.MailCount)] = entry;
  SetText(tables.Tag, "DXm:");
  return true;
}

namespace {

// The DX prefix table, read on first use: "K  ,38,92" lines up to "END".
void DxLoad() {
  if (dx.Loaded) return;
  dx.Loaded = true;
  dx.Calls.clear();
  std::vector<std::string> lines;
  try {
    errs.FileName = "SYSTEM\\dxcalls.dat";
    lines = ReadTextLines(errs.FileName);
  } catch (const VeltError& e) {
    HandleError(e);
    return;
  }
  for (const std::string& l : lines) {
    if (static_cast<int>(dx.Calls.size()) >= kDxCalls) break;
    const int c1 = Instr(l, ","), c2 = c1 ? Instr(c1 + 1, l, ",") : 0;
    if (c1 == 0 || c2 == 0) continue;
    DxCall e;
    e.Prefix = Left(l, std::min(c1 - 1, 3));
    if (RTrim(e.Prefix) == "END") break;
    e.Lat = static_cast<float>(Val(Mid(l, c1 + 1, c2 - c1 - 1)));
    e.Lon = static_cast<float>(Val(Mid(l, c2 + 1)));
    dx.Calls.push_back(e);
  }
}

// The text of a whole-degree position, minutes' decimals blanked: "/3900   N/09700   W".
std::string DegreePosition(float lat, float lon) {
  std::string latText, lonText;
  FmtPos(lat, lon, latText, lonText);
  SetMid(latText, 5, "   ");
  SetMid(lonText, 6, "   ");
  return "/" + latText + "/" + lonText;
}

}  // namespace

std::string DxLookup(const std::string& prefix) {
  DxLoad();
  float lat = 0, lon = 0;
  // A floor search: the last entry that does not compare above the wanted prefix.
  for (const DxCall& e : dx.Calls) {
    const int blank = Instr(e.Prefix, " ");
    const int n = blank ? blank - 1 : 3;
    if (Left(e.Prefix, n) > Left(prefix, n)) break;
    lat = e.Lat;
    lon = e.Lon;
  }
  if (lat == 0 || lon == 0) return "";
  // A random spread, so that the stations of one prefix do not stand on each other.
  lat += std::floor(Rnd() * 5 - 2);
  lon += std::floor(Rnd() * 7 - 3);
  return DegreePosition(lat, lon);
}

namespace {

// The call after " de " up to its ":" or blank ("DX de W1AW:", "To ALL de K1ABC:").
std::string Spotter(const std::string& s) {
  const int d = Instr(s, "de ");
  if (d == 0) return "";
  std::string call;
  for (int i = d + 3; i <= static_cast<int>(s.size()); ++i) {
    const char c = At(s, i);
    if (c == ':' || c == ' ' || c == '<') break;
    call += c;
  }
  return Left(call, 9);
}

// The record of a station placed from the cluster: looked up or added, handed to the position
// step.
void DxReport(const std::string& key, const std::string& record, std::string& newRec) {
  auto& t = tables;
  if (FindP(key) < 0) AddP(key);
  newRec = Pad(record, kPListWidth);
  t.ReportReady = kTrue;
  SetText(t.Tag, "Pos:");
}

// Whether a US call (first two characters) is one of the call-district blocks: AA-AG, K0-KG,
// N0-NG and W0-WG.
bool UsDistrictCall(const std::string& two) {
  return (two > "A9" && two < "AH") || (two > "K/" && two < "KH") || (two > "N/" && two < "NH") ||
         (two > "W/" && two < "WH");
}

// A "DX de " spot (s: the line cut to 75 characters): the DX station on the map.
void DxSpot(const std::string& s, std::string& newRec) {
  const std::string call = RTrim(Mid(s, 27, 10));
  if (call.empty()) return;
  const std::string key = StationKey(call);
  const std::string word = Mid(s, 40, 4);
  const char sym = word == "IOTA" ? 'i' : 'c';
  std::string position;
  // A comment that begins with a four-character word may give the station's grid square.
  if (word.size() == 4 && word.find(' ') == std::string::npos && At(s, 39) == ' ' &&
      (At(s, 44) == ' ' || At(s, 44) == 0)) {
    int ambiguity = 0;
    std::string rest;
    parseGdSq("[" + word + "] /", 0, key, position, ambiguity, rest);
  }
  if (position.empty()) {
    std::string prefix = call;
    const std::string two = Left(call, 2);
    const char area = At(s, 29) >= '0' && At(s, 29) <= '9' ? At(s, 29) : At(s, 28);
    if (two == "VE" || two == "VA")
      prefix = std::string("*") + area;
    else if (UsDistrictCall(two))
      prefix = std::string("#") + area;
    position = DxLookup(prefix);
  }
  if (position.empty()) return;  // a prefix the table does not know
  if (On(cfg.CwEnable)) {
    std::string cw = Left(call, 6);
    if (On(cfg.CwDx)) {
      if (At(s, 23) == '.')
        cw += " AT" + Mid(s, 17, 6);
      else if (At(s, 22) == '.')
        cw += " AT" + Mid(s, 17, 5);
      else if (At(s, 20) == '.')
        cw += " AT" + Mid(s, 17, 3) + "R" + Mid(s, 21, 3);
    }
    SendCW(cw);
  }
  DxReport(key, Pad(call, 10) + timetags.HeardTag + "*ByCall" + position + sym + Mid(s, 40, 36),
           newRec);
}

// "Location     : 39 45 N 104 59 W": the position the cluster keeps for the user of the last
// "User" line.
void DxLocation(const std::string& line, int k, std::string& newRec) {
  if (dx.PendingUser == "xxxx") return;
  const int b1 = Instr(k + 21, line, " ");
  if (b1 == 0) return;
  const std::string lat =
      Mid(line, k + 16, 2) + Mid(line, k + 19, 2) + ".  " + Mid(line, b1 + 1, 1);
  const int b2 = Instr(b1 + 1, line, " ");
  if (b2 == 0) return;
  std::string hem;
  for (int i = b2 + 7; i <= static_cast<int>(line.size()) && hem.empty(); ++i)
    if (At(line, i) == 'E' || At(line, i) == 'W') hem = std::string(1, At(line, i));
  const std::string lon = Mid(line, b2 + 1, 3) + Mid(line, b2 + 5, 2) + ".  " + hem;
  const std::string key = StationKey(dx.PendingUser);
  dx.PendingUser = "xxxx";
  const std::string record =
      Pad(key, 10) + timetags.HeardTag + "*DXbase/" + lat + "/" + lon + "? From Cluster Database";
  // A location the cluster garbled is no place on the map.
  if (!PositionOnGlobe(Pad(record, kPListWidth))) return;
  DxReport(key, record, newRec);
}

}  // namespace

void DxLine(std::string& line, int k, const std::string& info, const std::string&,
            std::string& newRec) {
  auto& t = tables;
  if (DxMail(line, k)) return;
  const std::string type = Left(info, 6);
  const bool spot = type == "DX de " || type == "To ALL" || type == "To LOC" || type == "WX de " ||
                    type == "WWV de";
  // "N0CALL de K1ABC: are you on 20m?": a talk line, into the mail ring. An announcement looks
  // the same ("To ALL de K1ABC: ...") and is left to the spot reader.
  const int d = Instr(k + 5, line, " de ");
  const int a = d ? Instr(k + 13, line, ": ") : 0;
  if (!spot && d > k + 4 && d < k + 11 && a > k + 12 && a < d + 12) {
    const std::string addressee = Mid(line, k + 1, d - 1 - k);
    const std::string from = Pad(Mid(line, d + 4, a - d - 4), 10);
    while (!line.empty() && line.back() == '\a') line.pop_back();
    MailStore(line, a - 10, from, addressee);
    return;
  }
  if (type == "User  ") {
    const std::string rest = Mid(line, k + 16);
    const std::string call =
        Left(rest, rest.find(' ') == std::string::npos ? static_cast<int>(rest.size())
                                                       : static_cast<int>(rest.find(' ')));
    if (!call.empty()) dx.PendingUser = Left(call, 9);
    return;
  }
  if (type == "Locati") {
    DxLocation(line, k, newRec);
    return;
  }
  if (!spot) return;
  const std::string s = Left(RTrim(info), 75);
  // The spotter is a cluster user: an L-List station of its own.
  const std::string spotter = Spotter(s);
  if (!spotter.empty()) {
    const int keepL = t.LIdx;
    const std::string keepTag = t.Tag;
    SetText(t.Tag, "DX");
    if (FindL(StationKey(spotter)) < 0) AddL(StationKey(spotter));
    t.LIdx = keepL;
    t.Tag = keepTag;
  }
  for (int i = 1; i <= t.AllCount && i < kListSlots; ++i)
    if (RTrim(t.AllList[static_cast<size_t>(i)]) == s) return;  // heard before
  if (type == "DX de ") {
    const float f = static_cast<float>(Val(Mid(s, 17, 3)));
    if ((cfg.DxSpots == 1 && !(f < 30)) || (cfg.DxSpots == 2 && !(f > 26))) {
      SetText(t.Tag, "DX-f");
      return;
    }
  }
  AddAll(s);
  if (disp.ScreenMode == "ALL")
    AllListScreen(false);
  else if (!framing.NoScreen)
    PrintAt(disp.N - 2, 1, Pad(s, 80), TextFg(), TextBg());
  SetText(t.Tag, "DX: ");
  if (type == "DX de ") DxSpot(s, newRec);
}
namespace {

// Character code at a 1-based position, 0 past the end.
int Code(const std::string& t, int pos) {
  return static_cast<unsigned char>(At(t, pos));
}

// A callsign character for the spread: the key is blank-padded, so a short call reads blanks.
int CallCode(const std::string& call, int pos) {
  const char c = At(call, pos);
  return c ? static_cast<unsigned char>(c) : ' ';
}

bool Digit(char c) {
  return c >= '0' && c <= '9';
}

// The locator of the upper-cased text at start + 2 .. start + 7 as degrees (longitude WEST): the
// field and square corner, plus the subsquare in the six-character form (with its small offset
// into the subsquare). False when the square characters are not digits.
bool LocatorDegrees(const std::string& t, int start, bool six, float& lat, float& lon) {
  lon = 1480.0f - 20.0f * Code(t, start + 2);
  lat = 10.0f * Code(t, start + 3) - 740.0f;
  const char c3 = At(t, start + 4), c4 = At(t, start + 5);
  if (!Digit(c3) || !Digit(c4)) return false;
  lon -= 2.0f * (c3 - '0');
  lat += static_cast<float>(c4 - '0');
  if (six) {
    lon -= (5.0f * Code(t, start + 6) - 325.0f) / 60.0f + 0.02f;
    lat += (Code(t, start + 7) - 65) * 2.5f / 60.0f + 0.01f;
  }
  return true;
}

bool InRange(float lat, float lon) {
  return std::fabs(lat) < 90 && std::fabs(lon) < 180;
}

std::string ThreeDigits(int v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%03d", std::clamp(v, 0, 999));
  return buf;
}

// The "^" code of a meteor-scatter station after its locator: beam heading and power.
std::string MeteorRest(const std::string& t, int caret) {
  int h = Code(t, caret + 1) - 48;
  if (h > 16) h -= 7;
  const int p = Code(t, caret + 2) - 48;
  const int heading = h > 0 && h < 37 ? 10 * h : 0;
  const int power = p > 0 && p < 10 ? 10 * p * p : 0;
  return "?" + ThreeDigits(heading) + "/" + ThreeDigits(power) + " watts Meteor Scatter!";
}

}  // namespace

void parseGdSq(const std::string& text, int start, const std::string& call, std::string& position,
               int& ambiguity, std::string& rest) {
  const std::string t = UCase(text);
  const int len = static_cast<int>(t.size());
  const bool six = At(t, start + 8) == ']' || On(cfg.GdSq);
  float lat = 0, lon = 0;
  const bool valid = LocatorDegrees(t, start, six, lat, lon);
  if (six) {
    // The callsign spreads the stations of one subsquare a little apart.
    lon -= (CallCode(call, 4) + CallCode(call, 3) - 110) / 1200.0f;
    lat += (CallCode(call, 1) + CallCode(call, 2) - 110) / 2400.0f;
    ambiguity = 1;
    // "[EM12KX]^AB", or "[EM12KX] /^AB": the two code characters follow the "^".
    if (len == start + 11 && At(t, start + 9) == '^')
      rest = MeteorRest(t, start + 9);
    else if (len == start + 13 && At(t, start + 11) == '^')
      rest = MeteorRest(t, start + 11);
    else
      rest = "?" + Mid(text, start + 9);
  } else {
    lon -= 0.5f + (CallCode(call, 4) + CallCode(call, 3) - 96) / 32.0f;
    lat += (CallCode(call, 1) + CallCode(call, 2) - 110) / 96.0f;
    rest = "q" + Mid(text, start + 7);
    ambiguity = 3;
  }
  if (!valid || !InRange(lat, lon)) {
    position.clear();
    rest = "c";
    return;
  }
  std::string latText, lonText;
  FmtPos(lat, lon, latText, lonText);
  // The locator says no more than its size: the digits it cannot give are blanked.
  if (ambiguity == 1) {
    SetMid(latText, 7, " ");
    SetMid(lonText, 8, " ");
  } else {
    SetMid(latText, 5, "   ");
    SetMid(lonText, 6, "   ");
  }
  position = "/" + latText + "/" + lonText;
  if (On(cfg.CwEnable)) SendCW(Mid(t, start + 2, 4));
}

bool GridCentre(const std::string& text, float& lat, float& lon) {
  const std::string t = UCase(text);
  const bool six = At(t, 8) == ']';
  if (!LocatorDegrees(t, 0, six, lat, lon)) return false;
  // To the middle of the square (2 by 1 degrees) or subsquare (5 by 2.5 minutes).
  if (six) {
    lon -= 2.5f / 60 - 0.02f;
    lat += 1.25f / 60 - 0.01f;
  } else {
    lon -= 1.0f;
    lat += 0.5f;
  }
  return InRange(lat, lon);
}

void DXall() {
  DxLoad();
  const int h = RowHeight();
  for (const DxCall& e : dx.Calls) {
    if (e.Lat == 0 && e.Lon == 0) continue;
    const float x = LonToX(e.Lon), y = LatToY(e.Lat);
    if (!(y > h && y < 349 * disp.v && x > 8 && x < 616)) continue;
    const std::string name = RTrim(e.Prefix);
    // Cut so that it ends before x = 616.
    const int room = static_cast<int>((616 - x) / 8);
    if (room <= 0) continue;
    PrintAt(static_cast<int>(y / h), static_cast<int>(x / 8) + 3, Left(name, room), 14, TextBg());
  }
}

void DxFilter() {
  const std::string k = OneKey("Select DX-spot filter for HF freqs, VHF freqs, or ALL freqs");
  cfg.DxSpots = k == "H" ? 1 : k == "V" ? 2 : 0;
  ListScreen('A');
}
