#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/nmea-play/schedule.h"

namespace {

using nmeaplay::Schedule;
using nmeaplay::SentenceTime;

TEST(NmeaPlay, SentenceTimes) {
  struct Case {
    const char* s;
    double t;
  };
  const Case cases[] = {
      {"$GPGGA,030005.00,3947.00,N,10455.00,W,1,09,0.9,1612.4,M,,M,,*69", 3 * 3600 + 5},
      {"$GPRMC,235959,A,3947.00,N,10455.00,W,028.4,045.1,100127,,", 86399},
      {"$LCGLL,3944.60,N,10459.40,W,123456,A", 12 * 3600 + 34 * 60 + 56},
      {"$GPVTG,045.1,T,036.4,M,028.4,N,052.6,K,A", -1},  // no time of its own
      {"$GPGGA,,3947.00,N", -1},
      {"$GPGGA,2500", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    EXPECT_EQ(SentenceTime(c.s), c.t);
  }
}

// Sentences of one receiver second go out together; the seconds follow one another as the
// receiver's clock says (a long gap held short, midnight counted forward); given times and the
// station's NMEA log lines are read as well.
TEST(NmeaPlay, ScheduleFollowsTheLogsTiming) {
  std::vector<std::string> log = {
      "$GPGGA,235958,3947.00,N,10455.00,W,1,09,0.9,1612.4,M,,M,,\r",
      "$GPVTG,045.1,T,036.4,M,028.4,N,052.6,K,A",
      "",
      "# a comment",
      "$GPRMC,235959,A,3947.00,N,10455.00,W,028.4,045.1,100127,,",
      "N0CALL    $GPGGA,000001,3947.01,N,10455.01,W,1,09,0.9,1612.4,M,,M,,",
      "K0ABC-9   K0ABC-9>GPS:$GPGGA,010001,3947.01,N,10455.01,W,1,09,0.9,1612.4,M,,M,,",
      "120.5 $GPRMC,000000,A,3947.00,N,10455.00,W,0,0,100127,,",
      "not a sentence",
  };
  auto ev = Schedule(log, 10);
  ASSERT_EQ(ev.size(), 6u);
  const double at[] = {0, 0, 1, 3, 13, 120.5};
  for (size_t i = 0; i < ev.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ev[i].at, at[i]);
    EXPECT_EQ(ev[i].sentence.substr(0, 1), "$");
  }
  EXPECT_EQ(ev[0].sentence, "$GPGGA,235958,3947.00,N,10455.00,W,1,09,0.9,1612.4,M,,M,,");
  EXPECT_EQ(ev[4].sentence.substr(0, 14), "$GPGGA,010001,");
}

}  // namespace
