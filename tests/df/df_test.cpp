#include "df/df.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "core/dispatch.h"
#include "core/mainloop.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"

namespace {

// A record whose data extension starts at column 45.
std::string Rec(char sym, const std::string& ext) {
  return Pad("K0ABC     221200 @221200z3945.00N/10459.40W" + std::string(1, sym) + ext, 80);
}

TEST(DfFields, ExtFields) {
  struct Case {
    char sym;
    const char* ext;
    const char* cse;
    float cseVal;
    const char* spd;
    float spdVal;
    int comment;
    const char* phg;
    const char* brg;
    const char* nrq;
  };
  const Case cases[] = {
      {'>', "270/010 moving", "270", 270, "010", 10, 53, "PHG3020", "", ""},
      {'>', "090@005", "090", 90, "005", 5, 53, "PHG3020", "", ""},
      {'^', "1801200", "180", 180, "200", 1200, 53, "PHG3020", "", ""},  // the 1000-knot form
      {'>', "%%%/010", "000", 0, "010", 10, 53, "PHG3020", "", ""},      // a garbled course
      {'-', "PHG5132/home", "000", 0, "000", 0, 53, "PHG5132", "", ""},
      {'-', "Pwr5132 home", "000", 0, "000", 0, 53, "PHG5132", "", ""},
      {'-', "just a comment", "000", 0, "000", 0, 45, "PHG3130", "", ""},
      {'/', "DFS5120/omni", "000", 0, "000", 0, 53, "DFS5120", "", ""},  // an omni signal report
      {'-', "PHG1130/low power", "000", 0, "000", 0, 53, "PHG1130", "", ""},  // not 1130 knots
      {'-', "Pwr1130 low power", "000", 0, "000", 0, 53, "PHG1130", "", ""},
      {'\\', "DFS1230/       /", "000", 0, "000", 0, 53, "DFS1230", "   ", "   "},
      {'_', "220/004g005t077", "220", 220, "004", 4, 53, "PHG3130", "", ""},
      {'\\', "088/036/270/729/BRG/QAL/", "088", 88, "036", 36, 53, "PHG5230", "270", "729"},
      {'\\', "DFS2360/       /", "000", 0, "000", 0, 53, "DFS2360", "   ", "   "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    const ExtData d = ExtFields(Rec(c.sym, c.ext), std::string(1, c.sym));
    EXPECT_EQ(d.CseText, c.cse);
    EXPECT_EQ(d.Cse, c.cseVal);
    EXPECT_EQ(d.SpdText, c.spd);
    EXPECT_EQ(d.Spd, c.spdVal);
    EXPECT_EQ(d.Comment, c.comment);
    EXPECT_EQ(d.Phg, c.phg);
    EXPECT_EQ(d.BrgText, c.brg);
    EXPECT_EQ(d.NrqText, c.nrq);
  }
}

TEST(DfFields, TrueBearing) {
  struct Case {
    const char* typed;
    float heading, magVar;
    const char* out;
  };
  const Case cases[] = {
      {"45R", 350, 0, "035"},  // relative to the vehicle, past north
      {"10M", 0, -15, "355"},  // magnetic with a west variation
      {"270", 0, 0, "270"},    // true as typed
      {"45r", 0, 0, "000"},    // relative without a heading gives nothing
      {"370", 0, 0, "010"},    {"-10", 0, 0, "350"},
      {"800", 0, 0, "080"},                             // however far out, into 0-360
      {"-99999", 0, 0, "081"}, {"1e999", 0, 0, "000"},  // no number to speak of
      {"360", 0, 0, "360"},                             // north stays 360
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ResetWorld();
    nav.VehHeading = c.heading;
    cfg.MagVar = c.magVar;
    EXPECT_EQ(TrueBrg(c.typed), c.out);
  }
}

}  // namespace

namespace {

// The station for the entry, unit and plot tests: the core's test station (virtual clock at noon,
// keys from a queue, fake ports) with the own station W1ABC at the map centre.
class DfTest : public CoreTest {
 protected:
  std::shared_ptr<FakeLine> unit;
  void SetUp() override {
    CoreTest::SetUp();
    InitGeometry();
    ClearPage();
    cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
    ViewFactors();
    timetags.HeardTag = "221200 ";
    timetags.TimeTag = "@221200z";
    tables.PList[0] = Own("/PHG5132/home");
    ClearRecordedTones();
  }
  static std::string Own(const std::string& ext, char sym = '-') {
    return Pad("W1ABC     221200 @221200z3945.00N/10459.40W" + std::string(1, sym) + ext, 80);
  }
  // The DF unit on the device port (COM2).
  void OpenUnit(float type) {
    unit = InstallFakePort(2);
    cfg.DfUnit = type;
    cfg.DevicePort = "COM2:";
    OpenDeviceChannel();
    ASSERT_TRUE(chan.Device);
  }
  void UnitSends(const std::string& bytes) {
    unit->Push(bytes);
    Idle(0);
  }
  static std::string Row(int r) { return TextRow(screen.active, r); }
  // A pixel of the colour at (x, y) or next to it (lines and rings round to either side).
  static bool Near(float x, float y, int colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (Point(PixelOf(x) + dx, PixelOf(y) + dy) == colour) return true;
    return false;
  }
};

TEST(DfDigits, EachEncoding) {
  struct Case {
    char kind;
    double value;
    char digit;
  };
  const Case cases[] = {
      {'p', 50, '7'},  {'p', 10, '3'},  {'p', 0.5, '0'}, {'p', 0, '0'},   {'p', -4, '0'},
      {'p', 400, '9'}, {'s', 7.9, '7'}, {'s', -2, '0'},  {'s', 12, '9'},  {'h', 100, '3'},
      {'h', 20, '1'},  {'h', 10, '0'},  {'h', 5, '0'},   {'h', -30, '0'}, {'h', 1e7, '9'},
      {'h', 640, '6'}, {'g', 0.5, '0'}, {'g', 3, '3'},   {'g', 15, '9'},  {'d', 90, '2'},
      {'d', 0.5, '0'}, {'d', 22, '0'},  {'d', 23, '1'},  {'d', 360, '8'}, {'d', 500, '8'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.kind) + " " + std::to_string(c.value));
    EXPECT_EQ(PhgDigit(c.kind, c.value), c.digit);
  }
}

TEST_F(DfTest, PowerHeightGainEntry) {
  struct Case {
    std::string rec;
    const char* typed;
    std::string out;
  };
  const Case cases[] = {
      // The comment at 45 moves to 53; the gain left at its default.
      {Own("home station"), "50\r100\r\r90\r", Own("PHG7332/home station")},
      // Enter everywhere: 10 W, 20 ft, 3 dB, omni.
      {Own("home"), "\r\r\r\r", Own("PHG3130/home")},
      // A PHG field already there is replaced where it stands.
      {Own("PHG5132/home"), "1\r\r\r\r", Own("PHG1130/home")},
      // Course/speed: the comment stays; the field takes the place of the course.
      {Own("090/010/moving", '>'), "\r\r\r\r", Own("PHG3130/moving", '>')},
      // An area object keeps its record.
      {Own("1010{05}", 'l'), "50\r\r\r\r", Own("1010{05}", 'l')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    keyQueue.Type(c.typed);
    std::string rec = c.rec;
    PhgEntry("PHG", rec);
    EXPECT_EQ(rec, c.out);
  }
}

TEST_F(DfTest, BearingEntry) {
  struct Case {
    const char* typed;  // bearing line, quality key, permanence key, frequency line
    float heading, magVar;
    std::string out;
    bool temporary;
  };
  const Case cases[] = {
      {"270\r5T146.52\r", 0, 0, Own("000/000/270/905/BRG/QAL/  on 146.52", '\\'), true},
      {"45R\r\rP\r", 350, 0, Own("000/000/035/908/BRG/QAL/", '\\'), false},   // no quality key: 8
      {"10M\r9\r\r\r", 0, -15, Own("000/000/355/000/BRG/QAL/", '\\'), true},  // 9 is no quality
      {"10m\r0\r\r\r", 0, -15, Own("000/000/355/000/BRG/QAL/", '\\'), true},
      {"45R\r", 0, 0, Own("/PHG5132/home"), false},  // no heading: nothing written
      {"\r", 0, 0, Own("/PHG5132/home"), false},
      // An omni report: signal 6 over 40 ft, the bearing fields blank, the comment after them.
      {"0\r6\r40\r\r\r", 0, 0, Own("DFS6230/       //PHG5132/home"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    nav.VehHeading = c.heading;
    cfg.MagVar = c.magVar;
    df.BeamTime = 0;
    sched.PositPeriod = 600;
    std::string rec = Own("/PHG5132/home");
    keyQueue.keys.clear();
    keyQueue.Type(c.typed);
    DfEntry(rec);
    EXPECT_EQ(rec, c.out);
    EXPECT_EQ(df.BeamTime != 0, c.temporary);
    EXPECT_EQ(sched.PositPeriod == 5, rec[43] == '\\');
  }
  // The relative bearing without a heading said why.
  keyQueue.keys.clear();
  nav.VehHeading = 0;
  std::string rec = Own("x");
  keyQueue.Type("90R\r");
  DfEntry(rec);
  EXPECT_NE(Instr(Row(disp.N - 1), "Current Vehicle HEADING is ZERO!"), 0);
}

TEST_F(DfTest, BearingEntryTurnsWeatherReportingOff) {
  struct Case {
    const char* typed;
    bool wxAfter;
  };
  const Case cases[] = {
      {"\r", true}, {"0\r\r\r\r\r", true}, {"200\r\r\r\r", false}, {"5R\r", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    cfg.WxStation = kTrue;
    std::string rec = Own("x");
    keyQueue.keys.clear();
    keyQueue.Type(c.typed);
    DfEntry(rec);
    EXPECT_EQ(On(cfg.WxStation), c.wxAfter);
  }
  EXPECT_NE(Instr(Row(disp.N - 1), "Your WX reporting is NOW OFF."), 0);
}

TEST_F(DfTest, TemporaryBearingCancelledAfterThreeHours) {
  struct Case {
    float entered, now;
    bool cancelled;
  };
  const Case cases[] = {
      {12 * 3600, 12 * 3600 + 10800, false},
      {12 * 3600, 12 * 3600 + 10801, true},
      {12 * 3600, 20 * 3600, true},
      {23 * 3600, 0.5f * 3600, true},  // past midnight the timer fires rather than stalls
      {0, 20 * 3600, false},           // no timer running
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now);
    tables.PList[0] = Own("000/000/270/908/BRG/QAL/", '\\');
    df.BeamTime = c.entered;
    clock.SetDaySeconds(c.now);
    HourTick();
    EXPECT_EQ(Mid(tables.PList[0], 45, 35) == "Beam heading canceled after 3 hours", c.cancelled);
    EXPECT_EQ(df.BeamTime == 0, c.cancelled || c.entered == 0);
  }
  // A typed bearing replaced since (a unit reading, a position with a comment) stays as it is.
  for (const std::string& rec : {Own("000/000/190/808/DFKIT DF", '\\'), Own("home station")}) {
    SCOPED_TRACE(rec);
    tables.PList[0] = rec;
    df.BeamTime = 12 * 3600;
    clock.SetDaySeconds(20 * 3600);
    HourTick();
    EXPECT_EQ(tables.PList[0], rec);
    EXPECT_EQ(df.BeamTime, 0);
  }
  // An object's bearing starts no timer: the cancel is the own station's.
  tables.PList[0] = Own("home station");
  std::string obj = Pad("FOX1      221200 +221200z3945.00N/10459.40W\\object", 80);
  keyQueue.Type("300\r7T\r");
  DfEntry(obj);
  EXPECT_EQ(Mid(obj, 53, 7), "300/907");
  EXPECT_EQ(df.BeamTime, 0);
}

TEST_F(DfTest, UnitReadings) {
  struct Case {
    float type, heading, refresh;
    std::string bytes;
    const char* result;  // columns 52 on, "" = record unchanged
  };
  std::string many(300, 'D');
  const Case cases[] = {
      {99, 100, 10, "90\r\n90\r\n90\r\n90\r\n90\r\n90\r\n90\r\n90\r\n90\r\n90\r\n",
       "/190/408/DSInc DF"},
      {99, 100, 10, "90,90,400,90\r", "/190/108/DSInc DF"},  // 400 is no bearing
      {99, 300, 1, "30,90\r", "/360/806/DSInc DF"},          // two bearings 60 degrees apart
      {-1, 10, 2, "DDDD", "/100/208/DFKIT DF"},
      {-1, 350, 1, "@`", "/350/208/DFKIT DF"},  // 0 and 360 both straight ahead
      {-1, 100, 1, "ao", "/100/206/DFKIT DF"},  // 337.5 and 22.5 relative average to ahead
      {-1, 90, 1, "DL", "/"},                   // opposite bearings: quality 0
      {-1, 10, 1, "xyz! \r\n", ""},             // nothing the unit would send
      {99, 10, 1, "abc\r\x7f\x01\r\r\n", ""},   // noise is no bearing of 0
      {99, 10, 1, "-5555555555555555555555555555555555555555\r-8\r", ""},  // nor below 0
      {99, 54.7f, 1, "306,306\r", "/360/808/DSInc DF"},  // a heading from the GPS: not "000"
      {-1, 10, 10, many, "/100/808/DFKIT DF"},  // 300 waiting: 80 dropped, 220 read, hits 8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&keyQueue);
    clock.SetDaySeconds(12 * 3600);
    OpenUnit(c.type);
    nav.VehHeading = c.heading;
    cfg.RefreshPeriod = c.refresh;
    UnitSends(c.bytes);
    std::string rec = Own("/PHG5132/home");
    GetDfUnit(rec, 1, 2);
    if (*c.result == 0) {
      EXPECT_EQ(rec, Own("/PHG5132/home"));
    } else if (std::string(c.result) == "/") {
      EXPECT_EQ(Mid(rec, 57, 3), "200");  // two hits in a second, quality 0
    } else {
      EXPECT_EQ(RTrim(Mid(rec, 44)), std::string("\\000/000") + c.result);
      EXPECT_NE(Instr(Row(1), std::string(" DF Bearing/Hits-Quality = ") + Mid(c.result, 2, 7)), 0);
    }
    EXPECT_EQ(DeviceWaiting(), 0);
  }
}

TEST_F(DfTest, UnitKeepsAValueWhoseEndIsStillComing) {
  OpenUnit(99);
  nav.VehHeading = 100;
  cfg.RefreshPeriod = 1;
  UnitSends("80,80,8");
  std::string rec = Own("x");
  GetDfUnit(rec, 1, 2);
  EXPECT_EQ(Mid(rec, 53, 7), "180/808");
  UnitSends("0\r");
  GetDfUnit(rec, 1, 2);
  EXPECT_EQ(Mid(rec, 53, 7), "180/408");
}

TEST_F(DfTest, UnitWithoutHeadingIsIgnoredAndItsBearingsDropped) {
  OpenUnit(-1);
  UnitSends("DDDDDDDDDD");
  std::string rec = Own("x");
  GetDfUnit(rec, 1, 2);
  EXPECT_EQ(rec, Own("x"));
  EXPECT_NE(Instr(Row(disp.N - 2), "No Vehicle Heading. DF fix IGNORED."), 0);
  EXPECT_FALSE(RecordedTones().empty());
  // A heading now: the old bearings are gone, only the new ones count.
  nav.VehHeading = 10;
  UnitSends("L");
  GetDfUnit(rec, 1, 2);
  EXPECT_EQ(Mid(rec, 53, 3), "280");
}

TEST_F(DfTest, UnitMakesThePositDueAfterAQuietSpell) {
  OpenUnit(-1);
  nav.VehHeading = 10;
  cfg.OwnPeriod = 20;
  for (float elapsed : {10.0f, 25.0f}) {
    sched.PositNext = DaySeconds() + 500;
    UnitSends("D");
    std::string rec = Own("x");
    GetDfUnit(rec, elapsed, 2);
    EXPECT_EQ(sched.PositNext<DaySeconds(), elapsed> 20) << elapsed;
  }
}

TEST_F(DfTest, UnitSharingTheTncPort) {
  OpenTnc();
  cfg.Dfsp = kTrue;
  nav.VehHeading = 10;
  cfg.RefreshPeriod = 1;
  Send("DD");
  std::string rec = Own("x");
  GetDfUnit(rec, 1, 1);
  EXPECT_EQ(Mid(rec, 53, 7), "100/208");
  EXPECT_EQ(TncWaiting(), 0);
}

TEST_F(DfTest, FadePointNames) {
  struct Case {
    const char* call;
    const char* answers;  // one key per fade point
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"NOCALL-9", "NY", {"(ALL)A1   ", "(ALL)B1   "}},
      {"WXYZ", "\r\r", {"(XYZ)A1   ", "(XYZ)A2   "}},
      {"W1ABC", "N", {"(ABC)A1   "}},
      {"KB1Z-12", "N", {"(B1Z)A1   "}},
      {"W1ABC",
       "NNNNNNNNNN",
       {"(ABC)A1   ", "(ABC)A2   ", "(ABC)A3   ", "(ABC)A4   ", "(ABC)A5   ", "(ABC)A6   ",
        "(ABC)A7   ", "(ABC)A8   ", "(ABC)A9   ", "(ABC)A0   "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    df = DfState{};
    tables.PList[0] = Pad(c.call, 10) + Mid(Own("x"), 11);
    keyQueue.keys.clear();
    keyQueue.Type(c.answers);
    for (const std::string& name : c.names) {
      std::string rec;
      FadePoint("3945.00N/10459.40W", rec);
      EXPECT_EQ(rec, Pad(name + "221200 +221200z3945.00N/10459.40WoFade point", 80));
    }
  }
  // Past Z the pass letter starts again at B.
  df = DfState{};
  df.Pass = 26;
  keyQueue.Type("Y");
  std::string rec;
  FadePoint("3945.00N/10459.40W", rec);
  EXPECT_EQ(Left(rec, 7), "(ABC)B1");
}

// The direction FadePlot draws a bisector in, from the two white lines it leaves: the point of
// the line through (mx, my) nearest to (x, y) in pixels.
TEST_F(DfTest, FadeBisectorsOfOnePassMeetAtTheTransmitter) {
  // The transmitter 10 miles north-west of the centre; three fade points 20 miles from it on the
  // ground, a fourth from another pass and a fifth from another caller.
  const float tLat = 39.75f + 7 / 60.0f, tLon = 104.99f + 7 / (60 * view.CosFactor);
  const float tx = LonToX(tLon), ty = LatToY(tLat);
  auto at = [&](float deg, float nm) {
    const float a = deg / 57.29578f;
    std::string la, lo;
    FmtPos(tLat + nm * std::sin(a) / 60, tLon - nm * std::cos(a) / (60 * view.CosFactor), la, lo);
    return la + "/" + lo;
  };
  const char* names[] = {"(ABC)A1   ", "(ABC)A2   ", "(ABC)A3   ", "(ABC)B1   ", "(XYZ)A1   "};
  const float angles[] = {-80, -20, 10, 100, 200};
  for (int i = 0; i < 5; ++i)
    tables.PList[i + 1] =
        Pad(std::string(names[i]) + "221200 +221200z" + at(angles[i], 20) + "oFade point", 80);
  tables.PCount = 5;
  ClearPage();
  FadePlot();
  // Each pair's bisector: white dashes from the midpoint; among them those nearest the
  // transmitter lie within a pixel or two of the line through it.
  float la[3], lo[3];
  for (int i = 0; i < 3; ++i) {
    std::string t, c;
    GetPos(tables.PList[i + 1], la[i], lo[i], t, c);
  }
  const int pairs[3][2] = {{0, 1}, {0, 2}, {1, 2}};
  for (const auto& p : pairs) {
    SCOPED_TRACE(p[1]);
    const float x1 = LonToX(lo[p[0]]), y1 = LatToY(la[p[0]]);
    const float x2 = LonToX(lo[p[1]]), y2 = LatToY(la[p[1]]);
    const float mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
    // The light-green ring about the midpoint (where the joining line meets it, away from the
    // bisector), the light-blue line between the points.
    const float d = std::hypot(x2 - x1, y2 - y1);
    EXPECT_TRUE(Near(mx + 4 * (x2 - x1) / d, my + 4 * (y2 - y1) / d, 10));
    EXPECT_TRUE(Near(x1 + (x2 - x1) / 3, y1 + (y2 - y1) / 3, 9));
    // Walk from the midpoint to the transmitter: a white dash on (or next to) that line.
    int white = 0;
    const float len = std::hypot(tx - mx, ty - my);
    for (float s = 1; s < len; s += 1) {
      const int x = PixelOf(mx + (tx - mx) * s / len), y = PixelOf(my + (ty - my) * s / len);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (Point(x + dx, y + dy) == 15) {
            ++white;
            dx = dy = 2;
          }
    }
    EXPECT_GT(white, len / 3) << "no bisector toward the transmitter";
  }
  // White rings about every fade point; no line joins the points of other passes or callers.
  for (int i = 0; i < 5; ++i) {
    std::string t, c;
    float lat, lon;
    GetPos(tables.PList[i + 1], lat, lon, t, c);
    EXPECT_EQ(Point(PixelOf(LonToX(lon)) + 8, PixelOf(LatToY(lat))), 15) << i;
  }
  float la4, lo4, la5, lo5;
  std::string t, c;
  GetPos(tables.PList[4], la4, lo4, t, c);
  GetPos(tables.PList[5], la5, lo5, t, c);
  const float qx = (LonToX(lo4) + LonToX(lo5)) / 2, qy = (LatToY(la4) + LatToY(la5)) / 2;
  EXPECT_NE(Point(PixelOf(qx), PixelOf(qy)), 9);
}

TEST_F(DfTest, SignalPlotDrawsWeakFirstAndNotHeardLast) {
  // Three discs at one place: weak (1, the largest), strong (9, the smallest), not heard (0).
  auto dfs = [](const char* call, const char* digits) {
    return Pad(std::string(call) + "221200 @221200z3945.00N/10459.40W/DFS" + digits + "/", 80);
  };
  tables.PList[1] = dfs("STRONG    ", "9360");
  tables.PList[2] = dfs("WEAK      ", "1360");
  tables.PCount = 2;
  DfsPlot(0);
  // Level 9 draws in colour 12 over level 1's colour 1.
  EXPECT_EQ(Point(320, 175), 12);
  EXPECT_EQ(Point(340, 175), 1);
  // A not-heard report covers them both in dark grey; "Heard" leaves it out.
  tables.PList[3] = dfs("NOTHRD    ", "0360");
  tables.PCount = 3;
  ClearPage();
  DfsPlot(0);
  EXPECT_EQ(Point(320, 175), 8);
  EXPECT_EQ(Point(340, 175), 8);
  ClearPage();
  DfsPlot(1);
  EXPECT_EQ(Point(320, 175), 12);
  ClearPage();
  DfsPlot(2);
  EXPECT_EQ(Point(320, 175), 8);
  DfPlotsOff();
  EXPECT_EQ(syms.PhgMode, kPhgOff);
}

}  // namespace
namespace {

TEST_F(DfTest, ANewBearingLeavesNoDashOfTheOldLine) {
  // A unit's bearings one after another on the map: what is left is the last line exactly.
  disp.ScreenMode = "MAP";
  disp.MapPageValid = true;
  mapdraw.Calls = false;
  Line(0, 0, 5, 0, 15, 0x0F0F);  // a dashed line before, its pattern left part-way
  for (int b : {319, 321, 317, 320, 322}) {
    std::string rec = Own("100/000/" + std::to_string(b) + "/807/DFKIT DF", '\\');
    tables.PIdx = 0;
    ApplyPosit(rec);
  }
  const std::vector<uint8_t> now = screen.pages[screen.active].px;
  ClearPage();
  Line(0, 0, 2, 0, 15, 0x0F0F);
  float u = 0;
  std::string last = tables.PList[0];
  DrwUnit(u, last, 0, "", 0, 0);
  const std::vector<uint8_t>& ref = screen.pages[screen.active].px;
  int ghosts = 0, line = 0;
  for (size_t i = 0; i < now.size(); ++i) {
    ghosts += now[i] == 14 && ref[i] != 14;
    line += ref[i] == 14;
  }
  EXPECT_GT(line, 100);
  EXPECT_EQ(ghosts, 0);
}

}  // namespace

namespace {

TEST_F(DfTest, DsrDroppedOnTheTncPortBringsTheSharedUnitsBearing) {
  // DFSP: the unit shares the TNC port and drops DSR when it has a bearing; the main loop then
  // waits 4 s and reads it through the TNC port into the own record.
  OpenTnc();
  cfg.Dfsp = kTrue;
  cfg.RefreshPeriod = 1;
  nav.VehHeading = 10;
  disp.ScreenMode = "MAP";
  LoopPass();
  EXPECT_EQ(Mid(tables.PList[0], 44, 1), "-");  // DSR high: nothing read
  tnc->modemStatus = 0;
  Send("DD");
  const double before = DaySeconds();
  LoopPass();
  EXPECT_GE(DaySeconds() - before, 4);
  EXPECT_EQ(Mid(tables.PList[0], 44, 16), "\\000/000/100/208");
}

}  // namespace

namespace {

TEST_F(DfTest, PowerHeightGainTypedShowsItsNewCircle) {
  // With the PwrHtGn plot on, INPUTS P redraws the own circle at once: the default 10 W / 20 ft
  // circle goes, the 49 W / 80 ft one shifted east comes.
  disp.ScreenMode = "MAP";
  disp.MapPageValid = true;
  mapdraw.Calls = false;
  syms.PhgMode = kPhgOn;
  tables.PList[0] = Own("home");
  tables.PIdx = 0;
  ApplyPosit(Own("home"));
  auto litIn = [](int x1, int x2) {
    int n = 0;
    for (int x = x1; x <= x2; ++x) n += Point(x, 175) != 0;
    return n;
  };
  EXPECT_GT(litIn(299, 303), 0);  // the small circle's west edge, 19 pixels out
  EXPECT_EQ(litIn(370, 420), 0);
  keyQueue.Push("P");
  keyQueue.Type("50\r100\r\r90\r");
  DispatchKey("I");
  EXPECT_EQ(Mid(tables.PList[0], 45, 12), "PHG7332/home");
  EXPECT_EQ(litIn(299, 303), 0);
  EXPECT_GT(litIn(370, 420), 0);
}

}  // namespace
