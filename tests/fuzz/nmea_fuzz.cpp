// Fuzzes the GPS sentence reader: the first byte picks the GPS options, the rest is receiver
// output (split at LF) fed to NMEA as the own receiver's sentences and to the replay's NmeaToRpt.
// Records and the pending report must keep their width; indexes stay inside the tables.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "nav/nmea.h"
#include "reception/decode.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "transmit/timetags.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tables = StationTables{};
  framing = Framing{};
  cfg = Settings{};
  nav = NavState{};
  framing.NoScreen = true;  // no screen, no waits
  timetags.HeardTag = "011230 ";
  timetags.TimeTag = "@011230z";
  DefaultOwnStation();
  uint8_t f = data[0];
  cfg.GgaOnly = (f & 1) ? kTrue : kFalse;
  cfg.Qrt = (f & 2) ? kTrue : kFalse;
  cfg.ErrChk = (f & 4) ? kTrue : kFalse;
  cfg.DfUnit = (f & 8) ? 99 : 0;
  cfg.UtcClock = (f & 16) ? kTrue : kFalse;
  if (f & 32) cfg.RefLat = 39.75f, cfg.RefLon = 104.99f;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string line = input.substr(start, end - start), rec;
    std::string copy = line;
    tables.PIdx = 0;
    tables.ReportReady = 0;
    NMEA(line, 0, StationKey("N0CALL"), rec);
    Check(rec.empty() || rec.size() == kPListWidth);
    Check(nav.PendTime == 0 || nav.PendLine.size() == kPListWidth);
    Check(tables.PendIdx >= -1 && tables.PendIdx <= tables.PCount);
    Check(tables.PList[0].size() == kPListWidth);
    if (On(tables.ReportReady)) ApplyPosit(rec);
    NmeaToRpt(copy);
    start = end + 1;
  }
  return 0;
}
