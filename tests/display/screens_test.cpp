/*
 * Checks the text screen's fixed rows, row-count toggle, screen saver and command shell by setting
 * global state, calling the real drawing code and reading back what landed on the active page.
 * Each test begins with a reset world, a hand-set clock and a freshly detected display. Inputs go
 * in through the shared cfg, disp, keys and tables objects; results are read as whole text rows
 * and as single pixels for the frames. The order of calls within a test matters, because later
 * checks rely on what earlier calls left on the page.
 */
#include "display/screens.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include "core/dispatch.h"
#include "core/world.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {

class ScreensTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    DetectDisplay();
  }
  // The clock is a member of the fixture, so it is detached before it is destroyed.
  void TearDown() override { UseClock(nullptr); }
  // Nothing is trimmed here, so comparing with a padded text also proves that the rest of the row
  // is blank.
  static std::string Row(int row) { return TextRow(screen.active, row); }
};

// The set function changes only what differs from the defaults. Both expected texts are written
// without their trailing blanks.
struct LineCase {
  const char* name;
  std::function<void()> set;
  const char* status;
  const char* controls;
};

TEST_F(ScreensTest, StatusAndControlsLinesFollowTheSettings) {
  const LineCase cases[] = {
      {"defaults: logging and dead reckoning on; no TNC port, so xmt", [] {},
       "     | TNC | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS ",
       " xmt | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY                   "},
      {"GPS with DF sharing the TNC port, everything on",
       [] {
         cfg.TncPresent = kTrue, cfg.TncPort = "COM1:", cfg.XmtOn = kTrue;
         cfg.Dfsp = kTrue, cfg.GpsOnDevice = kTrue, cfg.ScreenSaver = kTrue, cfg.CwSpeed = 20;
         cfg.Gfl = kTrue, cfg.Direct = kTrue, cfg.Junk = kTrue, cfg.RefreshPeriod = 5;
         cfg.OwnPeriod = 120, cfg.Dgps = kTrue, cfg.MyAlias = "WIDE1-1";
         cfg.MapList = "MAPLIST.EUR", cfg.BeepsOff = kTrue;
         cfg.Qrt = kTrue, cfg.Log = kTrue, cfg.Uplinks = kFalse, cfg.DR = kTrue, cfg.CwDx = kTrue;
         // DxMode and GridMode are both on, and the shared field shows *DX*; GDSQ appears only
         // when grid mode stands without DX mode.
         cfg.Pfl80 = kTrue, cfg.DxMode = kTrue, cfg.GridMode = kTrue, cfg.TwoPort = kTrue;
         cfg.HfBand = kTrue, cfg.Fade = kFalse, cfg.DigiPath = "";
       },
       " DFS | GPS | SCRNSVR | 20 |GFL|DIRECT| 5/120|DGPS|MYA WIDE1-1    | EUR | beeps ",
       " XMT | QRT | up | DR |FREQ|PFL| *DX* | 2*HF  |fade|                            "},
      {"mouse only: shown as written; logging, CW, 30-foot filter, grid mode",
       [] {
         cfg.Mouse = kTrue, cfg.Log = kTrue, cfg.CwEnable = kTrue, cfg.GridMode = kTrue;
         cfg.Pfl80 = kFalse;
         cfg.XmtOn = kTrue;  // forced off: TNC not in use
       },
       "     | T/M | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS ",
       " xmt | LOG | UP | DR | CW |pfl| GDSQ |   VHF |FADE|VIA RELAY                   "},
      {"weather station, junk shown; Ignore mode",
       [] {
         // Ignore mode turns the Other/BCNS filter on.
         cfg.WxStation = kTrue, cfg.Junk = kTrue, cfg.OtherFilter = kTrue, cfg.Ignore = kTrue;
         cfg.Log = kFalse, cfg.DR = kFalse;
         // The fields before the path take 51 columns, which leaves 29 of the 80, so the path is
         // cut in the middle of its second-last entry, after WID.
         cfg.DigiPath = " VIA WIDE2-2,WIDE1-1,RELAY,WIDE,TRACE7-7";
       },
       "     | WX  | ScrnSvr | 15 |gfl| JUNK | 30/540|dgps|MYA RELAY      | USA | BEEPS ",
       " xmt | log | UP | dr | cw |PFL|*SPCL*|   VHF |FADE|VIA WIDE2-2,WIDE1-1,RELAY,WID"},
      {"last device that applies wins; other packets taken in",
       [] {
         // Several devices are on but the field holds one label: WX, shown in the case before,
         // gives way to DLRME.
         cfg.WxStation = kTrue, cfg.DfUnit = 99, cfg.Hsp = kTrue, cfg.NmeaOutDev = kTrue;
         cfg.OtherFilter = kFalse;
       },
       "     |DLRME| ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS ",
       " xmt | LOG | UP | DR | cw |PFL| othr |   VHF |FADE|VIA RELAY                   "},
      {"transmitting on, but no callsign: xmt",
       [] {
         // These TNC settings gave XMT in the second case, so the station entry alone turns it to
         // lower case here.
         cfg.TncPresent = kTrue, cfg.TncPort = "COM1:", cfg.XmtOn = kTrue;
         tables.PList[0] = Pad("N0CALL-9", 80);
       },
       "     | TNC | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS ",
       " xmt | LOG | UP | DR | cw |PFL| BCNS |   VHF |FADE|VIA RELAY                   "},
      {"GPS switched off; Ignore mode with other packets taken in shows othr",
       [] {
         cfg.GpsOnDevice = kTrue, cfg.OffGps = kTrue;
         cfg.OtherFilter = kFalse, cfg.Ignore = kTrue;
       },
       "     | OFF | ScrnSvr | 15 |gfl| junk | 30/540|dgps|MYA RELAY      | USA | BEEPS ",
       " xmt | LOG | UP | DR | cw |PFL| othr |   VHF |FADE|VIA RELAY                   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Settings and station entry are both restored before set runs, since a case may overwrite
    // either and must not affect the next one.
    cfg = Settings{};
    tables.PList[0] = Pad("KD0ABC", 80);
    c.set();
    ClearPage();
    StatusLine();
    EXPECT_EQ(Row(disp.N - 2), Pad(c.status, 80));
    EXPECT_EQ(Row(disp.N - 1), Pad(c.controls, 80));
  }
  // Both lines sit in light-red boxes.
  EXPECT_EQ(Point(0, YPos(3) - 1), 12);
  // With 25 rows of 14 pixels, the three y values checked are 307, just above row 23, 322, the top
  // of row 24, and 335, its last pixel line.
  EXPECT_EQ(Point(639, YPos(2)), 12);
  EXPECT_EQ(Point(320, YPos(1) - 1), 12);
}

TEST_F(ScreensTest, StatusLinesLeaveNoTailOfALongerText) {
  // Whatever stood on the two rows (a hooked station's position line, a longer status line) is
  // covered to column 80.
  cfg.DigiPath = " VIA X";
  for (int row : {disp.N - 2, disp.N - 1}) PrintAt(row, 1, std::string(80, 'X'), 15, 0);
  StatusLine();
  EXPECT_EQ(Row(disp.N - 2), Pad(StatusText(), 80));
  EXPECT_EQ(Row(disp.N - 1), Pad(ControlsText(), 80));
  // The search starts at index 60 because the path " VIA X" puts an X of its own at index 55.
  EXPECT_EQ(Row(disp.N - 1).find('X', 60), std::string::npos);
}

TEST_F(ScreensTest, NamedRowsAndFixedAreas) {
  EXPECT_EQ(disp.N, 25);
  // YPos counts rows up from the bottom: 350 - 1 * 14 = 336, and 350 - 3 * 14 = 308.
  EXPECT_EQ(YPos(1), 336);
  EXPECT_EQ(YPos(3), 308);
  EXPECT_EQ(disp.BottomEdge, 349);

  ShowStatus("Pos: N0CALL-9 and more text", 10);
  // The 27-character text is cut to 20, filling columns 60 to 79, and column 80 stays blank.
  EXPECT_EQ(Mid(Row(1), 60, 21), "Pos: N0CALL-9 and mo ");
  EXPECT_EQ(Point(404, 5), 10);
  EXPECT_EQ(Point(639, 14), 10);

  ShowNote("File MAPS\\X.MAP-NotFound", 12);
  EXPECT_EQ(Row(24), Pad("File MAPS\\X.MAP-NotFound", 80));
  EXPECT_EQ(Point(0, YPos(2)), 12);
  EXPECT_EQ(Point(639, YPos(1) - 1), 12);
  ShowNote("short", 14);
  EXPECT_EQ(Row(24), Pad("short", 80));  // the longer note is gone

  StatusLine();
  // The prompt takes over the upper status row, so StatusLine runs first to give it something to
  // clear. The cursor is left at column 2 of that row.
  PromptRow();
  EXPECT_EQ(Row(23), Space(80));
  EXPECT_EQ(Point(100, YPos(3) - 1), 14);
  EXPECT_EQ(Point(100, YPos(2)), 14);
  EXPECT_EQ(screen.curRow, 23);
  EXPECT_EQ(screen.curCol, 2);
  ErasePromptRow();
  EXPECT_EQ(Point(100, YPos(3) - 1), 0);
}

TEST_F(ScreensTest, TextRowToggle) {
  // Set by hand so that the toggle can be seen to clear it.
  disp.MapPageValid = true;
  ToggleRows();
  EXPECT_EQ(disp.N, 43);
  EXPECT_EQ(disp.h, 8);
  EXPECT_EQ(TextRows(), 43);
  // 43 rows of 8 pixels use 344 lines, so the last row starts at 336 and the bottom edge is 343
  // instead of 349.
  EXPECT_EQ(YPos(1), 8 * 42);
  EXPECT_EQ(disp.BottomEdge, 343);
  EXPECT_FALSE(disp.MapPageValid);
  EXPECT_EQ(Mid(Row(15), 10, 66),
            "HIGH RESOLUTION 43 LINE MODE.  Hit any VELT command to continue...");
  ToggleRows();
  EXPECT_EQ(disp.N, 25);
  EXPECT_EQ(Mid(Row(15), 10, 58), "LOW res 25 line mode.  Hit any VELT command to continue...");

  // A configuration with 25 tall-screen rows keeps 25.
  cfg.TallRows = 25;
  ToggleRows();
  EXPECT_EQ(disp.N, 25);
  cfg.TallRows = 43;

  // Without the taller mode F7 stays at 25 rows and still says so.
  disp.TextRows = 25;
  // The earlier toggles cleared the flag and left their message, so both are reset to show that
  // this call does its work even though the row count stays the same.
  disp.MapPageValid = true;
  ClearPage();
  ToggleRows();
  EXPECT_EQ(disp.N, 25);
  EXPECT_EQ(TextRows(), 25);
  EXPECT_FALSE(disp.MapPageValid);
  EXPECT_EQ(Mid(Row(15), 10, 58), "LOW res 25 line mode.  Hit any VELT command to continue...");
}

TEST_F(ScreensTest, ScreenSaverBlanksAfterFiveIdleMinutes) {
  clock.SetDaySeconds(40000);
  ShowNote("something", 12);
  // Idle time is the clock less the last key time: 299 s here, 301 s further down, one second
  // either side of the limit.
  keys.LastKeyTime = 40000 - 299;
  ScrnSaver();
  EXPECT_EQ(RTrim(Row(24)), "something");  // option off
  cfg.ScreenSaver = kTrue;
  ScrnSaver();
  EXPECT_EQ(RTrim(Row(24)), "something");  // not yet 300 s
  keys.LastKeyTime = 40000 - 301;
  ScrnSaver();
  EXPECT_EQ(RTrim(Row(1)), "ScrnSaved...");
  EXPECT_EQ(RTrim(Row(24)), "");
  // Whatever a packet printed since is cleared at the next call.
  ShowNote("heard later", 12);
  clock.SetDaySeconds(40005);
  ScrnSaver();
  EXPECT_EQ(RTrim(Row(24)), "");
  EXPECT_EQ(RTrim(Row(1)), "ScrnSaved...");
}

TEST_F(ScreensTest, CommandShellWithoutTerminalSaysSo) {
  int saved = dup(STDIN_FILENO);
  // The null device is not a terminal, so the shell's refusal is reached even when the tests are
  // run from one.
  int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  dup2(null, STDIN_FILENO);
  CommandShell();
  // Standard input is put back before the checks, so a failed check cannot leave later tests
  // reading the null device.
  dup2(saved, STDIN_FILENO);
  close(null);
  close(saved);
  EXPECT_NE(Instr(Row(24), "terminal"), 0) << Row(24);
  EXPECT_EQ(Point(0, YPos(2)), 12);
}

}  // namespace
