#include "transmit/timetags.h"

#include <cmath>

#include "core/world.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "text/text.h"

TimeTags timetags;
VELT_RESET_HOOK(timetags = TimeTags{};);

namespace {
std::string Two(int n) {
  char b[4];
  snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

int DaysInMonth(int month, int year) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return month >= 1 && month <= 12 ? days[month - 1] : 31;
}
}  // namespace

void TimeTick() {
  std::string date = DateText();  // MM-DD-YYYY
  std::string time = TimeText();  // HH:MM:SS
  int month = int(Val(Mid(date, 1, 2)));
  int day = int(Val(Mid(date, 4, 2)));
  int year = int(Val(Mid(date, 7, 4)));
  int hour = int(Val(Mid(time, 1, 2)));
  int minute = int(Val(Mid(time, 4, 2)));
  bool hf = On(cfg.HfBand);
  bool utc = On(cfg.UtcClock);
  if (!utc && hf) {
    // Local PC clock on HF: stamps are UTC. The zone is local minus UTC, so UTC = local - zone.
    // The day follows the calendar across month ends (the previous month's last day, or the 1st).
    int total = hour * 60 + minute - int(std::lround(cfg.TimeZone * 60));
    if (total < 0) {
      total += 24 * 60;
      if (--day < 1) {
        int pm = month == 1 ? 12 : month - 1;
        day = DaysInMonth(pm, month == 1 ? year - 1 : year);
      }
    } else if (total >= 24 * 60) {
      total -= 24 * 60;
      if (++day > DaysInMonth(month, year)) day = 1;
    }
    hour = total / 60;
    minute = total % 60;
  }
  std::string stamp = Two(day) + Two(hour) + Two(minute);
  timetags.HeardTag = stamp + " ";
  timetags.TimeTag = "@" + stamp + (utc || hf ? "z" : "/");
}
