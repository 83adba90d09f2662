// Station labels on the map: one label map of text cells and symbol boxes, labels beside their
// symbols where they overlap nothing, the own, hooked and tracked stations first, and place
// labels yielding to station labels.
#include "display/labelmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class LabelMapTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    UseClock(&clock);
    Fresh();
  }
  // A clean world and a blank map page at the demo's view.
  static void Fresh() {
    ResetWorld();
    InitGeometry();
    ClearPage();
    ClearLabelMap();
    cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
    ViewFactors();
    timetags.HeardTag = "221200 ";
  }
  void TearDown() override { UseClock(nullptr); }

  // A station record whose symbol lands on pixel (x, y).
  static std::string At(const std::string& call, float x, float y, char sym = '/') {
    const float lon = cfg.MapLon - (x - 320) / (view.Scale * view.XFactor);
    const float lat = cfg.MapLat - (y - 175) / (view.Scale * disp.v);
    std::string la, lo;
    FmtPos(lat, lon, la, lo);
    return Pad(Pad(call, 10) + "221200 @221200z" + la + sym + lo + sym, kPListWidth);
  }
  // Puts the records into the P-List (entry 0 first) and draws them all.
  static void Draw(const std::vector<std::string>& recs) {
    for (size_t i = 0; i < recs.size(); ++i) tables.PList[i] = recs[i];
    tables.PCount = int(recs.size()) - 1;
    DrawStations();
  }
  // Every label in the map reads on the screen as printed, and no two things overlap.
  static void ExpectConsistent() {
    const auto& v = labelmap.Entries;
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].held != Held::Label) continue;
      EXPECT_EQ(Mid(TextRow(screen.active, v[i].row), v[i].col, int(v[i].text.size())), v[i].text);
      for (size_t j = 0; j < v.size(); ++j) {
        if (i == j || (v[j].held != Held::Label && v[j].held != Held::Symbol)) continue;
        EXPECT_FALSE(v[i].box.Meets(v[j].box)) << v[i].owner << " meets " << v[j].owner;
      }
    }
  }
  // Where a station's label went: R(ight of the symbol, its first spot), L(eft), A(bove),
  // B(elow), or "-" when left out.
  static std::string Side(const std::string& call) {
    const std::string key = Pad(call, 10);
    const LabelEntry* e = LabelOf(key);
    if (!e) return "-";
    const auto& p = syms.Where.at(key);
    if (e->row < p.row) return "A";
    if (e->row > p.row) return "B";
    return e->col == p.col ? "R" : "L";
  }
};

TEST_F(LabelMapTest, EachLabelTakesTheFirstSpotWhereItOverlapsNothing) {
  struct Stn {
    const char* call;
    float x, y;
  };
  struct Case {
    const char* why;
    std::vector<Stn> stations;
    const char* sides;  // for each station in turn
  };
  const Case cases[] = {
      {"alone: right of the symbol", {{"N0CALL", 320, 175}, {"K0AAA", 100, 100}}, "RR"},
      {"a symbol where the right-hand label would go: left",
       {{"N0CALL", 100, 300}, {"K0AAA", 320, 175}, {"K0BBB", 344, 175}},
       "RLR"},
      {"a label where the right-hand label would go: left",
       {{"N0CALL", 100, 300}, {"K0AAA", 300, 175}, {"K0BBB", 296, 187}},
       "RRL"},
      {"left and right taken: above, then below",
       {{"N0CALL", 100, 300},
        {"K0AAA", 320, 175},
        {"K0BBB", 344, 175},
        {"K0CCC", 296, 175},
        {"K0DDD", 320, 176}},
       "RARLB"},
      {"no room anywhere: left out, the symbol still drawn",
       {{"N0CALL", 100, 300},
        {"K0AAA", 320, 175},
        {"K0BBB", 344, 175},
        {"K0CCC", 296, 175},
        {"K0DDD", 320, 176},
        {"K0EEE", 320, 177}},
       "RARLB-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Fresh();
    std::vector<std::string> recs;
    for (const Stn& s : c.stations) recs.push_back(At(s.call, s.x, s.y));
    Draw(recs);
    std::string sides;
    for (const Stn& s : c.stations) sides += Side(s.call);
    EXPECT_EQ(sides, c.sides);
    ExpectConsistent();
    const Stn& last = c.stations.back();
    EXPECT_GT(Point(int(last.x), int(last.y) - 2), 0) << "the last symbol is drawn";
  }
}

TEST_F(LabelMapTest, OwnHookedAndTrackedLabelsDisplaceLowerOnes) {
  // K0BBB's right-hand spot is K0AAA's label. As a plain station it goes left; hooked, tracked or
  // as the own station it takes the spot, and K0AAA's label is placed again elsewhere.
  struct Case {
    const char* why;
    int hook, track;
    const char* sides;  // K0AAA, K0BBB
  };
  const Case cases[] = {
      {"plain", -1, -1, "RL"},
      {"hooked", 2, -1, "LR"},
      {"tracked", -1, 2, "LR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ClearPage();
    ClearLabelMap();
    tables.HookIdx = c.hook, tables.TrackIdx = c.track;
    Draw({At("N0CALL", 100, 300), At("K0AAA", 300, 175), At("K0BBB", 296, 187)});
    EXPECT_EQ(Side("K0AAA") + Side("K0BBB"), c.sides);
    ExpectConsistent();
  }
  // Hooked after the drawing: its label takes its first spot at once.
  ClearPage();
  ClearLabelMap();
  tables.HookIdx = tables.TrackIdx = -1;
  Draw({At("N0CALL", 100, 300), At("K0AAA", 300, 175), At("K0BBB", 296, 187)});
  ASSERT_EQ(Side("K0AAA") + Side("K0BBB"), "RL");
  tables.HookIdx = 2;
  LabelFirst(2);
  EXPECT_EQ(Side("K0AAA") + Side("K0BBB"), "LR");
  ExpectConsistent();
  // Both labels, nothing of K0BBB's old one left behind; the symbols stand between them.
  EXPECT_EQ(Trim(TextRow(screen.active, 13)), "K0AAA   K0BBB");
  // The own station is drawn first, so a later station's label gives way to it by going left.
  ClearPage();
  ClearLabelMap();
  tables.HookIdx = tables.TrackIdx = -1;
  Draw({At("N0CALL", 296, 187), At("K0AAA", 300, 175)});
  EXPECT_EQ(Side("N0CALL") + Side("K0AAA"), "RL");
  ExpectConsistent();
}

TEST_F(LabelMapTest, PlaceLabelsYieldToStationLabelsAndComeBack) {
  PutPlaceLabel("MAP:1", 13, 44, "Golden", 7, 0);
  PutPlaceLabel("MAP:2", 5, 30, "Boulder", 7, 0);
  EXPECT_EQ(Mid(TextRow(screen.active, 13), 44, 6), "Golden");
  // A place label is not printed over a symbol or a station label: it waits.
  Draw({At("N0CALL", 320, 175)});
  EXPECT_EQ(Mid(TextRow(screen.active, 13), 43, 7), "N0CALL ");
  EXPECT_EQ(Mid(TextRow(screen.active, 5), 30, 7), "Boulder");
  ExpectConsistent();
  PutPlaceLabel("MAP:3", 13, 40, "Lakewood", 7, 0);
  EXPECT_EQ(Mid(TextRow(screen.active, 13), 43, 6), "N0CALL");
  // The station erased, the place label it displaced is printed again.
  EraseUnit(tables.PList[0]);
  EXPECT_EQ(Mid(TextRow(screen.active, 13), 44, 6), "Golden");
  EXPECT_EQ(Mid(TextRow(screen.active, 13), 40, 4), "    ") << "Lakewood still meets Golden";
  ExpectConsistent();
  // Two labels never stand side by side on a row, where they would read as one name.
  ClearLabelMap();
  TakeLabelCells("K0AAA     ", kRankStation, 10, 40, "K0AAA", 15, 0);
  struct Beside {
    int col, len;
    bool fits;
  };
  for (const Beside& b :
       {Beside{45, 3, false}, Beside{46, 3, true}, Beside{37, 3, false}, Beside{36, 3, true}}) {
    SCOPED_TRACE(b.col);
    EXPECT_EQ(LabelFits(TextCells(10, b.col, b.len), kRankStation), b.fits);
    EXPECT_EQ(LabelsBelow(TextCells(10, b.col, b.len), kRankFirst).size(), b.fits ? 0u : 1u);
  }
  // No label on the top row, the bottom three rows or over the readout box.
  for (int row : {1, disp.N - 2, disp.N}) {
    SCOPED_TRACE(row);
    EXPECT_FALSE(LabelFits(TextCells(row, 30, 5), kRankFirst));
  }
  EXPECT_FALSE(LabelFits(TextCells(3, 10, 5), kRankFirst));
  EXPECT_TRUE(LabelFits(TextCells(3, 17, 5), kRankFirst));
}

TEST_F(LabelMapTest, ErasingAStationRestoresWhatItCovered) {
  // A map line under two stations; K0BBB is drawn over K0AAA and then erased (moved away): the
  // screen is as if K0BBB had never been there, the map line and K0AAA whole again.
  MapSlot& slot = maps.Slots[size_t(maps.Slot)];
  slot.Lat = cfg.MapLat, slot.Lon = cfg.MapLon, slot.Scale = view.Scale;
  const int16_t pts[][2] = {{0, 3}, {-150, 2}, {150, 2}, {0, 14}, {-20, -40}, {30, 40}};
  slot.Points = 6;
  for (int i = 0; i < 6; ++i) slot.X[size_t(i + 1)] = pts[i][0], slot.Y[size_t(i + 1)] = pts[i][1];
  struct Case {
    const char* why;
    float dx, dy;     // K0BBB from K0AAA
    const char* ext;  // K0BBB's course and speed
    bool updated;     // K0AAA was drawn after a new report, in the update colour
  };
  const Case cases[] = {
      {"symbols overlapping", 5, 3, "", false},
      {"its course vector across the other symbol", -30, 0, "090/040", false},
      {"its symbol over the other's label", 40, 1, "", false},
      {"over a station drawn in the update colour", 5, 3, "", true},
  };
  // K0AAA heard again: taken off and drawn in the update colour, as a new report does it.
  auto report = [](const std::string& rec) {
    EraseUnit(rec);
    float update = -1;
    tables.PIdx = 1;
    std::string r = rec;
    DrwUnit(update, r, 0, "", 0, 0);
  };
  const std::string a = At("K0AAA", 320, 175, '>');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::string b = At("K0BBB", 320 + c.dx, 175 + c.dy, 'k');
    SetMid(b, 45, c.ext);
    // What the screen shows with K0AAA alone.
    ClearPage();
    ClearLabelMap();
    PltLinesIn(0, 0, kScreenW - 1, kScreenH - 1);
    Draw({At("N0CALL", 100, 300), a});
    if (c.updated) report(a);
    const Page alone = screen.pages[size_t(screen.active)];
    // Both, then K0BBB erased.
    ClearPage();
    ClearLabelMap();
    PltLinesIn(0, 0, kScreenW - 1, kScreenH - 1);
    Draw({At("N0CALL", 100, 300), a, b});
    if (c.updated) {
      report(a);
      EraseUnit(b);  // K0BBB drawn again over it
      float update = 0;
      DrwUnit(update, b, 0, "", 0, 0);
    }
    ASSERT_NE(screen.pages[size_t(screen.active)].px, alone.px);
    EraseUnit(b);
    tables.PCount = 1;
    const Page& now = screen.pages[size_t(screen.active)];
    int wrong = 0;
    for (size_t i = 0; i < now.px.size(); ++i) wrong += now.px[i] != alone.px[i];
    EXPECT_EQ(wrong, 0) << "pixels that differ from K0AAA drawn alone";
    for (int row = 1; row <= disp.N; ++row)
      EXPECT_EQ(TextRow(screen.active, row),
                [&] {
                  std::string t;
                  for (int col = 0; col < kTextCols; ++col)
                    t += char(alone.grid[size_t(row - 1) * kTextCols + col].ch);
                  return t;
                }())
          << "row " << row;
    ExpectConsistent();
  }
}

TEST_F(LabelMapTest, TheHookingCircleComesOffWithoutACut) {
  // The circle round a hooked station crosses a map line and the station; hooking another one
  // takes the old circle off and draws again what it crossed.
  MapSlot& slot = maps.Slots[size_t(maps.Slot)];
  slot.Lat = cfg.MapLat, slot.Lon = cfg.MapLon, slot.Scale = view.Scale;
  const int16_t pts[][2] = {{0, 3}, {-150, 2}, {150, 2}};
  slot.Points = 3;
  for (int i = 0; i < 3; ++i) slot.X[size_t(i + 1)] = pts[i][0], slot.Y[size_t(i + 1)] = pts[i][1];
  const std::vector<std::string> recs = {At("N0CALL", 100, 300), At("K0AAA", 320, 180, '>')};
  PltLinesIn(0, 0, kScreenW - 1, kScreenH - 1);
  Draw(recs);
  const Page before = screen.pages[size_t(screen.active)];
  disp.ScreenMode = "MAP";
  HookShow(1);
  ASSERT_EQ(Point(300, 180), 10) << "the circle's left edge";
  HookShow(0);
  const Page& now = screen.pages[size_t(screen.active)];
  int wrong = 0;
  for (int y = 155; y <= 205; ++y)
    for (int x = 290; x <= 350; ++x)
      wrong += now.px[size_t(y) * kScreenW + x] != before.px[size_t(y) * kScreenW + x];
  EXPECT_EQ(wrong, 0);
}

TEST_F(LabelMapTest, TheCursorMarkerLeavesNoRing) {
  // The marker is put on, then a station or a line is drawn where it stands; moving the cursor
  // away leaves the station or the line as it is, with no trace of the marker.
  struct Case {
    const char* why;
    bool station;
  };
  for (const Case& c : {Case{"a station drawn over the marker", true},
                        Case{"a line drawn through the marker", false}}) {
    SCOPED_TRACE(c.why);
    auto drawIt = [&] {
      if (c.station) {
        Draw({At("N0CALL", 320, 175, '-')});
      } else {
        screen.styleBit = 0;
        Line(300, 175, 340, 175, 7, 0x00FF);
        Line(320, 160, 320, 190, 15);
      }
    };
    ClearPage();
    ClearLabelMap();
    drawIt();
    const Page alone = screen.pages[size_t(screen.active)];
    ClearPage();
    ClearLabelMap();
    view.CurX = 0, view.CurY = 0;
    CursorToCentre();
    ASSERT_EQ(Point(320, 172), 14) << "the marker's top";
    drawIt();
    StepCursor(200, 100);
    ASSERT_EQ(Point(view.CurX, view.CurY - 3), 14) << "the marker moved";
    StepCursor(-200, -100);
    StepCursor(200, 100);
    const Page& now = screen.pages[size_t(screen.active)];
    int wrong = 0;
    for (int y = 160; y <= 190; ++y)
      for (int x = 300; x <= 340; ++x)
        wrong += now.px[size_t(y) * kScreenW + x] != alone.px[size_t(y) * kScreenW + x];
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
