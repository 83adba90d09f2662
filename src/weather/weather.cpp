#include "weather/weather.h"

#include "files/settings.h"
#include "text/text.h"

bool WxAlarmHit(const std::string& rec) {
  // Temperature "/Tttt" at columns 52-56 (negative forms " -5", "-05" and "-12" read as such).
  if (At(rec, 53) == 'T') {
    const double t = Val(Mid(rec, 54, 3));
    if (t >= cfg.WxHigh || t < cfg.WxLow) return true;
  }
  // Wind speed "ddd/sss": a limit of 0 is no limit.
  if (At(rec, 48) == '/' && cfg.WxWind != 0 && Val(Mid(rec, 49, 3)) >= cfg.WxWind) return true;
  // Rain "Rnn" among the optional fields just after the temperature.
  const int r = InstrChar(57, rec, 'R');
  if (r > 57 && r < 64 && Val(Mid(rec, r + 1, 2)) >= cfg.WxRain) return true;
  return false;
}
