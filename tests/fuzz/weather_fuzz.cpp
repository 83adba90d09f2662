// Fuzzes the weather readers: instrument lines (the first byte picks the rain gauge and the time
// of day), observation lines of the NWS file, alarm checks and telemetry rows on records made of
// the input. The weather text keeps its fixed columns; nothing reads outside a record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "platform/clock.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "weather/nws.h"
#include "weather/telemetry.h"
#include "weather/weather.h"
#include "weather/wx.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
VirtualClock fuzzClock;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  UseClock(&fuzzClock);
  cfg = Settings{};
  const uint8_t f = data[0];
  const float gauges[4] = {0, 10, 100, 99};
  fuzzClock.SetDaySeconds((f >> 2) * 1350.0);
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  // Instrument lines, one after another, so the rain history sees the counter move.
  size_t at = 0;
  while (at < input.size()) {
    std::string line = input.substr(at, 15);
    at += 15;
    const std::string text = WxParse(line, gauges[f & 3]);
    Check(text.size() >= 32 && text[0] == '_' && text[4] == '/' && text[8] == '/');
    Check(weather.TenMin[7] == kRainReload || (weather.TenMin[7] >= 0 && weather.TenMin[7] < 6));
    const std::string rec = Pad("K0WX      011200 @011200z3945.00N/10459.40W" + text, 80);
    Check(rec.size() == 80);
    WxAlarmHit(rec);
  }
  const std::string fields = NwsFields(input);
  Check(fields.size() == 31 || fields.size() == 36);
  WxAlarmHit(input);
  TlmDefs d;
  d.Parm = d.Unit = d.Eqns = d.Bits = input;
  TlmRow(input, d);
  TlmRow(Pad("W1TLM     011200 " + input, 120), TlmDefs{});
  weather = WeatherState{};
  UseClock(nullptr);
  return 0;
}
