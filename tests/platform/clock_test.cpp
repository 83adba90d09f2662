/*
 * Checks the clock behind dates, day seconds, idling and random numbers, then the INI reader. The
 * clock tests share one fixture: it resets the world and makes a virtual clock the current one, so
 * time moves only through setting, advancing or idling and a result can be compared exactly. The
 * INI test takes its text from a string and needs no fixture.
 */
#include <gtest/gtest.h>

#include "core/world.h"
#include "platform/clock.h"
#include "platform/ini.h"

namespace {

struct ClockTest : ::testing::Test {
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
  }
  // The current clock is a bare pointer to the fixture's member, so it is taken back before that
  // member is destroyed.
  void TearDown() override { UseClock(nullptr); }
};

TEST_F(ClockTest, MidnightWrapsTheDayClockAndTheDate) {
  EXPECT_EQ(DateText() + " " + TimeText(), "01-01-2027 00:00:00");  // the default start
  clock.Set(1798761600.0 - 1.5);  // 12-31-2026 23:59:58.5 local
  EXPECT_EQ(DateText(), "12-31-2026");
  EXPECT_EQ(TimeText(), "23:59:58");
  EXPECT_FLOAT_EQ(DaySeconds(), 86398.5f);
  float before = DaySeconds();
  // Idling moves the virtual clock by the same amount: 23:59:58.5 plus 2 s is 0.5 s into the next
  // day.
  Idle(2.0);
  EXPECT_EQ(DateText(), "01-01-2027");
  EXPECT_EQ(TimeText(), "00:00:00");
  EXPECT_FLOAT_EQ(DaySeconds(), 0.5f);
  // Timers compare the absolute difference, which a wrap makes large.
  EXPECT_GT(before - DaySeconds(), 86000.0f);

  clock.SetDaySeconds(12 * 3600 + 34 * 60 + 56);
  EXPECT_EQ(DateText(), "01-01-2027");
  EXPECT_EQ(TimeText(), "12:34:56");
  // January's 31 days and February's 28 make 59, so January 1 becomes March 1; a leap year would
  // give February 29.
  clock.Advance(59 * 86400.0);  // across the end of February, not a leap year
  EXPECT_EQ(DateText(), "03-01-2027");
}

TEST_F(ClockTest, RandomNumbersAreSeededAndBelowOne) {
  Randomize(42);
  std::vector<float> first;
  for (int i = 0; i < 1000; ++i) {
    float r = Rnd();
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    first.push_back(r);
  }
  Randomize(42);
  for (float f : first) ASSERT_EQ(Rnd(), f);
  Randomize(43);
  EXPECT_NE(Rnd(), first[0]);
}

int hookCalls = 0;
void CountingHook() { ++hookCalls; }

TEST_F(ClockTest, IdleRunsTheHooksOnBothClocks) {
  hookCalls = 0;
  AddIdleHook(CountingHook);
  AddIdleHook(CountingHook);  // once only
  Idle(1);
  UseClock(nullptr);
  Idle(0);  // the real clock: hooks, then no sleep
  UseClock(&clock);
  RemoveIdleHook(CountingHook);
  Idle(1);
  // One call from the idle on the virtual clock and one from the real clock; a double registration
  // would give 4, a failed removal 3.
  EXPECT_EQ(hookCalls, 2);
}

TEST_F(ClockTest, VirtualClockNeverSetsTheMachineClock) {
  EXPECT_FALSE(CurrentClock().SetSystemTime(2027, 1, 1, 0, 0, 0));
  EXPECT_FALSE(SetLocalClock(12, 30, 0));
}

TEST(Ini, SectionsKeysAndComments) {
  IniFile ini = ParseIni(
      "; the port map\r\n"
      "[Ports]\r\n"
      "COM1 = /dev/ttyS0        ; defaults\r\n"
      "com3=tcp:localhost:8001\n"
      "  # a comment line\n"
      "not a setting\n"
      "[clock]\n"
      "set_system_time = YES\n");
  EXPECT_EQ(IniValue(ini, "ports", "COM1"), "/dev/ttyS0");
  EXPECT_EQ(IniValue(ini, "PORTS", "Com3"), "tcp:localhost:8001");
  EXPECT_EQ(IniValue(ini, "ports", "COM2", "none"), "none");
  EXPECT_TRUE(IniYes(ini, "clock", "set_system_time"));
  EXPECT_FALSE(IniYes(ini, "clock", "missing"));
}

}  // namespace
