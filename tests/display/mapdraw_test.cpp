#include "display/mapdraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/labelmap.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/temp_station.h"
#include "text/text.h"

namespace {

class MapDrawTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keyQueue;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    UseKeySource(&keyQueue);
    InitGeometry();
    cfg.MapLat = 0, cfg.MapLon = 0, cfg.MapRange = 64;
  }
  void TearDown() override {
    UseKeySource(nullptr);
    UseClock(nullptr);
    ResetWorld();
  }
  // A map centred on the view: scale, then the vector lines (pen-ups as "0,0" + colour line).
  static void Resident(float scale, std::vector<std::string> vectors,
                       std::vector<std::string> labels = {}) {
    std::vector<std::string> l = {"0", "0", Str(scale), "0", "0", "0", "0", "Plain"};
    l.insert(l.end(), vectors.begin(), vectors.end());
    l.insert(l.end(), {"0,-1", "0"});
    l.insert(l.end(), labels.begin(), labels.end());
    ParseMap(l, maps.Slots[0], 1);
    maps.Slots[0].Name = "TEST.MAP";
    maps.Slot = 0;
  }
  // Pixels of a colour in the map area (the text rows at top and bottom left out).
  static int Count(int colour) {
    int n = 0;
    for (int y = 60; y < 320; ++y)
      for (int x = 0; x < 640; ++x) n += Point(x, y) == colour;
    return n;
  }
  static std::string Row(int r) { return RTrim(TextRow(screen.active, r)); }
  // A horizontal polyline of one colour through the centre.
  static std::vector<std::string> Across(int colour) {
    return {"0,0", std::to_string(colour), "-300,0", "300,0"};
  }
};

TEST_F(MapDrawTest, PolylineColoursAndFeatures) {
  struct Case {
    const char* what;
    int colour;
    bool roads, water, borders, dim;
    int drawn;  // the colour the line shows in, -1 none
  } cases[] = {
      {"coast", 11, true, true, true, false, 11},
      {"coast dimmed", 11, true, true, true, true, 3},
      {"yellow dimmed", 14, true, true, true, true, 6},
      {"road 12 is never dimmed", 12, true, true, true, true, 12},
      {"roads off: not even the first point", 12, false, true, true, false, -1},
      {"road 4 off", 4, false, true, true, false, -1},
      {"water off", 3, true, false, true, false, -1},
      {"borders off", 6, true, true, false, false, -1},
      {"borders on", 6, true, true, true, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mapdraw.Roads = c.roads, mapdraw.Water = c.water, mapdraw.Borders = c.borders;
    mapdraw.Dim = c.dim;
    Resident(1000, Across(c.colour));
    PltLines();
    if (c.drawn < 0) {
      EXPECT_EQ(Count(c.colour), 0);
    } else {
      EXPECT_GT(Count(c.drawn), 100);
      if (c.drawn != c.colour) {
        EXPECT_EQ(Count(c.colour), 0);
      }
    }
  }
}

TEST_F(MapDrawTest, ColourEightIsDashed) {
  Resident(1000, Across(8));
  PltLines();
  // 00FF: eight pixels off, eight on, along the line.
  std::string run;
  for (int x = 300; x < 332; ++x) run += Point(x, 175) == 8 ? '#' : '.';
  EXPECT_NE(run.find("########"), std::string::npos);
  EXPECT_NE(run.find("........"), std::string::npos);
  EXPECT_EQ(run.find("#########"), std::string::npos);
}

TEST_F(MapDrawTest, ACoarseMapIsNotDrawnBelowItsRange) {
  for (float r : {2.0f, 4.0f}) {
    cfg.MapRange = r;
    Resident(100, Across(11));
    PltLines();
    EXPECT_EQ(Count(11) > 0, r == 4) << r;
  }
}

TEST_F(MapDrawTest, AKeyStopsTheDrawingAndIsTheNextCommand) {
  Resident(1000, {"0,0", "11", "-300,0", "300,0", "0,0", "13", "-300,100", "300,100"});
  maps.Name[1] = "TEST.MAP", maps.Count = 1, maps.Chosen = 1, maps.EverLoaded = true;
  keyQueue.Push("P");
  FindMap();
  EXPECT_EQ(mapdraw.KeyAbort, "P");
  EXPECT_EQ(keys.PendingKey, "P");
  EXPECT_GT(Count(11), 0);  // the first polyline was drawn, the rest left
  EXPECT_EQ(Count(13), 0);
}

TEST_F(MapDrawTest, LabelsByRangeAndWithoutOverlap) {
  // The range decides; a name that would print over another is left out.
  Resident(1000, {},
           {"Bigcity,0,0,512", "Overlap,-0.01,0,512", "Hamlet,-0.2,0,16", "$W5Depot,0.2,0,512"});
  PltLines();
  const int row = int(std::lround(175 / 14.0));
  EXPECT_EQ(Row(row).substr(32), "Bigcity");
  EXPECT_EQ(Row(row).find("Overlap"), std::string::npos);
  const int y2 = PixelOf(LatToY(-0.2f));
  EXPECT_EQ(Row(int(std::lround(y2 / 14.0))).find("Hamlet"), std::string::npos);
  cfg.MapRange = 16;
  PltLines();
  const int y3 = PixelOf(LatToY(-0.2f));
  EXPECT_NE(Row(int(std::lround(y3 / 14.0))).find("Hamlet"), std::string::npos);
}

TEST_F(MapDrawTest, SymbolLabel) {
  ClearPage();
  PutLabel(320, 175, "$W5Depot", 0);
  // "Depot" ends just left of the point, and the symbol W is drawn at it in colour 5.
  EXPECT_EQ(Row(13).substr(34), "Depot");
  int magenta = 0;
  for (int y = 165; y < 186; ++y)
    for (int x = 312; x < 330; ++x) magenta += Point(x, y) == 5;
  EXPECT_GT(magenta, 5);
  // A label that would leave the map area is not written.
  PutLabel(30, 175, "Faraway", 0);
  EXPECT_EQ(Row(13).find("Faraway"), std::string::npos);
}

TEST_F(MapDrawTest, OverlayLabelsTakePlaceNamesOffAndKeepClearOfStations) {
  Resident(1000, {}, {"Goldentown,0,0,512"});
  PltLines();
  ASSERT_NE(Row(13).find("Goldentown"), std::string::npos);
  // A chart cell number over the place name: the name comes off, the number stands.
  PutLabel(320, 175 + 14, " 23", 1);
  EXPECT_EQ(Row(13).find("Goldentown"), std::string::npos);
  EXPECT_NE(Row(13).find(" 23"), std::string::npos);
  // Over a station's label it is not written at all.
  TakeLabelCells("K1ABC     ", kRankStation, 8, 30, "K1ABC", 15, 0);
  PrintAt(8, 30, "K1ABC", 15, 0);
  PutLabel(8 * 33, 8 * 14, "ALBUQU", 0);  // cells 27-32 of row 8
  EXPECT_EQ(Row(8).substr(29), "K1ABC");
  EXPECT_EQ(Row(8).find("ALBUQU"), std::string::npos);
}

TEST_F(MapDrawTest, LinesRestoredInsideABoxOnly) {
  // One horizontal line through the centre and one diagonal whose ends lie on either side of the
  // box while the line crosses it.
  Resident(1000, {"0,0", "11", "-300,0", "300,0", "0,0", "13", "-300,-300", "300,300"});
  PltLines();
  ClearPage();  // as an erase leaves it
  PltLinesIn(300, 165, 340, 185);
  EXPECT_EQ(Point(300, 175), 11);
  EXPECT_EQ(Point(340, 175), 11);
  EXPECT_EQ(Point(299, 175), 0);
  EXPECT_EQ(Point(341, 175), 0);
  int diagonal = 0, outside = 0;
  for (int y = 0; y < 350; ++y)
    for (int x = 0; x < 640; ++x) {
      if (Point(x, y) != 13) continue;
      const bool in = x >= 300 && x <= 340 && y >= 165 && y <= 185;
      (in ? diagonal : outside) += 1;
    }
  EXPECT_GT(diagonal, 5);
  EXPECT_EQ(outside, 0);
}

TEST_F(MapDrawTest, FeaturesMenu) {
  mapdraw.Borders = false, mapdraw.Headings = false;
  // A off leaves Borders, Calls and Headings as they were; A on turns every class on.
  keyQueue.Push("A");
  Features();
  EXPECT_FALSE(mapdraw.All);
  EXPECT_FALSE(mapdraw.Water);
  EXPECT_FALSE(mapdraw.Labels);
  EXPECT_NE(Row(1).find(" Features OFF = A B H L R W"), std::string::npos);
  keyQueue.Push("A");
  Features();
  EXPECT_TRUE(mapdraw.All && mapdraw.Water && mapdraw.Roads && mapdraw.Labels);
  EXPECT_TRUE(mapdraw.Borders && mapdraw.Calls && mapdraw.Headings);
  keyQueue.Push("D");
  Features();
  EXPECT_TRUE(mapdraw.Dim);
  keyQueue.Push("T");
  Features();
  EXPECT_TRUE(On(cfg.Tint));
}

TEST_F(MapDrawTest, RangeRingsAtAnyRange) {
  for (float r : {1.0f, 64.0f, 2048.0f}) {
    SCOPED_TRACE(r);
    cfg.MapRange = r;
    ViewFactors();
    ClearPage();
    SetCursor(0, 0);
    RngRngs();
    // Each ring crosses the horizontal through the centre at its radius.
    const struct { int radius, colour; } rings[] = {{196, 15}, {147, 8}, {98, 7}, {49, 8}};
    for (const auto& g : rings) {
      EXPECT_EQ(Point(320 + g.radius, 175), g.colour) << g.radius;
      EXPECT_EQ(Point(320 - g.radius, 175), g.colour) << g.radius;
    }
    EXPECT_NE(Row(4).find(" B/R 000"), std::string::npos);
  }
}

TEST_F(MapDrawTest, GridSquaresAndLocator) {
  const struct {
    float lat, lon;
    const char* loc;
  } cases[] = {{39.75f, 104.99f, "DM79ms"}, {51.5f, 0.12f, "IO91wm"}, {-33.9f, -151.2f, "QF56oc"}};
  for (const auto& c : cases) EXPECT_EQ(Locator(c.lat, c.lon), c.loc);
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
  ViewFactors();
  ClearPage();
  SetCursor(39.75f, 104.99f);
  GridSq();
  EXPECT_EQ(Point(PixelOf(LonToX(104)), 100), 1);  // a 2-degree line of longitude
  EXPECT_EQ(Point(100, PixelOf(LatToY(40))), 1);
  EXPECT_EQ(Row(4), " Grid-SQ DM79ms");
}

TEST_F(MapDrawTest, CapChartsAndCells) {
  TempStationDir dir;
  dir.Put("SYSTEM/CAPGRID.dat", "ALBANY 44.00 77.00 32 16\r\nDENVER 41.00 111.0 32 16\r\n");
  disp.ScreenMode = "MAP";
  cfg.MapLat = 40, cfg.MapLon = 105, cfg.MapRange = 512;
  ViewFactors();
  ClearPage();
  SetCursor(39.9f, 104.9f);
  CapGrid();
  EXPECT_EQ(Left(maps.Cap[0], 3), "ALB");
  EXPECT_EQ(mapdraw.CapChart, 1);
  // The chart's outline, and its name at the north-west corner.
  EXPECT_EQ(Point(PixelOf(LonToX(108)), PixelOf(LatToY(41))), 14);
  const int nameRow = int(std::lround(LatToY(41) / 14 - 1));
  EXPECT_NE(Row(nameRow).find("DENVER"), std::string::npos);
  // Close in, the cells are numbered from the north-west, row by row.
  cfg.MapLat = 40.6f, cfg.MapLon = 110.6f, cfg.MapRange = 16;
  ViewFactors();
  ClearPage();
  SetCursor(40.9f, 110.9f);
  CapGrid();
  const int r1 = int(std::lround(LatToY(40.75f) / 14 - 1));
  const std::string cells = Row(r1);
  EXPECT_NE(cells.find("  1"), std::string::npos);
  EXPECT_NE(cells.find("  2"), std::string::npos);
  const int r2 = int(std::lround(LatToY(40.5f) / 14 - 1));
  EXPECT_NE(Row(r2).find(" 33"), std::string::npos);
}

}  // namespace
