// Weather: received weather reports, their alarm limits and the weather station on the device port.
#pragma once

#include <string>

// True when the weather report of a P-List record reaches an alarm limit (temperature, wind or
// rain).
bool WxAlarmHit(const std::string& rec);
