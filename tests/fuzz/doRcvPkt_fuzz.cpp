// Fuzzes the packet path: the first byte picks the filter and mode switches, the rest is a burst
// of monitor lines (split at LF) fed to DoRcvPkt one after the other, as the TNC reader would.
// After every line the tables must keep their shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/settings.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "nav/nmea.h"
#include "reception/decode.h"
#include "reception/dx.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void CheckTables() {
  const auto& t = tables;
  Check(t.PCount >= 0 && t.PCount <= kMaxEntries);
  Check(t.LCount >= 0 && t.LCount <= kMaxEntries);
  Check(t.AllCount >= 0 && t.AllCount <= kMaxEntries);
  Check(t.PIdx >= -1 && t.PIdx <= t.PCount);
  Check(t.LIdx >= -1 && t.LIdx <= t.LCount);
  for (int i = 0; i <= t.PCount; ++i) Check(t.PList[i].size() == kPListWidth);
  for (int i = 0; i <= t.LCount; ++i) Check(t.LList[i].size() == kLListWidth);
  for (int i = 1; i <= t.AllCount; ++i) Check(t.AllList[i].size() == kLListWidth);
  for (int i = 1; i <= t.LCount; ++i) Check(t.RawHdr[i].size() <= kPListWidth);
  // The message tables share their 22 lines; bulletin and mail lines are at most 80 wide.
  const auto& m = msgs;
  Check(m.InCount >= 0 && m.InCount + m.OutCount <= kSharedLines);
  Check(m.BltnCount >= 0 && m.BltnCount <= kBulletinLines);
  for (int i = 1; i <= m.InCount; ++i) Check(m.InLine[i].size() <= 9 + kMsgTextMax);
  for (int i = 1; i <= m.BltnCount; ++i) Check(m.Bulletin[i].size() <= 80);
  Check(mail.Idx >= 0 && mail.Idx <= 23);
  Check(dx.MailCount >= 0 && dx.MailCount < kListSlots);
  for (int i = 1; i <= dx.MailCount; ++i) Check(t.RawHdr[i].size() == kPListWidth);
  for (const std::string& l : mail.Lines) Check(l.size() <= 80);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The station's state, reset without the screen pages (which ResetWorld would reallocate).
  tables = StationTables{};
  framing = Framing{};
  cfg = Settings{};
  nav = NavState{};
  msgs = MsgTables{};
  mail = MailRing{};
  dx.MailCount = 0;
  dx.PendingUser = "xxxx";
  timetags.HeardTag = "011230 ";
  timetags.TimeTag = "@011230z";
  DefaultOwnStation();
  HourTick();
  uint8_t f = data[0];
  cfg.Direct = (f & 1) ? kTrue : kFalse;
  cfg.GdSq = (f & 2) ? kTrue : kFalse;
  cfg.OtherFilter = (f & 4) ? kFalse : kTrue;
  cfg.Gfl = (f & 8) ? kTrue : kFalse;
  cfg.AeaTnc = (f & 16) ? kTrue : kFalse;
  cfg.Junk = (f & 32) ? kTrue : kFalse;
  cfg.DxMode = (f & 64) ? kTrue : kFalse;
  framing.NoScreen = (f & 128) == 0;
  std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  size_t start = 0;
  while (start <= input.size()) {
    size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    std::string out, line = input.substr(start, end - start);
    DecodeLineTo(line, out);
    CheckTables();
    start = end + 1;
  }
  return 0;
}
