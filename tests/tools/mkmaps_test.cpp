// The map builder on a small made-up world: one coastline square around a city, a border, a
// river and three towns. What it writes is read back through the catalogue and map readers and
// drawn: the lines land where the projection puts their positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

void Write(const std::filesystem::path& p, const std::string& s) {
  std::ofstream(p) << s;
}

// The colour nearest a pixel (within one pixel), or -1.
int Near(float x, float y, int colour) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (Point(PixelOf(x) + dx, PixelOf(y) + dy) == colour) return colour;
  return -1;
}

TEST(MkMaps, WhatItWritesLoadsAndDrawsInPlace) {
  VirtualClock clock;
  UseClock(&clock);
  ResetWorld();
  TempStationDir dir;
  const std::filesystem::path in = std::filesystem::path(dir.path()) / "in";
  std::filesystem::create_directories(in);
  // East-positive lon/lat text segments, as the exporter writes them.
  Write(in / "coast.txt",
        "> Shore Bin # 1, Level 1\n-105.2 39.6\n-104.8 39.6\n-104.8 39.9\n-105.2 39.9\n-105.2 "
        "39.6\n");
  Write(in / "borders.txt", "> Border Bin # 1, Level 1\n-106 39.0\n-106 40.5\n");
  Write(in / "states.txt", "");
  Write(in / "rivers.txt", "> River Bin # 1, Level 2\n-105.1 39.0\n-104.9 40.5\n");
  Write(in / "cities.tsv",
        "Denver\tColorado\tUS\t39.73915\t-104.98470\t715522\n"
        "Aurora\tColorado\tUS\t39.72943\t-104.83192\t359407\n"
        "Z\xC3\xBCrich\tZurich\tCH\t47.36667\t8.55000\t341730\n");
  const std::string out = dir.path() + "/out";
  const std::string cmd =
      std::string(VELT_BINARY_DIR) + "/mkmaps --coast " + (in / "coast.txt").string() +
      " --borders " + (in / "borders.txt").string() + " --states " + (in / "states.txt").string() +
      " --rivers " + (in / "rivers.txt").string() + " --cities " + (in / "cities.tsv").string() +
      " --out " + out + " >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  // The station reads the catalogue and picks the city map close in.
  CopyMissingFiles(out, dir.path());
  InitGeometry();
  cfg.MapList = "MAPLIST.USA";
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 16;
  ReadList();
  EXPECT_TRUE(maps.DefaultList);
  EXPECT_FLOAT_EQ(cfg.ViewLat[1], 39);
  EXPECT_FLOAT_EQ(cfg.ViewRange[1], 1024);
  PickMap();
  const MapSlot& s = maps.Slots[maps.Slot];
  EXPECT_EQ(s.Name, "DENVER.MAP");
  // The coastline's corners, the border and the river are where their positions project.
  ViewFactors();
  EXPECT_EQ(Near(LonToX(104.8f), LatToY(39.9f), 11), 11);
  EXPECT_EQ(Near(LonToX(105.2f), LatToY(39.6f), 11), 11);
  EXPECT_EQ(Near(LonToX(105.0f), LatToY(39.75f), 3), 3);  // the river halfway
  // Labels: a larger town's name from the code page's letters; each within the 12 columns.
  bool denver = false;
  for (int k = 1; k <= s.Labels; ++k) {
    EXPECT_LE(s.LName[size_t(k)].size(), 12u);
    if (s.LName[size_t(k)] == "Denver") {
      denver = true;
      EXPECT_NEAR(s.LLon[size_t(k)], 104.9847f, 1e-3);
      EXPECT_EQ(s.LRange[size_t(k)], 1024);
    }
  }
  EXPECT_TRUE(denver);
  // Names outside the font's letters are written in its code page (u umlaut is 0x81).
  const std::string wld = ReadFileBytes("MAPLIST.WLD");
  EXPECT_NE(wld.find("ZURICH"), std::string::npos);
  EXPECT_NE(ReadFileBytes("MAPS\\ZURICH.MAP").find("Z\x81rich,47.3667,-8.5500,512"),
            std::string::npos);
  UseClock(nullptr);
  ResetWorld();
}

}  // namespace
