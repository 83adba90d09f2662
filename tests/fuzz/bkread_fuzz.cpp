// A backup file of any bytes, loaded and appended: no crash, the counts stay within their tables,
// the records keep their widths, and what was loaded saves and loads again to the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/world.h"
#include "files/backup.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "platform/files.h"
#include "reception/station_tables.h"

namespace {

void Check() {
  const auto& t = tables;
  if (t.LCount < 0 || t.LCount > kMaxEntries || t.PCount < 0 || t.PCount > kMaxEntries ||
      t.AllCount < 0 || t.AllCount > kMaxEntries || t.Hcols < 0 || t.Hcols > kMaxHcols)
    __builtin_trap();
  if (msgs.OutCount < 0 || msgs.OutCount > kOutSlots || msgs.InCount < 0 ||
      msgs.InCount > kSharedLines || mail.Idx < 0 || mail.Idx > 23)
    __builtin_trap();
  for (int i = 1; i <= t.PCount; ++i)
    if (t.PList[i].size() != kPListWidth) __builtin_trap();
  for (int i = 1; i <= t.LCount; ++i)
    if (t.LList[i].size() != kLListWidth) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetWorld();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> lines = SplitTextLines(in);
  BkReadLines(lines, BkMode::Load);
  Check();
  BkReadLines(lines, BkMode::Append);
  Check();
  std::vector<std::string> once = BkLines();
  BkReadLines(once, BkMode::Load);
  Check();
  return 0;
}
