/*
 * Checks that positions in degrees become fixed-width degree and minute text and read back
 * unchanged. FmtPos is tried alone first, on ordinary and on nonsensical values. GetPos then takes
 * such text out of a padded record, and FmtPos must turn its floats back into the same characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "display/geometry.h"
#include "text/text.h"

namespace {

TEST(PositionText, FmtPosTable) {
  struct Case {
    // Degrees, north and west positive: -0.25 is 15 minutes east.
    float lat, lon;
    const char* latText;
    const char* lonText;
  };
  const Case cases[] = {
      {-38.5f, -0.25f, "3830.00S", "00015.00E"},
      {45.0875f, 122.508333f, "4505.25N", "12230.50W"},     // the worked example
      {45 + 59.999f / 60, 77.0f, "4559.99N", "07700.00W"},  // truncated, never rounded up to 60
      {5 + 0.5f / 60, -5.0f, "0500.50N", "00500.00E"},
      {0, 0, "0000.00N", "00000.00W"},
      {-0.001f, 179.99f, "0000.06S", "17959.40W"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.latText);
    std::string la, lo;
    FmtPos(c.lat, c.lon, la, lo);
    EXPECT_EQ(la, c.latText);
    EXPECT_EQ(lo, c.lonText);
  }
}

TEST(PositionText, FmtPosKeepsWidthOnNonsense) {
  std::string la, lo;
  FmtPos(1234.5f, -99999.0f, la, lo);
  // Records are read by column, so an extra digit would shift the fields after it.
  EXPECT_EQ(la.size(), 8u);
  EXPECT_EQ(lo.size(), 9u);
  FmtPos(std::nanf(""), 1e30f, la, lo);
  EXPECT_EQ(la, "0000.00N");
  EXPECT_EQ(lo.size(), 9u);
}

TEST(PositionText, GetPosReadsRecordAndRoundTrips) {
  struct Case {
    const char* pos;  // columns 26-44
    float lat, lon;
    const char* table;
    const char* code;
  };
  const Case cases[] = {
      {"4505.25N/12230.50W>", 45.0875f, 122.508333f, "/", ">"},
      {"3830.00s\\00015.00e_", -38.5f, -0.25f, "\\", "_"},  // lower-case letters count
      {"0000.00N/00000.00W/", 0, 0, "/", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pos);
    // Counting from 1, latitude fills columns 26-33, the table character 34, longitude 35-43 and
    // the code 44.
    std::string rec = Pad("N0CALL-9  011230 @011230/", 25) + c.pos;
    rec = Pad(rec, 80);
    float lat, lon;
    std::string t, s;
    GetPos(rec, lat, lon, t, s);
    EXPECT_NEAR(lat, c.lat, 1e-5);
    EXPECT_NEAR(lon, c.lon, 1e-5);
    EXPECT_EQ(t, c.table);
    EXPECT_EQ(s, c.code);
    std::string la, lo;
    FmtPos(lat, lon, la, lo);
    EXPECT_EQ(UCase(la + t + lo + s), UCase(c.pos));
  }
  // Every hundredth of a minute at a few degrees survives the trip through floats.
  for (int deg : {0, 38, 89}) {
    // h counts hundredths of a minute: 707 prints as 07.07.
    for (int h = 0; h < 6000; h += 7) {
      char txt[16];
      std::snprintf(txt, sizeof txt, "%02d%02d.%02dN", deg, h / 100, h % 100);
      std::string rec = Pad(Pad("", 25) + txt + "/17959.99W>", 80);
      float lat, lon;
      std::string t, s, la, lo;
      GetPos(rec, lat, lon, t, s);
      FmtPos(lat, lon, la, lo);
      ASSERT_EQ(la, txt);
      // Floats near 180 degrees lie about 0.0009 minutes apart, so a value just under its
      // hundredth must not be cut to 59.98.
      ASSERT_EQ(lo, "17959.99W");
    }
  }
}

}  // namespace
