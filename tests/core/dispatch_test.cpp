#include "core/dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "nav/nmea.h"
#include "files/settings.h"
#include "platform/screen.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {

std::vector<std::string> reached;
void Record(const std::string& command) { reached.push_back(command); }

class DispatchTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue queue;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&queue);
    DetectDisplay();
    reached.clear();
    SetCommandRecorder(Record);
  }
  void TearDown() override {
    SetCommandRecorder(nullptr);
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
};

struct Case {
  const char* screen;  // screen mode name
  int hooked;          // hooked P-List index, -1 none
  std::vector<std::string> keys;  // the command key, then the answers its menus get
  std::vector<std::string> commands;
};

TEST_F(DispatchTest, KeysReachTheirCommands) {
  const std::string up = ExtKey(scan::Up), pgUp = ExtKey(scan::PgUp), pgDn = ExtKey(scan::PgDn);
  const Case cases[] = {
      // letters in either case
      {"MAP", -1, {"a"}, {"AllBeacons"}},
      {"MAP", -1, {"Q"}, {"Quit"}},
      {"MAP", -1, {"v"}, {"ViewScreen"}},
      {"MAP", -1, {">"}, {"LatestList"}},
      {"MAP", -1, {"z"}, {}},
      {"MAP", -1, {"\t"}, {"StatusLines"}},
      // the digit rule: odd digits recall their view, even ones move the cursor 20 pixels
      {"MAP", -1, {"5"}, {"GoView 5"}},
      {"MAP", -1, {"1"}, {"GoView 1"}},
      {"MAP", -1, {"2"}, {"MoveCursor 0,20"}},
      {"MAP", -1, {"4"}, {"MoveCursor -20,0"}},
      {"MAP", -1, {"0"}, {}},
      // keys that depend on a hooked station
      {"MAP", -1, {"k"}, {"KillLine"}},
      {"MAP", 3, {"k"}, {"KillObject 3"}},
      {"MAP", 0, {"k"}, {"KillLine"}},  // the own station is never killed as an object
      {"MAP", -1, {"d"}, {"DigiList"}},
      {"MAP", 2, {"D"}, {"DeleteHooked 2"}},
      {"MAP", -1, {ExtKey(scan::Insert)}, {}},
      {"MAP", 2, {ExtKey(scan::Insert)}, {"MoveObject 2"}},
      {"MAP", -1, {"\r"}, {"PickOnMap"}},
      {"MAP", 4, {"\r"}, {"PickOnMap", "NmeaOut 4"}},
      // zoom keys on the map, paging on the lists
      {"MAP", -1, {pgUp}, {"Zoom 2"}},
      {"MAP", -1, {pgDn}, {"Zoom .5"}},
      {"MAP", -1, {ExtKey(scan::CtrlPgUp)}, {"Zoom 8"}},
      {"MAP", -1, {ExtKey(scan::CtrlPgDn)}, {"Zoom .125"}},  // arrives as 118, handled as 86
      {"MAP", -1, {ExtKey(scan::Home)}, {"Zoom 1"}},
      {"POSITS", -1, {pgUp}, {"ListPaging -16"}},
      {"LSL", -1, {pgDn}, {"ListPaging 16"}},
      {"ALL", -1, {ExtKey(scan::Home)}, {"ListPaging 0"}},
      {"POSITS", -1, {"\r"}, {"HookCmds"}},
      {"LSH", -1, {"\r"}, {"LHookCmds"}},
      // arrows: 5 pixels on the map, the hooking circle on a list; Alt-F keys act as arrows
      {"MAP", -1, {up}, {"MoveCursor 0,-5"}},
      {"MAP", -1, {ExtKey(scan::AltF1)}, {"MoveCursor 0,-5"}},
      {"MAP", -1, {ExtKey(107)}, {"MoveCursor -5,0"}},   // Alt-F4 acts as Left
      {"MAP", -1, {ExtKey(111)}, {"GoHome"}},          // Alt-F8 acts as End
      {"MAP", -1, {ExtKey(scan::AltF10)}, {"Zoom .5"}},  // Alt-F10 acts as PgDn
      {"POSITS", -1, {up}, {"HookCursor -1"}},
      {"POSITS", -1, {ExtKey(scan::Right)}, {"HookCursor 0"}},
      // function and Alt keys
      {"MAP", -1, {ExtKey(65)}, {"TextRows"}},
      {"MAP", -1, {ExtKey(67)}, {"FitAll"}},
      {"MAP", -1, {ExtKey(61)}, {"ScaleBorders .5"}},
      {"MAP", -1, {ExtKey(scan::AltS)}, {"SetupMenu"}},
      {"MAP", -1, {ExtKey(scan::AltT)}, {"TlmScreen"}},
      {"MAP", -1, {ExtKey(scan::AltX)}, {}},
      // the two menus of the dispatcher: their answers, Enter and no answer
      {"MAP", -1, {"i", "d"}, {"InputsMenu", "DfOwnReport"}},
      {"MAP", -1, {"I", "u"}, {"InputsMenu", "UplinkOwnPos"}},
      {"MAP", -1, {"i", "\r"}, {"InputsMenu"}},
      {"MAP", -1, {"i", "x"}, {"InputsMenu"}},
      {"MAP", -1, {"i"}, {"InputsMenu"}},  // left alone for 20 s
      {"MAP", -1, {"o", "f"}, {"OperationsMenu", "FindCall"}},
      {"MAP", -1, {"i", "a"}, {"InputsMenu", "AddObject"}},
      {"POSITS", -1, {"i", "a"}, {"InputsMenu"}},  // objects are added on the map only
      {"MAP", -1, {"o", "p"}, {"OperationsMenu", "SendPing"}},
      {"MAP", -1, {"O", "r"}, {"OperationsMenu", "Replay"}},
      {"MAP", -1, {"o", "\r"}, {"OperationsMenu"}},
      {"MAP", -1, {"o"}, {"OperationsMenu"}},
  };
  for (const auto& c : cases) {
    std::string trace = c.screen;
    for (const auto& k : c.keys)
      for (unsigned char ch : k) {
        trace += ' ';
        trace += std::to_string(ch);
      }
    SCOPED_TRACE(trace);
    reached.clear();
    queue.keys.clear();
    for (size_t i = 1; i < c.keys.size(); ++i) queue.Push(c.keys[i]);
    disp.ScreenMode = c.screen;
    tables.HookIdx = c.hooked;
    DispatchKey(c.keys[0]);
    EXPECT_EQ(reached, c.commands);
    EXPECT_TRUE(queue.keys.empty());
    EXPECT_EQ(keys.LastKey, "");
  }
}

TEST_F(DispatchTest, PendingKeyComesFirstAndEveryKeyIsStamped) {
  disp.ScreenMode = "MAP";
  queue.Push("h");
  keys.PendingKey = std::string(1, 'p');
  clock.SetDaySeconds(1000);
  Dispatch();
  EXPECT_EQ(reached, std::vector<std::string>{"Positions"});
  EXPECT_EQ(keys.PendingKey, "");
  EXPECT_FLOAT_EQ(keys.LastKeyTime, 1000);
  clock.SetDaySeconds(1001);
  Dispatch();
  EXPECT_EQ(reached, (std::vector<std::string>{"Positions", "HeardLog"}));
  EXPECT_FLOAT_EQ(keys.LastKeyTime, 1001);
  Dispatch();  // no key: nothing
  EXPECT_EQ(reached.size(), 2u);
  EXPECT_FLOAT_EQ(keys.LastKeyTime, 1001);
}

TEST_F(DispatchTest, LeavingTheMapUnhooksAndTheVisibleTextRowToggleWorks) {
  SetCommandRecorder(nullptr);
  // F7 runs for real: 43 rows, then back to 25 with its message.
  disp.ScreenMode = "POSITS";
  tables.HookIdx = 3;
  DispatchKey(ExtKey(65));
  EXPECT_EQ(disp.N, 43);
  EXPECT_EQ(tables.HookIdx, -1);  // not on the map: nothing stays hooked
  DispatchKey(ExtKey(65));
  EXPECT_EQ(disp.N, 25);
  // A menu left alone changes nothing and returns after 20 s.
  double t0 = clock.LocalEpoch();
  DispatchKey("o");
  EXPECT_NEAR(clock.LocalEpoch() - t0, 20, 0.1);
}

TEST_F(DispatchTest, SpaceShowsTheHeldMapPageUnlessTheTextRowsChanged) {
  SetCommandRecorder(nullptr);
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
  InitGeometry();
  // A map drawn on page 1, then a list on page 0.
  DispatchKey(" ");
  ASSERT_EQ(disp.ScreenMode, "MAP");
  ASSERT_TRUE(disp.MapPageValid);
  SetActivePage(1);
  PSet(600, 200, 13);  // a mark only a redraw would remove
  ListPage();
  disp.ScreenMode = "POSITS";
  DispatchKey(" ");
  EXPECT_EQ(disp.ScreenMode, "MAP");
  EXPECT_EQ(screen.visible, 1);
  EXPECT_EQ(Point(600, 200), 13);  // shown as it was held, not redrawn
  // After F7 the held page is no longer valid: Space redraws.
  ListPage();
  disp.ScreenMode = "POSITS";
  DispatchKey(ExtKey(65));
  EXPECT_FALSE(disp.MapPageValid);
  SetActivePage(1);
  PSet(600, 200, 13);
  SetActivePage(0);
  DispatchKey(" ");
  EXPECT_EQ(disp.ScreenMode, "MAP");
  EXPECT_TRUE(disp.MapPageValid);
  EXPECT_EQ(screen.visible, 1);
  EXPECT_NE(Point(600, 200), 13);
}

TEST_F(DispatchTest, NextWeatherStationWrapsAfterTheLast) {
  SetCommandRecorder(nullptr);
  disp.ScreenMode = "MAP";
  auto rec = [](const char* call, char sym) {
    std::string r = Pad(call, 10) + "221200 @221200z3945.00N/10459.40W";
    r += sym;
    return Pad(r, 80);
  };
  tables.PList[0] = rec("N0CALL", '-');
  tables.PList[1] = rec("WX1", '_');
  tables.PList[2] = rec("CAR", '>');
  tables.PList[3] = rec("WX2", 'W');
  tables.PCount = 3;
  std::vector<int> hooked;
  for (int i = 0; i < 4; ++i) {
    tables.HookIdx = -1;
    PrintAt(1, 17, "old weather line", 15, 0);
    DispatchKey("n");
    hooked.push_back(tables.HookIdx);
    if (i == 2) {
      EXPECT_EQ(Mid(TextRow(screen.active, 1), 17, 34), Space(34));  // none found
    }
  }
  EXPECT_EQ(hooked, (std::vector<int>{1, 3, -1, 1}));
}

TEST_F(DispatchTest, GoKeyHooksTheTrackedOrOwnStation) {
  SetCommandRecorder(nullptr);
  auto rec = [](const char* call, const char* pos) {
    return Pad(Pad(call, 10) + "221200 @221200z" + pos, 80);
  };
  struct Case {
    const char* screen;
    int tracked;
    float range;
    int hooked;        // the station that ends hooked
    float rangeAfter;  // the map range afterwards
    bool recentred;    // the map centre moved onto the station
  };
  const Case cases[] = {
      {"MAP", -1, 64, 0, 64, false},   // on the map: cursor and hook only
      {"MAP", 2, 64, 2, 64, false},
      {"POSITS", 2, 64, 2, 32, true},  // from a list: recentred, range at most 32
      {"LSL", -1, 16, 0, 16, true},    // a smaller range stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " tracked " + std::to_string(c.tracked));
    ResetWorld();
    DetectDisplay();
    tables.PList[0] = rec("N0CALL", "3940.00N/10450.00W-");
    tables.PList[1] = rec("CAR", "3950.00N/10500.00W>");
    tables.PList[2] = rec("WX2", "3930.00N/10430.00W_");
    tables.PCount = 2;
    tables.TrackIdx = c.tracked;
    cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = c.range;
    InitGeometry();
    disp.ScreenMode = c.screen;
    float lat = 0, lon = 0;
    std::string table, code;
    GetPos(tables.PList[c.hooked], lat, lon, table, code);
    DispatchKey("g");
    EXPECT_EQ(tables.HookIdx, c.hooked);
    EXPECT_EQ(disp.ScreenMode, "MAP");
    EXPECT_FLOAT_EQ(cfg.MapRange, c.rangeAfter);
    EXPECT_NEAR(view.CurLat, lat, 1e-4);
    EXPECT_NEAR(view.CurLon, lon, 1e-4);
    EXPECT_EQ(std::fabs(cfg.MapLat - lat) < 1e-4, c.recentred);
    EXPECT_EQ(Left(TextRow(screen.active, disp.N - 3), 17),
              " Hooked " + Left(tables.PList[c.hooked], 9));
  }
}

TEST_F(DispatchTest, QrtAndForgetFixKeys) {
  SetCommandRecorder(nullptr);
  disp.ScreenMode = "MAP";
  clock.SetDaySeconds(5000);
  DispatchKey(ExtKey(64));  // F6
  EXPECT_TRUE(On(cfg.Qrt));
  EXPECT_EQ(Mid(TextRow(screen.active, disp.N - 1), 6, 6), "| QRT ");
  DispatchKey(ExtKey(64));
  EXPECT_FALSE(On(cfg.Qrt));
  EXPECT_EQ(Mid(TextRow(screen.active, disp.N - 1), 6, 6), "| LOG ");
  nav.LastFix = 4999;
  DispatchKey(ExtKey(66));  // F8: the next fix is due at once
  EXPECT_GT(std::fabs(DaySeconds() - nav.LastFix), cfg.RefreshPeriod);
}

TEST_F(DispatchTest, HeldArrowMovesTheCursorEveryPassAndTheReadoutAfterThePause) {
  SetCommandRecorder(nullptr);
  disp.ScreenMode = "MAP";
  UsePage(1);
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
  InitGeometry();
  ViewFactors();
  SetCursor(cfg.MapLat, cfg.MapLon);
  clock.SetDaySeconds(3600);
  auto latRow = [] { return TextRow(screen.active, 2).substr(0, 16); };

  // Five repeats of Up, 50 ms apart: the cursor moves 5 pixels each time.
  float startLat = view.CurLat;
  queue.Push(ExtKey(scan::Up));
  Dispatch();
  const std::string first = latRow();
  for (int i = 0; i < 4; ++i) {
    clock.Advance(0.05);
    queue.Push(ExtKey(scan::Up));
    Dispatch();
  }
  EXPECT_NEAR((view.CurLat - startLat) * view.Scale, 25, 0.01);
  EXPECT_TRUE(On(view.ReadoutStale));
  EXPECT_EQ(latRow(), first);  // the readout waits for the pause

  // Passes without a key: once the keys have paused the readout shows where the cursor is.
  for (int i = 0; i < 6; ++i) {
    clock.Advance(0.05);
    Dispatch();
  }
  EXPECT_FALSE(On(view.ReadoutStale));
  std::string la, lo;
  FmtPos(view.CurLat, view.CurLon, la, lo);
  EXPECT_EQ(latRow(), " Lat  " + Left(la, 2) + " " + Right(la, 6) + " ");
  EXPECT_NE(latRow(), first);
}

}  // namespace
