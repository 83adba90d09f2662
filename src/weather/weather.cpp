#include "weather/weather.h"

bool WxAlarmHit(const std::string&) {
  // TODO: compare the record's temperature, wind and rain fields with the alarm limits.
  return false;
}
