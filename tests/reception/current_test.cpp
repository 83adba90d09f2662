// Today's packet forms read into the classic records: Mic-E, compressed, objects and items,
// "=" "!" "@" "/" with their extensions and stamps, "!DAO!"; each record's columns and where the
// position lands.
#include "reception/current.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/world.h"
#include "display/geometry.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "reception/decode.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class CurrentTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    timetags.HeardTag = "011230 ";
    timetags.TimeTag = "@011230z";
    tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", kPListWidth);
    tables.LList[0] = Pad("N0CALL    011200 >VELT", kLListWidth);
    HourTick();
  }
  void TearDown() override { UseClock(nullptr); }
};

struct Case {
  const char* what;
  std::string line;
  const char* tag;     // the tag the line ends with
  const char* key;     // station the record is stored under
  std::string record;  // its P-List record, right-trimmed; "" = none stored
  double lat, lon;     // where the packet puts it, degrees (north, east positive)
};

constexpr double kNone = 999;

// An object's record: its text, and the sender's callsign tail in columns 76-80.
std::string Obj(const std::string& rec, const std::string& tail) {
  return Pad(rec, 75) + tail;
}

TEST_F(CurrentTest, RealFormsGiveTheirRecords) {
  const Case cases[] = {
      // --- Mic-E: latitude and message bits in the destination
      {"Mic-E north west, longitude offset, Kenwood marks",
       "K1ABC>SSRUVT,WIDE1-1:`(_f\x1e\x1eO>/>Driving=", "New:", "K1ABC",
       "K1ABC     011230 @011230z3325.64N/11207.74W>251/020Driving", 33 + 25.64 / 60,
       -(112 + 7.74 / 60)},
      {"Mic-E south east, degrees below 10, altitude, In Service",
       "K1ABD>S5P0U0,WIDE1-1:`{W\x7f\x1c\x1c\x1ck/]\"4T}hello=", "New:", "K1ABD",
       "K1ABD     011230 @011230z3500.50S/00559.99Ek000/000/A=000200In Service hello",
       -(35 + 0.5 / 60), 5 + 59.99 / 60},
      {"Mic-E emergency, alternate table", "K1ABE>490S5P,WIDE1-1:`dYg(\x1cv>\\", "New:", "K1ABE",
       "K1ABE     011230 @011230z4903.50N\\07201.75W>090/120Emergency", 49 + 3.5 / 60,
       -(72 + 1.75 / 60)},
      {"Mic-E custom bits at the equator and the date line", "K1ABF>AA0PP0,WIDE1-1:`kW\x7f\x1cQWu/",
       "New:", "K1ABF", "K1ABF     011230 @011230z0000.00N/17959.99Eu359/005Custom-1", 0,
       179 + 59.99 / 60},
      {"Mic-E Yaesu marks", "K1ABG>SYTUPP,WIDE1-1:`pW\x1c\x1fXI>/`Hi there_%", "New:", "K1ABG",
       "K1ABG     011230 @011230z3945.00N/10459.00W>045/036Hi there", 39.75, -(104 + 59.0 / 60)},
      {"Mic-E speed over 800 and course over 400", "K1ABH>SYTUPP,WIDE1-1:`pW\x1co\\I>/", "New:",
       "K1ABH", "K1ABH     011230 @011230z3945.00N/10459.00W>045/036", 39.75, -(104 + 59.0 / 60)},
      {"Mic-E cut short", "K1ABI>SYTUPP:`pW\x1co", "Pos?", "K1ABI", "", kNone, kNone},
      {"Mic-E latitude over 89", "K1ABJ>9YTUPP:`pW\x1co\\I>/", "Pos?", "K1ABJ", "", kNone, kNone},
      {"Mic-E longitude minutes out of range", "K1ABK>SYTUPP:`p\x95\x1co\\I>/", "Pos?", "K1ABK", "",
       kNone, kNone},
      // --- compressed
      {"compressed with course and speed", "N1AAA>APRS:=/5L!!<*e7>7P[comment", "New:", "N1AAA",
       "N1AAA     011230 @011230z4930.00N/07245.00W>088/036comment", 49.5, -72.75},
      {"compressed altitude", "N1AAB>APRS:!/5L!!<*e7OS]S", "New:", "N1AAB",
       "N1AAB     011230 !******/4930.00N/07245.00WO/A=010004", 49.5, -72.75},
      {"compressed radio range", "N1AAC>APRS:!/5L!!<*e7>{?!range", "New:", "N1AAC",
       "N1AAC     011230 !******/4930.00N/07245.00W>RNG0020range", 49.5, -72.75},
      {"compressed north pole, date line west", "N1AAD>APRS:!/!!!!!!!!>   x", "New:", "N1AAD",
       "N1AAD     011230 !******/9000.00N/18000.00W>x", 90, -180},
      {"compressed south pole, date line east", "N1AAE>APRS:!\\{{!!{{!!-   x", "New:", "N1AAE",
       "N1AAE     011230 !******/9000.00S\\18000.00E-x", -90, 180},
      {"compressed overlay", "N1AAF>APRS:!d5L!!<*e7#   ", "BCN:", "N1AAF",
       "N1AAF     011230 !******/4930.00N307245.00W#", 49.5, -72.75},
      {"compressed past the south pole", "N1AAG>APRS:!/{{{{!!!!>   ", "Pos?", "N1AAG", "", kNone,
       kNone},
      {"compressed cut short", "N1AAH>APRS:!/5L!!<*e", "Pos?", "N1AAH", "", kNone, kNone},
      {"compressed time-stamped", "N1AAI>APRS:@092345z/5L!!<*e7>7P[", "New:", "N1AAI",
       "N1AAI     011230 @092345z4930.00N/07245.00W>088/036", 49.5, -72.75},
      // --- objects and items, both tables and overlays
      {"object alive, compressed", "N1AAJ>APRS:;LEADER   *092345z/5L!!<*e7>7P[", "New:", "LEADER",
       Obj("LEADER    011230 *092345z4930.00N/07245.00W>088/036", "<AAJ>"), 49.5, -72.75},
      {"object alive, alternate table", "N1AAK>APRS:;OBJ2     *092345z4903.50N\\07201.75W-x",
       "New:", "OBJ2", Obj("OBJ2      011230 *092345z4903.50N\\07201.75W-x", "<AAK>"),
       49 + 3.5 / 60, -(72 + 1.75 / 60)},
      {"object with an overlay, h stamp", "N1AAL>APRS:;DIGI5    *123456h4903.50ND07201.75W#",
       "New:", "DIGI5", Obj("DIGI5     011230 *011234z4903.50ND07201.75W#", "<AAL>"), 49 + 3.5 / 60,
       -(72 + 1.75 / 60)},
      {"item alive", "N1AAM>APRS:)AID #2!4903.50N/07201.75WA", "New:", "AID #2",
       Obj("AID #2    011230 *011230z4903.50N/07201.75WA", "<AAM>"), 49 + 3.5 / 60,
       -(72 + 1.75 / 60)},
      // --- uncompressed current forms
      {"= with a PHG extension", "N1AAN>APRS:=4903.50N/07201.75W#PHG5132", "New:", "N1AAN",
       "N1AAN     011230 !******/4903.50N/07201.75W#PHG5132", 49 + 3.5 / 60, -(72 + 1.75 / 60)},
      {"/ with a z stamp and course", "N1AAO>APRS:/092345z4903.50N/07201.75W>088/036",
       "New:", "N1AAO", "N1AAO     011230 /092345z4903.50N/07201.75W>088/036", 49 + 3.5 / 60,
       -(72 + 1.75 / 60)},
      {"DAO rounds the hundredths", "N1AAP>APRS:!4903.50N/07201.75W-Test !W68!dao", "New:", "N1AAP",
       "N1AAP     011230 !******/4903.51N/07201.76W-Test dao", 49 + 3.506 / 60, -(72 + 1.758 / 60)},
      {"DAO carrying into the degrees", "N1AAQ>APRS:!4959.99N/07259.99W-!W99!", "BCN:", "N1AAQ",
       "N1AAQ     011230 !******/5000.00N/07300.00W-", 50, -73},
      {"status stays text", "N1AAR>APRS:>092345zNet tonight", "New:", "N1AAR", "", kNone, kNone},
      {"status with a locator and symbol: the locator's middle",
       "N1AAS>APRS:>IO91SX/G Hiking the downs", "New:", "N1AAS",
       "N1AAS     011230 !******/5158.75N/00027.50WGHiking the downs", 51 + 58.75 / 60,
       -(27.5 / 60)},
      {"status with a four-character locator", "N1AAT>APRS:>DM79/-", "BCN:", "N1AAT",
       "N1AAT     011230 !******/3930.00N/10500.00W-", 39.5, -105},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.line);
    SetUp();
    const std::string out = DecodeLine(c.line);
    EXPECT_EQ(Left(out, static_cast<int>(out.find('\t'))), c.tag);
    const int i = FindP(Pad(c.key, 10));
    if (c.record.empty()) {
      EXPECT_LT(i, 1);
      continue;
    }
    ASSERT_GT(i, 0);
    EXPECT_EQ(RTrim(tables.PList[i]), c.record);
    float lat, lon;
    std::string table, code;
    GetPos(tables.PList[i], lat, lon, table, code);
    // Within a hundredth of a minute (the map's longitude is west positive).
    EXPECT_NEAR(lat, c.lat, 0.01 / 60 + 1e-6);
    EXPECT_NEAR(-lon, c.lon, 0.01 / 60 + 1e-5);
  }
}

// A Mic-E destination is taken whatever the destination filter; the same destination before an
// information field of another kind keeps the destination rule.
TEST_F(CurrentTest, MicEPassesTheDestinationFilter) {
  ASSERT_TRUE(On(cfg.OtherFilter));
  EXPECT_EQ(Left(DecodeLine("K1ABG>SYTUPP:`pW\x1c\x1fXI>/"), 4), "New:");
  EXPECT_EQ(Left(DecodeLine("K1ABZ>SYTUPP:!4903.50N/07201.75W-"), 4), "To?\t");
  // The game rule still decides.
  cfg.GameMode = kTrue;
  EXPECT_EQ(Left(DecodeLine("K1ABY>SYTUPP:`pW\x1c\x1fXI>/"), 4), "To?\t");
}

// Killed objects and items replace the stored record with kind "-".
TEST_F(CurrentTest, KilledObjectsAndItems) {
  DecodeLine("N1AAK>APRS:;OBJ2     *092345z4903.50N\\07201.75W-x");
  DecodeLine("N1AAK>APRS:;OBJ2     _092345z4903.50N\\07201.75W-x");
  EXPECT_EQ(At(tables.PList[FindP(Pad("OBJ2", 10))], 18), '-');
  DecodeLine("N1AAM>APRS:)AID #2!4903.50N/07201.75WA");
  DecodeLine("N1AAM>APRS:)AID #2_4903.50N/07201.75WA");
  EXPECT_EQ(At(tables.PList[FindP(Pad("AID #2", 10))], 18), '-');
  // A kill of an item never heard stores nothing.
  EXPECT_EQ(Left(DecodeLine("N1AAM>APRS:)NEVER_4903.50N/07201.75WA"), 4), "Kld:");
}

}  // namespace

namespace {

// Weather, telemetry and text in today's forms, as the records the weather display, the
// telemetry screen and the lists read.
TEST_F(CurrentTest, WeatherTelemetryAndTextRecords) {
  struct Line {
    const char* line;
    const char* key;
    const char* plist;  // P-List record, right-trimmed ("" = none)
    const char* llist;  // L-List text from column 18, right-trimmed ("" = not checked)
  };
  const Line cases[] = {
      {"WX1AA>APRS:!4903.50N/07201.75W_220/004g005t077r001p010P020h50b10132wRSW", "WX1AA",
       "WX1AA     011230 !******/4903.50N/07201.75W_220/004/T077/B132/R001/P010 Gust 005", ""},
      {"WX1AB>APRS:@092345z4903.50N/07201.75W_090/010g...t-05h00b.....", "WX1AB",
       "WX1AB     011230 @092345z4903.50N/07201.75W_090/010/T-05 Hum 100", ""},
      {"WX1AC>APRS:=4903.50N/07201.75W_090/010t...", "WX1AC",
       "WX1AC     011230 !******/4903.50N/07201.75W_090/010/T...", ""},
      // The classic fields stay as they came.
      {"WX1AD>APRS:@092345z4903.50N/07201.75W_090/010/T077/R01", "WX1AD",
       "WX1AD     011230 @092345z4903.50N/07201.75W_090/010/T077/R01", ""},
      {"TL1AA>APRS:T#005,199,000,255,073,123,01101001", "TL1AA", "",
       "T#005,199,000,255,073,01101001,123"},
      {"TL1AB>APRS:T#MIC,1,2.5,300,4,5,11110000", "TL1AB", "",
       "T#MIC,001,003,300,004,11110000,005"},
      // Classic telemetry and a value out of range keep their text.
      {"TL1AC>APRS:T#005,010,020,030,040,10100", "TL1AC", "", "T#005,010,020,030,040,10100"},
      {"TL1AD>APRS:T#005,1000,0,0,0,0,00000000", "TL1AD", "", "T#005,1000,0,0,0,0,00000000"},
      {"N1UTF>APRS:>Caf\xc3\xa9 25\xc2\xb0"
       "C m\xc3\xbc"
       "de \xe2\x80\x94 \xe4\xb8\xad \xc3(",
       "N1UTF", "",
       ">Caf\x82 25\xf8"
       "C m\x81"
       "de - ? \xc3("},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    DecodeLine(c.line);
    const int p = FindP(Pad(c.key, 10));
    if (*c.plist) {
      ASSERT_GT(p, 0);
      EXPECT_EQ(RTrim(tables.PList[p]), c.plist);
    } else {
      EXPECT_LT(p, 1);
    }
    if (*c.llist) {
      const int l = FindL(Pad(c.key, 10));
      ASSERT_GT(l, 0);
      EXPECT_EQ(RTrim(Mid(tables.LList[l], 18)), c.llist);
    }
  }
}

// Positionless weather updates a weather station whose position is known; one never placed
// stays text.
TEST_F(CurrentTest, PositionlessWeatherAtTheKnownPosition) {
  DecodeLine("WX1AA>APRS:!4903.50N/07201.75W_220/004g005t077");
  DecodeLine("WX1AA>APRS:_10090556c180s010g020t050r002p003P004h40b09900wRSW");
  EXPECT_EQ(RTrim(tables.PList[FindP(Pad("WX1AA", 10))]),
            "WX1AA     011230 !******/4903.50N/07201.75W_180/010/T050/B900/R002/P003 Gust 020");
  DecodeLine("WX1AB>APRS:_10090556c180s010g020t050");
  EXPECT_LT(FindP(Pad("WX1AB", 10)), 1);
}

// A gated packet is the inner station's, its raw header names the gate; a nested one stores
// nothing.
TEST_F(CurrentTest, ThirdPartyPacketsAreTheInnerStations) {
  DecodeLine("K0GATE>APRS,WIDE2-1:}W2XYZ>APRS,TCPIP,K0GATE*:!4903.50N/07201.75W-via gate");
  const int l = FindL(Pad("W2XYZ", 10));
  ASSERT_GT(l, 0);
  EXPECT_EQ(RTrim(Mid(tables.RawHdr[l], 2)), "W2XYZ>APRS via K0GATE:");
  EXPECT_GT(FindP(Pad("W2XYZ", 10)), 0);
  EXPECT_LT(FindP(Pad("K0GATE", 10)), 1);
  // Mic-E through a gate keeps its destination.
  DecodeLine("K0GATE>APRS:}K1ABG>SYTUPP,TCPIP*:`pW\x1c\x1fXI>/");
  EXPECT_EQ(Mid(tables.PList[FindP(Pad("K1ABG", 10))], 26, 18), "3945.00N/10459.00W");
  EXPECT_EQ(Left(DecodeLine("K0GATE>APRS:}W2XYA>APRS:}W2XYB>APRS:!4903.50N/07201.75W-"), 4),
            "Pos?");
  EXPECT_LT(FindP(Pad("W2XYB", 10)), 1);
  EXPECT_LT(FindL(Pad("K0GATE", 10)), 1);
}

}  // namespace
