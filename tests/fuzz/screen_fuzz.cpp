// Turtle strings and key-script lines from arbitrary bytes: never a crash, a hang or a write off
// the page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/world.h"
#include "platform/key_script.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool reset = (ResetWorld(), true);
  (void)reset;
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  screen.lastX = 320, screen.lastY = 175, screen.drawAngle = 0, screen.drawScale = 4;
  Draw(in);
  const size_t nl = in.find('\n');
  std::string why;
  ParseScriptLine(in.substr(0, nl), &why);
  return 0;
}
