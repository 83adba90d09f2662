// The maps and catalogues in data/: every catalogue and every map it names within the limits the
// readers and the slots have, and the catalogue choosing the map a user expects at each range.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "support/temp_station.h"
#include "text/text.h"

namespace {

const std::string kData = std::string(VELT_TEST_DIR) + "/../data/";

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.good()) << path;
  return SplitTextLines(std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST(ShippedMaps, EveryCatalogueAndMapWithinTheLimits) {
  ResetWorld();
  std::set<std::string> checked;
  for (const char* list : {"MAPLIST.USA", "MAPLIST.WLD"}) {
    SCOPED_TRACE(list);
    maps = MapFiles{};
    const int n = ParseList(Lines(kData + list));
    EXPECT_TRUE(maps.DefaultList);
    EXPECT_GT(n, 100);
    EXPECT_LE(n, kTooManyMaps - 1);
    for (int i = 1; i <= n; ++i) {
      const std::string name = maps.Name[size_t(i)];
      SCOPED_TRACE(name);
      EXPECT_LE(name.size(), 12u);
      if (i > 1) {
        EXPECT_LE(maps.Range[size_t(i)], maps.Range[size_t(i - 1)]);  // large to small
      }
      const std::vector<std::string> lines = Lines(kData + "MAPS/" + name);
      MapSlot s;
      ParseMap(lines, s, 1);
      EXPECT_FALSE(s.Cut);
      EXPECT_LE(s.Points, kMaxPoints);
      EXPECT_LE(s.Labels, kMaxLabels);
      EXPECT_FLOAT_EQ(s.Lat, maps.Lat[size_t(i)]);
      EXPECT_FLOAT_EQ(s.Lon, maps.Lon[size_t(i)]);
      // The whole square fits the 16-bit coordinates, and the map is drawn well inside its range.
      const double range = maps.Range[size_t(i)];
      const double cosLat = std::max(0.1, std::cos(s.Lat / 57.29578));
      const double halfLat = std::min(90.0, range / 60);
      const double halfLon = std::min(180.0, range / 60 / cosLat);
      EXPECT_LE(s.Scale * std::max(halfLat, halfLon), 32767);
      EXPECT_LE(320 / s.Scale, range / 16);
      if (!checked.insert(name).second) continue;
      // In the file a record with x = 0 is a pen-up ("0,0" and a colour of the classes drawn)
      // or the end; no drawn point has x = 0.
      bool ended = false;
      for (size_t k = 8; k < lines.size() && !ended; ++k) {
        const std::string& l = lines[k];
        if (Left(l, 2) != "0,") continue;
        if (l == "0,-1") {
          ended = true;
          continue;
        }
        ASSERT_EQ(l, "0,0") << "line " << k + 1;
        ASSERT_LT(k + 1, lines.size());
        const std::string c = Trim(lines[k + 1]);
        EXPECT_TRUE(c == "3" || c == "6" || c == "11") << "colour " << c;
        ++k;
      }
      EXPECT_TRUE(ended);
      for (int k = 1; k <= s.Labels; ++k) {
        EXPECT_LE(s.LName[size_t(k)].size(), 12u);
        EXPECT_LE(std::fabs(s.LLat[size_t(k)] - s.Lat), halfLat + 1e-3);
        EXPECT_GE(s.LRange[size_t(k)], 16);
      }
    }
  }
  EXPECT_GT(checked.size(), 250u);
}

TEST(ShippedMaps, TheCatalogueChoosesByRange) {
  VirtualClock clock;
  UseClock(&clock);
  ResetWorld();
  TempStationDir dir;
  CopyMissingFiles(kData, dir.path());
  InitGeometry();
  cfg.MapList = "MAPLIST.USA";
  ReadList();
  // The default view is the continental USA.
  EXPECT_FLOAT_EQ(cfg.MapLat, 39);
  EXPECT_FLOAT_EQ(cfg.MapLon, 96);
  EXPECT_FLOAT_EQ(cfg.MapRange, 1024);
  const struct {
    float lat, lon, range;
    const char* map;
  } cases[] = {
      {39, 96, 1024, "USA.MAP"},
      {39.75f, 104.99f, 8192, "WORLDAM.MAP"},
      {39.75f, 104.99f, 2048, "NAMERICA.MAP"},
      {39.75f, 104.99f, 128, "COLORADO.MAP"},
      {39.75f, 104.99f, 64, "COLORADO.MAP"},
      {39.75f, 104.99f, 16, "DENVER.MAP"},
      {40.71f, 74.0f, 8, "NEWYORK.MAP"},
      {21.3f, 157.85f, 128, "HAWAII.MAP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.map);
    cfg.MapLat = c.lat, cfg.MapLon = c.lon, cfg.MapRange = c.range;
    PickMap();
    EXPECT_EQ(maps.Slots[maps.Slot].Name, c.map);
    // Something of the map is on the screen.
    int lit = 0;
    for (int y = 60; y < 300; y += 2)
      for (int x = 0; x < 640; x += 2) lit += Point(x, y) == 11 || Point(x, y) == 3;
    EXPECT_GT(lit, 10);
  }
  UseClock(nullptr);
  ResetWorld();
}

}  // namespace
