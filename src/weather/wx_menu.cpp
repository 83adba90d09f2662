// The keyboard side of the weather: hand entry of the own weather, the alarm limits and the WX
// cmds menu.
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/prompt.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"
#include "weather/nws.h"
#include "weather/wx.h"

namespace {

// The last `width` characters of "000" + the number; a minus in the second place of a
// three-character field takes a blank before it (-5 gives " -5", -12 gives "-12").
std::string Filled(long n, int width) {
  std::string z = Right(std::string(static_cast<size_t>(width), '0') + std::to_string(n), width);
  if (width == 3 && z[1] == '-') z[0] = ' ';
  return z;
}

// The typed text ends with `letter` (either case): it is taken off and true returned.
bool EndsWithLetter(std::string& s, char letter) {
  if (s.empty() || (s.back() != letter && s.back() != letter + ('a' - 'A'))) return false;
  s.pop_back();
  return true;
}

// A typed number: an empty answer, or digits with an optional sign and point. Anything else is
// refused with a note (a stray letter would silently read as 0).
bool Number(const std::string& typed) {
  const std::string t = Trim(typed);
  if (t.empty()) return true;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  bool digit = false, point = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      digit = true;
    } else if (t[i] == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Asks until the answer is a number (or empty).
std::string AskNumber(const std::string& prompt) {
  for (;;) {
    std::string a = Trim(InputLine(prompt));
    std::string check = a;
    EndsWithLetter(check, 'K') || EndsWithLetter(check, 'C') || EndsWithLetter(check, 'S');
    if (Number(check)) return a;
    ShowNote(" Not a number: " + Left(a, 40) + " ", 12);
  }
}

// A temperature typed in the unit the display uses, in degrees Fahrenheit.
long Fahrenheit(const std::string& typed) {
  double t = Val(typed);
  if (On(cfg.WxMetric)) t = Int(t * 1.8 + 32.5);
  return static_cast<long>(Int(t));
}

void AlarmRow(const int (&cols)[4]) {
  std::string row = Pad(" WEATHER ALARMS: " + Str(cfg.WxHigh), 80);
  const float values[4] = {cfg.WxLow, cfg.WxRain, cfg.WxWind, cfg.WxRange};
  for (int i = 0; i < 4; ++i) SetMid(row, cols[i], Str(values[i]) + " ");
  const int r = disp.N - 1;
  PrintAt(r, 1, row, TextFg(), TextBg());
  Box(0, YPos(2), 639, YPos(1) - 1, 11);
}

}  // namespace

void WxEntry() {
  errs.TraceText = "WxEntry";
  // Wind direction, zero-filled; above 360 it is discarded.
  std::string a = AskNumber("Enter Wind direction");
  double d = Val(a);
  if (d > 360 || d < 0) d = 0;
  const std::string dirText = "_" + WxZeros(static_cast<long>(Int(d)), 3);
  // Wind speed, in km/h when it ends with K.
  a = AskNumber("Enter Wind speed in MPH (end with K if KPH)");
  double mph = std::fabs(Val(a));
  if (EndsWithLetter(a, 'K')) {
    cfg.WxMetric = kTrue;
    mph = Int(std::fabs(Val(a)) / 1.61 + 0.5);
  }
  const std::string speedText = "/" + WxZeros(std::min<long>(static_cast<long>(Int(mph)), 999), 3);
  // Temperature, in Celsius when it ends with C or the display is metric already.
  std::string temp = AskNumber("Enter Temperature in F (end with C if Celsius)");
  if (EndsWithLetter(temp, 'C')) cfg.WxMetric = kTrue;
  const std::string tempText = "/T" + Filled(Fahrenheit(temp), 3);
  // Dew point: only when below the temperature.
  std::string dew = AskNumber("Enter DewPoint");
  EndsWithLetter(dew, 'C');
  std::string dewText;
  if (!Trim(dew).empty() && Val(dew) < Val(temp)) dewText = "/D" + Filled(Fahrenheit(dew), 3);
  // Rain in tenths, or snow in inches when it ends with S.
  std::string rain =
      AskNumber("Enter Rain (10ths) in the last hour (If SNOW then INCHES & end with S)");
  const bool snow = EndsWithLetter(rain, 'S');
  std::string rainText;
  if (!Trim(rain).empty())
    rainText = (snow ? "/S" : "/R") + Filled(static_cast<long>(Int(std::fabs(Val(rain)))), 2);
  // Pressure: the last three digits of tenths of millibars.
  std::string baro = AskNumber("Barometric Pressure in tenths of Millibars (last 3 digits)");
  std::string baroText;
  if (!Trim(baro).empty())
    baroText = "/B" + Filled(static_cast<long>(Int(std::fabs(Val(baro)))), 3);

  std::string& rec = tables.PList[0];
  rec = Pad(rec, kPListWidth);
  SetMid(rec, 11, Left(timetags.HeardTag, 6));
  SetMid(rec, 18, timetags.TimeTag);
  rec = Pad(
      Left(rec, 43) + dirText + speedText + tempText + dewText + baroText + rainText + "/WX rept",
      kPListWidth);
  // Whatever else the user says about the weather becomes the own status text.
  const std::string other = InputLine("Enter any other WX conditions");
  tables.LList[0] =
      Pad(Left(rec, 10) + timetags.HeardTag + "@" + Left(timetags.HeardTag, 6) + "/" + other,
          kLListWidth);
  const float now = DaySeconds();
  sched.PositPeriod = sched.BeaconPeriod = 15;
  sched.PositNext = sched.BeaconNext = now;
}

void WxAlarms() {
  errs.TraceText = "WxAlarms";
  AlarmRow({25, 31, 37, 43});
  const std::string k =
      OneKey("Change settings: HighT, LowT, Rain, Wind, rAnge, CLEAR-alarm, ZeroRn");
  struct Limit {
    char key;
    const char* prompt;
    float* value;
  };
  const Limit limits[] = {{'H', "High TEMP limit", &cfg.WxHigh},
                          {'L', "Low TEMP limit", &cfg.WxLow},
                          {'R', "Rain limit in 10ths", &cfg.WxRain},
                          {'W', "Wind alarm threshold", &cfg.WxWind},
                          {'A', "Range in miles", &cfg.WxRange}};
  bool done = false;
  for (const Limit& l : limits) {
    if (k.size() != 1 || k[0] != l.key) continue;
    const std::string a = Trim(InputLine(std::string("Enter ") + l.prompt));
    if (!a.empty() && Number(a))
      *l.value = static_cast<float>(Val(a));
    else if (!a.empty())
      ShowNote(" Not a number: " + Left(a, 40) + " ", 12);
    // A negative range would never let a station be tested.
    if (cfg.WxRange < 0) cfg.WxRange = 0;
    done = true;
  }
  if (!done && k == "Z") {
    weather.TenMin[7] = kRainReload;
  } else if (!done) {
    ErasePromptRow();
    tables.Alarm = 0;
  }
  AlarmRow({28, 37, 43, 49});
}

void WxCmds() {
  errs.TraceText = "WxCmds";
  const std::string k =
      OneKey("WX cmds:  Alarms, EnterWX, GetNWSsites, LoadWXfile, Query, ShowNWSsites");
  if (k == "A") {
    WxAlarms();
    errs.HandlerOn = cfg.WxWind != kWxDebugWind;
  } else if (k == "E") {
    const std::string before = tables.PList[0];
    WxEntry();
    WxShow(0);
    if (!before.empty()) EraseUnit(before);
    float update = 0;
    DrwUnit(update, tables.PList[0], tables.Marked[0], syms.Filter, 0, 0);
  } else if (k == "G") {
    NwsSites();
    FindMap();
  } else if (k == "L") {
    NwsData();
    FindMap();
  } else if (k == "Q") {
    if (MayTransmit()) TncLine("?WX?");
  } else if (k == "S") {
    PromptRow();
    PrintAt(disp.N - 2, 2, "Not yet implemented..", TextFg(), TextBg());
  }
}
