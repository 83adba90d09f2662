// Queries, pings, the symbol-table update and the old HF "APRS DE" form, through the packet path.
#include "reception/other_data.h"

#include <gtest/gtest.h>

#include <string>

#include "core/world.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/sound.h"
#include "reception/decode.h"
#include "reception/dx.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"

namespace {

class OtherDataTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    timetags.HeardTag = "011230 ";
    timetags.TimeTag = "@011230z";
    tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", kPListWidth);
    tables.LList[0] = Pad("N0CALL    011200 >VELT", kLListWidth);
    HourTick();
    ClearRecordedTones();
  }
  void TearDown() override { UseClock(nullptr); }
  float Now() { return DaySeconds(); }
};

TEST_F(OtherDataTest, AmtorLinesBecomeMonitorLines) {
  struct Case {
    const char* line;
    const char* rewritten;
  };
  const Case cases[] = {
      // A posit with its time stamp, as the station itself sends it in AMTOR form.
      {"APRS DE KB0ABC9/011200/3945.00'10459.40(-Home",
       "KB0ABC-9>APRS:@011200z3945.00N/10459.40W-Home"},
      // A five-character call with its SSID, as the station sends it.
      {"APRS DE KB0AB 9/011200/3945.00'10459.40(-Home station",
       "KB0AB-9>APRS:@011200z3945.00N/10459.40W-Home station"},
      // South and east; no SSID sent: no "-".
      {"APRS DE VK2XYZ /011200/3345.00,15112.00)>mobile",
       "VK2XYZ>APRS:@011200z3345.00S/15112.00E>mobile"},
      // A time field that is no time: the position form without one.
      {"APRS DE KB0ABC1/0112x0/3945.00'10459.40(-", "KB0ABC-1>APRS:!3945.00N/10459.40W-"},
      // A beacon: the text after the callsign.
      {"APRS DE KB0ABC1 VELT on line", "KB0ABC-1>APRS:VELT on line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    int n = 0;
    AmtorRewrite(line, n);
    EXPECT_EQ(line, c.rewritten);
    EXPECT_EQ(n, static_cast<int>(line.size()));
  }
  // Through the packet path the rewritten posit is a position like any other.
  EXPECT_EQ(DecodeLine("APRS DE KB0ABC9/011200/3945.00'10459.40(-Home"),
            "New:\tKB0ABC-9\tKB0ABC-9  011230 @011200z3945.00N/10459.40W-Home");
}

TEST_F(OtherDataTest, TwoGeneralQueriesInTheSpreadWindowBothReschedule) {
  sched.PositNext = Now() + 900;
  DecodeLine("W1AW>APRS:?APRS?");
  const float first = sched.PositNext;
  EXPECT_LT(first, Now() + 61);
  EXPECT_GE(first, Now());
  // A second query a few seconds later, before the reply went out, draws the reply again.
  clock.Advance(3);
  sched.PositNext = Now() + 900;
  DecodeLine("K1ABC>APRS:?aprs?");
  EXPECT_LT(sched.PositNext, Now() + 61);
  // Nothing of a query is stored.
  EXPECT_EQ(tables.LCount, 0);
}

TEST_F(OtherDataTest, WeatherQueryIsAnsweredOnlyByAWeatherStation) {
  sched.PositNext = Now() + 900;
  DecodeLine("W1AW>APRS:?WX?");
  EXPECT_EQ(sched.PositNext, Now() + 900);
  SetMid(tables.PList[0], 44, "_");
  DecodeLine("W1AW>APRS:?WX?");
  EXPECT_LE(sched.PositNext, Now() + 30);
  EXPECT_GE(sched.PositNext, Now());
}

TEST_F(OtherDataTest, SymbolTableUpdateOnlyInItsExactLength) {
  const std::string before = syms.SsidSyms;
  DecodeLine("W1AW>APRS:!APRS1<abcdefghijklmnop");  // 23 characters: a beacon
  EXPECT_EQ(syms.SsidSyms, before);
  EXPECT_EQ(tables.LCount, 1);
  DecodeLine("W1AW>APRS:!APRS1<abcdefghijklmnopq");
  EXPECT_NE(syms.SsidSyms, before);
  EXPECT_EQ(Left(syms.SsidSyms, 3), "abc");
}

TEST_F(OtherDataTest, PingsEveryFiveSecondsSoundEveryFifteen) {
  int tunes = 0;
  for (int i = 0; i < 12; ++i) {  // a minute of pings
    ClearRecordedTones();
    DecodeLine("W1AW>APRS:Ping! (test pkt)");
    const auto& t = RecordedTones();
    if (!t.empty()) {
      ++tunes;
      ASSERT_EQ(t.size(), 4u);
      EXPECT_EQ(t[0].hz, 1000);
      EXPECT_EQ(t[3].hz, 3000);
      EXPECT_EQ(t[3].ticks, 1);
    }
    clock.Advance(5);
  }
  EXPECT_EQ(tunes, 3);  // at 0, 20 and 40 s: each more than 15 s after the last
  cfg.BeepsOff = kTrue;
  clock.Advance(60);
  ClearRecordedTones();
  DecodeLine("W1AW>APRS:Ping! (test pkt)");
  EXPECT_TRUE(RecordedTones().empty());
}

}  // namespace
