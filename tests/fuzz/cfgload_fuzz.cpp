// A configuration file of any bytes: it loads without a crash, the records keep their widths, the
// settings the rest of the program divides by or indexes with stay in range, and what was loaded
// is written back as 43 lines that load again to the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/world.h"
#include "files/config.h"
#include "files/settings.h"
#include "platform/files.h"
#include "reception/station_tables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ResetWorld();
  std::string_view in(reinterpret_cast<const char*>(data), size);
  CfgApplyLines(SplitTextLines(in), "\\CFIG71.VLT");
  if (tables.PList[0].size() > 80 || tables.LList[0].size() > 120) __builtin_trap();
  if (!(cfg.MapRange > 0) || !(cfg.CwSpeed >= 1) || !(cfg.OwnPeriod >= 10)) __builtin_trap();
  if (cfg.TallRows != 25 && cfg.TallRows != 43) __builtin_trap();
  if (cfg.MaxPeriod < 600) __builtin_trap();
  for (const std::string& s : {cfg.DigiPath, cfg.TncPort, cfg.TncBaud, cfg.Callsign})
    for (char c : s)
      if (static_cast<unsigned char>(c) < 32) __builtin_trap();
  std::vector<std::string> once = CfgLines();
  if (once.size() != 43) __builtin_trap();
  CfgApplyLines(once, "\\CFIG71.VLT");
  if (CfgLines() != once) __builtin_trap();
  return 0;
}
