#include "reception/station_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "core/world.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

const std::string kOwnP = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own station", 80);
const std::string kOwnL = Pad("N0CALL    011200 @011200/VELT on line.", 120);

// A P-List record as a decoder makes it: key, reception time, kind, stamp, position, symbol,
// course/speed and comment.
std::string Posit(const std::string& call, const std::string& lat, const std::string& lon,
                  const std::string& comment = "", const std::string& kind = "@",
                  const std::string& recv = "011200", const std::string& sym = ">") {
  return StationKey(call) + recv + " " + kind + "011200z" + lat + "/" + lon + sym + "000/000" +
         comment;
}

std::string Call(int i) { return "K" + std::to_string(i) + "AB"; }

class TablesTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    timetags.HeardTag = "011200 ";
    tables.PList[0] = kOwnP;
    tables.LList[0] = kOwnL;
  }
  void TearDown() override { UseClock(nullptr); }

  // Adds a station to the P-List with a position, as a decoded report does.
  int AddStation(const std::string& call, const std::string& lat = "3900.00N",
                 const std::string& lon = "10500.00W", const std::string& kind = "@") {
    AddP(StationKey(call));
    tables.PList[tables.PIdx] = Pad(Posit(call, lat, lon, "", kind), 80);
    return tables.PIdx;
  }
};

TEST_F(TablesTest, FullListsDropTheirOldestEntry) {
  // P-List, L-List and AllList each keep 78 received entries: the 79th drops entry 1.
  tables.Hcols = 1;
  for (int i = 1; i <= 79; ++i) {
    AddP(StationKey(Call(i)));
    AddL(StationKey(Call(i)));
    tables.RawHdr[tables.LIdx] = "*" + Call(i) + ">APRS:";
    tables.Heard[tables.LIdx][1] = static_cast<int16_t>(i);
    AddAll(StationKey(Call(i)) + "011200 >beacon " + std::to_string(i));
  }
  const auto& t = tables;
  EXPECT_EQ(t.PCount, 78);
  EXPECT_EQ(t.LCount, 78);
  EXPECT_EQ(t.AllCount, 78);
  EXPECT_EQ(t.PIdx, 78);
  EXPECT_EQ(t.LIdx, 78);
  struct Slot {
    const std::string& rec;
    const char* want;
  };
  const Slot slots[] = {{t.PList[1], "K2AB      "},  {t.PList[78], "K79AB     "},
                        {t.LList[1], "K2AB      "},  {t.LList[78], "K79AB     "},
                        {t.AllList[1], "K2AB      "}, {t.AllList[78], "K79AB     "}};
  for (const auto& s : slots) {
    SCOPED_TRACE(s.want);
    EXPECT_EQ(Left(s.rec, 10), s.want);
  }
  EXPECT_EQ(FindP(StationKey(Call(1))), -1);
  EXPECT_EQ(t.PList[78], Pad("K79AB     011200 @******/0000.00N/00000.00W/000/000", 80));
  EXPECT_EQ(t.LList[78], Pad("K79AB     011200 NEW", 120));
  // The raw headers (rewritten by the test after each add) and heard rows moved with the L-List.
  EXPECT_EQ(t.RawHdr[1], "*K2AB>APRS:");
  EXPECT_EQ(t.Heard[1][1], 2);
  EXPECT_EQ(t.Heard[77][1], 78);
  EXPECT_EQ(t.PList[0], kOwnP);
  EXPECT_EQ(t.LList[0], kOwnL);
  EXPECT_EQ(t.PList[79], "");
  EXPECT_NE(t.AllFull, 0);  // the full AllList asks for the beacon log
  EXPECT_EQ(t.ObjPeriod[78], 8);
  EXPECT_EQ(t.ObjNext[78], 0);
}

TEST_F(TablesTest, OverflowDropsEvenALiveOwnObjectAtEntryOne) {
  AddStation("OBJ1", "3900.00N", "10500.00W", "+");
  for (int i = 2; i <= 79; ++i) AddP(StationKey(Call(i)));
  EXPECT_EQ(tables.PCount, 78);
  EXPECT_EQ(FindP(StationKey("OBJ1")), -1);
}

TEST_F(TablesTest, FindByExactKey) {
  AddStation("W3XYZ");
  AddStation("W3XYZ-9");
  AddL(StationKey("W3XYZ-9"));
  struct Case {
    const char* call;
    int p, l;
  };
  const Case cases[] = {
      {"N0CALL", 0, 0}, {"W3XYZ", 1, -1}, {"W3XYZ-9", 2, 1}, {"W3XY", -1, -1}, {"W3XYZ-1", -1, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    EXPECT_EQ(FindP(StationKey(c.call)), c.p);
    EXPECT_EQ(tables.PIdx, c.p);
    EXPECT_EQ(FindL(StationKey(c.call)), c.l);
    EXPECT_EQ(tables.LIdx, c.l);
  }
  EXPECT_EQ(StationKey("AB1CDEFGHIJ"), "AB1CDEFGHI");  // cut to 10 columns
  EXPECT_EQ(FindP("W3XYZ"), 1);  // a bare callsign is its key: never a prefix of W3XYZ-9
  EXPECT_EQ(FindL("W3XYZ"), -1);
  // Added under a bare callsign, a record still has its key in columns 1-10.
  AddP("K9Q");
  AddL("K9Q");
  EXPECT_EQ(Left(tables.PList[tables.PIdx], 18), "K9Q       011200 @");
  EXPECT_EQ(Left(tables.LList[tables.LIdx], 20), "K9Q       011200 NEW");
  EXPECT_EQ(FindP(StationKey("K9Q")), 3);
}

TEST_F(TablesTest, MovementFilter) {
  struct Case {
    float pfl80;  // true: 80-yard filter (PosFltr off)
    const char *oldLat, *newLat, *oldLon, *newLon, *oldCmt, *newCmt, *sym;
    bool moved;
  };
  const Case cases[] = {
      {kTrue, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "hi", "hi", ">", false},
      {kTrue, "3900.00N", "3900.03N", "10500.00W", "10500.00W", "", "", ">", false},
      {kTrue, "3900.00N", "3900.05N", "10500.00W", "10500.00W", "", "", ">", true},
      {kTrue, "3900.05N", "3900.00N", "10500.00W", "10500.00W", "", "", ">", true},
      {kTrue, "3859.99N", "3900.00N", "10500.00W", "10500.00W", "", "", ">", true},
      {kTrue, "3900.00N", "3900.00N", "10500.00W", "10500.03W", "", "", ">", false},
      {kTrue, "3900.00N", "3900.00N", "10500.00W", "10500.05W", "", "", ">", true},
      {kTrue, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "hi", "ho", ">", true},
      {kTrue, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "hi  ", "hi", ">", false},
      {kTrue, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "", "", "_", false},
      {kFalse, "3900.00N", "3900.03N", "10500.00W", "10500.00W", "", "", ">", true},
      {kFalse, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "", "", ">", false},
      {kFalse, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "", "", "_", true},
      {kFalse, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "", "", "W", true},
      {kFalse, "3900.00N", "3900.00N", "10500.00W", "10500.00W", "", "", "\\", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pfl80 << " " << c.oldLat << "->" << c.newLat << " "
                                    << c.oldLon << "->" << c.newLon << " '" << c.oldCmt << "'->'"
                                    << c.newCmt << "' " << c.sym);
    ResetWorld();
    cfg.Pfl80 = c.pfl80;
    AddP(StationKey("W1AW"));
    tables.PList[1] = Pad(Posit("W1AW", c.oldLat, c.oldLon, c.oldCmt, "@", "011200", c.sym), 80);
    float moved = 0, alarm = 0;
    MoveCheck(Posit("W1AW", c.newLat, c.newLon, c.newCmt, "@", "011300", c.sym), moved, alarm);
    EXPECT_EQ(moved, c.moved ? 2.0f : (c.pfl80 ? 0.04f : 0.005f));
    EXPECT_EQ(alarm, 0);
  }
}

TEST_F(TablesTest, ApplyPositReplacesAndTracksMoves) {
  int i = AddStation("W1AW", "3900.00N", "10500.00W");
  tables.PList[i] = Pad(Posit("W1AW", "3900.00N", "10500.00W", "mobile"), 80);
  struct Step {
    const char *lat, *comment, *recv;
    int trackCount;  // after the step
    bool applied;
  };
  // Same position and comment: replaced (new reception time) but no track record; a move or a new
  // comment adds one; "%" or "&" among columns 18-43 leaves the old record; in the comment it's fine.
  const Step steps[] = {{"3900.00N", "mobile", "011210", 0, true},
                        {"3900.10N", "mobile", "011220", 1, true},
                        {"3900.10N", "parked", "011230", 2, true},
                        {"3900.10N", "parked", "011240", 2, true},
                        {"3900.%0N", "parked", "011250", 2, false},
                        {"3900.50N", "50% &c", "011300", 3, true}};
  int tracked = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.recv);
    std::string before = tables.PList[i];
    tables.PIdx = i;
    tables.ReportReady = -1;
    std::string rec = Posit("W1AW", s.lat, "10500.00W", s.comment, "@", s.recv);
    ApplyPosit(rec);
    EXPECT_EQ(tables.ReportReady, 0);
    EXPECT_EQ(tables.TrackCount, s.trackCount);
    EXPECT_EQ(tables.PList[i], s.applied ? Pad(rec, 80) : before);
    if (s.trackCount > tracked) {
      EXPECT_EQ(tables.TrackMem[s.trackCount], tables.PList[i]);
    }
    tracked = s.trackCount;
  }
  // "&" in the symbol-table column and a record for no station.
  std::string before = tables.PList[i];
  tables.PIdx = i;
  ApplyPosit(StationKey("W1AW") + "011400 @011400z3901.00N&10500.00W>000/000");
  EXPECT_EQ(tables.PList[i], before);
  tables.PIdx = -1;
  ApplyPosit(Posit("W1AW", "3800.00N", "10500.00W"));
  EXPECT_EQ(tables.PList[i], before);
}

TEST_F(TablesTest, UpdatesDrawOnTheMapPageBehindAList) {
  // The map stays drawn on page 1 while a list is shown on page 0: a report moves the station on
  // the held map and leaves the list page alone. The tracked station leaving the view recentres
  // the map; behind a list the map is not pulled onto the screen but redrawn there when next shown.
  InitGeometry();
  int i = AddStation("W1AW", "3900.00N", "10500.00W");
  struct Case {
    const char* mode;
    const char* lat;
    bool tracked;
    float centreAfter;  // map centre latitude afterwards
    bool mapValidAfter;
  };
  const Case cases[] = {{"LSL", "3901.00N", false, 39.0f, true},
                        {"POSITS", "3901.00N", true, 39.0f, true},
                        {"MAP", "3902.00N", false, 39.0f, true},
                        {"LSL", "4300.00N", true, 43.0f, false},
                        {"MAP", "4300.00N", true, 43.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.lat << " tracked " << c.tracked);
    cfg.MapLat = 39.0f, cfg.MapLon = 105.0f, cfg.MapRange = 64;
    PickMap();
    ASSERT_TRUE(disp.MapPageValid);
    tables.PList[i] = Pad(Posit("W1AW", "3900.00N", "10500.00W"), 80);
    tables.TrackIdx = c.tracked ? i : -1;
    const bool listUp = std::string(c.mode) != "MAP";
    const bool positions = std::string(c.mode) == "POSITS";
    if (positions) {
      ListScreen('P');
    } else if (listUp) {
      ListPage();
      PrintAt(10, 1, "list text", 15, 0);
    }
    disp.ScreenMode = c.mode;
    const auto list = screen.pages[0];
    const auto map = screen.pages[1].px;
    tables.PIdx = i;
    ApplyPosit(Posit("W1AW", c.lat, "10500.00W"));
    EXPECT_EQ(disp.ScreenMode, c.mode);
    EXPECT_FLOAT_EQ(cfg.MapLat, c.centreAfter);
    EXPECT_EQ(disp.MapPageValid, c.mapValidAfter);
    if (positions) {
      // The station's row is rewritten in place: the page is the list drawn afresh.
      EXPECT_EQ(Mid(TextRow(0, 6 + i), 26, 8), c.lat);
      const auto updated = screen.pages[0].px;
      ListScreen('P');
      // (The bottom row's track-memory gauge is not part of it: the move added a track record.)
      const size_t rows = size_t(disp.h) * (disp.N - 1) * kScreenW;
      EXPECT_TRUE(std::equal(updated.begin(), updated.begin() + rows, screen.pages[0].px.begin()))
          << "symbol drawn over the list";
    } else if (listUp) {
      EXPECT_TRUE(screen.pages[0].px == list.px) << "symbol drawn over the list";
      EXPECT_EQ(TextRow(0, 10), Pad("list text", 80));
    }
    if (listUp) {
      EXPECT_EQ(screen.active, 0);
      EXPECT_EQ(screen.visible, 0);
    } else {
      EXPECT_EQ(screen.active, 1);
    }
    if (c.mapValidAfter) {
      EXPECT_TRUE(screen.pages[1].px != map) << "the map was not updated";
    }
  }
}

TEST_F(TablesTest, TrackMemoryNeverRunsPastItsEnd) {
  // The track-history writer may fail to re-seed the memory; the memory then keeps its newest
  // records instead of writing past slot 199.
  int i = AddStation("W1AW");
  for (int n = 0; n < 260; ++n) {
    tables.PIdx = i;
    ApplyPosit(Posit("W1AW", n % 2 ? "3900.00N" : "3901.00N", "10500.00W", std::to_string(n)));
    ASSERT_LE(tables.TrackCount, kMaxTrack);
  }
  EXPECT_EQ(RTrim(Mid(tables.TrackMem[tables.TrackCount], 52)), "259");
}

TEST_F(TablesTest, AlarmStationSetsTheAlarmOncePerMove) {
  int a = AddStation("W1AW");
  int b = AddStation("K1ABC");
  HookKey(a, "A");
  EXPECT_EQ(tables.AlarmIdx, a);
  struct Step {
    int idx;
    const char* lat;
    float alarmAfter;
  };
  const Step steps[] = {{b, "3901.00N", 0},   // another station moving: no alarm
                        {a, "3900.00N", 0},   // the alarm station staying put: no alarm
                        {a, "3901.00N", -1},  // moving: alarm
                        {a, "3901.00N", 0}};  // the same position again after the sound: none
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.idx << " " << s.lat);
    tables.Alarm = 0;  // the periodic service clears it when it has sounded
    tables.PIdx = s.idx;
    ApplyPosit(Posit(s.idx == a ? "W1AW" : "K1ABC", s.lat, "10500.00W"));
    EXPECT_EQ(tables.Alarm, s.alarmAfter);
  }
  // Moving the alarm mark to another station, or clearing it, stops the sound.
  tables.PIdx = a;
  ApplyPosit(Posit("W1AW", "3902.00N", "10500.00W"));
  ASSERT_NE(tables.Alarm, 0);
  HookKey(b, "A");
  EXPECT_EQ(tables.Alarm, 0);
  EXPECT_EQ(tables.AlarmIdx, b);
  tables.Alarm = -1;
  HookKey(b, "A");
  EXPECT_EQ(tables.Alarm, 0);
  EXPECT_EQ(tables.AlarmIdx, -1);
}

TEST_F(TablesTest, MasterOrSlaveModeKeepsOwnObjects) {
  struct Case {
    float mode;
    const char* kind;
    bool replaced;
  };
  const Case cases[] = {{0, "+", true},   {0, "_", true},  {-1, "+", false},
                        {1, "_", false},  {1, "+", false}, {-1, "*", true},
                        {1, "@", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.kind);
    ResetWorld();
    cfg.MasterSlave = c.mode;
    int i = AddStation("MYOBJ", "3900.00N", "10500.00W", c.kind);
    std::string before = tables.PList[i];
    tables.PIdx = i;
    std::string rec = Posit("MYOBJ", "3910.00N", "10500.00W", "", "*", "011300");
    ApplyPosit(rec);
    EXPECT_EQ(tables.PList[i], c.replaced ? Pad(rec, 80) : before);
  }
}

TEST_F(TablesTest, OrderListsByReceptionTimeText) {
  // Reception times compare as DDHHMM text: the 31st sorts after the 1st of the next month.
  const char* times[] = {"311200", "010900", "150000", "010859"};
  for (int i = 0; i < 4; ++i) {
    std::string call = Call(i + 1);
    AddP(StationKey(call));
    tables.PList[tables.PIdx] = Pad(Posit(call, "3900.00N", "10500.00W", "", "@", times[i]), 80);
    tables.Marked[tables.PIdx] = static_cast<float>(i + 1);
    tables.ObjNext[tables.PIdx] = static_cast<float>(100 + i);
    AddL(StationKey(call));
    SetMid(tables.LList[tables.LIdx], 11, times[i]);
    tables.RawHdr[tables.LIdx] = " " + call + ">APRS:";
    tables.Heard[tables.LIdx][1] = static_cast<int16_t>(10 + i);
  }
  tables.Hcols = 1;
  tables.TrackIdx = 1;  // K1AB, heard on the 31st
  tables.AlarmIdx = 4;  // K4AB, heard 010859
  tables.PendIdx = 1;   // K1AB's GPS report waits for its course line
  tables.HookIdx = 2;
  OrderLists();
  const char* order[] = {"K4AB", "K2AB", "K3AB", "K1AB"};
  const int from[] = {4, 2, 3, 1};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(Left(tables.PList[i + 1], 10), StationKey(order[i]));
    EXPECT_EQ(tables.Marked[i + 1], from[i]);
    EXPECT_EQ(tables.ObjNext[i + 1], 99 + from[i]);
    EXPECT_EQ(Left(tables.LList[i + 1], 10), StationKey(order[i]));
    EXPECT_EQ(tables.RawHdr[i + 1], " " + std::string(order[i]) + ">APRS:");
    EXPECT_EQ(tables.Heard[i + 1][1], 9 + from[i]);
  }
  EXPECT_EQ(tables.TrackIdx, 4);
  EXPECT_EQ(tables.AlarmIdx, 1);
  EXPECT_EQ(tables.PendIdx, 4);
  EXPECT_EQ(tables.HookIdx, 2);  // the hooked index does not follow the sort
  EXPECT_EQ(tables.PList[0], kOwnP);
  EXPECT_EQ(tables.LList[0], kOwnL);
}

TEST_F(TablesTest, HeardLogKeepsTwentyThreeHours) {
  AddL(StationKey("W1AW"));
  clock.SetDaySeconds(0);
  for (int h = 0; h < 23; ++h) {
    clock.SetDaySeconds(h * 3600 + 60);
    ASSERT_TRUE(HourChanged(h));
    HourTick();
    EXPECT_FALSE(HourChanged(h));
    tables.LIdx = 1;
    for (int k = 0; k <= h; ++k) CountHeard();  // h + 1 packets in hour h
  }
  EXPECT_EQ(tables.Hcols, 23);
  EXPECT_EQ(tables.Heard[1][1], 1);
  EXPECT_EQ(tables.Heard[0][23], 22);
  clock.SetDaySeconds(23 * 3600 + 60);
  HourTick();  // the 24th column shifts the log; hour 0 is lost
  EXPECT_EQ(tables.Hcols, 23);
  for (int c = 1; c <= 22; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(tables.Heard[0][c], c);
    EXPECT_EQ(tables.Heard[1][c], c + 1);
  }
  EXPECT_EQ(tables.Heard[0][23], 23);
  EXPECT_EQ(tables.Heard[1][23], 0);
  // Counts stop at 99; the own entry is never counted.
  for (int k = 0; k < 120; ++k) CountHeard();
  EXPECT_EQ(tables.Heard[1][23], 99);
  tables.LIdx = 0;
  CountHeard();
  EXPECT_EQ(tables.Heard[0][23], 23);
  // Each tick wrote a time line into the mail ring; consecutive time lines overwrite each other
  // after the second.
  EXPECT_EQ(mail.Idx, 2);
  EXPECT_EQ(Left(mail.Lines[2], 12), "TIME * TICK:");
  EXPECT_EQ(mail.Lines[2], "TIME * TICK:" + DateText() + " " + TimeText());
}

TEST_F(TablesTest, DeleteFixesTheSelectionIndexes) {
  struct Case {
    int del;                            // entry deleted (of 1..5)
    int track, alarm, pend;             // before
    int trackAfter, alarmAfter, pendAfter;
  };
  const Case cases[] = {{2, 3, 3, 3, 2, 2, 2},     {3, 3, 3, 3, -1, -1, -1},
                        {4, 3, 3, 3, 3, 3, 3},     {1, 2, 1, 2, 1, -1, 1},
                        {1, -1, -1, 1, -1, -1, -1}, {5, 0, 5, 0, 0, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "delete " << c.del << " track " << c.track);
    ResetWorld();
    for (int i = 1; i <= 5; ++i) AddStation(Call(i));
    tables.TrackIdx = c.track;
    tables.AlarmIdx = c.alarm;
    tables.PendIdx = c.pend;
    tables.HookIdx = 4;
    tables.Marked[c.del + 1 <= 5 ? c.del + 1 : 5] = -1;
    float ok = 0;
    DelP(c.del, ok);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(tables.PCount, 4);
    EXPECT_EQ(tables.TrackIdx, c.trackAfter);
    EXPECT_EQ(tables.AlarmIdx, c.alarmAfter);
    EXPECT_EQ(tables.PendIdx, c.pendAfter);
    EXPECT_EQ(tables.HookIdx, -1);
    EXPECT_EQ(FindP(StationKey(Call(c.del))), -1);
    if (c.del < 5) {
      EXPECT_EQ(tables.Marked[c.del], -1);  // the flag moved with its record
    }
    EXPECT_EQ(tables.PList[5], "");
  }
}

TEST_F(TablesTest, DeletingALiveOwnObjectIsRefused) {
  // Refused wherever the object stands, entry 1 included (only a full list's overflow drops it).
  for (int at : {1, 2}) {
    SCOPED_TRACE(at);
    ResetWorld();
    tables.PList[0] = kOwnP;
    if (at == 2) AddStation("W1AW");
    int obj = AddStation("MYOBJ", "3900.00N", "10500.00W", "+");
    ASSERT_EQ(obj, at);
    tables.HookIdx = obj;
    float ok = -1;
    HookKey(obj, "D");
    DelP(obj, ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(tables.PCount, at);
    EXPECT_EQ(FindP(StationKey("MYOBJ")), obj);
    EXPECT_EQ(tables.HookIdx, obj);
    EXPECT_EQ(RecordedTones().size(), 2u);  // a beep for each refusal
    EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 1)), kKillViceDelete);
    // Killed, it can be deleted.
    HookKey(obj, "K");
    EXPECT_EQ(Mid(tables.PList[obj], 18, 1), "_");
    DelP(obj, ok);
    EXPECT_EQ(ok, -1);
    EXPECT_EQ(FindP(StationKey("MYOBJ")), -1);
  }
  // Entry 0 and slots past the count are never deleted.
  float ok = -1;
  for (int bad : {0, 2, -1}) {
    DelP(bad, ok);
    EXPECT_EQ(ok, 0);
  }
  EXPECT_EQ(tables.PCount, 1);
  EXPECT_EQ(tables.PList[0], kOwnP);
}

TEST_F(TablesTest, HookedCommandKeys) {
  cfg.Uplinks = kTrue;
  clock.SetDaySeconds(5000);
  struct Case {
    const char* kind;  // column 18 before
    std::string key;
    const char* kindAfter;
    float marked, objPeriod;
    int track, alarm, count;
  };
  const Case cases[] = {
      {"+", "K", "_", 0, 8, -1, -1, 2},  {"@", "K", "@", 0, 8, -1, -1, 2},
      {"+", "U", "*", 0, 8, -1, -1, 2},  {"*", "U", "+", 0, 5, -1, -1, 2},
      {"@", "#", "@", -1, 8, -1, -1, 2}, {"@", "T", "@", 0, 8, 2, -1, 2},
      {"@", "A", "@", 0, 8, -1, 2, 2},   {"@", "D", "@", 0, 8, -1, -1, 1},
      {"@", "Z", "@", 0, 8, -1, -1, 2},  {"@", "", "@", 0, 8, -1, -1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " key '" << c.key << "'");
    ResetWorld();
    UseClock(&clock);
    cfg.Uplinks = kTrue;
    AddStation("W1AW");
    int i = AddStation("OBJ", "3900.00N", "10500.00W", c.kind);
    HookKey(i, c.key);
    EXPECT_EQ(tables.PCount, c.count);
    if (c.count == 1) {
      EXPECT_EQ(FindP(StationKey("OBJ")), -1);
      continue;
    }
    EXPECT_EQ(Mid(tables.PList[i], 18, 1), c.kindAfter);
    EXPECT_EQ(tables.Marked[i], c.marked);
    EXPECT_EQ(tables.ObjPeriod[i], c.objPeriod);
    if (c.objPeriod == 5 || std::string(c.kindAfter) == "_") {
      EXPECT_EQ(tables.ObjNext[i], 5000);
    }
    EXPECT_EQ(tables.TrackIdx, c.track);
    EXPECT_EQ(tables.AlarmIdx, c.alarm);
  }
  // The toggles go back; D and U on the own entry and indexes outside the list do nothing.
  ResetWorld();
  tables.PList[0] = kOwnP;
  int i = AddStation("W1AW");
  for (const char* k : {"T", "#"}) HookKey(i, k), HookKey(i, k);
  EXPECT_EQ(tables.TrackIdx, -1);
  EXPECT_EQ(tables.Marked[i], 0);
  HookKey(0, "D");
  HookKey(0, "U");  // the own posit record never becomes an object
  EXPECT_EQ(tables.PList[0], kOwnP);
  HookKey(5, "T");
  EXPECT_EQ(tables.PCount, 1);
  EXPECT_EQ(tables.TrackIdx, -1);
  HookKey(i, "C");
  EXPECT_EQ(tables.HookIdx, i);
  EXPECT_EQ(disp.ScreenMode, "MAP");
}

TEST_F(TablesTest, GoingToAStation) {
  // H goes to the station and centres the map there; a station without a position yet keeps the
  // map where it is and waits with the cursor at the map centre.
  InitGeometry();
  int placed = AddStation("W1AW", "4000.00N", "10600.00W");
  int unplaced = AddStation("K1ABC", "0000.00N", "00000.00W");
  // A latitude of 0000.00 is no position, whatever the longitude.
  int noLat = AddStation("K2ABC", "0000.00N", "10600.00W");
  struct Case {
    int idx;
    bool recentre;
    float curLat, curLon, centreLat, centreLon;
  };
  const Case cases[] = {{placed, true, 40, 106, 40, 106},
                        {placed, false, 40, 106, 39, 105},
                        {unplaced, true, 39, 105, 39, 105},
                        {unplaced, false, 39, 105, 39, 105},
                        {noLat, true, 39, 105, 39, 105}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.idx << " recentre " << c.recentre);
    cfg.MapLat = 39, cfg.MapLon = 105;
    GoToStation(c.idx, c.recentre);
    EXPECT_FLOAT_EQ(view.CurLat, c.curLat);
    EXPECT_FLOAT_EQ(view.CurLon, c.curLon);
    EXPECT_FLOAT_EQ(cfg.MapLat, c.centreLat);
    EXPECT_FLOAT_EQ(cfg.MapLon, c.centreLon);
  }
  // Create posit from the L-List: the new template record is hooked on the redrawn map, with the
  // cursor at the centre where the user places it.
  AddL(StationKey("N2XYZ"));
  cfg.MapLat = 39, cfg.MapLon = 105;
  LHookKey(tables.LIdx, "C");
  EXPECT_EQ(tables.HookIdx, tables.PCount);
  EXPECT_EQ(disp.ScreenMode, "MAP");
  EXPECT_FLOAT_EQ(view.CurLat, 39);
  EXPECT_FLOAT_EQ(view.CurLon, 105);
}

TEST_F(TablesTest, HookedCommandsAskOneKey) {
  KeyQueue keys;
  UseKeySource(&keys);
  AddStation("W1AW");
  int i = AddStation("K1ABC");
  AddL(StationKey("W1AW"));
  AddL(StationKey("K1ABC"));
  keys.Push("t");  // answers are upper-cased
  HookCmds(i);
  EXPECT_EQ(tables.TrackIdx, i);
  EXPECT_EQ(TextRow(screen.active, disp.N), Space(80));  // the bottom row is cleared afterwards
  HookCmds(i);  // no key within 20 s: nothing changes
  EXPECT_EQ(tables.TrackIdx, i);
  keys.Push("D");
  HookCmds(i);
  EXPECT_EQ(tables.PCount, 1);
  EXPECT_EQ(tables.TrackIdx, -1);
  keys.Push("D");
  LHookCmds(1);
  EXPECT_EQ(tables.LCount, 1);
  EXPECT_EQ(Left(tables.LList[1], 10), StationKey("K1ABC"));
  keys.Push("T");
  HookCmds(7);  // outside the list: no prompt, the key stays unread
  EXPECT_EQ(keys.keys.size(), 1u);
  UseKeySource(nullptr);
}

TEST_F(TablesTest, LListHookedCommandKeys) {
  AddStation("W1AW");
  AddL(StationKey("W1AW"));
  AddL(StationKey("K1ABC"));
  AddL(StationKey("N2XYZ"));
  tables.Hcols = 1;
  tables.Heard[3][1] = 7;
  LHookKey(2, "C");  // K1ABC has no position yet: a template record is added and hooked
  EXPECT_EQ(tables.PCount, 2);
  EXPECT_EQ(tables.HookIdx, 2);
  EXPECT_EQ(Mid(tables.PList[2], 1, 10), StationKey("K1ABC"));
  EXPECT_EQ(Mid(tables.PList[2], 26, 8), "0000.00N");
  LHookKey(1, "C");  // W1AW already has one: nothing
  EXPECT_EQ(tables.PCount, 2);
  LHookKey(2, "D");
  EXPECT_EQ(tables.LCount, 2);
  EXPECT_EQ(Left(tables.LList[2], 10), StationKey("N2XYZ"));
  EXPECT_EQ(tables.Heard[2][1], 7);
  EXPECT_EQ(tables.LList[3], "");
  LHookKey(0, "D");
  EXPECT_EQ(tables.LCount, 2);
  EXPECT_EQ(tables.LList[0], kOwnL);
}

TEST_F(TablesTest, HookedStationDisplay) {
  int wx = AddStation("WXSTN");
  SetMid(tables.PList[wx], 44, "_");
  int car = AddStation("W1AW-9");
  struct Case {
    int idx, hooked;
    const char* mode;
    const char* label;
    int colour;
    bool cmdsRow;
  };
  const Case cases[] = {{car, car, "MAP", " Hooked W1AW-9  ", 14, true},
                        {car, -1, "MAP", " Cursr@ W1AW-9  ", 10, false},
                        {wx, -1, "MAP", " Cursr@ WXSTN    ", 9, false},
                        {car, car, "POSITS", " Hooked W1AW-9  ", 14, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    ClearPage();
    tables.HookIdx = c.hooked;
    disp.ScreenMode = c.mode;
    HookShow(c.idx);
    const int n = disp.N;
    EXPECT_EQ(TextRow(screen.active, n - 3), Pad(std::string(c.label) + Space(24), 80));
    EXPECT_EQ(screen.pages[screen.active].grid[(n - 4) * 80].fg, c.colour);
    EXPECT_EQ(TextRow(screen.active, n - 2), Pad(" Pos:" + Mid(tables.PList[c.idx], 18, 63), 80));
    EXPECT_EQ(Left(TextRow(screen.active, n), 14), c.cmdsRow ? " HOOKED CMDS: " : Space(14));
  }
  // A latitude of 0000.00 is no position: the cursor waits at the map centre.
  InitGeometry();
  cfg.MapLat = 39, cfg.MapLon = 105;
  HookShow(AddStation("K2ABC", "0000.00N", "10600.00W"));
  EXPECT_FLOAT_EQ(view.CurLat, 39);
  EXPECT_FLOAT_EQ(view.CurLon, 105);
}

TEST_F(TablesTest, PlusAndMinusStepThroughTheStations) {
  AddStation("W1AW");
  AddStation("K1ABC");
  struct Step {
    int dir, idx;
  };
  const Step steps[] = {{1, 1}, {1, 2}, {1, 0}, {-1, 2}, {-1, 1}, {-1, 0}, {-1, 2}};
  for (const auto& s : steps) {
    StepNote(s.dir);
    EXPECT_EQ(tables.NoteIdx, s.idx);
    EXPECT_EQ(Mid(TextRow(screen.active, disp.N - 3), 9, 9), Left(tables.PList[s.idx], 9));
  }
  float ok = 0;
  DelP(2, ok);
  StepNote(1);  // a pointer past the shortened list wraps
  EXPECT_EQ(tables.NoteIdx, 0);
}

TEST_F(TablesTest, AddLTextAndZeroMem) {
  tables.Tag = "DX";
  AddL(StationKey("DL1ABC"));
  EXPECT_EQ(RTrim(tables.LList[1]), "DL1ABC    011200 DXcluster user");
  EXPECT_EQ(tables.Tag, "DX");
  tables.Tag = "Hrd:";
  AddL(StationKey("W1AW"));
  EXPECT_EQ(RTrim(tables.LList[2]), "W1AW      011200 NEW");
  EXPECT_EQ(tables.RawHdr[2], " ");
  EXPECT_EQ(tables.Tag, "Add:");
  AddStation("W1AW");
  AddAll(tables.LList[2]);
  tables.TrackIdx = 1;
  tables.AlarmIdx = 1;
  tables.Marked[1] = -1;
  tables.Hcols = 3;
  ZeroMem();
  EXPECT_EQ(tables.PCount, 0);
  EXPECT_EQ(tables.LCount, 0);
  EXPECT_EQ(tables.AllCount, 0);
  EXPECT_EQ(tables.Hcols, 0);
  EXPECT_EQ(tables.TrackIdx, -1);
  EXPECT_EQ(tables.AlarmIdx, -1);
  EXPECT_EQ(tables.Marked[1], 0);
  EXPECT_EQ(tables.PList[1], "");
  EXPECT_EQ(tables.PList[0], kOwnP);
  EXPECT_EQ(tables.LList[0], kOwnL);
}

TEST_F(TablesTest, InvariantsHoldAfterRandomOperations) {
  std::mt19937 rng(20271);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::string lats[] = {"3900.00N", "3900.03N", "3900.05N", "3859.99N", "0000.00N",
                              "39%0.00N"};
  for (int op = 0; op < 20000; ++op) {
    std::string key = StationKey(Call(pick(120)));
    std::string trackedKey =
        tables.TrackIdx >= 0 ? Left(tables.PList[tables.TrackIdx], 10) : std::string();
    bool mayLoseTracked = false;
    switch (pick(10)) {
      case 0:
      case 1:  // a decoded position: find or add, then apply
        if (FindP(key) < 0) {
          mayLoseTracked = tables.PCount == kMaxEntries;
          AddP(key);
        }
        tables.NewRec = key + "011200 @011200z" + lats[pick(6)] + "/10500.00W>000/000" +
                        (pick(2) ? "moving" : "");
        ApplyPosit();
        break;
      case 2:  // a packet heard
        if (FindL(key) < 0) AddL(key);
        CountHeard();
        break;
      case 3: {
        float ok = 0;
        int del = pick(tables.PCount + 2);
        mayLoseTracked = del == tables.TrackIdx;
        DelP(del, ok);
        break;
      }
      case 4:
        tables.LIdx = pick(tables.LCount + 1);
        DelL();
        break;
      case 5:
        OrderLists();
        break;
      case 6:
        AddAll(key + "011200 >beacon");
        break;
      case 7:
        clock.Advance(3600);
        HourTick();
        break;
      case 8: {
        if (tables.PCount == 0) break;
        const std::string keys[] = {"T", "A", "#", "U", "K", "C"};
        const std::string& k = keys[pick(6)];
        mayLoseTracked = k == "T";
        HookKey(1 + pick(tables.PCount), k);
        break;
      }
      case 9:
        tables.PendIdx = pick(tables.PCount + 1);
        if (pick(50) == 0) ZeroMem(), mayLoseTracked = true;
        break;
    }
    const auto& t = tables;
    SCOPED_TRACE(op);
    ASSERT_GE(t.PCount, 0);
    ASSERT_LE(t.PCount, kMaxEntries);
    ASSERT_GE(t.LCount, 0);
    ASSERT_LE(t.LCount, kMaxEntries);
    ASSERT_GE(t.AllCount, 0);
    ASSERT_LE(t.AllCount, kMaxEntries);
    ASSERT_GE(t.TrackCount, 0);
    ASSERT_LE(t.TrackCount, kMaxTrack);
    ASSERT_GE(t.Hcols, 0);
    ASSERT_LE(t.Hcols, kMaxHcols);
    for (int idx : {t.TrackIdx, t.AlarmIdx, t.HookIdx, t.PendIdx}) {
      ASSERT_GE(idx, -1);
      ASSERT_LE(idx, t.PCount);
    }
    ASSERT_EQ(t.PList[0], kOwnP);
    ASSERT_EQ(t.LList[0], kOwnL);
    std::set<std::string> pkeys, lkeys;
    for (int i = 1; i <= t.PCount; ++i) {
      ASSERT_EQ(t.PList[i].size(), 80u);
      ASSERT_TRUE(pkeys.insert(Left(t.PList[i], 10)).second) << "duplicate " << t.PList[i];
    }
    for (int i = 1; i <= t.LCount; ++i) {
      ASSERT_EQ(t.LList[i].size(), 120u);
      ASSERT_TRUE(lkeys.insert(Left(t.LList[i], 10)).second);
      for (int c = 1; c <= t.Hcols; ++c) ASSERT_LE(t.Heard[i][c], 99);
    }
    // The tracked station stays the same station through sorts and other deletes.
    if (!trackedKey.empty() && !mayLoseTracked) {
      ASSERT_GE(t.TrackIdx, 0);
      ASSERT_EQ(Left(t.PList[t.TrackIdx], 10), trackedKey);
    }
  }
}

}  // namespace
