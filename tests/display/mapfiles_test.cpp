#include "display/mapfiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/errors.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/temp_station.h"
#include "text/text.h"

namespace {

class MapFilesTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keyQueue;
  TempStationDir dir;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    UseKeySource(&keyQueue);
    InitGeometry();
    CopyMissingFiles(std::string(VELT_TEST_DIR) + "/display/mapdata", dir.path());
  }
  void TearDown() override {
    UseKeySource(nullptr);
    UseClock(nullptr);
    ResetWorld();
  }
  static std::string Row(int r) { return RTrim(TextRow(screen.active, r)); }
  // A catalogue: the three default lines, line 4, then the given lines.
  static std::vector<std::string> List(const std::string& line4, std::vector<std::string> rest) {
    std::vector<std::string> l = {"39.5", "100", "100", line4};
    l.insert(l.end(), rest.begin(), rest.end());
    return l;
  }
};

TEST_F(MapFilesTest, CatalogueRules) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> names;  // the entries counted
  };
  const Case cases[] = {
      {"line 4's own text is the marker",
       List("0,* BEGIN *", {"A.MAP,1,2,3", "B.MAP,4,5,6"}),
       {"A.MAP", "B.MAP"}},
      {"everything before the marker is skipped",
       List("0, note", {"X.MAP,1,1,1", "* BEGIN *", "A.MAP,1,2,3"}),
       {"A.MAP"}},
      {"a comment entry takes no number",
       List("0", {"* BEGIN *", "A.MAP,1,2,3", "*OLD.MAP,1,2,3", "B.MAP,4,5,6"}),
       {"A.MAP", "B.MAP"}},
      {"no marker: no entries", List("0", {"A.MAP,1,2,3"}), {}},
      {"a quoted name", List("0,* BEGIN *", {"\"A.MAP\", 1, 2, 3"}), {"A.MAP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    maps = MapFiles{};
    ASSERT_EQ(ParseList(c.lines), int(c.names.size()));
    for (size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(maps.Name[i + 1], c.names[i]);
  }
  ParseList(List("0,* BEGIN *", {"B.MAP, 4.5, -5.25, 60, text"}));
  EXPECT_FLOAT_EQ(maps.Lat[1], 4.5f);
  EXPECT_FLOAT_EQ(maps.Lon[1], -5.25f);
  EXPECT_FLOAT_EQ(maps.Range[1], 60);
  // The default range is rounded down to a power of two; DEFAULT counts only past position 14.
  EXPECT_FLOAT_EQ(cfg.ViewRange[1], 64);
  EXPECT_FALSE(maps.DefaultList);
  ParseList({"39.5, lat DEFAULT", "100", "100", "0"});
  EXPECT_FALSE(maps.DefaultList);
  ParseList({"39.5, the default catalogue DEFAULT", "100", "100", "0"});
  EXPECT_TRUE(maps.DefaultList);
}

TEST_F(MapFilesTest, ReadListTakesTheDefaultsOnceAndCountsTooMany) {
  cfg.MapList = "MAPLIST.TST";
  ReadList();
  EXPECT_EQ(maps.Count, 2);
  EXPECT_EQ(maps.Name[2], "TOWN.MAP");
  EXPECT_TRUE(maps.DefaultList);
  EXPECT_EQ(syms.SsidSyms, "XBfbYX's>SOjRkvab");
  // The first reading with no view sets it; a later one only moves the cursor and says so.
  EXPECT_FLOAT_EQ(cfg.MapLat, 39.5f);
  EXPECT_FLOAT_EQ(cfg.MapRange, 64);
  EXPECT_FLOAT_EQ(cfg.ViewLat[1], 39.5f);
  cfg.MapLat = 45, cfg.MapRange = 8;
  ReadList();
  EXPECT_FLOAT_EQ(cfg.MapLat, 45);
  EXPECT_FLOAT_EQ(view.CurLat, 39.5f);
  EXPECT_EQ(Row(disp.N),
            " Hit HOME to redraw map at new MAPLIST default  or ESC to return cursor here.");

  for (int n : {167, 168}) {
    SCOPED_TRACE(n);
    std::string text = "39.5\r\n100\r\n100\r\n0,* BEGIN *\r\n";
    for (int i = 0; i < n; ++i) text += "M" + std::to_string(i) + ".MAP,1,1,1\r\n";
    dir.Put("MAPLIST.BIG", text);
    cfg.MapList = "MAPLIST.BIG";
    ClearPage();
    ReadList();
    EXPECT_EQ(maps.Count, n);
    const bool shown =
        Row(int(std::lround(0.48 * disp.N))).find("Too many MAPS") != std::string::npos;
    EXPECT_EQ(shown, n == 168);
  }
}

TEST_F(MapFilesTest, AMissingCatalogue) {
  // With a view the name goes back to the default; without one the program cannot run.
  cfg.MapList = "MAPLIST.NON";
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f;
  ReadList();
  EXPECT_EQ(cfg.MapList, "MAPLIST.USA");
  EXPECT_EQ(Row(disp.N / 2).find("FILE NOT FOUND") != std::string::npos, true);
  cfg.MapList = "MAPLIST.NON";
  cfg.MapLat = 0.2f, cfg.MapLon = -0.4f;
  EXPECT_THROW(ReadList(), ProgramExit);
  EXPECT_NE(Row(disp.N / 2).find("Can't run without MAPLIST.NON file!"), std::string::npos);
}

TEST_F(MapFilesTest, PlainAndCompressedMapForms) {
  MapSlot s;
  // Plain: pen-up records carry the colour line after them; the end record its number line.
  ParseMap({"39.5", "100", "200", "0", "0", "0", "0", "Plain", "0,0", "11 coast", "-100,7", "100,0",
            "0,-1", "0", "Bigtown,39.5,100,512", "$W5Depot, 39.2, 99.5, 16"},
           s, 0.5714286f);
  EXPECT_FLOAT_EQ(s.Scale, 200);
  ASSERT_EQ(s.Points, 4);
  EXPECT_EQ(s.X[1], 0);
  EXPECT_EQ(s.Y[1], 11);
  EXPECT_EQ(s.X[2], -100);
  EXPECT_EQ(s.Y[2], 4);  // y x the 200-line factor, rounded
  EXPECT_EQ(s.Y[4], -1);
  ASSERT_EQ(s.Labels, 2);
  EXPECT_EQ(s.LName[2], "$W5Depot");
  EXPECT_FLOAT_EQ(s.LLat[2], 39.2f);
  EXPECT_FLOAT_EQ(s.LRange[1], 512);

  // Compressed: three characters a point; codes 27,27,27 are (0, 0), read as a pen-up record.
  auto pt = [](int x, int y) {
    std::string p(3, ' ');
    p[0] = char(27 + x / 16), p[1] = char(27 + y / 8), p[2] = char(27 + (x % 16) * 8 + y % 8);
    return p;
  };
  ParseMap({"40", "105", "100", "0", "0", "0", "0", "Compressed", " 0,0", "12", pt(1000, 500),
            pt(17, 9), std::string(3, char(27)), pt(3663, 1831), " 0,-1", "0", "Town,40,105,8"},
           s, 0.5714286f);
  ASSERT_EQ(s.Points, 6);
  EXPECT_EQ(s.Y[1], 12);
  EXPECT_EQ(s.X[2], 1000);
  EXPECT_EQ(s.Y[2], 500);  // no vertical factor in this form
  EXPECT_EQ(s.X[3], 17);
  EXPECT_EQ(s.Y[3], 9);
  EXPECT_EQ(s.X[4], 0);
  EXPECT_EQ(s.Y[4], 0);
  EXPECT_EQ(s.X[5], 3663);
  EXPECT_EQ(s.Y[5], 1831);
  EXPECT_EQ(s.Labels, 1);

  // A map larger than a slot keeps the first 3000 records and 199 labels.
  std::vector<std::string> big = {"0", "0", "100", "0", "0", "0", "0", "Plain", "0,0", "11"};
  for (int i = 0; i < 3100; ++i) big.push_back(std::to_string(i + 1) + ",1");
  big.insert(big.end(), {"0,-1", "0"});
  for (int i = 0; i < 205; ++i) big.push_back("L" + std::to_string(i) + ",1,1,1");
  ParseMap(big, s, 1);
  EXPECT_EQ(s.Points, 3000);
  EXPECT_EQ(s.Labels, 199);
  EXPECT_TRUE(s.Cut);
}

TEST_F(MapFilesTest, MapNamesAndPaths) {
  const struct {
    const char* name;
    const char* path;
  } cases[] = {
      {"C:\\MAPS2\\X.MAP", "C:\\MAPS2\\X.MAP"},
      {"..\\X.MAP", "..\\X.MAP"},
      {"\\X.MAP", "\\X.MAP"},
      {"X.MAP   ", "MAPS\\X.MAP"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapPath(c.name), c.path) << c.name;
}

TEST_F(MapFilesTest, FourSlotsAndTheLeastUsedIsReplaced) {
  for (const char* m : {"A", "B", "C", "D", "E", "F"})
    dir.Put(std::string("MAPS/") + m + ".MAP",
            "40\r\n105\r\n100\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n11\r\n5,5\r\n6,6\r\n0,-"
            "1\r\n0\r\n");
  const char* names[] = {"A.MAP", "B.MAP", "C.MAP", "D.MAP", "E.MAP", "F.MAP"};
  for (int i = 0; i < 6; ++i) maps.Name[i + 1] = names[i], maps.Lat[i + 1] = 40;
  maps.Count = 6;
  cfg.MapLat = 40, cfg.MapLon = 105, cfg.MapRange = 64;
  auto show = [](int entry) {
    maps.Chosen = entry;
    FindMap();
    return maps.Slot;
  };
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(show(i), i - 1);
  // All used once: the fifth map goes into slot 0, and every count starts again at 1.
  EXPECT_EQ(show(5), 0);
  EXPECT_EQ(maps.Slots[0].Name, "E.MAP");
  EXPECT_EQ(maps.Slots[1].Uses, 1);
  // Loads go on into the next slot while one is left; a resident map is drawn again without
  // loading.
  EXPECT_EQ(show(1), 1);
  EXPECT_EQ(show(6), 2);
  EXPECT_EQ(show(2), 3);
  EXPECT_EQ(show(5), 0);
  EXPECT_EQ(show(6), 2);
  // Uses now 3, 2, 3, 2: the first least used, slot 1, takes the next new map.
  EXPECT_EQ(show(3), 1);
  EXPECT_EQ(maps.Slots[1].Name, "C.MAP");
  EXPECT_EQ(maps.Slots[1].Points, 4);
  EXPECT_EQ(maps.Slots[0].Uses, 1);
}

TEST_F(MapFilesTest, MissingMapFiles) {
  cfg.MapLat = 40, cfg.MapLon = 105, cfg.MapRange = 64;
  maps.Name[1] = "NONE.MAP", maps.Count = 1, maps.Chosen = 1;
  // No map was ever loaded: the station cannot draw maps and stops, as a reported error.
  EXPECT_THROW(FindMap(), ProgramExit);
  EXPECT_NE(Row(disp.N / 2).find("Can't find MAPS!"), std::string::npos);
  // Once one was loaded, a missing one falls back to slot 0.
  maps.Name[2] = "AREA.MAP", maps.Count = 2, maps.Chosen = 2;
  FindMap();
  EXPECT_EQ(maps.Slots[0].Name, "AREA.MAP");
  maps.Chosen = 1;
  FindMap();
  EXPECT_EQ(maps.Slot, 0);
}

TEST_F(MapFilesTest, AMapLargerThanASlotIsDrawnInPartAndSaysSo) {
  std::string big = "40\r\n105\r\n1000\r\n0\r\n0\r\n0\r\n0\r\nPlain\r\n0,0\r\n11\r\n";
  for (int i = 0; i < 3200; ++i)
    big += std::to_string(i % 300 - 150) + "," + std::to_string(i / 20) + "\r\n";
  dir.Put("MAPS/BIG.MAP", big + "0,-1\r\n0\r\n");
  maps.Name[1] = "BIG.MAP", maps.Count = 1, maps.Chosen = 1;
  cfg.MapLat = 40, cfg.MapLon = 105, cfg.MapRange = 64;
  FindMap();
  EXPECT_EQ(maps.Slots[0].Points, kMaxPoints);
  EXPECT_EQ(Row(disp.N - 1),
            " BIG.MAP holds more than 3000 points or 199 labels: the first part is drawn.");
}

TEST_F(MapFilesTest, CatalogueChoosesAndDrawsTheFixtureMaps) {
  cfg.MapList = "MAPLIST.TST";
  ReadList();
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 16;
  PickMap();
  EXPECT_EQ(maps.Slots[maps.Slot].Name, "TOWN.MAP");
  EXPECT_EQ(Row(1).find("Drawing"), std::string::npos) << "the note goes once the map is drawn";
  // Water (3) was drawn, and the place label stands left of its point.
  int water = 0;
  for (int y = 30; y < 320; ++y)
    for (int x = 0; x < 640; ++x) water += Point(x, y) == 3;
  EXPECT_GT(water, 50);
  EXPECT_NE(Row(13).find("Denver"), std::string::npos);
  cfg.MapRange = 128;
  PickMap();
  EXPECT_EQ(maps.Slots[maps.Slot].Name, "AREA.MAP");
  EXPECT_EQ(Row(13).find("Denver"), std::string::npos);
}

TEST_F(MapFilesTest, BordersDisplayAndTheMapMenu) {
  cfg.MapList = "MAPLIST.TST";
  ReadList();
  cfg.MapLat = 39.5f, cfg.MapLon = 100, cfg.MapRange = 2048;
  PickMap();
  // The area map (3000 nm) is within twice the range: a yellow centre mark.
  ViewFactors();
  const int cx = PixelOf(LonToX(100)), cy = PixelOf(LatToY(39.5f));
  EXPECT_EQ(Point(cx + 3, cy), 14);
  keyQueue.Push("B");
  MAPcmds();
  EXPECT_TRUE(maps.ShowBorders);
  EXPECT_NE(Row(disp.N - 1).find("Showing BORDERS of all MAPS in  MAPLIST.TST"), std::string::npos);
  EXPECT_NE(Row(disp.N).find("Use F3 to see smaller maps"), std::string::npos);
  // F3 halves the size, Space ends the display.
  const float s = maps.BorderSize;
  ScaleBorders(0.5f);
  EXPECT_FLOAT_EQ(maps.BorderSize, s / 2);
  DispatchKey(" ");
  EXPECT_FALSE(maps.ShowBorders);
  // W names the map drawn; L locks to it and a lock box frames the screen.
  keyQueue.Push("W");
  MAPcmds();
  EXPECT_NE(Row(1).find("Drawing  AREA.MAP"), std::string::npos);
  keyQueue.Push("L");
  MAPcmds();
  EXPECT_EQ(view.Lock, maps.Slot);
  EXPECT_EQ(Point(320, 1), 15);
}

TEST_F(MapFilesTest, AltmapAndOverlay) {
  cfg.MapList = "MAPLIST.TST";
  ReadList();
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 16;
  PickMap();
  ASSERT_EQ(maps.Slots[maps.Slot].Name, "TOWN.MAP");
  auto lit = [](int colour) {
    int n = 0;
    for (int y = 60; y < 320; ++y)
      for (int x = 0; x < 640; ++x) n += Point(x, y) == colour;
    return n;
  };
  const int water = lit(3);
  // A: the other map that enclosed the view, drawn alone.
  syms.ShowAll = kFalse;
  keyQueue.Push("A");
  MAPcmds();
  EXPECT_EQ(maps.Slots[maps.Slot].Name, "AREA.MAP");
  EXPECT_TRUE(On(syms.ShowAll));
  EXPECT_EQ(lit(3), 0);  // the town's water is gone: the page was cleared
  // O: the first one again, drawn over what is there.
  keyQueue.Push("O");
  MAPcmds();
  EXPECT_EQ(maps.Slots[maps.Slot].Name, "TOWN.MAP");
  EXPECT_GE(lit(3), water - 40);  // the Denver label and the cursor cover a few
  EXPECT_EQ(mapdraw.RedrawMode, kRedrawFull);
}

TEST_F(MapFilesTest, PlotsMenu) {
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 16;
  const struct {
    const char* key;
    bool df;
    int select, phg;
    char plot;
  } cases[] = {
      {"D", true, 0, -1, 0},      {"H", true, 1, -1, 0},        {"N", true, 2, -1, 0},
      {"P", false, 2, kPhgOn, 0}, {"R", false, 2, kPhgOn, 'R'}, {"G", false, 2, kPhgOn, 'G'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    keyQueue.Push(c.key);
    Plots();
    EXPECT_EQ(mapdraw.DfPlot, c.df);
    EXPECT_EQ(mapdraw.DfSelect, c.select);
    if (c.phg >= 0) {
      EXPECT_EQ(syms.PhgMode, c.phg);
    }
    EXPECT_EQ(mapdraw.Plot, c.plot);
    EXPECT_EQ(mapdraw.RedrawMode, kRedrawFull);
  }
  // The grid comes back with every redraw until Space.
  PickMap();
  EXPECT_EQ(Row(4), " Grid-SQ DM79ms");
  DispatchKey(" ");
  EXPECT_EQ(mapdraw.Plot, 0);
  EXPECT_EQ(Row(4).find("Grid-SQ"), std::string::npos);
}

}  // namespace
