#include "reception/other_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "display/geometry.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "messaging/morse.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "reception/dx.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"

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

bool DxMail(const std::string&, int) {
  // TODO: append a cluster mail-list line to the DX mail list.
  return false;
}

void DxLine(std::string&, int, const std::string&, const std::string&) {
  // TODO: turn DX spots, talk, user and location lines into stations, list lines and objects.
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
  // TODO: write the DX prefixes on the map
}

void DxFilter() {
  // TODO: ask the DX-spot band filter
}
