// The time texts and the two waits.
#include "transmit/pause.h"
#include "transmit/timetags.h"

#include "files/settings.h"
#include "platform/clock.h"
#include "core_fixture.h"

namespace {

using TimeTest = CoreTest;

constexpr double kDec31 = 1798675200.0;  // 12-31-2026 00:00 local

TEST_F(TimeTest, TimeTickStampsLocalOrUtc) {
  struct Case {
    double at;        // local epoch
    bool hf, utcClock;
    float zone;       // local minus UTC, hours
    const char* heard;
    const char* stamp;
  } cases[] = {
      {kDec31 + 9 * 3600 + 5 * 60, false, false, -5, "310905 ", "@310905/"},  // VHF, local clock
      {kDec31 + 9 * 3600 + 5 * 60, false, true, -5, "310905 ", "@310905z"},   // the clock is UTC
      {kDec31 + 9 * 3600 + 5 * 60, true, false, -5, "311405 ", "@311405z"},   // HF: local to UTC
      {kDec31 + 9 * 3600 + 5 * 60, true, true, -5, "310905 ", "@310905z"},    // HF, UTC clock
      // HF across the day boundary: 21:30 local at zone -5 is 02:30 UTC the next day, and the
      // last day of the month carries into the 1st.
      {kDec31 + 21 * 3600 + 30 * 60, true, false, -5, "010230 ", "@010230z"},
      {kDec31 - 86400 + 21 * 3600, true, false, -5, "310200 ", "@310200z"},
      // East of Greenwich the day goes back: 01:10 on the 1st at zone +2 is 23:10 on the 31st.
      {kDec31 + 86400 + 70 * 60, true, false, 2, "312310 ", "@312310z"},
      {kDec31 + 86400 + 70 * 60, false, false, 2, "010110 ", "@010110/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    clock.Set(c.at);
    cfg.HfBand = c.hf ? kTrue : kFalse;
    cfg.UtcClock = c.utcClock ? kTrue : kFalse;
    cfg.TimeZone = c.zone;
    TimeTick();
    EXPECT_EQ(timetags.HeardTag, c.heard);
    EXPECT_EQ(timetags.TimeTag, c.stamp);
  }
}

TEST_F(TimeTest, PauseStretchesShortWaitsOnSlowLinks) {
  struct Case {
    const char* baud;
    float asked, waited;
  } cases[] = {
      {"9600", 0.02f, 0.02f}, {"4800", 0.02f, 0.04f}, {"2400", 0.02f, 0.08f},
      {"1200", 0.02f, 0.16f}, {"300", 0.02f, 0.02f},  // "300" compares above "1200"
      {"1200", 0.1f, 0.1f},   {"1200", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.baud) + " " + std::to_string(c.asked));
    cfg.TncBaud = c.baud;
    clock.SetDaySeconds(3600);
    Pause(c.asked);
    EXPECT_NEAR(DaySeconds() - 3600, c.waited, 0.003);
  }
  // Wait never stretches.
  cfg.TncBaud = "1200";
  clock.SetDaySeconds(3600);
  Wait(0.02f);
  EXPECT_NEAR(DaySeconds() - 3600, 0.02, 0.003);
}

TEST_F(TimeTest, AWaitAcrossMidnightEnds) {
  clock.SetDaySeconds(86400 - 0.5);
  double start = clock.LocalEpoch();
  Wait(2);
  // The clock went back to 0 at midnight; the wait counts on from there instead of waiting a day.
  EXPECT_LT(clock.LocalEpoch() - start, 3.0);
  EXPECT_GT(clock.LocalEpoch() - start, 0.5);
}

}  // namespace
