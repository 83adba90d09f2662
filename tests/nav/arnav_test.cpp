#include "nav/arnav.h"

#include <gtest/gtest.h>

#include <string>

#include "core/channels.h"
#include "core/errors.h"
#include "core/world.h"
#include "files/settings.h"
#include "nav/nav_fixture.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/fake_serial.h"
#include "platform/keyboard.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class ArnavTest : public NavTest {
 protected:
  void SetUp() override {
    NavTest::SetUp();
    tables.PList[0] = Pad("N0CALL    092100 @092100/3944.00N/10459.00W/own", kPListWidth);
    OpenTnc();
  }
  // One burst: the first line as the parser gets it, the rest waiting on the TNC port.
  std::string Parse(const std::string& first, const std::string& rest, std::string& next) {
    tnc->Push(rest);
    Idle(0);
    std::string line = "N0CALL   >APRS:" + first;
    ArnavParse(line, 15, next);
    return line.substr(15);
  }
};

TEST_F(ArnavTest, BurstRecordsMakeTheReport) {
  struct Case {
    const char* what;
    std::string first, rest;
    const char* report;
  };
  const Case cases[] = {
      {"latitude on the first line",
       "\x02"
       "AN 39 1050",
       "BW 076 3025\rC090\rD120\r\x03\r", "@092200/3910.50N/07630.25W'090/120/ARNAV/ARNAV data"},
      {"south and east, altitude", "\x02", "AS 33 5150\rBE 151 1260\rC-- \rD---\r@b 01234\r",
       "@092200/3351.50S/15112.60E'000/000/A=001234/ARNAV data"},
      {"no position records", "\x02", "C270\rXjunk record\r",
       "@092200/0000.00N/00000.00W'270/000/ARNAV/ARNAV data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string next;
    EXPECT_EQ(Parse(c.first, c.rest, next), c.report);
    EXPECT_EQ(next, "");
    EXPECT_EQ(TncWaiting(), 0);  // what remained of the burst is gone
  }
}

// On a TNC port the GPS shares, a burst becomes the own report at once, and each waypoint record a
// waypoint object on the map.
TEST_F(ArnavTest, BurstOnTheTncPortMovesTheOwnStationAndAddsWaypoints) {
  cfg.Spm = kTrue;
  cfg.ArnavSel = kTrue;
  tables.PList[0] = Pad("N0CALL    092100 @092100/3944.00N/10459.00W>own", kPListWidth);
  tnc->Push(
      "\x02"
      "AN 39 1050\rBW 076 3025\rC090\rD120\r"
      "WHOME1 N 39 1050 W 076 3025\rWSHORT N 39\rWAPT2  N 38 5900 W 077 0210\r\x03\r");
  Idle(0);
  PollTnc();
  EXPECT_EQ(RTrim(tables.PList[0]),
            "N0CALL    092200 @092200/3910.50N/07630.25W>090/120/ARNAV/ARNAV data");
  ASSERT_EQ(tables.PCount, 2);
  EXPECT_EQ(Left(tables.PList[1], 10), "HOME1     ");
  EXPECT_EQ(Mid(tables.PList[1], 26, 19), "3910.50N/07630.25Wo");
  EXPECT_EQ(Left(tables.PList[2], 10), "APT2      ");
  EXPECT_EQ(Mid(tables.PList[2], 26, 19), "3859.00N/07702.10Wo");
  EXPECT_NE(tables.PList[2].find("WayPoint"), std::string::npos);
}

TEST_F(ArnavTest, HeadingEntrySetsTheOwnCourse) {
  struct Case {
    const char* typed;
    const char* course;
    float heading;
  };
  const Case cases[] = {{"95", "095", 95}, {"10M", "002", 2}, {"", "002", 2}};
  cfg.MagVar = -8;
  // A record with a comment and no course/speed gets both in front of the comment.
  tables.PList[0] = Pad("N0CALL    092100 @092100/3944.00N/10459.00W-Home", kPListWidth);
  keyQueue.Type("270");
  keyQueue.Push("\r");
  HeadingEntry();
  EXPECT_EQ(Mid(tables.PList[0], 44, 12), "-270/000Home");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    keyQueue.Type(c.typed);
    keyQueue.Push("\r");
    HeadingEntry();
    EXPECT_EQ(Mid(tables.PList[0], 45, 3), c.course);
    EXPECT_EQ(nav.VehHeading, c.heading);
  }
}

}  // namespace
