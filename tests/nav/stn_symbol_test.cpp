#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "nav/nmea.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {

// The symbol a station gets when its report carries none: its SSID's default, then a "{x}" at
// the start of its latest packet, and for the own station the symbol the user chose.
TEST(StnSymbol, SsidLatestPacketAndOwnStation) {
  struct Case {
    const char* key;
    const char* latest;  // the station's L-List text from column 18 (nullptr: not in the list)
    const char* want;
  };
  const Case cases[] = {
      {"N0ABC", nullptr, "/"},           // no SSID
      {"N0ABC-1", nullptr, "a"},         // first of the SSID string
      {"N0ABC-9", nullptr, ">"},
      {"N0ABC-15", nullptr, "v"},        // two digits, the last of the string
      {"N0ABC-0", nullptr, "/"},         // 0 and 16 have no default
      {"N0ABC-16", nullptr, "/"},
      {"N0ABC-9", "{Y}on the road", "Y"},  // the latest packet names it outright
      {"N0ABC-9", "{Y on the road", ">"},  // no closing brace: the SSID's default
      {"N0CALL", "{Y}own status", "-"},    // own station: column 44 of its record
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " / " + (c.latest ? c.latest : "-"));
    ResetWorld();
    tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", kPListWidth);
    tables.LList[0] = Pad("N0CALL    011200 >VELT", kLListWidth);
    const std::string key = StationKey(c.key);
    if (c.latest) {
      if (key == Left(tables.LList[0], 10)) {
        tables.LList[0] = Pad(key + "011200 " + c.latest, kLListWidth);
      } else {
        tables.LCount = 1;
        tables.LList[1] = Pad(key + "011200 " + c.latest, kLListWidth);
      }
    }
    EXPECT_EQ(StnSymbol(key), c.want);
  }
  ResetWorld();
}

}  // namespace
