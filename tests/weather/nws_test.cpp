/*
 * Follows National Weather Service data from files on disk into the station tables. NwsSites picks
 * the listed sites that lie in a window around the cursor and writes a record for each to
 * tables.PList and tables.LList. NwsData then fills those records from an observation file, so it
 * needs NwsSites to have run first. The cursor sits at the own station's position.
 */
#include "weather/nws.h"

#include <gtest/gtest.h>

#include <cmath>

#include "display/geometry.h"
#include "transmit/xmt_fixture.h"

namespace {

class NwsTest : public XmtTest {
 protected:
  void SetUp() override {
    XmtTest::SetUp();
    view.CurLat = 39.75f;
    view.CurLon = 104.99f;
    view.CosFactor = std::cos(39.75f / 57.29578f);
    cfg.MapRange = 64;
    dir.Put("SYSTEM/NWSposns.dat",
            "KDEN   3951 10440  DENVER INTL\r\n"
            "KBJC   3954 10507  BROOMFIELD\r\n"
            "KCOS   3848 10442  COLORADO SPRINGS\r\n"
            "KGLD   3922 10142  GOODLAND\r\n"
            "KSLC   4047 11158  SALT LAKE CITY\r\n");
  }
  std::vector<std::string> Keys() {
    std::vector<std::string> k;
    // Counts from 1 because entry 0 holds the own station.
    for (int i = 1; i <= tables.PCount; ++i) k.push_back(RTrim(Left(tables.PList[i], 10)));
    return k;
  }
};

TEST_F(NwsTest, ObservationGroups) {
  struct Case {
    const char* line;
    const char* fields;
  };
  // Wind 2710 splits into 27 tens of degrees and speed 10, giving 270/010. Zeros are padded in
  // front of a sign, so dew point -2 becomes D0-2. One bad group garbles the whole line.
  const Case cases[] = {
      {"KDENCLR1150 148/52/40/2710/999", "270/010/T052/D040/B999/NWS data"},
      {"KDENOVC1150 SLP012/5/-2/0005/012 RMK", "000/005/T005/D0-2/B012/NWS data"},
      {"KDENCLR1150 148/135/40/2710/999", "NWS Wx garbled...                   "},  // too hot
      {"KDENCLR1150 148/52/40/3710/999", "NWS Wx garbled...                   "},   // 370 degrees
      {"KDENCLR1150 148/52/40", "NWS Wx garbled...                   "},            // cut short
      {"KDENCLR1150 148/52/40/27AB/999", "NWS Wx garbled...                   "},
      {"KDENCLR1150 MISSING", "NWS Wx garbled...                   "},
      {"KDENCLR1150 148//40/2710/999", "NWS Wx garbled...                   "},  // no temperature
      {"KDENCLR1150 148/52/M5/2710/999", "NWS Wx garbled...                   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(NwsFields(c.line), c.fields);
  }
}

TEST_F(NwsTest, SitesAroundTheCursorInDegreesAndMinutes) {
  // At 60 miles to a degree, 64 miles is 1.07 degrees of latitude, or 1.39 of longitude after
  // dividing by the cosine. Bounds are degrees times 100 plus minutes: 104.99 + 1.39 = 106.38
  // gives 10622.
  const NwsWindow w = NwsSiteWindow(39.75f, 104.99f, 64, view.CosFactor);
  EXPECT_EQ(w.latLo, 3840);
  EXPECT_EQ(w.latHi, 4049);
  EXPECT_EQ(w.lonLo, 10336);
  EXPECT_EQ(w.lonHi, 10622);
  NwsSites();
  EXPECT_EQ(Keys(), (std::vector<std::string>{"KDEN", "KBJC", "KCOS"}));
  EXPECT_EQ(RTrim(tables.PList[1]),
            "KDEN      011200 *011200/3951.  N/10440.  WW NWS in DENVER INTL");
  EXPECT_EQ(RTrim(tables.LList[1]), "KDEN      011200 *011200/DENVER INTL");
  // Loading again renews the sites instead of adding them twice.
  NwsSites();
  EXPECT_EQ(tables.PCount, 3);
  // The range is held to 32..256 miles.
  struct Case {
    float range;
    std::vector<std::string> keys;
  };
  // Unclamped, 1000 miles would also take in KSLC, and 8 miles would miss both KDEN and KBJC.
  const Case cases[] = {{1000, {"KDEN", "KBJC", "KCOS", "KGLD"}}, {8, {"KDEN", "KBJC"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    // Empties the tables, so sites from the previous range are not counted.
    SetUp();
    cfg.MapRange = c.range;
    NwsSites();
    EXPECT_EQ(Keys(), c.keys);
  }
  // Without the file: its note, nothing added.
  SetUp();
  std::remove((dir.path() + "/SYSTEM/NWSposns.dat").c_str());
  NwsSites();
  EXPECT_EQ(tables.PCount, 0);
  EXPECT_NE(TextRow(screen.active, disp.N - 1).find("NWSposns.dat-NotFound"), std::string::npos);
}

TEST_F(NwsTest, ObservationsFillTheSites) {
  NwsSites();
  dir.Put("NWSDATA.TXT",
          "KDENCLR1150 148/52/40/2710/999\r\n"
          "KCOSOVC1145 155/135/40/2710/999\r\n"
          "KXXXCLR1150 148/52/40/2710/999\r\n");
  // An empty answer selects NWSDATA.TXT.
  Answer({""});
  NwsData();
  EXPECT_EQ(RTrim(tables.PList[1]),
            "KDEN      011200 *011150/3951.  N/10440.  WW270/010/T052/D040/B999/NWS data");
  EXPECT_EQ(RTrim(tables.LList[1]), "KDEN      011200 *011150/CLR148/52/40/2710/999");
  // Column 44 is the symbol W, followed by the text; temperature 135 garbled this line.
  EXPECT_EQ(RTrim(Mid(tables.PList[3], 44)), "WNWS Wx garbled...");
  EXPECT_EQ(RTrim(Mid(tables.PList[2], 44)), "W NWS in BROOMFIELD");  // no observation
  // Another file by name; a missing one gets its note.
  Answer({"NOSUCH.TXT"});
  NwsData();
  EXPECT_NE(TextRow(screen.active, disp.N - 1).find("NOSUCH.TXT-NotFound"), std::string::npos);
}

}  // namespace
