#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/text.h"

namespace {

// Val reads plain numbers without strtod; the value must be the one strtod gives for the same
// digits, bit for bit, or positions read back from records would drift.
TEST(Text, ValMatchesStrtodOnPlainNumbers) {
  uint32_t r = 12345;
  auto next = [&r] { return r = r * 1103515245u + 12345u, (r >> 8) & 0xFFFF; };
  for (int n = 0; n < 20000; ++n) {
    std::string num;
    if (next() % 4 == 0) num += next() % 2 ? "-" : "+";
    int digits = 1 + next() % 18;
    int point = static_cast<int>(next() % (digits + 2)) - 1;  // -1: no point
    for (int d = 0; d < digits; ++d) {
      if (d == point) num += '.';
      num += static_cast<char>('0' + next() % 10);
    }
    std::string text = std::string(next() % 3, ' ') + num + (next() % 2 ? "N" : "");
    SCOPED_TRACE(text);
    double want = std::strtod(num.c_str(), nullptr);
    ASSERT_EQ(Val(text), want);
  }
}

}  // namespace
