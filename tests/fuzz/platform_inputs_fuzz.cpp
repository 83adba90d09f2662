// The platform routines that read outside input: velt.ini, text files, the serial settings text
// (from the configuration file), wildcard patterns and DOS names (from the user and catalogues).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/serial_endpoint.h"
#include "platform/velt_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  IniFile ini = ParseIni(in);
  (void)IniValue(ini, "ports", "COM1");
  for (const std::string& line : SplitTextLines(in)) {
    if (line.find('\r') != std::string::npos || line.find('\n') != std::string::npos) __builtin_trap();
  }
  size_t split = in.find('\n');
  std::string_view pattern = in.substr(0, split);
  std::string_view name = split == std::string_view::npos ? std::string_view{} : in.substr(split + 1);
  (void)WildcardMatch(pattern, name);
  try {
    (void)ParseSerialSettings(pattern);
  } catch (const VeltError&) {
  }
  static bool dirSet = false;
  if (!dirSet) {
    SetStationDir("/nonexistent-velt-fuzz-station");
    dirSet = true;
  }
  try {
    std::string path = HostPath(pattern);
    if (path.empty() || path[0] != '/') __builtin_trap();
  } catch (const VeltError& e) {
    if (e.number != 64) __builtin_trap();
  }
  return 0;
}
