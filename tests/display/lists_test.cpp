#include "display/lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "core/dispatch.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/dx.h"
#include "reception/framing.h"
#include "reception/other_data.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class ListsTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keys;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&keys);
    DetectDisplay();
    InitGeometry();
    timetags.HeardTag = "011200 ";
    tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own station", 80);
    tables.LList[0] = Pad("N0CALL    011200 >VELT on line.", 120);
    cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
  }
  void TearDown() override {
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
  static std::string Row(int row) { return TextRow(0, row); }
  // One monitor line through the packet path, the decoded report applied as the TNC poll does.
  static void Heard(std::string line) {
    std::string rec, second;
    DoRcvPkt(line, rec, second);
    const int station = tables.PIdx;
    if (station >= 0 && On(tables.ReportReady)) ApplyPosit(rec);
  }
  // A station with a position in the P-List and its latest packet in the L-List.
  int Station(const std::string& call, const std::string& lat = "3945.00N",
              const std::string& lon = "10459.00W", const std::string& text = "") {
    AddP(StationKey(call));
    const int p = tables.PIdx;
    tables.PList[p] =
        Pad(StationKey(call) + "011200 @011200z" + lat + "/" + lon + ">000/000" + text, 80);
    AddL(StationKey(call));
    tables.LList[tables.LIdx] = Pad(StationKey(call) + "011201 >" + text, 120);
    tables.RawHdr[tables.LIdx] = Pad("*" + call + ">APRS,WIDE2-1:", 80);
    return p;
  }
  // Fills both lists with n stations K1AA, K1AB ...
  void Stations(int n) {
    for (int i = 0; i < n; ++i) {
      std::string call = "K1A";
      call += static_cast<char>('A' + i % 26);
      if (i >= 26) call += static_cast<char>('0' + i / 26);
      Station(call);
    }
  }
};

TEST_F(ListsTest, EachListShowsItsRowsFromTheTables) {
  const int a = Station("W1AW", "4140.00N", "07243.00W", "Hartford");
  Station("K1ABC-9", "3946.00N", "10458.00W", "moving");
  tables.Marked[a] = -1;
  tables.TrackIdx = a;  // marked and tracked: T wins
  tables.Hcols = 2;
  tables.Heard[0][1] = 13, tables.Heard[0][2] = 14;
  tables.Heard[1][1] = 3, tables.Heard[1][2] = 0;
  tables.Heard[2][2] = 42;
  AddAll(tables.LList[1]);
  struct Case {
    char key;
    const char* mode;
    int row;
    std::string want;
  };
  const Case cases[] = {
      {'P', "POSITS", 2, Pad("  " + std::string(" POSITIONS  (80 yard Pos filter is on)  "), 53)},
      {'P', "POSITS", 4, Pad("UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ", 80)},
      {'P', "POSITS", 6, Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own station", 80)},
      {'P', "POSITS", 7, Pad("W1AW     T011200 @011200z4140.00N/07243.00W>000/000Hartford", 80)},
      {'P', "POSITS", 9, Space(80)},  // the blank row after the last entry
      {'L', "LSL", 6, Pad("N0CALL    011200 >VELT on line.", 80)},
      {'L', "LSL", 8, Pad("K1ABC-9   011201 >moving", 80)},
      {'L', "LSL", 9, Space(80)},
      {'H', "LSH", 4, Pad("Time(Hrs) 14 13 ", 80)},
      {'H', "LSH", 6, Space(80)},  // the own entry keeps its row empty
      {'H', "LSH", 7, Pad("W1AW       .  3 ", 80)},
      {'H', "LSH", 8, Pad("K1ABC-9   42  . ", 80)},
      {'D', "LSD", 7, Pad("*W1AW     >APRS,WIDE2-1:", 80)},
      {'D', "LSD", 6, Space(80)},  // the own station has no header
      {'A', "ALL", 6, Space(80)},  // entry 0 of the AllList is never filled
      {'A', "ALL", 7, Pad("W1AW      011201 >Hartford", 80)},
      {'A', "ALL", 8, Space(80)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " row " + std::to_string(c.row));
    ListScreen(c.key);
    EXPECT_EQ(disp.ScreenMode, c.mode);
    EXPECT_EQ(c.row == 2 ? Left(Row(2), 53) : Row(c.row), c.want);
  }
  // The positions list names the 30-foot filter and keeps its legend and gauge at the bottom.
  cfg.Pfl80 = kFalse;
  ListScreen('P');
  EXPECT_EQ(Mid(Row(2), 3, 49), " P-Filter=30 ft and all WX/DF data will be saved ");
  EXPECT_EQ(Mid(Row(24), 1, 30), " * objs(violet), +   Your UPLI");
  EXPECT_EQ(Mid(Row(25), 54, 25), "Track Memory is 0 % full.");
  EXPECT_EQ(Point(5, 5), 1);  // the title band in blue with the fine filter
}

TEST_F(ListsTest, DxModeFormsAndThePausedLog) {
  Station("W1AW");
  cfg.DxMode = kTrue;
  dx.MailCount = 2;
  tables.RawHdr[1] = Pad("1234    1200      ALL       W1AW  25-Dec 0510Z Field day", 80);
  tables.RawHdr[2] = Pad("1235     300      DX        K1ABC 25-Dec 0512Z QSL info", 80);
  cfg.DxSpots = 2;
  struct Case {
    char key;
    const char* mode;
    int row, col;
    const char* want;
  };
  const Case cases[] = {
      {'L', "LSL", 2, 5, " LATEST  packet  from  each  station  "},
      {'A', "ALL", 2, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  "},
      {'A', "ALL", 2, 60, " VHF spots only! "},
      {'A', "ALL", 4, 1, "DX de SPOTTER    FREQ     DX STATION   COMMENTS"},
      {'D', "DXmsgs", 2, 5, " DX Active MAIL MESSAGES accumulated  "},
      {'D', "DXmsgs", 8, 1, "1235     300      DX        K1ABC 25-Dec 0512Z QSL info"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + c.want);
    ListScreen(c.key);
    EXPECT_EQ(disp.ScreenMode, c.mode);
    EXPECT_EQ(Mid(Row(c.row), c.col, static_cast<int>(std::strlen(c.want))), c.want);
  }
  EXPECT_EQ(Row(9), Space(80));
  // Out of DX mode, with both beacon filters off nothing goes into the log, and the list says so.
  cfg.DxMode = kFalse;
  cfg.OtherFilter = kFalse;
  ListScreen('A');
  EXPECT_EQ(Mid(Row(3), 30, 51), "[*** While OTHERpkts is on, LOG is not updated ***]");
  cfg.GdSq = kTrue;
  ListScreen('A');
  EXPECT_EQ(Row(3), Space(80));
}

TEST_F(ListsTest, PagesOfSixteenWithTheirIndicator) {
  struct Case {
    int count, start;
    int firstShown;  // entry on row 6
    const char* pg;  // row 5 from column 71
  };
  const Case cases[] = {
      {16, 0, 0, "----------"},  // 17 rows: the whole list, no indicator
      {17, 0, 0, "Pg 1 of 2 "},  // entry 17 is on the next page
      {17, 16, 16, "Pg 2 of 2 "}, {40, 32, 32, "Pg 3 of 3 "},
      {40, 48, 0, "Pg 1 of 3 "},  // past the count: back to the first page
      {40, -16, 0, "Pg 1 of 3 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " from " + std::to_string(c.start));
    SetUp();
    Stations(c.count);
    lists.LStart = c.start;
    ListScreen('L');
    EXPECT_EQ(Mid(Row(5), 71, 10), c.pg);
    EXPECT_EQ(Row(6), Left(tables.LList[c.firstShown], 80));
    const int last = std::min(lists.LStart + 16, c.count);
    EXPECT_EQ(Row(6 + last - lists.LStart), Left(tables.LList[last], 80));
    EXPECT_EQ(Row(7 + last - lists.LStart), Space(80));
  }
}

TEST_F(ListsTest, TheIndicatorOfALargeTableEndsAtColumnEighty) {
  SetTableSize(5000);
  SetUp();
  for (int i = 0; i < 2000; ++i) AddL(StationKey("K" + std::to_string(i)));
  const struct {
    int start;
    const char* pg;
  } cases[] = {{0, "Pg1of126--"}, {16, "Pg2of126--"}, {160, "Pg11of126-"}, {1600, "Pg101of126"}};
  for (const auto& c : cases) {
    lists.LStart = c.start;
    ListScreen('L');
    EXPECT_EQ(Mid(Row(5), 71, 10), c.pg) << c.start;  // the rule shows on past a short one
    EXPECT_EQ(Row(5).size(), 80u);
  }
  SetTableSize(kClassicStations);
}

TEST_F(ListsTest, PageKeysPageTheListNotTheMap) {
  Stations(40);
  const std::string pgUp = ExtKey(scan::PgUp), pgDn = ExtKey(scan::PgDn);
  ListScreen('P');
  struct Step {
    std::string key;
    int start;
  };
  const Step steps[] = {{pgDn, 16}, {pgDn, 32}, {pgDn, 0},
                        {pgUp, 0},  {pgDn, 16}, {ExtKey(scan::Home), 16},
                        {pgUp, 0}};
  for (const auto& s : steps) {
    DispatchKey(s.key);
    EXPECT_EQ(lists.PStart, s.start);
    EXPECT_EQ(disp.ScreenMode, "POSITS");
    EXPECT_FLOAT_EQ(cfg.MapRange, 64);  // the map's range is left alone
  }
  // The L-List screens share one page start; each redraws itself.
  DispatchKey("H");
  DispatchKey(pgDn);
  EXPECT_EQ(disp.ScreenMode, "LSH");
  EXPECT_EQ(lists.LStart, 16);
  DispatchKey("L");
  EXPECT_EQ(Left(Row(6), 9), Left(tables.LList[16], 9));
}

TEST_F(ListsTest, HookingCircleMovesByRowsAndPicksTheEntry) {
  Stations(20);
  const int h = disp.h;
  struct Case {
    char key;
    int x;
  };
  for (const Case c : {Case{'P', 131}, Case{'L', 131}, Case{'H', 76}, Case{'D', 76}}) {
    SCOPED_TRACE(std::string(1, c.key));
    ListScreen(c.key);
    // On the rule under the headings until the first Down.
    EXPECT_EQ(Point(c.x + 4, int(4.5 * h)), 14);
    EXPECT_EQ(RowEntry(), -2);
    HookCursor(1);
    EXPECT_EQ(RowEntry(), 0);
    EXPECT_NE(Point(c.x + 4, int(4.5 * h)), 14);  // gone from where it was
    EXPECT_EQ(Point(c.x + 4, int(5.5 * h)), 14);
    HookCursor(1), HookCursor(1), HookCursor(-1);
    EXPECT_EQ(RowEntry(), 1);
  }
  // Below row 22 the list pages down and the circle waits on the rule again; above row 5 it pages
  // back up.
  ListScreen('P');
  for (int i = 0; i < 17; ++i) HookCursor(1);
  EXPECT_EQ(RowEntry(), 16);
  HookCursor(1);
  EXPECT_EQ(lists.PStart, 16);
  EXPECT_EQ(RowEntry(), -2);
  HookCursor(1);
  EXPECT_EQ(RowEntry(), 16);
  HookCursor(-1), HookCursor(-1);
  EXPECT_EQ(lists.PStart, 0);
}

TEST_F(ListsTest, TheCircleLeavesNoTraceWhereItWas) {
  Stations(20);
  tables.Hcols = 3;
  for (int i = 1; i <= tables.LCount; ++i)
    for (int c = 1; c <= 3; ++c) tables.Heard[i][c] = int16_t((i * 7 + c) % 100);
  for (char key : {'P', 'L', 'H', 'D', 'A'}) {
    SCOPED_TRACE(std::string(1, key));
    ListScreen(key);
    const auto fresh = screen.pages[0].px;
    for (int i = 0; i < 16; ++i) HookCursor(1);
    for (int i = 0; i < 16; ++i) HookCursor(-1);
    EXPECT_TRUE(screen.pages[0].px == fresh);
  }
}

TEST_F(ListsTest, EnterOnAListRowOpensThatStationsCommands) {
  Stations(3);
  ListScreen('P');
  DispatchKey(ExtKey(scan::Down));
  DispatchKey(ExtKey(scan::Down));
  DispatchKey(ExtKey(scan::Down));  // entry 2, K1AB
  keys.Push("T");
  DispatchKey("\r");
  EXPECT_EQ(tables.TrackIdx, 2);
  EXPECT_EQ(Mid(Row(8), 1, 10), "K1AB     T");
  EXPECT_EQ(RowEntry(), 2);  // the list came back with the circle where it was
  // On an L-List screen: the L-List commands for the row's entry.
  ListScreen('L');
  DispatchKey(ExtKey(scan::Down));
  DispatchKey(ExtKey(scan::Down));
  keys.Push("D");
  DispatchKey("\r");
  EXPECT_EQ(tables.LCount, 2);
  EXPECT_EQ(Left(tables.LList[1], 4), "K1AB");
  // On the rule nothing is hooked and no prompt opens.
  ListScreen('P');
  keys.Push("T");
  DispatchKey("\r");
  EXPECT_EQ(keys.keys.size(), 1u);
}

TEST_F(ListsTest, TheHookedDisplayOnAListDrawsNoMapGraphics) {
  // The circle and the cursor marker belong to the map page: over a list they would stay behind
  // as stray pixels, and the marker's erase would later leave a ghost on the map.
  Stations(3);
  ListScreen('P');
  const auto before = screen.pages[0].px;
  HookShow(2);
  const size_t rows = size_t(disp.h) * (disp.N - 5) * kScreenW;  // above the display's text rows
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + rows, screen.pages[0].px.begin()));
  EXPECT_EQ(Left(Row(disp.N - 3), 16), " Cursr@ K1AB    ");
}

TEST_F(ListsTest, CursorKeysOnAListLeaveItAlone) {
  // Esc and the digit keys move the map cursor even while a list is shown; its marker and readout
  // wait for the map instead of being drawn over the list's title and headings.
  Stations(3);
  PickMap();
  ListScreen('P');
  const auto before = screen.pages[0].px;
  DispatchKey("8");
  DispatchKey("\x1b");
  DispatchKey("4");
  EXPECT_TRUE(screen.pages[0].px == before);
  EXPECT_EQ(Left(Row(4), 6), "UNIT  ");
  DispatchKey(" ");  // the map again: the readout shows where the cursor went
  clock.Advance(1);
  Dispatch();
  EXPECT_EQ(view.ReadoutStale, 0);
  EXPECT_EQ(Left(TextRow(screen.active, 1), 5), " Rng ");
}

TEST_F(ListsTest, TheHookedStationsPathAndHoursHeard) {
  Station("W1AW");
  tables.Hcols = 2;
  tables.Heard[0][1] = 13, tables.Heard[0][2] = 14;  // the hours of the columns
  tables.Heard[1][1] = 5, tables.Heard[1][2] = 2;
  const int n = disp.N;
  LHookInfo(1);
  EXPECT_EQ(Row(n - 4), Pad(" Via:" + Pad("APRS,WIDE2-1:", 45) + " Heard/hr: 2 5", 80));
  EXPECT_EQ(Row(n - 1), Pad(" Bcn:>", 80));
  LHookInfo(0);  // the own station: no header, no counts (row 0 of the log holds hours)
  EXPECT_EQ(Row(n - 4), Pad(" Via:", 80));
  EXPECT_EQ(Row(n - 1), Pad(" Bcn:>VELT on line.", 80));
}

TEST_F(ListsTest, RowsFollowThePacketsHeard) {
  Station("W1AW", "4140.00N", "07243.00W", "first");
  tables.Hcols = 1;
  ListScreen('L');
  HookCursor(1), HookCursor(1);  // the circle on W1AW's row stays on it
  Heard("W1AW>APRS,WIDE2-1:>second beacon text");
  EXPECT_EQ(Row(7), Pad("W1AW      011200 >second beacon text", 80));
  EXPECT_EQ(Point(131 + 4, int(6.5 * disp.h)), 14);
  // A position report rewrites the station's positions row.
  ListScreen('P');
  Heard("W1AW>APRS:!4141.00N/07244.00W>moved");
  EXPECT_EQ(Mid(Row(7), 26, 18), "4141.00N/07244.00W");
  EXPECT_EQ(disp.ScreenMode, "POSITS");
  // A new beacon shows on the all-beacons list as it comes in.
  ListScreen('A');
  Heard("K1ABC>APRS:>a new beacon");
  EXPECT_EQ(RTrim(Row(6 + tables.AllCount)), "K1ABC     011200 >a new beacon");
  // The latest list of whole records is left alone: its rows are not one record each.
  keys.Push(">");
  Dispatch();
  ASSERT_EQ(disp.ScreenMode, "LSL");
  const std::string longRows = Row(7) + Row(8);
  Heard("W1AW>APRS:>" + std::string(90, 'x'));
  EXPECT_EQ(Row(7) + Row(8), longRows);
}

TEST_F(ListsTest, WholeRecordsRunOnAndTheCircleFindsTheirEntries) {
  Station("W1AW", "4140.00N", "07243.00W", std::string(95, 'w'));
  Station("K1ABC");
  keys.Push(">");
  Dispatch();
  EXPECT_EQ(Row(7), Left(tables.LList[1], 80));
  EXPECT_EQ(RTrim(Row(8)), std::string(33, 'w'));  // record columns 81-113
  EXPECT_EQ(Left(Row(9), 9), "K1ABC    ");
  EXPECT_EQ(Row(10), Space(80));
  for (int i = 0; i < 4; ++i) HookCursor(1);
  EXPECT_EQ(RowEntry(), 2);
  HookCursor(-1);
  EXPECT_EQ(RowEntry(), 1);
  // Any other key shows the short form again.
  DispatchKey(ExtKey(scan::Home));
  EXPECT_EQ(Left(Row(8), 9), "K1ABC    ");
}

TEST_F(ListsTest, SymbolFilteredPositions) {
  Station("W1AW");
  const int wx = Station("WX1AA");
  SetMid(tables.PList[wx], 44, "_");
  Station("K1ABC");
  syms.ShowAll = 0;
  syms.Filter = "DoW";
  ListScreen('P');
  EXPECT_EQ(disp.ScreenMode, "POSITS-J");
  EXPECT_EQ(Left(Row(6), 9), "WX1AA    ");
  EXPECT_EQ(Row(7), Space(80));
  EXPECT_EQ(RTrim(Row(24)), " Just the selected station or object types are shown...");
  HookCursor(1);
  EXPECT_EQ(RowEntry(), wx);
  syms.Filter = "DoL";
  ListScreen('P');
  EXPECT_EQ(Left(Row(6), 27), "Feature not yet implemented");
}

TEST_F(ListsTest, StationBeaconsListsOneStation) {
  Station("W1AW", "4140.00N", "07243.00W", "one");
  Station("K1ABC");
  AddAll(tables.LList[1]);
  AddAll(tables.LList[2]);
  AddAll(Pad("W1AW      011300 >two", 120));
  StationBeacons(1);
  EXPECT_EQ(Mid(Row(2), 18, 31), "ONLY FROM THE STATION W1AW     ");
  EXPECT_EQ(Row(6), Pad("W1AW      011201 >one", 80));
  EXPECT_EQ(Row(7), Pad("W1AW      011300 >two", 80));
  EXPECT_EQ(Row(8), Space(80));
  // Beacons heard while it is shown: only the station's own join it.
  Heard("K1ABC>APRS:>another station");
  EXPECT_EQ(Row(8), Space(80));
  Heard("W1AW>APRS:>three");
  EXPECT_EQ(Row(8), Pad("W1AW      011200 >three", 80));
  EXPECT_EQ(Row(9), Space(80));
}

TEST_F(ListsTest, FindByCallsign) {
  Station("W3ABC");
  Station("K1ABC");
  Station("W3XYZ-7");
  AddL(StationKey("W3QQ"));  // heard, no position
  struct Case {
    const char* screen;
    const char* typed;
    int hooked;           // P-List index hooked on the map, -1 none
    const char* mode;     // screen afterwards
    const char* message;  // start of the prompt row, "" not checked
  };
  const Case cases[] = {
      {"MAP", "w3x", 3, "MAP", ""},  // the last station starting W3X
      {"MAP", "W3", 3, "MAP", ""},   // W3QQ has no position: the P-List match hooks
      {"MAP", "N9ZZ", -1, "MAP", " STATION N9ZZ NOT FOUND!"},
      {"POSITS", "w3", -1, "POSITS", ""},
      {"LSH", "K1", -1, "LSH", ""},   // an L-List match opens the screen shown
      {"ALL", "w3q", -1, "LSL", ""},  // L-List only: the latest list
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    tables.HookIdx = -1;
    if (std::string(c.screen) == "MAP")
      PickMap();
    else
      ListScreen(std::string(c.screen) == "POSITS" ? 'P'
                 : std::string(c.screen) == "LSH"  ? 'H'
                                                   : 'A');
    ClearRecordedTones();
    keys.Type(c.typed);
    keys.Push("\r");
    keys.Push("\r");  // answers the hooked-station commands on a list: nothing
    FindCall();
    keys.keys.clear();
    EXPECT_EQ(tables.HookIdx, c.hooked);
    EXPECT_EQ(disp.ScreenMode, c.mode);
    if (*c.message) {
      EXPECT_EQ(Left(TextRow(screen.active, disp.N - 2), 24), c.message);
      EXPECT_FALSE(RecordedTones().empty());
    }
  }
  // On a list the found entry's page opens with the circle on its row.
  Stations(20);
  ListScreen('P');
  keys.Type("K1AT");
  keys.Push("\r");
  keys.Push("T");
  FindCall();
  const int p = FindP(StationKey("K1AT"));
  EXPECT_EQ(lists.PStart, 16);
  EXPECT_EQ(RowEntry(), p);
  EXPECT_EQ(tables.TrackIdx, p);
}

TEST_F(ListsTest, FindAGridSquareCentresTheMap) {
  struct Case {
    const char* typed;
    float range, lat, lon, rangeAfter;
  };
  const Case cases[] = {
      {"[FM18", 16, 38.5f, 77.0f, 64},
      {"[fm18lw", 16, 38.9375f, 77.0417f, 64},
      {"[EM12", 256, 32.5f, 97.0f, 256},
      {"[EM12", 2048, 32.5f, 97.0f, 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    cfg.MapRange = c.range;
    keys.Type(c.typed);
    keys.Push("\r");
    FindCall();
    EXPECT_NEAR(cfg.MapLat, c.lat, 0.001);
    EXPECT_NEAR(cfg.MapLon, c.lon, 0.001);
    EXPECT_FLOAT_EQ(cfg.MapRange, c.rangeAfter);
    EXPECT_EQ(disp.ScreenMode, "MAP");
    EXPECT_EQ(Left(TextRow(screen.active, 4), 9), " Grid-SQ ");  // the grid-square plot is on
  }
  keys.Type("[XX99");
  keys.Push("\r");
  FindCall();
  EXPECT_EQ(Left(TextRow(screen.active, disp.N - 2), 30), " GRID SQUARE [XX99] NOT VALID!");
}

TEST_F(ListsTest, EnterOnTheMapHooksTheNearestStation) {
  const int a = Station("W1AW", "3945.00N", "10459.00W");
  const int b = Station("K1ABC", "3945.00N", "10459.00W");  // the same place: the later one wins
  const int far = Station("N2XYZ", "3950.00N", "10450.00W");
  PickMap();
  const int n = disp.N;
  SetCursor(39.75f, 104.98f);
  PickOnMap();
  EXPECT_EQ(tables.HookIdx, b);
  EXPECT_EQ(Left(TextRow(screen.active, n - 3), 16), " Hooked K1ABC   ");
  EXPECT_EQ(Left(TextRow(screen.active, n), 14), " HOOKED CMDS: ");
  PickOnMap();  // Enter again unhooks it
  EXPECT_EQ(tables.HookIdx, -1);
  EXPECT_EQ(TextRow(screen.active, n), Space(80)) << "no hooked commands after unhooking";
  // Within R x 0.0008 degrees only: at range 64 that is 0.0512.
  SetCursor(39.8333f + 0.05f, 104.8333f);
  PickOnMap();
  EXPECT_EQ(tables.HookIdx, far);
  SetCursor(39.8333f + 0.06f, 104.8333f);
  PickOnMap();
  EXPECT_EQ(tables.HookIdx, -1);
  EXPECT_EQ(TextRow(screen.active, n - 3), Pad("Nothing found...", 80));
  EXPECT_EQ(TextRow(screen.active, n), Space(80));
  // A redraw with a station hooked keeps it hooked.
  tables.HookIdx = a;
  cfg.MapLat = 39.75f, cfg.MapLon = 104.9833f;
  PickMap();
  EXPECT_EQ(tables.HookIdx, b);  // the station at the centre, the later of the two
  PickMap();
  EXPECT_EQ(tables.HookIdx, b);
}

// The window's pointer as the main loop takes it: the events, then the key they made.
void PointerPass() {
  PointerStep();
  Dispatch();
}

TEST_F(ListsTest, AClickOnAStationHooksIt) {
  ClearPointer();
  const int far = Station("N2XYZ", "3950.00N", "10450.00W");
  Station("W1AW", "3945.00N", "10459.00W");
  PickMap();
  const int x = PixelOf(LonToX(104.8333f)), y = PixelOf(LatToY(39.8333f));
  PrintAt(disp.N, 1, StringOf(80, 'x'), 15, 0);  // a packet line on the bottom row
  PushPointer({PointerEvent::Move, x, y});
  PushPointer({PointerEvent::Left, 0, 0});
  PointerPass();
  // The cursor went to the pixel under the pointer (half a pixel is R/312 degrees here).
  EXPECT_NEAR(view.CurLat, 39.8333f, 0.003);
  EXPECT_NEAR(view.CurLon, 104.8333f, 0.003);
  EXPECT_EQ(view.CurX, x);
  EXPECT_EQ(tables.HookIdx, far);
  EXPECT_EQ(Left(TextRow(screen.active, disp.N - 3), 16), " Hooked N2XYZ   ");
  EXPECT_EQ(RTrim(TextRow(screen.active, disp.N)),
            " HOOKED CMDS:  All-bcns,  Delete,  Kill,  Move cursr & INS,  ENTER to unhook");
  // The wheel zooms about the cursor: forward halves the range, back doubles it.
  PushPointer({PointerEvent::WheelForward, 0, 0});
  PointerPass();
  EXPECT_FLOAT_EQ(cfg.MapRange, 32);
  EXPECT_NEAR(cfg.MapLat, 39.8333f, 0.003);
  PushPointer({PointerEvent::WheelBack, 0, 0});
  PointerPass();
  EXPECT_FLOAT_EQ(cfg.MapRange, 64);
  // The right button brings up the zoom bar; a left click over its "2" zooms out by two.
  PushPointer({PointerEvent::Right, 0, 0});
  PointerPass();
  EXPECT_NE(view.ZoomBar, 0);
  PushPointer({PointerEvent::Move, 350, 160});
  PushPointer({PointerEvent::Left, 0, 0});
  PointerPass();
  EXPECT_FLOAT_EQ(cfg.MapRange, 128);
  EXPECT_EQ(view.ZoomBar, 0);
}

TEST_F(ListsTest, ThePointerOnAListMovesTheCircle) {
  ClearPointer();
  Stations(20);
  ListScreen('P');
  const int h = disp.h;
  PushPointer({PointerEvent::Move, 300, 8 * h - 3});  // over text row 8
  PointerPass();
  EXPECT_EQ(RowEntry(), 2);
  PushPointer({PointerEvent::Move, 300, 2 * h});  // over the title: the circle stays
  PointerPass();
  EXPECT_EQ(RowEntry(), 2);
  // A serial mouse moves it one row the way its motion went, however far.
  MouseMove(3, 40);
  EXPECT_EQ(RowEntry(), 3);
  MouseMove(0, -1);
  EXPECT_EQ(RowEntry(), 2);
  keys.Push("T");
  PushPointer({PointerEvent::Left, 0, 0});
  PointerPass();
  EXPECT_EQ(tables.TrackIdx, 2);
  // The right button and the wheel page the list.
  PushPointer({PointerEvent::Right, 0, 0});
  PointerPass();
  EXPECT_EQ(lists.PStart, 16);
  PushPointer({PointerEvent::WheelBack, 0, 0});
  PointerPass();
  EXPECT_EQ(lists.PStart, 0);
  EXPECT_FLOAT_EQ(cfg.MapRange, 64);
  // A prompt takes a left click as Enter (here: no answer, nothing done), and so does a typed line.
  PushPointer({PointerEvent::Left, 0, 0});
  EXPECT_EQ(GetKey(), "");
  EXPECT_FALSE(PointerWaiting());
  keys.Type("w3");
  PushPointer({PointerEvent::Left, 0, 0});
  EXPECT_EQ(InputLine("Enter CALLSIGN"), "w3");
}

TEST_F(ListsTest, ThePointerFindsTheCursorThroughTheTilt) {
  ClearPointer();
  PickMap();
  view.Perspective = -1;
  for (const auto& p : {std::pair{39.9f, 104.7f}, std::pair{39.6f, 105.2f}}) {
    float x = LonToX(p.second), y = LatToY(p.first);
    TiltXY(x, y);
    PointerToCursor(PixelOf(x), PixelOf(y));
    // One tilted pixel far up the picture spans more than one untilted pixel.
    EXPECT_NEAR(view.CurLat, p.first, 0.02);
    EXPECT_NEAR(view.CurLon, p.second, 0.02);
  }
}

TEST_F(ListsTest, GridSquaresAsTheGridRuleGivesThem) {
  struct Case {
    const char* text;
    const char* call;
    const char* position;  // "" none
    int ambiguity;
    const char* rest;
  };
  // Calls "7777" and "7700" give no spread in the six- and four-character forms.
  const Case cases[] = {
      {":[EM12KX]hello", "7777", "/3258.1 N/09708.8 W", 1, "?hello"},
      {":[em12kx]hello", "7777", "/3258.1 N/09708.8 W", 1, "?hello"},
      {":[EM12] x", "7700", "/3200   N/09730   W", 3, "q x"},
      // the spread of a real callsign: a twentieth of a degree in a subsquare, degrees in a square
      {":[EM12KX]", "W5XYZ", "/3258.8 N/09705.4 W", 1, "?"},
      {":[EM12]", "W5XYZ", "/3218   N/09458   W", 3, "q"},
      // the "^" code of a meteor-scatter station: heading and power
      {":[EM12KX]^A4", "7777", "/3258.1 N/09708.8 W", 1, "?100/160 watts Meteor Scatter!"},
      {":[EM12KX] /^94", "7777", "/3258.1 N/09708.8 W", 1, "?090/160 watts Meteor Scatter!"},
      {":[EM1XKX]", "7777", "", 1, "c"},  // not a square digit
      {":[ZZ12]", "7700", "", 3, "c"},    // off the globe
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string position, rest;
    int ambiguity = 0;
    parseGdSq(c.text, 1, StationKey(c.call), position, ambiguity, rest);
    EXPECT_EQ(position, c.position);
    EXPECT_EQ(ambiguity, c.ambiguity);
    EXPECT_EQ(rest, c.rest);
  }
  // A grid report heard on the air becomes a position record.
  Heard("W5XYZ>APRS:[EM12KX]test");
  const int p = FindP(StationKey("W5XYZ"));
  ASSERT_GT(p, 0);
  EXPECT_EQ(Mid(tables.PList[p], 18, 27), "[EM12KX]3258.8 N/09705.4 W?");
}

}  // namespace
