// Received records of any bytes through the station tables: each input line becomes a key and a
// position record (as a decoder hands them on) or an L-List or AllList entry; the tables must stay
// within their slots and keep entry 0.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/world.h"
#include "platform/clock.h"
#include "reception/station_tables.h"
#include "text/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VirtualClock clock;  // the refused-delete pause must not wait in real time
  UseClock(&clock);
  ResetWorld();
  const std::string own = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", 80);
  tables.PList[0] = own;
  std::string_view in(reinterpret_cast<const char*>(data), size);
  while (!in.empty()) {
    size_t end = in.find('\n');
    std::string_view line = in.substr(0, end);
    in = end == std::string_view::npos ? std::string_view{} : in.substr(end + 1);
    if (line.empty()) continue;
    std::string key = StationKey(line.substr(1, 10));
    switch (static_cast<unsigned char>(line[0]) % 6) {
      case 0:
        if (FindP(key) == 0) break;  // the own record is the own-position routines' to change
        if (tables.PIdx < 0) AddP(key);
        ApplyPosit(key + std::string(line.substr(1)));
        break;
      case 1:
        if (FindL(key) < 0) AddL(key);
        CountHeard();
        break;
      case 2:
        AddAll(line);
        break;
      case 3: {
        float ok = 0;
        DelP(static_cast<int>(line.size() % 90) - 5, ok);
        break;
      }
      case 4:
        OrderLists();
        break;
      case 5:
        HookKey(static_cast<int>(line.size() % 90) - 5, std::string(line.substr(1, 1)));
        break;
    }
    const auto& t = tables;
    if (t.PCount > kMaxEntries || t.LCount > kMaxEntries || t.AllCount > kMaxEntries ||
        t.TrackCount > kMaxTrack || t.PList[0] != own)
      __builtin_trap();
    for (int idx : {t.TrackIdx, t.AlarmIdx, t.HookIdx})
      if (idx < -1 || idx > t.PCount) __builtin_trap();
  }
  return 0;
}
