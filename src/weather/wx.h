// Weather reports: the weather fields of a record (columns 44 on: "_ddd/sss/Tttt" and the optional
// "/D", "/B", "/R", "/S", "/P", "/r" fields, then the closing comment), hand entry of the own
// weather, the weather instrument on the device port and its rain history, instrument data heard
// over the air, the one-line display, the alarm limits and the WX cmds menu.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int kRainReload = 9;  // the ten-minute table's marker: reload both rain tables

struct WeatherState {
  // Rain counter (hundredths of an inch) at the end of each ten-minute period of the hour, slots
  // 0-5; element 7 is the current period, or kRainReload. The counts are 32 bits: a four-digit
  // hexadecimal counter of a tenths gauge reaches 655350 hundredths.
  std::array<int32_t, 8> TenMin{0, 0, 0, 0, 0, 0, 0, kRainReload};
  // The counter at the end of each hour, slots 0-23 (24 unused); element 26 the current hour.
  std::array<int32_t, 27> Hours{};
  std::string LastReport;  // weather text of the last instrument line (early transmission)
};
extern WeatherState weather;

// Decodes one 15-character instrument line into the weather text "_ddd/sss/Tttt" + rain field +
// "/U-II(auto)" + blanks. gauge: 100 or 10 (rain history kept), 99 (raw counter "/r"), 0 (none).
void WxParse(const std::string& line, std::string& text, float gauge);
std::string WxParse(const std::string& line, float gauge);
// The own position report becomes due now when the instrument's temperature or rain changed, or
// the wind is over the alarm limit, and the next one is more than an own packet period away.
void WxEarly(const std::string& text);
// Reads the local weather instrument and updates the own record (a copy the caller applies).
void GetWxStn(std::string& rec);
// Instrument data received in a packet ("#" or a 14-character "*" field): the sender's weather
// record when it is a known weather station (tables.ReportReady set), else rpt is left alone.
void WxRemote(const std::string& text, int k, std::string& rpt);
// Tests a received weather report (information field from column 18) against the alarm limits;
// wx := 12 when an alarm fired.
void WxAlarmChk(const std::string& rec, float& wx);
// The one-line weather display of P-List entry i at row 1, column 17.
void WxShow(int i);
void WxShowRec(const std::string& rec);
// E: hand entry of the own weather into the own records; the report goes out at once.
void WxEntry();
// A: the alarm limits (one row, one-key prompt).
void WxAlarms();

// The wind alarm limit that switches the error handler off (errors then end the program).
constexpr float kWxDebugWind = 911;

// n zero-filled to `width` digits ("%03d"), kept to that width: the weather fields' numbers.
std::string WxZeros(long n, int width);

// W: the WX cmds menu.
void WxCmds();
