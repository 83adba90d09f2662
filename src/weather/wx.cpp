#include "weather/wx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/channels.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"
#include "weather/nws.h"
#include "weather/weather.h"

WeatherState weather;
VELT_RESET_HOOK(weather = WeatherState{};);

std::string WxZeros(long n, int width) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*ld", width, n);
  return Right(buf, width);
}

namespace {

constexpr char kDegree = static_cast<char>(248);
// Row 1 from column 17 up to the clock of the transmit panel at column 52.
constexpr int kShowWidth = 35;

// One hexadecimal digit of the instrument line (0-9, A-F); anything else counts 0.
int Hex(const std::string& s, int pos) {
  const char c = At(s, pos);
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The instrument's temperature: "-" and two digits below zero (-5 gives "-05").
std::string InstrumentTemp(int t) {
  return t < 0 ? "-" + WxZeros(-t, 2) : WxZeros(t, 3);
}

int TenMinutePeriod() {
  return static_cast<int>(std::fmod(static_cast<double>(DaySeconds()), 3600.0) / 600.0) % 6;
}
int HourOfDay() {
  return static_cast<int>(DaySeconds() / 3600) % 24;
}

// The rain field of a gauge with history: rain over the last hour and the last day from the
// counter (hundredths); a counter that ran backwards restarts the history and reports none.
std::string RainHistory(int32_t counter) {
  auto& w = weather;
  const int period = TenMinutePeriod();
  const int hour = HourOfDay();
  if (w.TenMin[7] == kRainReload) {
    std::fill(w.TenMin.begin(), w.TenMin.begin() + 6, counter);
    w.TenMin[7] = period;
    std::fill(w.Hours.begin(), w.Hours.begin() + 25, counter);
    w.Hours[26] = hour;
  }
  const int32_t hourRain = counter - w.TenMin[period];
  const int32_t dayRain = counter - w.Hours[hour];
  if (hourRain < 0 || dayRain < 0) {
    w.TenMin[7] = kRainReload;
    return "";
  }
  // Three digits are what the field holds: 9.99 inches at most.
  std::string field = "/R" + WxZeros(std::min<int32_t>(hourRain, 999), 3);
  if (dayRain != 0) field += "/P" + WxZeros(std::min<int32_t>(dayRain, 999), 3);
  if (w.TenMin[7] != period) {
    w.TenMin[std::clamp<int32_t>(w.TenMin[7], 0, 5)] = counter;
    w.TenMin[7] = period;
  }
  if (w.Hours[26] != hour) {
    w.Hours[std::clamp<int32_t>(w.Hours[26], 0, 24)] = counter;
    w.Hours[26] = hour;
  }
  return field;
}

// A colour line under text row 1 from column `col`, `len` columns long.
void UnderRow1(int col, int len, int colour) {
  const int y = RowHeight() - 1;
  Line((col - 1) * 8, y, (col - 1 + len) * 8 - 1, y, colour);
}

}  // namespace

void WxParse(const std::string& line, std::string& text, float gauge) {
  int dir = static_cast<int>(Int(Hex(line, 3) * 22.5));
  int speed = Hex(line, 4) * 16 + Hex(line, 5);
  if (At(line, 2) == '#') speed = static_cast<int>(Int(speed / 1.6));
  const int temp = Hex(line, 6) * 16 + Hex(line, 7) - 56;
  int32_t counter = Hex(line, 12) * 4096 + Hex(line, 13) * 256 + Hex(line, 14) * 16 + Hex(line, 15);
  std::string rain;
  const int m = static_cast<int>(gauge);
  if (m == 99) {
    rain = "/r" + WxZeros(counter, 4);
  } else if (m == 100 || m == 10) {
    counter = static_cast<int32_t>(Int(100.0 / m * counter));
    rain = RainHistory(counter);
  }
  if (dir == 0) dir = 360;  // the instrument reports north as 360
  text = "_" + WxZeros(dir, 3) + "/" + WxZeros(speed, 3) + "/T" + InstrumentTemp(temp) + rain +
         "/U-II(auto)        ";
}

std::string WxParse(const std::string& line, float gauge) {
  std::string text;
  WxParse(line, text, gauge);
  return text;
}

void WxEarly(const std::string& text) {
  const bool changed = Mid(text, 10) != Mid(weather.LastReport, 10);
  const bool windy = Val(Mid(text, 6, 3)) > cfg.WxWind;
  const float now = DaySeconds();
  if ((changed || windy) && sched.PositNext - now > cfg.OwnPeriod) sched.PositNext = now - 1;
  weather.LastReport = text;
}

void GetWxStn(std::string& rec) {
  errs.TraceText = "GetWxStn";
  PrintAt(1, 17, "     Getting WX station data      ", TextFg(), TextBg());
  std::string line;
  while (DeviceWaiting() > 19) line = DeviceReadLine();
  // The LF of a CR LF instrument stays ahead of the next line; so do NULs.
  size_t skip = 0;
  while (skip < line.size() && static_cast<unsigned char>(line[skip]) < 32) ++skip;
  line.erase(0, skip);
  if (rec.size() < static_cast<size_t>(kPListWidth)) rec = Pad(rec, kPListWidth);
  if (line.size() == 15) {
    std::string text;
    WxParse(line, text, cfg.RainGauge);
    WxEarly(text);
    rec = Pad(Left(rec, 43) + text, kPListWidth);
    if (!On(cfg.GridMode)) SetMid(rec, 19, Left(timetags.HeardTag, 6));
    WxShowRec(rec);
  } else if (!line.empty()) {
    // Something else from the instrument (a greeting, an error): shown as it came.
    std::string shown;
    for (char c : line) shown += static_cast<unsigned char>(c) < 32 ? ' ' : c;
    PrintAt(1, 17, Pad(shown, kShowWidth), TextFg(), TextBg());
    UnderRow1(17, kShowWidth, 13);
  }
}

void WxRemote(const std::string& line, int k, std::string& rpt) {
  auto& t = tables;
  SetText(t.Tag, "WX:");
  std::string text;
  WxParse(Mid(line, k), text, 99);
  if (t.PIdx <= 0 || t.PIdx >= kListSlots || !SameKey(t.PList[t.PIdx], framing.Key)) return;
  std::string rec = Pad(t.PList[t.PIdx], kPListWidth);
  if (At(rec, 44) != '_') return;
  t.ReportReady = kTrue;
  SetMid(rec, 11, timetags.HeardTag + timetags.TimeTag);
  rec = Pad(Left(rec, 43) + text, kPListWidth);
  SetMid(rec, 69, "remote) ");
  rpt = rec;
}

void WxAlarmChk(const std::string& rec, float& wx) {
  float lat = 0, lon = 0;
  std::string table, sym;
  GetPos(rec, lat, lon, table, sym);
  const float near = cfg.WxRange / 60;
  if (!(std::fabs(lat - cfg.MapLat) < near && std::fabs(lon - cfg.MapLon) < near)) return;
  if (WxAlarmHit(rec)) wx = 12;
}

void WxShowRec(const std::string& rec) {
  std::string s = " " + Mid(rec, 1, 9);
  if (Mid(rec, 45, 3) == "NWS") {
    s += Mid(rec, 52, 29);
  } else if (Mid(rec, 46, 3) == "NWS") {
    // A site with no observation loaded yet: " NWS in " and its place.
    s += RTrim(Mid(rec, 45, 36));
  } else {
    const bool metric = On(cfg.WxMetric);
    // Degrees Fahrenheit as Celsius; a value not below zero without its leading blank.
    auto celsius = [](const std::string& f) {
      return std::to_string(static_cast<long>(Int(Val(f) * 0.555 - 17.26)));
    };
    std::string speed = Mid(rec, 50, 2) + " MPH ";
    if (metric) speed = Str(Int(Val(Mid(rec, 49, 3)) * 1.61 + 0.5)) + " KPH ";
    s += Mid(rec, 45, 3) + ":" + speed;
    // A report without "/T" there (the gust-first form "ddd/sssgGGGtTTT") shows no number.
    std::string temp = At(rec, 53) != 'T' ? "---"
                       : metric           ? celsius(Mid(rec, 54, 3))
                                          : Mid(rec, 54, 3);
    s += temp + kDegree + (metric ? "C " : "F ");
    const char kind = At(rec, 58);
    if (kind == 'D') {
      s += "Dp " + (metric ? celsius(Mid(rec, 59, 3)) : Mid(rec, 59, 3)) + kDegree;
    } else if (kind == 'R') {
      s += Mid(rec, 59, 1) + "." + Mid(rec, 60, 1) + (At(rec, 61) == '/' ? "" : Mid(rec, 61, 1)) +
           " in";
    } else {
      s += Space(7);
    }
  }
  // Always the whole field, so a longer line shown before leaves no tail.
  PrintAt(1, 17, Pad(s, kShowWidth), TextFg(), TextBg());
  UnderRow1(17, kShowWidth, 9);
}

void WxShow(int i) {
  if (i < 0 || i >= kListSlots) return;
  WxShowRec(tables.PList[i]);
}
