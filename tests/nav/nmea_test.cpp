#include "nav/nmea.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/errors.h"
#include "core/mainloop.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "nav/nav_fixture.h"
#include "platform/clock.h"
#include "platform/fake_serial.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/decode.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// A sentence with its checksum.
std::string S(const std::string& body) {
  return body + NmeaSum(body);
}

class NmeaTest : public NavTest {
 protected:
  // One sentence of the own receiver; returns the report line (right-trimmed).
  std::string Own(const std::string& sentence) {
    std::string line = sentence, rec;
    NMEA(line, 0, Left(tables.PList[0], 10), rec);
    return RTrim(rec);
  }
  void NewCycle() {
    nav.FixTaken = nav.FixDone = nav.VtgDone = 0;
    nav.PendTime = 0;
    tables.PendIdx = -1;
    tables.ReportReady = 0;
  }
};

// Real receiver output from the own GPS: the report each sentence makes, or none, and whether it
// waits for its course line (pending) or goes to the table at once (ready).
TEST_F(NmeaTest, OwnSentencesMakeReports) {
  struct Case {
    std::string sentence;
    const char* tag;
    const char* report;  // "" = no report
    bool ready;
  };
  const std::string key = "N0CALL    092200 ";
  const Case cases[] = {
      {S("$GPGGA,030005,3944.6012,N,10459.4098,W,1,08,0.9,1600.0,M,-21.0,M,,"),
       "GGA:", "@100300z3944.60N/10459.40W>GGA/NUL/VELT/good GGA FIX/A=005248", false},
      // Differential fix: another quality digit; ten metres are 32 feet.
      {S("$GPGGA,030005,3944.60,N,10459.40,W,2,08,0.9,10.0,M,,M,,"),
       "GGA:", "@100300z3944.60N/10459.40W>GGA/NUL/VELT/Last gps fix/A=000032", false},
      // Multi-constellation talker, southern and eastern hemispheres, below sea level.
      {S("$GNGGA,030005,3351.50,S,15112.60,E,1,10,1.0,-5.0,M,,M,,"),
       "GGA:", "@100300z3351.50S/15112.60E>GGA/NUL/VELT/good GGA FIX/A=000016", false},
      // The tracker that stops after the fix quality.
      {"$GPGGA,030005,3944.60,N,10459.40,W,1",
       "GGA:", "@100300z3944.60N/10459.40W>GGA/NUL/VELT/PACCOMM  3.1", false},
      // An empty altitude gives the fix without one; so does a single-digit satellite count.
      {S("$GPGGA,030005,3944.60,N,10459.40,W,1,4,2.5,,M,,M,,"),
       "GGA:", "@100300z3944.60N/10459.40W>GGA/NUL/VELT/good GGA FIX", false},
      // No time: the PC's stamp, as the posit will carry it.
      {S("$GPGGA,,3944.60,N,10459.40,W,1,04,2.5,100.0,M,,M,,"),
       "GGA:", "@092200/3944.60N/10459.40W>GGA/NUL/VELT/good GGA FIX/A=000328", false},
      // Garbled digits in a sentence without a checksum: no position off the globe.
      {"$GPGGA,030005,9944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,", "GGA:", "", false},
      {"$GPGGA,030005,3974.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,", "GGA:", "", false},
      {"$GPGGA,030005,3944.60,N,19459.40,W,1,08,0.9,1600.0,M,,M,,", "GGA:", "", false},
      // A receiver without a fix sends empty fields.
      {S("$GPGGA,030005,,,,,0,00,,,M,,M,,"), "GGA:", "", false},
      // Three decimals of minutes on a LORAN, one on a cheap receiver.
      {"$LCGLL,3944.601,N,10459.4,W",
       "LOR:", "@092200/3944.60N/10459.40W>GLL/NUL/VELT/Last LOR fix", false},
      {S("$GPGLL,3944.6012,N,10459.4098,W,030005,A,A"),
       "GLL:", "@092200/3944.60N/10459.40W>GLL/NUL/VELT/Last GLL fix", false},
      {S("$GPRMC,030005,A,3944.60,N,10459.40,W,012.5,270.0,100127,,,A"),
       "RMC:", "@100300z3944.60N/10459.40W>270/012/VELT/good RMC Fix", true},
      // A receiver that drops leading zeros still fills the record's three digits.
      {S("$GPRMC,030005,A,3944.60,N,10459.40,W,4.5,54.7,100127,,,A"),
       "RMC:", "@100300z3944.60N/10459.40W>054/004/VELT/good RMC Fix", true},
      // Standing still: no course.
      {S("$GPRMC,030005,A,3944.60,N,10459.40,W,0.0,,100127,,,A"),
       "RMC:", "@100300z3944.60N/10459.40W>NUL/NUL/VELT/good RMC Fix", true},
      // The receiver's warning.
      {S("$GPRMC,030005,V,3944.60,N,10459.40,W,,,100127,,,N"), "RMC:", "", false},
      // Two sentences spliced by a read between them: the checksum does not match.
      {"$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,16$GPRMC,030005,A,3944.60,N*4B", "Chk?", "",
       false},
      {"$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,*00", "Chk?", "", false},
      {"$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,*4", "Chk?", "", false},
      {S("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"), "GSV:", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    NewCycle();
    std::string rec = Own(c.sentence);
    EXPECT_EQ(tables.Tag, c.tag);
    if (*c.report == 0) {
      EXPECT_EQ(nav.PendTime, 0);
      EXPECT_FALSE(On(tables.ReportReady));
      continue;
    }
    EXPECT_EQ(rec, key + c.report);
    EXPECT_EQ(On(tables.ReportReady), c.ready);
    EXPECT_EQ(nav.PendTime != 0, !c.ready);
    if (!c.ready) {
      EXPECT_EQ(RTrim(nav.PendLine), key + c.report);
      EXPECT_EQ(tables.PendIdx, 0);
    }
  }
}

TEST_F(NmeaTest, WarningAndBadPositionAreShownForTheOwnReceiver) {
  Own(S("$GPRMC,030005,V,3944.60,N,10459.40,W,,,100127,,,N"));
  EXPECT_EQ(TextRow(screen.active, 1).substr(16, 15), " BAD NMEA L/L: ");
  // Every note fills the one field, so a shorter one leaves no tail of the last.
  GpsNote(" CLOSING FILE X", 10);
  EXPECT_EQ(TextRow(screen.active, 1).substr(16, kGpsNoteWidth),
            Pad(" CLOSING FILE X", kGpsNoteWidth));
  // A GGA that gives no position clears the fix, so a later sentence of the read may give it.
  NewCycle();
  Own(S("$GPGGA,030005,,,,,0,00,,,M,,M,,"));
  EXPECT_FALSE(On(nav.FixTaken));
  Own(S("$GPGGA,030006,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,"));
  EXPECT_TRUE(On(nav.FixTaken));
  EXPECT_NE(nav.PendTime, 0);
}

// The time stamp's day is the UTC date of the sentence, from a PC clock kept in local time or UTC,
// west or east of Greenwich, across month ends and a PC clock a little off at midnight.
TEST_F(NmeaTest, GpsTimeGivesTheUtcDate) {
  struct Case {
    double local;  // PC clock
    float zone;
    bool utcClock;
    const char* time;
    const char* stamp;
  };
  const double jan31 = 1798761600.0 + 30 * 86400.0;
  const Case cases[] = {
      {kEvening9th, -5, false, "030000", "@100300z"},
      {kEvening9th - 7 * 3600, -5, false, "200000", "@092000z"},  // same day
      {jan31 + 21 * 3600, -5, false, "020000", "@010200z"},       // into February
      {1798761600.0 + 9 * 86400.0 + 8 * 3600, 10, false, "220000",
       "@092200z"},                                               // east: the day before
      {jan31 + 23 * 3600 + 3599, 0, true, "000010", "@010000z"},  // UTC clock a little slow
      {jan31 + 10, 0, true, "235950", "@302359z"},                // and a little fast
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    clock.Set(c.local);
    cfg.TimeZone = c.zone;
    cfg.UtcClock = c.utcClock ? kTrue : kFalse;
    TimeTick();
    std::string s = std::string("$GPGGA,") + c.time + ",";
    int p = 7;
    std::string stamp;
    GpsTime(s, p, stamp);
    EXPECT_EQ(stamp, c.stamp);
    EXPECT_EQ(p, 8);
  }
}

// Timesync takes the receiver's minutes and seconds, with the PC hour nearest the PC time, and
// only when the machine's clock may be set.
TEST_F(NmeaTest, TimesyncSetsTheMinutesOnlyWhenAllowed) {
  struct SettableClock : VirtualClock {
    using VirtualClock::VirtualClock;
    bool allow = true;
    std::vector<int> set;  // hour, minute, second (UTC) of each setting
    bool SetSystemTime(int, int, int, int h, int m, int s) override {
      set = {h, m, s};
      return allow;
    }
  };
  time_t now = time(nullptr);
  tm zone{};
  localtime_r(&now, &zone);
  const int offsetHours = static_cast<int>(zone.tm_gmtoff / 3600);
  struct Case {
    int pcH, pcM, pcS;
    const char* gps;
    int h, m, s;
  };
  const Case cases[] = {
      {10, 59, 58, "030005", 11, 0, 5},
      {11, 0, 3, "025958", 10, 59, 58},
      {11, 20, 0, "032210", 11, 22, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gps);
    SettableClock sc(1798761600.0 + 8 * 86400.0 + c.pcH * 3600 + c.pcM * 60 + c.pcS);
    UseClock(&sc);
    cfg.Timesync = kTrue;
    std::string s = std::string("$GPRMC,") + c.gps + ",", stamp;
    int p = 7;
    GpsTime(s, p, stamp);
    EXPECT_FALSE(On(cfg.Timesync));  // one-shot
    ASSERT_EQ(sc.set.size(), 3u);
    EXPECT_EQ(sc.set[0], ((c.h - offsetHours) % 24 + 24) % 24);
    EXPECT_EQ(sc.set[1], c.m);
    EXPECT_EQ(sc.set[2], c.s);
    EXPECT_EQ(TextRow(screen.active, 1).substr(16, 30), " * PC now locked to GPS mins *");
    UseClock(&clock);
  }
  // The clock in use refuses (velt.ini does not allow it): said so, and disarmed all the same.
  cfg.Timesync = kTrue;
  std::string s = "$GPRMC,030005,", stamp;
  int p = 7;
  GpsTime(s, p, stamp);
  EXPECT_FALSE(On(cfg.Timesync));
  EXPECT_NE(TextRow(screen.active, 1).find("PC clock not set"), std::string::npos);
}

// A VTG completes the pending GGA within 2.2 s, and not after; the main loop hands the report on
// 2.3 s after it was made.
TEST_F(NmeaTest, VtgCompletesAPendingGgaOnlyWhileItIsYoung) {
  struct Case {
    double after;
    const char* cs;
  };
  const Case cases[] = {{0.5, "054/005"}, {2.1, "054/005"}, {2.3, "GGA/NUL"}, {3.0, "GGA/NUL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    NewCycle();
    Own(S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,"));
    clock.Advance(c.after);
    Own(S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
    EXPECT_TRUE(On(nav.FixDone));
    EXPECT_EQ(Mid(nav.PendLine, 45, 7), c.cs);
    EXPECT_EQ(On(nav.VtgDone), std::string(c.cs) != "GGA/NUL");
  }
  // Without a fix taken in this cycle a VTG does nothing.
  NewCycle();
  Own(S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
  EXPECT_FALSE(On(nav.FixDone));
  // The main loop hands on a report 2.3 s old.
  Own(S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,"));
  clock.Advance(2.0);
  LoopPass();
  EXPECT_EQ(Mid(tables.PList[0], 26, 8), "3944.00N");
  clock.Advance(0.4);
  LoopPass();
  EXPECT_EQ(Mid(tables.PList[0], 26, 8), "3944.60N");
  EXPECT_EQ(Mid(tables.PList[0], 57, 13), "/good GGA FIX");
  EXPECT_EQ(nav.PendTime, 0);
  EXPECT_EQ(tables.PendIdx, -1);
}

// The vehicle heading follows the GPS course (DF active) above 4 knots by the classic character
// comparison; every own GGA resets it.
TEST_F(NmeaTest, VehicleHeadingFromTheCourseAboveFourKnots) {
  struct Case {
    const char* speed;
    float heading;
  };
  const Case cases[] = {{"004", 0}, {"005", 270}, {"4.5", 270}, {"000.4", 0}, {"4", 0}};
  cfg.DfUnit = 99;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    NewCycle();
    nav.VehHeading = 0;
    Own(S(std::string("$GPRMC,030005,A,3944.60,N,10459.40,W,") + c.speed + ",270.0,100127,,"));
    EXPECT_EQ(nav.VehHeading, c.heading);
  }
  NewCycle();
  Own(S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,"));
  EXPECT_EQ(nav.VehHeading, 0);
  // QRT marks the own course/speed.
  NewCycle();
  cfg.Qrt = kTrue;
  EXPECT_EQ(Mid(Own(S("$GPRMC,030005,A,3944.60,N,10459.40,W,012.5,270.0,100127,,")), 45, 7),
            "270/QRT");
}

TEST_F(NmeaTest, AltitudeOnlySentencesWriteColumn70) {
  struct Case {
    std::string sentence;
    const char* alt;
  };
  const Case cases[] = {
      {S("$PGRMZ,1234,f,3"), "/A=001234"},
      {S("$PGRMZ,100,M,3"), "/A=000328"},
      {S("$PGRMZ,-40,f,3"), "/A=000040"},
      {"$PGRMZ,,f,3", nullptr},  // empty: nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    tables.PList[0] = Pad("N0CALL    092100 @092100/3944.00N/10459.00W>own", kPListWidth);
    std::string before = tables.PList[0];
    std::string rec = Own(c.sentence);
    EXPECT_TRUE(rec.empty());
    EXPECT_EQ(tables.Tag, "RMZ:");
    if (c.alt)
      EXPECT_EQ(Mid(tables.PList[0], 70, 9), c.alt);
    else
      EXPECT_EQ(tables.PList[0], before);
  }
}

// A "$" packet of another station goes through the packet path with "/raw*"; the local receiver's
// sentence says "/VELT". Both are logged with their keys while the NMEA log is open.
TEST_F(NmeaTest, PacketsFromOtherStationsAndTheNmeaLog) {
  OpenTnc();
  NmeaLogKey();
  EXPECT_EQ(nav.LogName, "LOGS\\NMEA2200.09");
  EXPECT_NE(TextRow(screen.active, 1).find("OPENING NMEA FILE: LOGS\\NMEA2200.09"),
            std::string::npos);
  const std::string gga = S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,");
  const std::string pkt = "K0ABC-9>GPSLJ,WIDE1-1,WIDE2-1,qAR,K0XYZ-10:" + gga;
  tnc->Push(pkt + "\r");
  Idle(0);
  PollTnc();
  ASSERT_EQ(tables.PendIdx, 1);
  EXPECT_EQ(RTrim(nav.PendLine),
            "K0ABC-9   092200 @100300z3944.60N/10459.40W>GGA/NUL/raw*/good GGA FIX/A=005248");
  clock.Advance(2.4);
  LoopPass();
  EXPECT_EQ(Mid(tables.PList[1], 1, 10), "K0ABC-9   ");
  EXPECT_EQ(Mid(tables.PList[1], 52, 5), "/raw*");
  // The same sentence from the own receiver.
  NewCycle();
  EXPECT_EQ(Mid(Own(gga), 52, 5), "/VELT");
  // A bad one is not logged.
  NewCycle();
  Own("$GPGGA,030005,,,,,0,00,,,M,,M,,");
  NmeaLogKey();
  EXPECT_TRUE(nav.LogName.empty());
  EXPECT_NE(TextRow(screen.active, 1).find(" CLOSING FILE LOGS\\NMEA2200.09"), std::string::npos);
  EXPECT_EQ(dir->Get("LOGS/NMEA2200.09"), "K0ABC-9   " + pkt + "\r\nN0CALL    " + gga + "\r\n");
  // Closed: nothing more is written.
  NewCycle();
  Own(gga);
  EXPECT_EQ(dir->Get("LOGS/NMEA2200.09").size(), pkt.size() + gga.size() + 24);
}

// velt decode has no main loop to hand a GPS packet's report on later: it comes out at once.
TEST_F(NmeaTest, DecodePrintsTheReportOfAGpsPacket) {
  const std::string gga = S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,");
  EXPECT_EQ(DecodeLine("K0ABC-9>GPSLJ:" + gga),
            "GGA:\tK0ABC-9\tK0ABC-9   092200 @100300z3944.60N/10459.40W>GGA/NUL/raw*/good GGA "
            "FIX/A=005248");
  EXPECT_EQ(nav.PendTime, 0);
  // A tracker that sends the GGA body alone is read as the sentence.
  EXPECT_EQ(DecodeLine("K0DEF>APRS:030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,"),
            "GGA:\tK0DEF\tK0DEF     092200 @100300z3944.60N/10459.40W/GGA/NUL/raw*/good GGA "
            "FIX/A=005248");
}

// The device-port read: whole lines only, at most one fix a read, floods cut.
TEST_F(NmeaTest, DeviceReadTakesOneFixFromTheStream) {
  OpenDevice();
  cfg.DfUnit = 99;
  // A receiver sending GGA, GSA, GSV and RMC every second: the RMC completes the GGA.
  const std::string second =
      S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,") + "\r\n" +
      S("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") + "\r\n" +
      S("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45") + "\r\n" +
      S("$GPRMC,030005,A,3944.60,N,10459.40,W,012.5,270.0,100127,,") + "\r\n";
  device->Push(second);
  Idle(0);
  GetNmeaFix();
  EXPECT_EQ(RTrim(tables.PList[0]),
            "N0CALL    092200 @100300z3944.60N/10459.40W>270/012/VELT/good GGA FIX/A=005248");
  EXPECT_EQ(nav.PendTime, 0);
  EXPECT_EQ(nav.VehHeading, 270);
  // Half a sentence waits for its other half.
  const std::string next = S("$GPRMC,030006,A,3944.70,N,10459.50,W,012.5,270.0,100127,,");
  device->Push("junk tail of a sentence*1F\r\n" + next.substr(0, 30));
  Idle(0);
  GetNmeaFix();
  EXPECT_EQ(Mid(tables.PList[0], 26, 8), "3944.60N");
  device->Push(next.substr(30) + "\r\n");
  Idle(0);
  GetNmeaFix();
  EXPECT_EQ(Mid(tables.PList[0], 26, 8), "3944.70N");
  // Between reads only the newest text is kept.
  device->Push(std::string(900, 'x'));
  Idle(0);
  SkimNmea();
  EXPECT_LE(DeviceWaiting(), 250);
}

// With HSP the GPS shares the TNC port: DTR drops to hear it, and a complete fix gives the port
// back to the TNC at once.
TEST_F(NmeaTest, HspHandsThePortBackAfterACompleteFix) {
  OpenTnc();
  cfg.Hsp = cfg.Spm = kTrue;
  nav.LastFix = DaySeconds() - 31;
  tnc->controlHistory.clear();
  HspSwitch();
  ASSERT_EQ(tnc->controlHistory.size(), 1u);
  EXPECT_EQ(tnc->controlHistory[0], kRts);
  tnc->Push(S("$GPRMC,030005,A,3944.60,N,10459.40,W,012.5,270.0,100127,,") + "\r\n" +
            S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,") + "\r\n");
  Idle(0);
  PollTnc();
  ASSERT_EQ(tnc->controlHistory.size(), 2u);
  EXPECT_EQ(tnc->controlHistory[1], kDtr | kRts);
  EXPECT_EQ(Mid(tables.PList[0], 26, 18), "3944.60N/10459.40W");
  EXPECT_EQ(TncWaiting(), 0);  // the rest of the GPS burst is dropped
  EXPECT_NEAR(nav.LastFix, DaySeconds(), 0.5);
}

// The hooked station as NMEA for a street-map program: its own hemispheres, UTC, metres, checksums;
// and what it sends reads back to the same position.
TEST_F(NmeaTest, NmeaOutSendsTheStationAsGgaAndVtg) {
  OpenDevice();
  cfg.NmeaOutDev = kTrue;
  tables.PCount = 1;
  tables.PList[1] = Pad("VK2XYZ-9  092200 @092200z3351.50S/15112.60E>090/045/A=000328", 80);
  NmeaOut(1);
  std::string gga = "$GPGGA,030000,3351.50,S,15112.60,E,1,,,100.0,M,,,,";
  std::string vtg = "$GPVTG,090,T,,M,045,N,,K";
  EXPECT_EQ(device->TakeWritten(), S(gga) + "\r\n\n" + S(vtg) + "\r\n\n");
  NewCycle();
  std::string line = S(gga), rec;
  NMEA(line, 0, StationKey("VK2XYZ-9"), rec);
  EXPECT_EQ(Mid(nav.PendLine, 26, 18), "3351.50S/15112.60E");
  EXPECT_EQ(Mid(nav.PendLine, 70, 9), "/A=000328");
  // A PC kept in UTC sends its own hour; a record without course sends no VTG.
  cfg.UtcClock = kTrue;
  tables.PList[1] = Pad("VK2XYZ-9  092200 @092200z3351.50S/15112.60E>", 80);
  NmeaOut(1);
  EXPECT_EQ(device->TakeWritten(), S("$GPGGA,220000,3351.50,S,15112.60,E,1,,,,M,,,,") + "\r\n\n");
  // Without an output device nothing goes out.
  cfg.NmeaOutDev = kFalse;
  NmeaOut(1);
  EXPECT_EQ(device->TakeWritten(), "");
}

TEST_F(NmeaTest, StreetsOutWritesTheStationsWithPositions) {
  tables.PCount = 2;
  tables.PList[0] = Pad("N0CALL    092100 @092100/3945.00N/10459.40W>own", kPListWidth);
  tables.PList[1] = Pad("K0ABC     092100 @092100/3351.50S/15112.60Ek", kPListWidth);
  tables.PList[2] = Pad("K0NOP     092100 " + std::string(kNewPosit), kPListWidth);
  StreetsOut();
  EXPECT_EQ(dir->Get("STREETS.GPS"),
            " 39.75        -104.99        Type> N0CALL   \r\n"
            "-33.85833      151.21        Typek K0ABC    \r\n");
  EXPECT_FALSE(FileExists("temp.pos"));
}

// At the surveyed site the GPS error is measured and warned about; other stations' reports are
// shifted by it.
TEST_F(NmeaTest, ErrorCheckAtTheSurveyedSite) {
  cfg.RefLat = 39.75f;
  cfg.RefLon = 104.99f;
  tables.PIdx = 0;
  std::string own = Pad("N0CALL    092200 @100300z3945.10N/10459.40W>GGA/NUL/VELT", kPListWidth);
  GpsErrChk(own);  // 0.1' = 0.00167 degrees north: the average error is half that
  EXPECT_NEAR(nav.LatErr, -0.000833f, 1e-5);
  EXPECT_NEAR(nav.LonErr, 0, 1e-5);
  EXPECT_NE(TextRow(screen.active, 1).find("WARNING!  GPS err > 100 YDS"), std::string::npos);
  const auto& tones = RecordedTones();
  ASSERT_EQ(tones.size(), 3u);
  EXPECT_EQ(tones[0].hz, 1200);
  EXPECT_EQ(tones[1].hz, 2200);
  EXPECT_EQ(tones[2].hz, 700);
  // On the map the error in units of 0.00016 degree, cleared again when it is small.
  disp.ScreenMode = "MAP";
  cfg.RefLat = 39.7553f;  // the fix 0.0036 degree south: half of it is 11 units
  nav.LatErr = 0;
  GpsErrChk(own);
  EXPECT_EQ(TextRow(screen.active, 1).substr(16, 4), "PDC ");
  EXPECT_EQ(TextRow(screen.active, 2).substr(16, 6), "-11   ");
  cfg.RefLat = 39.75f;
  nav.LatErr = nav.LonErr = 0;
  std::string exact = Pad("N0CALL    092200 @100300z3945.00N/10459.40W>GGA/NUL/VELT", kPListWidth);
  GpsErrChk(exact);
  EXPECT_EQ(TextRow(screen.active, 2).substr(16, 6), "      ");
  EXPECT_EQ(Point(139, 28), 10);
  disp.ScreenMode = "OTHR";
  nav.LatErr = -0.000833f;
  nav.LonErr = 0;
  tables.PIdx = 1;
  std::string other = Pad("K0ABC     092200 @100300z3950.00N/10500.00W>GGA/NUL/raw*", kPListWidth);
  GpsErrChk(other);
  float lat = 0, lon = 0;
  std::string table, code;
  GetPos(other, lat, lon, table, code);
  EXPECT_NEAR(lat, 39.83333f - 0.000833f, 0.0002f);
  EXPECT_NEAR(lon, 105.0f, 0.0002f);
  // Without a reference, the own report is not measured but shifted as any other.
  cfg.RefLat = cfg.RefLon = 0;
  nav.LatErr = nav.LonErr = 0;
  tables.PIdx = 0;
  std::string same = own;
  GpsErrChk(same);
  EXPECT_EQ(same, own);
}

// Lines of a raw NMEA file become report lines; the course of a VTG joins the last position.
TEST_F(NmeaTest, NmeaToRptForTheReplay) {
  struct Case {
    std::string line;
    const char* want;  // nullptr: the line stays
  };
  const std::string blank10(10, ' ');
  const Case cases[] = {
      {S("$GPGGA,030005,3944.60,N,10459.40,W,1,08,0.9,1600.0,M,,M,,"),
       "092200 @100300z3944.60N/10459.40W/GGA/NUL"},
      {S("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"), "092200 @100300z3944.60N/10459.40W/054/005"},
      {S("$GPVTG,,T,,M,,N,,K"), nullptr},
      {S("$GPRMC,030105,A,3944.70,N,10459.50,W,012.5,270.0,100127,,"),
       "092200 @100301z3944.70N/10459.50W/270/012"},
      {S("$GPRMC,030106,V,3944.70,N,10459.50,W,,,100127,,"), nullptr},
      {S("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"), nullptr},
      {"plain text", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string line = c.line;
    NmeaToRpt(line);
    EXPECT_EQ(line, c.want ? blank10 + c.want : c.line);
  }
}

// NextComma: the next field, an error for a missing comma or an empty field, and a position
// outside the text.
TEST_F(NmeaTest, NextCommaFindsFields) {
  struct Case {
    const char* s;
    int from, to;
    bool err;
  };
  const Case cases[] = {
      {"$GPGGA,1,2", 7, 8, false}, {"$GPGGA,1,2", 8, 10, false}, {"$GPGGA,,2", 7, 8, true},
      {"$GPGGA,1", 8, 8, true},    {"$GPGGA,1", 0, 1, true},     {"$GPGGA,1", 40, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s) + " @" + std::to_string(c.from));
    int p = c.from;
    float err = 0;
    NextComma(c.s, p, err);
    EXPECT_EQ(p, c.to);
    EXPECT_EQ(On(err), c.err);
  }
}

}  // namespace
