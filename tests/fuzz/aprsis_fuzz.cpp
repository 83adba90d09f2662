// Fuzzes the APRS-IS line reader: the input is server output split at LF. A packet handed on is
// never longer than the line it came from and holds no line end; server lines give no packet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/net_endpoints.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    std::string line = text.substr(start, nl - start);
    start = nl + 1;
    AprsIsLineResult r = ReadAprsIsLine(line, "N1ABC");
    Check(r.packet.size() <= line.size());
    Check(r.packet.find('\n') == std::string::npos);
    if (!line.empty() && line[0] == '#') Check(r.packet.empty());
    if (r.verified) Check(r.logresp);
    Check(r.note.size() <= 80);
  }
  return 0;
}
