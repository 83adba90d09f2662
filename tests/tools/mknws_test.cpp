// The site-list builder on a small station list: what it keeps, how it writes it, and that the
// station reads it back as sites around the cursor.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/world.h"
#include "display/geometry.h"
#include "files/settings.h"
#include "reception/station_tables.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/timetags.h"
#include "weather/nws.h"

namespace {

const char* kStations =
    "# a comment\n"
    "[kden]\n"
    "description = Denver International Airport, CO, United States\n"
    "location = (0.6958046, -1.8267780)\n"
    "metar = https://example.invalid/KDEN.TXT\n"
    "\n"
    "[aggg]\n"
    "description = unknown station in Solomon Islands\n"
    "location = None\n"
    "\n"
    "[egll]\n"
    "description = London Heathrow, United Kingdom\n"
    "location = (0.8984, -0.0080)\n"  // west of Greenwich, kept
    "\n"
    "[lfpg]\n"
    "description = Paris Charles de Gaulle, France\n"
    "location = (0.8554, 0.0446)\n"  // east: left out
    "\n"
    "[saez]\n"
    "description = Ezeiza, Argentina\n"
    "location = (-0.6018, -1.0232)\n"  // south: left out
    "\n"
    "[kbjc]\n"
    "description = Broomfield / Jeffco, CO, M\xC3\xA9xico\n"
    "location = (0.6966773, -1.8346319)\n";

TEST(MkNws, KeepsNorthWestSitesInDegreesAndMinutes) {
  TempStationDir dir;
  const std::string in = dir.path() + "/stations.gz", out = dir.path() + "/SYSTEM/NWSposns.dat";
  std::filesystem::create_directories(dir.path() + "/SYSTEM");
  gzFile f = gzopen(in.c_str(), "wb");
  ASSERT_TRUE(f);
  gzputs(f, kStations);
  gzclose(f);
  const std::string cmd =
      std::string(VELT_BINARY_DIR) + "/mknws --in " + in + " --out " + out + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(dir.Get("SYSTEM/NWSposns.dat"),
            "KDEN   3952 10440  Denver International Airport, CO\r\n"
            "EGLL   5128 00028  London Heathrow, United Kingdom\r\n"
            "KBJC   3955 10507  Broomfield / Jeffco, CO, Mexico\r\n");
  // The station reads them back around Denver.
  ResetWorld();
  view.CurLat = 39.75f, view.CurLon = 104.99f;
  view.CosFactor = std::cos(39.75f / 57.29578f);
  cfg.MapRange = 64;
  NwsSites();
  ASSERT_EQ(tables.PCount, 2);
  EXPECT_EQ(Mid(tables.PList[1], 1, 10), "KDEN      ");
  EXPECT_EQ(Mid(tables.PList[1], 26, 19), "3952.  N/10440.  WW");
  EXPECT_EQ(Mid(tables.PList[2], 1, 10), "KBJC      ");
  ResetWorld();
}

}  // namespace
