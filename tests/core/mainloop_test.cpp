#include "core/mainloop.h"

#include <vector>

#include "core/channels.h"
#include "core/dispatch.h"
#include "core/errors.h"
#include "core_fixture.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "display/view_screen.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

using MainLoopTest = CoreTest;

// Runs passes for `seconds` of the day clock, `step` apart; the day-clock times at which the
// periodic service ran.
std::vector<double> HousekeepTimes(VirtualClock& clock, double seconds, double step) {
  std::vector<double> runs;
  float last = loop.NextHousekeep;
  for (double t = 0; t < seconds; t += step) {
    LoopPass();
    if (loop.NextHousekeep != last) {
      runs.push_back(DaySeconds());
      last = loop.NextHousekeep;
    }
    clock.Advance(step);
  }
  return runs;
}

TEST_F(MainLoopTest, HousekeepRunsEvery4Point5SecondsPlusARandomFraction) {
  Housekeep();
  auto runs = HousekeepTimes(clock, 120, 0.05);
  ASSERT_GE(runs.size(), 20u);
  ASSERT_LE(runs.size(), 27u);
  for (size_t i = 1; i < runs.size(); ++i) {
    double gap = runs[i] - runs[i - 1];
    EXPECT_GT(gap, 4.5);
    EXPECT_LT(gap, 5.6);
  }
  // The time texts are rebuilt by it.
  Housekeep();
  EXPECT_EQ(timetags.HeardTag, "01" + Mid(TimeText(), 1, 2) + Mid(TimeText(), 4, 2) + " ");
}

// An idle pass sleeps until the first of the loop's timers is due, and never longer than half a
// second.
TEST_F(MainLoopTest, TheLoopSleepsUntilItsNextTimer) {
  struct Case {
    const char* name;
    void (*set)();
    double sleep;
  } cases[] = {
      {"the periodic service", [] { loop.NextHousekeep = DaySeconds() - 4.2f; }, 0.3},
      {"nothing due soon", [] { loop.NextHousekeep = DaySeconds(); }, 0.5},
      {"the GPS report hold",
       [] {
         tables.PendIdx = 0;
         nav.PendTime = DaySeconds() - 2.2f;
       },
       0.1},
      {"a port tried again",
       [] {
         chan.TncRetry = true;
         chan.TncTriedAt = DaySeconds() - 4.8f;
       },
       0.2},
      {"the readout after the keys pause",
       [] {
         view.ReadoutStale = kTrue;
         keys.LastKeyTime = DaySeconds() - 0.1f;
       },
       0.05},
      {"the DF unit's line", [] { cfg.Dfsp = kTrue; }, 0.5},  // no TNC channel: nothing to poll
      {"overdue", [] { loop.NextHousekeep = DaySeconds() - 10; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    clock.SetDaySeconds(12 * 3600);
    loop.NextHousekeep = DaySeconds();
    c.set();
    EXPECT_NEAR(LoopDeadline(), c.sleep, 0.01);
  }
}

// Headless runs say once a minute what they are doing.
TEST_F(MainLoopTest, AProgressLineOnceAMinute) {
  loop.Progress = true;
  chan.PacketCount = 12;
  testing::internal::CaptureStderr();
  ProgressLine();  // the first a minute after start
  clock.Advance(30);
  ProgressLine();
  clock.Advance(31);
  ProgressLine();
  const std::string at = TimeText();
  clock.Advance(1);
  ProgressLine();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "velt: " + at + "  packets heard 12  stations 0  messages waiting 0\n");
}

TEST_F(MainLoopTest, ATimerSetJustBeforeMidnightFiresAfterIt) {
  clock.SetDaySeconds(86400 - 2);
  Housekeep();
  float setAt = loop.NextHousekeep;
  EXPECT_GT(setAt, 86397.0f);
  // Past midnight the day clock starts again from 0; the timer fires at once instead of waiting
  // for the clock to climb back to where it was set.
  clock.Advance(3);
  ASSERT_LT(DaySeconds(), 2.0f);
  LoopPass();
  EXPECT_NE(loop.NextHousekeep, setAt);
  EXPECT_LT(loop.NextHousekeep, 3.0f);
}

TEST_F(MainLoopTest, VShowsTheViewRingAndOtherKeysKeepTheBanner) {
  for (int i = 1; i <= 3; ++i) ViewStore("N0AA" + std::to_string(i) + ">APRS:!test");
  keyQueue.Push("v");
  LoopPass();
  EXPECT_EQ(disp.ScreenMode, "VIEW");
  std::string all;
  for (int r = 1; r <= disp.N; ++r) all += TextRow(screen.active, r) + "\n";
  for (int i = 1; i <= 3; ++i)
    EXPECT_NE(all.find(" N0AA" + std::to_string(i) + ">APRS:!test"), std::string::npos) << all;
  EXPECT_NE(all.find(" *** LAST 12 packets in VIEW BUFFER:"), std::string::npos);
  // Another key redraws the page and the banner only.
  keyQueue.Push("x");
  LoopPass();
  EXPECT_EQ(TextRow(screen.active, disp.N), kViewBanner);
}

// The weather or DF step: the device port is read only with a device configured, more than one
// byte waiting, the refresh period passed and the GPS not switched off; otherwise a DF unit on
// the TNC port (DFSP) is read after 4 s when it drops DSR. Either way the own record is applied.
TEST_F(MainLoopTest, TheWeatherOrDfStepRunsOnlyWhenItsConditionsHold) {
  struct Case {
    const char* name;
    bool wx;
    float dfUnit;
    bool dfsp, offGps;
    const char* bytes;  // waiting on the device port
    float sincePoll;    // seconds since the last device poll
    bool dsr;           // DSR of the TNC port
    bool devicePolled, dfspRead;
  } cases[] = {
      {"weather station", true, 0, false, false, "12", 31, true, true, false},
      {"DF unit", false, 99, false, false, "12", 31, true, true, false},
      {"one byte only", true, 0, false, false, "1", 31, true, false, false},
      {"within the refresh period", true, 0, false, false, "12", 29, true, false, false},
      {"GPS switched off", true, 0, false, true, "12", 31, true, false, false},
      {"nothing on the device port", false, 0, false, false, "12", 31, true, false, false},
      {"DFSP, DSR low", false, 0, true, false, "", 31, false, false, true},
      {"DFSP, DSR high", false, 0, true, false, "", 31, true, false, false},
  };
  OpenTnc();
  auto dev = InstallFakePort(2);
  cfg.DevicePort = "COM2:";
  cfg.Mouse = kTrue;  // opens the device channel; the mouse step needs more than 2 bytes
  OpenDeviceChannel();
  ASSERT_TRUE(chan.Device);
  cfg.Mouse = kFalse;
  cfg.RefreshPeriod = 30;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cfg.WxStation = c.wx ? kTrue : kFalse;
    cfg.DfUnit = c.dfUnit;
    cfg.Dfsp = c.dfsp ? kTrue : kFalse;
    cfg.OffGps = c.offGps ? kTrue : kFalse;
    tnc->modemStatus = c.dsr ? kDsr : 0;
    DeviceRead(DeviceWaiting());
    dev->Push(c.bytes);
    Idle(0);
    Housekeep();  // not due again during the pass
    float polledAt = DaySeconds() - c.sincePoll;
    nav.DevicePoll = polledAt;
    tables.PIdx = 5;
    float start = DaySeconds();
    LoopPass();
    EXPECT_EQ(nav.DevicePoll != polledAt, c.devicePolled);
    EXPECT_EQ(tables.PIdx == 0, c.devicePolled || c.dfspRead);
    // The unit on the TNC port is read 4 s after it dropped DSR.
    EXPECT_EQ(DaySeconds() - start >= 4, c.dfspRead);
    clock.Advance(60);
  }
}

TEST_F(MainLoopTest, QuitAsksAndAnyOtherKeyResumes) {
  dir->Put("SYSTEM/RESTORE.TNC", "restore\r\n");
  cfg.TncPresent = kFalse;
  keyQueue.Push("Q");
  keyQueue.Push("\r");
  LoopPass();
  int n = disp.N;
  EXPECT_EQ(RTrim(TextRow(screen.active, n - 6)),
            " Hit RETURN to go back to program.  Hit Q to quit..");
  EXPECT_EQ(RTrim(TextRow(screen.active, n - 12)),
            " All current data will be saved in BACKUP.BK for re-Load using the FILE-LOAD");
  EXPECT_NE(TextRow(screen.active, n - 2)
                .find("VELT HAS RESUMED PROCESSING... Enter next VELT command..."),
            std::string::npos);
  // Nothing waits now: no yellow prompt box around it.
  EXPECT_NE(Point(320, YPos(3) - 1), 14);
  EXPECT_NE(Point(0, YPos(2)), 14);
  // Q, Q ends the program with code 0, after saving everything in BACKUP.BK (the save prompt
  // left unanswered takes the default name).
  keyQueue.Push("q");
  keyQueue.Push("q");
  try {
    LoopPass();
    FAIL() << "Quit did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(dir->Get("BAKS/BACKUP.BK").substr(0, 2), "c,");
}

}  // namespace
