#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class SymbolsTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keyQueue;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&keyQueue);
    InitGeometry();
    ClearPage();
    cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
    ViewFactors();
    timetags.HeardTag = "221200 ";
  }
  void TearDown() override {
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
  // A P-List record heard now at the map centre: key, time, kind and stamp, position, extension.
  static std::string Rec(const std::string& call, const std::string& kindStamp, char sym,
                         const std::string& ext = "", const std::string& heard = "221200") {
    std::string r = Pad(call, 10) + heard + " " + kindStamp + "3945.00N/10459.40W" + sym + ext;
    return Pad(r, kPListWidth);
  }
  static int Lit(int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += Point(x, y) > 0;
    return n;
  }
};

TEST_F(SymbolsTest, EveryPictureStaysNearItsPoint) {
  // Each symbol at the screen centre: something inside a small box round the point, nothing
  // beyond the picture's reach (+-34 pixels), and the text grid untouched.
  for (int c = 33; c <= 125; ++c) {
    const std::string sym(1, char(c));
    SCOPED_TRACE(sym);
    ClearPage();
    if (c == 'l')
      DrawSymbol(sym, 170, 328, 320, 175, 4 + 10 * 14, 0);  // an area box to (328, 170)
    else
      DrawSymbol(sym, 0, 0, 320, 175, 14, 0);
    EXPECT_GT(Lit(312, 167, 328, 183), 0);
    const int total = Lit(0, 0, kScreenW - 1, kScreenH - 1);
    EXPECT_EQ(Lit(320 - 34, 175 - 34, 320 + 34, 175 + 34), total) << "pixels far from the point";
    if (c != '|' && c != '~') {
      EXPECT_GT(total, 1) << "only the pixel was drawn";
    }
    EXPECT_EQ(TextRow(screen.active, 13), Space(80));
  }
  // The aircraft turns with its course: heading east it is wider than tall.
  ClearPage();
  DrawSymbol("'", 90, 100, 320, 175, 14, 0);
  EXPECT_GT(Lit(325, 173, 327, 177), 0);  // the nose, right of the point
  EXPECT_EQ(Lit(316, 160, 324, 166), 0);  // nothing where the nose points north
  // Turned to any heading, the aircraft and the jet stay filled: about as many pixels as
  // heading north, never an outline only, and nothing spilled beyond them.
  for (const char* sym : {"'", "^"}) {
    ClearPage();
    DrawSymbol(sym, 0, 100, 320, 175, 14, 0);
    const int north = Lit(0, 0, 639, 349);
    for (int course = 15; course < 360; course += 15) {
      SCOPED_TRACE(std::string(sym) + " " + std::to_string(course));
      ClearPage();
      DrawSymbol(sym, float(course), 100, 320, 175, 14, 0);
      const int n = Lit(0, 0, 639, 349);
      EXPECT_GT(n, north * 85 / 100);
      EXPECT_EQ(Lit(300, 155, 340, 195), n);
    }
  }
}

TEST_F(SymbolsTest, FilledPicturesAreFilledInside) {
  // A point inside each filled outline, off its strokes and off the symbol's own pixel: the fill
  // must reach it (a fill started on an outline does nothing).
  struct Case {
    const char* sym;
    int dx, dy;
  };
  const Case cases[] = {
      {"-", -2, -1}, {"y", -2, -1}, {"#", 2, 0},   {"[", 2, 2},  {"&", 2, 1}, {"Z", 1, 1},
      {"\\", 2, 2},  {"'", 2, -1},  {"_", -3, 2},  {"/", 1, 1},  {"W", 2, 2}, {"Y", -3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sym);
    ClearPage();
    DrawSymbol(c.sym, 0, 0, 320, 175, 14, 0);
    EXPECT_EQ(Point(320 + c.dx, 175 + c.dy), 14);
  }
}

TEST_F(SymbolsTest, NumberedAndLetteredSymbolsCarryTheirGlyph) {
  // "5": a filled box with the digit cut out in black; "C": a filled circle with the letter.
  DrawSymbol("5", 0, 0, 100, 100, 12, 0);
  EXPECT_EQ(Point(96, 96), 12);
  int black = 0;
  for (int y = 97; y <= 102; ++y)
    for (int x = 97; x <= 104; ++x) black += Point(x, y) == 0;
  EXPECT_GT(black, 5);
  DrawSymbol("C", 0, 0, 200, 100, 10, 0);
  EXPECT_EQ(Point(196, 100), 10);
  EXPECT_EQ(Point(199, 97), 0);  // the letter's top stroke
}

TEST_F(SymbolsTest, UnitColours) {
  struct Case {
    const char* why;
    std::string rec;
    int mode;
    float fade;
    float update;
    int colour;
  };
  const Case cases[] = {
      {"position", Rec("K0ABC", "@221200z", '/'), 0, 0, 0, 15},
      {"object", Rec("OBJ", "*221200z", '/'), 0, 0, 0, 13},
      {"grid square", Rec("K0ABC", "[221200z", '/'), 0, 0, 0, 7},
      {"own object", Rec("OBJ", "+221200z", '/'), 0, 0, 0, 14},
      {"killed object", Rec("OBJ", "-221200z", '/'), 0, 0, 0, 8},
      {"other kind", Rec("K0ABC", "=221200z", '/'), 0, 0, 0, 12},
      {"raw GPS", Rec("K0ABC", "@221200z", '/', "        raw"), 0, 0, 0, 7},
      {"fixed blue", Rec("K0ABC", "@221200z", '/'), 2, 0, 0, 1},
      {"weather", Rec("WX", "@221200z", '_'), 0, 0, 0, 9},
      {"WIDE-R digi", Rec("DIGI", "!221200z", '/', "WIDE-R"), 0, 0, 0, 10},
      {"CZAR", Rec("DIGI", "!221200z", '/', "PHG5130/CZAR"), 0, 0, 0, 12},
      {"faded after 2 h", Rec("K0ABC", "@220900z", '/', "", "220900"), 0, -1, 0, 8},
      {"fade off", Rec("K0ABC", "@220900z", '/', "", "220900"), 0, 0, 0, 15},
      {"just updated", Rec("K0ABC", "@220900z", '/', "", "220900"), 0, -1, -1, 11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ClearPage();
    cfg.Fade = c.fade;
    std::string rec = c.rec;
    float update = c.update;
    DrwUnit(update, rec, 0, "", 0, c.mode);
    EXPECT_EQ(Point(320, 175), c.colour);
  }
}

TEST_F(SymbolsTest, FilterAndMarks) {
  struct Case {
    const char* why;
    std::string rec;
    std::string filter;
    float showAll, marked;
    const char* lastKey;
    bool drawn;
    bool label;
  };
  const Case cases[] = {
      {"show all", Rec("K0ABC", "@221200z", '>'), "DoW", -1, 0, "", true, true},
      {"filtered out", Rec("K0ABC", "@221200z", '>'), "DoW", 0, 0, "", false, false},
      {"rain passes DoW", Rec("K0ABC", "@221200z", '"'), "DoW", 0, 0, "", true, true},
      {"mobile passes DoM", Rec("K0ABC", "@221200z", '>'), "DoM", 0, 0, "", true, true},
      {"one symbol", Rec("K0ABC", "@221200z", '#'), "#", 0, 0, "", true, true},
      {"marked", Rec("K0ABC", "@221200z", '>'), "DoW", 0, -1, "", true, true},
      {"star: drawn, unmarked gets no label", Rec("K0ABC", "@221200z", '>'), "DoW", 0, 0, "*",
       true, false},
      {"star: marked keeps its label", Rec("K0ABC", "@221200z", '>'), "DoW", 0, -1, "*", true,
       true},
      {"old under DoL", Rec("K0ABC", "@220900z", '>', "", "220900"), "DoL", 0, 0, "", false,
       false},
      {"recent under DoL", Rec("K0ABC", "@221200z", '>'), "DoL", 0, 0, "", true, true},
      {"no position", Pad("K0ABC     221200 @221200z0000.00N/00000.00W>", 80), "", -1, 0, "",
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    ClearPage();
    syms.ShowAll = c.showAll;
    keys.LastKey = c.lastKey;
    std::string rec = c.rec;
    float update = 0;
    DrwUnit(update, rec, c.marked, c.filter, 0, 0);
    EXPECT_EQ(Lit(300, 160, 340, 190) > 0, c.drawn);
    const bool labelled = TextRow(screen.active, 13).find("K0ABC") != std::string::npos;
    EXPECT_EQ(labelled, c.label);
  }
}

TEST_F(SymbolsTest, StampAge) {
  struct Case {
    const char* heard;  // the present HeardTag
    const char* stamp;  // type, DDHHMM, zone
    float utcClock, zone;
    float hours;
  };
  const Case cases[] = {
      {"221200 ", " 221030 ", 0, -5, 1.5f},
      {"010030 ", " 312330 ", 0, -5, 1},      // across the month boundary
      {"221200 ", "@221700z", 0, -5, 0},      // a UTC stamp on a local clock
      {"221700 ", "@221200/", -1, -5, 0},     // a local stamp on a UTC clock
      {"221200 ", " 221230 ", 0, -5, 0},      // from the future: none
      {"241200 ", " 201200 ", 0, -5, 48},     // held at 48 hours
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    timetags.HeardTag = c.heard;
    cfg.UtcClock = c.utcClock;
    cfg.TimeZone = c.zone;
    EXPECT_NEAR(StampAge(c.stamp), c.hours, 1e-4);
  }
  // A report without a stamp is as old as its reception, not two days (dead reckoning would
  // carry a moving station 512 miles off).
  timetags.HeardTag = "221200 ";
  cfg.UtcClock = 0;
  cfg.TimeZone = 0;
  EXPECT_NEAR(ReportAge("KD0XYZ-9  221130 !******/3945.00N/10459.00W>090/030"), 0.5f, 1e-4);
  EXPECT_NEAR(ReportAge("KD0XYZ-9  221130 @221000z3945.00N/10459.00W>090/030"), 2, 1e-4);
}

TEST_F(SymbolsTest, LabelsNearTheRightEdgeGoWholeToTheLeft) {
  // The label starts three columns right of the symbol and would stop short of x = 616; where
  // that cuts it, it goes whole to the left of the symbol. Past 616 there is no label.
  struct Case {
    float x;
    const char* shown;  // right of the symbol; "" when nothing is there
    bool left;          // the whole label left of the symbol
  };
  const Case cases[] = {
      {400, "WB0QRS-15", false}, {568, "", true}, {592, "", true}, {612, "", true},
      {620, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    ClearPage();
    const float lon = cfg.MapLon - (c.x - 320) / (view.Scale * view.XFactor);
    std::string la, lo;
    FmtPos(39.75f, lon, la, lo);
    std::string rec = Pad("WB0QRS-15 221200 @221200z" + la + "/" + lo + "-", kPListWidth);
    float update = 0;
    DrwUnit(update, rec, 0, "", 0, 0);
    const std::string row = TextRow(screen.active, 13);
    const std::string shown = RTrim(Mid(row, CInt(LonToX(lon) / 8 + 3)));
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(RTrim(Left(row, CInt(LonToX(lon) / 8) - 1)).find("WB0QRS-15") != std::string::npos,
              c.left);
    EXPECT_EQ(row.size(), 80u);
  }
}

TEST_F(SymbolsTest, CourseVectorAndPhgCircle) {
  cfg.DR = kFalse;  // drawn where it was reported
  // Course 270 at 10 knots: 9 ln 12 = 22.4 pixels to the left (over the cos factor).
  std::string rec = Rec("K0ABC", "@221200z", '>', "270/010");
  float update = 0;
  DrwUnit(update, rec, 0, "", 0, 0);
  EXPECT_NEAR(syms.VecX2 - 320, -9 * std::log(12.0) / view.CosFactor, 0.01);
  EXPECT_NEAR(syms.VecY2, 175, 0.01);
  EXPECT_EQ(Point(320 - 15, 175), 15);
  // PHG5132: 25 W, 20 ft, 3 dB, toward the east; about 7.9 miles, the circle moved east.
  ClearPage();
  syms.PhgMode = kPhgOn;
  rec = Rec("K0ABC", "@221200z", '#', "PHG5132/");
  update = 0;
  DrwUnit(update, rec, 0, "", 0, 0);
  const double r = std::sqrt(2 * 20 * std::sqrt(25 * std::pow(10, 0.3) / 20));
  EXPECT_NEAR(update, r, 1e-3);
  const int rad = int(std::floor(r * view.Scale / 51 + 0.5));
  const int cx = int(std::floor(LonToX(cfg.MapLon - float(r / 3 / 60 / view.CosFactor)) + 0.5));
  EXPECT_GT(cx, 320);
  EXPECT_EQ(Point(cx + rad, 175), 15);
  EXPECT_EQ(Point(cx - rad - 3, 175), 0);
}

TEST_F(SymbolsTest, DfBearingLinesAndSignalDiscs) {
  // A bearing of 090 from a DF station: yellow toward the east, solid at quality 8, dotted below.
  struct Case {
    const char* nrq;
    int minLit, maxLit;  // pixels lit of the 16 along the line
  };
  const Case cases[] = {{"908", 16, 16}, {"902", 1, 12}, {"900", 0, 0}};
  mapdraw.Calls = false;  // the label would cover the line
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nrq);
    ClearPage();
    std::string rec = Rec("DF1", "@221200z", '\\', std::string("000/000/090/") + c.nrq + "/BRG/QAL/");
    float update = 0;
    DrwUnit(update, rec, 0, "", 0, 0);
    int n = 0;
    for (int x = 330; x < 346; ++x) n += Point(x, 175) == 14;
    EXPECT_GE(n, c.minLit);
    EXPECT_LE(n, c.maxLit);
  }
  // The signal plot: discs in the colour of their level and no symbols; "not heard" in grey.
  ClearPage();
  tables.PList[1] = Rec("HEARD", "@221200z", '/', "DFS5120/");
  tables.PList[2] = Pad("NOTHRD    221200 @221200z3945.00N/10530.00W/DFS0120/", kPListWidth);
  tables.PCount = 2;
  DfsPlot(0);
  EXPECT_EQ(syms.PhgMode, kPhgDfAfter);
  EXPECT_EQ(Point(320, 175), 11);
  EXPECT_EQ(Point(int(LonToX(105.5f)), 175), 8);
  // The disc is the DFS range: signal 5 over 20 ft and 2 dB reaches about 2.7 miles, 8 pixels.
  EXPECT_EQ(Point(326, 175), 11);
  EXPECT_EQ(Point(332, 175), 0);
}

TEST_F(SymbolsTest, AreaObjects) {
  // Type digit, latitude size, colour, longitude size as the object entry writes them; the corner
  // lies sizes^2 / 1500 degrees north and west: about (309, 165) here.
  struct Case {
    const char* ext;
    int litX, litY;    // a pixel the area sets
    int darkX, darkY;  // one it leaves (-1: none to check)
  };
  const Case cases[] = {
      {"4101410", 309, 165, 315, 170},  // box
      {"9101410", 315, 170, -1, -1},    // filled box
      {"0101410", 331, 175, 320, 172},  // circle of radius |x2 - x|
      {"5101410", 320, 172, -1, -1},    // filled circle
      {"1101410", 314, 170, 320, 165},  // line to the corner
      {"3101410", 298, 175, 309, 172},  // triangle
      {"8101410", 309, 172, -1, -1},    // filled triangle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ext);
    ClearPage();
    std::string rec = Rec("AREA", "*221200z", 'l', c.ext);
    float update = 0;
    DrwUnit(update, rec, 0, "", 0, 0);
    EXPECT_EQ(Point(c.litX, c.litY), 14);
    if (c.darkX >= 0) {
      EXPECT_EQ(Point(c.darkX, c.darkY), 0);
    }
  }
  // A width after "{" adds a dotted corridor either side of the line.
  ClearPage();
  std::string rec = Rec("AREA", "*221200z", 'l', "1101410 {020");
  float update = 0;
  DrwUnit(update, rec, 0, "", 0, 0);
  EXPECT_GT(Lit(0, 0, 639, 349) - Lit(280, 140, 360, 210), 20);
}

TEST_F(SymbolsTest, DeadReckoningAndAltitude) {
  // An hour-old report at 30 knots due east: drawn 30 nm east, the reported spot ringed in white
  // and joined by a grey line, in light cyan.
  cfg.DR = -1;
  cfg.Fade = 0;
  std::string rec = Rec("K0ABC", "@221100/", '/', "090/030");
  float update = 0;
  DrwUnit(update, rec, 0, "", 0, 0);
  const int x = int(std::floor(LonToX(cfg.MapLon - 30 / (60 * view.CosFactor)) + 0.5f));
  EXPECT_EQ(Point(x - 1, 176), 11);  // the dot (its course vector runs on along y = 175)
  EXPECT_EQ(Point(320, 173), 15);  // the ring of radius 3 about the reported position
  EXPECT_EQ(Point((320 + x) / 2, 175), 7);
  cfg.DR = 0;
  // Tilted view at range 1: 1000 ft lifts the symbol 58 pixels above the ground line (y = 292).
  ClearPage();
  view.Perspective = -1;
  cfg.MapRange = 1;
  ViewFactors();
  rec = Rec("K0ABC", "@221200z", '/', "000/000/A=001000");
  DrwUnit(update, rec, 0, "", 0, 0);
  EXPECT_EQ(Point(320, 234), 15);
  EXPECT_EQ(Point(320, 260), 7);
  // Without an altitude, a station far beyond the horizon is left out.
  ClearPage();
  rec = Rec("K0ABC", "@221200z", '/');
  SetMid(rec, 26, "3950.00N");
  DrwUnit(update, rec, 0, "", 0, 0);
  EXPECT_EQ(Lit(0, 0, 639, 349), 0);
}

TEST_F(SymbolsTest, EraseLeavesTheMapAsBefore) {
  // A map line under the station; drawing and erasing the unit takes only the unit off.
  Line(0, 300, 639, 300, 3);
  std::string rec = Rec("K0ABC", "@221200z", 'T', "045/020");
  float update = 0;
  DrwUnit(update, rec, 0, "", 0, 0);
  ASSERT_GT(Lit(290, 150, 350, 200), 0);
  EraseUnit(rec);
  EXPECT_EQ(Lit(0, 0, 639, 299), 0);
  EXPECT_EQ(Lit(0, 300, 639, 300), 640);
  EXPECT_EQ(TextRow(screen.active, 13), Space(80));
  // A dead-reckoned station moves on with the clock, and a label goes when the station fades:
  // the erase takes off what was drawn, at the time it was drawn.
  cfg.DR = -1;
  struct Later {
    const char* why;
    float fade;
    const char* stamp;
    const char* heard;
    const char* now;  // the HeardTag of the erase
  };
  const Later laters[] = {
      {"dead reckoned 20 minutes on", 0, "@221100/", "221100", "221220 "},
      {"faded since", -1, "@221000/", "221000", "221300 "},
  };
  for (const auto& l : laters) {
    SCOPED_TRACE(l.why);
    ClearPage();
    cfg.Fade = l.fade;
    timetags.HeardTag = "221200 ";
    rec = Rec("K0MOVE", l.stamp, '>', "090/030", l.heard);
    update = 0;
    DrwUnit(update, rec, 0, "", 0, 0);
    ASSERT_GT(Lit(0, 0, 639, 349), 0);
    ASSERT_NE(TextRow(screen.active, 13), Space(80));
    timetags.HeardTag = l.now;
    EraseUnit(rec);
    EXPECT_EQ(Lit(0, 0, 639, 349), 0);
    EXPECT_EQ(TextRow(screen.active, 13), Space(80));
    EXPECT_EQ(timetags.HeardTag, l.now);
  }
  cfg.DR = 0;
  cfg.Fade = 0;
  // A marked station that the filter would leave out is on the map, so it is erased too.
  syms.ShowAll = 0;
  syms.Filter = "DoW";
  tables.PList[1] = Rec("K0CAR", "@221200z", '>', "090/030");
  tables.Marked[1] = -1;
  tables.PCount = 1;
  DrwUnit(update, tables.PList[1], tables.Marked[1], syms.Filter, 0, 0);
  ASSERT_GT(Lit(290, 150, 350, 200), 0);
  EraseUnit(tables.PList[1]);
  EXPECT_EQ(Lit(0, 0, 639, 299), 0);
  EXPECT_EQ(TextRow(screen.active, 13), Space(80));
}

TEST_F(SymbolsTest, MalformedRecordsDrawSafely) {
  // Records as garbled packets leave them, drawn with every option on that reads them.
  const std::string recs[] = {
      Pad("K0ABC     221200 @221200z39E99.0N/10459.40W>999/999/A=999999", 80),
      Pad("K0ABC     221200 @221200z9999.99S/99999.99E'1801999/A=-99999", 80),
      Pad("K0ABC     221200 @221200z3945.00N/10459.40W\\999/999/999/999", 80),
      Pad("K0ABC     221200 @221200z3945.00N/10459.40WlPHG99995{999", 80),
      Pad("K0ABC     221200 @221200z3945.00N/10459.40Wl999/999", 80),
      Pad("K0ABC     221200 @221200z3945.00N/10459.40Wm{", 80),
      Pad("K0ABC     221200 @xxxxxxx3945.00N/10459.40W#PHG9999/", 80),
      "K0ABC",
      "",
  };
  cfg.DR = -1;
  for (int mode : {kPhgOff, kPhgOn, kPhgDfFill, kPhgDfAfter}) {
    for (float persp : {0.0f, -1.0f}) {
      for (float range : {0.03125f, 8192.0f}) {
        syms.PhgMode = mode;
        view.Perspective = persp;
        cfg.MapRange = range;
        ViewFactors();
        for (std::string rec : recs) {
          SCOPED_TRACE(rec);
          float update = -1;
          DrwUnit(update, rec, -1, "", 3, 0);
          EXPECT_TRUE(std::isfinite(update));
          EraseUnit(rec);
        }
      }
    }
  }
}

TEST_F(SymbolsTest, SsidSymbols) {
  struct Case {
    const char* call;
    const char* sym;
  };
  const Case cases[] = {{"N0CALL", "/"}, {"N0CALL-9", ">"}, {"N0CALL-1", "a"},
                        {"N0CALL-15", "v"}, {"N0CALL-0", "/"}, {"N0CALL-16", "/"},
                        {"N0CALL-9 ", ">"}, {"N0CALL-123", "j"}, {"N0CALL-", "/"}};
  for (const auto& c : cases) EXPECT_EQ(SsidSymbol(c.call), c.sym) << c.call;
  EXPECT_FALSE(SetSsidSymbols("!APRS1<short"));
  EXPECT_TRUE(SetSsidSymbols("!APRS1<bcdefghijklmnopqr"));
  EXPECT_EQ(SsidSymbol("N0CALL-2"), "c");
}

TEST_F(SymbolsTest, SymbolMenus) {
  struct Case {
    std::vector<std::string> keys;
    const char* sym;
  };
  const Case cases[] = {
      {{"D"}, "\\"},                   // straight from the top menu
      {{"B", "Q"}, "-"},               // BUILDINGS QTH
      {{"W", "S", "N"}, "t"},          // WEATHER, STORMS, torNado
      {{"W", "R"}, "\""},              // rain
      {{"W", "Z"}, "W"},               // the W of the top menu stands when WEATHER gives none
      {{"M", "V", "L", "C"}, "C"},     // a vehicle letter
      {{"M", "V", "Q"}, ""},           // a submenu left without a pick is no pick
      {{"O", "X"}, "."},               // the OBJECTs X is the cross symbol
      {{"Q"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys.size());
    for (const auto& k : c.keys) keyQueue.Push(k);
    EXPECT_EQ(PickSym(), c.sym);
    keyQueue.keys.clear();
  }
  // SHOW JUST W filters the weather symbols and names the filter on the map.
  keyQueue.Push("W");
  ShowJustMenu();
  EXPECT_EQ(syms.Filter, "DoW");
  EXPECT_EQ(syms.ShowAll, 0);
  EXPECT_NE(TextRow(screen.active, 1).find("ONLY WEATHER Symbols"), std::string::npos);
  // S with the symbol menus left without a pick keeps that filter in force; another key ends it.
  for (const char* first : {"S", "X"}) {
    SCOPED_TRACE(first);
    syms.Filter = "DoW";
    syms.ShowAll = 0;
    keyQueue.Push(first);
    if (std::string(first) == "S") keyQueue.Push("Q");
    ShowJustMenu();
    keyQueue.keys.clear();
    EXPECT_EQ(syms.Filter, "DoW");
    EXPECT_EQ(syms.ShowAll, std::string(first) == "S" ? 0 : -1);
  }
  // Just one symbol: the banner shows it, an area object as a small box beside the text.
  for (const char* pick : {"#", "l"}) {
    SCOPED_TRACE(pick);
    ClearPage();
    ShowJust(pick);
    EXPECT_EQ(Mid(TextRow(screen.active, 1), 18, 27), "Displaying Just     Symbols");
    EXPECT_GT(Lit(266, 0, 290, 13), 0);
    EXPECT_EQ(Lit(0, 15, 639, 349), 0);
  }
  // "#" redraws with the show-all flag cleared: a marked station and those passing the filter;
  // "*" redraws every station, the label only on the marked one.
  struct Redraw {
    const char* key;
    bool carDrawn, carLabel, wxDrawn, wxLabel, otherDrawn;
  };
  const Redraw redraws[] = {{"#", true, true, true, true, false}, {"*", true, true, true, false, true}};
  cfg.Fade = 0;  // the redraw sets the clock's own time tags: these records would look old
  for (const auto& r : redraws) {
    SCOPED_TRACE(r.key);
    syms.Filter = "DoW";
    syms.ShowAll = -1;
    tables.PList[1] = Rec("K0CAR", "@221200z", '>');
    tables.PList[2] = Rec("K0WX", "@221200z", '_');
    SetMid(tables.PList[2], 26, "3950.00N");
    tables.PList[3] = Rec("K0DIGI", "@221200z", '#');
    SetMid(tables.PList[3], 26, "3940.00N");
    tables.Marked[1] = -1;
    tables.PCount = 3;
    DispatchKey(r.key);
    const auto drawn = [&](float lat) {
      const int y = int(LatToY(lat));
      return Lit(300, y - 8, 340, y + 8) > 0;
    };
    const auto labelled = [&](const char* call) {
      for (int row = 1; row <= disp.N; ++row)
        if (TextRow(screen.active, row).find(call) != std::string::npos) return true;
      return false;
    };
    EXPECT_EQ(drawn(39.75f), r.carDrawn);
    EXPECT_EQ(labelled("K0CAR"), r.carLabel);
    EXPECT_EQ(drawn(39.8333f), r.wxDrawn);
    EXPECT_EQ(labelled("K0WX"), r.wxLabel);
    EXPECT_EQ(drawn(39.6667f), r.otherDrawn);
  }
  tables.PCount = 0;
  // Space shows every station again: the filter is gone and the plots are off.
  syms.PhgMode = kPhgDfAfter;
  mapdraw.DfPlot = true;
  DispatchKey(" ");
  EXPECT_EQ(syms.Filter, "");
  EXPECT_NE(syms.ShowAll, 0);
  EXPECT_EQ(syms.PhgMode, kPhgOff);
  EXPECT_FALSE(mapdraw.DfPlot);
}

}  // namespace
