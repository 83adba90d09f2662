// DX-cluster mode: the prefix table search, spots and their band filter, announcements, talk,
// user locations and the mail list, as a monitoring TNC prints the node's lines.
#include "reception/dx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/decode.h"
#include "reception/other_data.h"
#include "reception/station_tables.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class DxTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  TempStationDir dir;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    timetags.HeardTag = "011230 ";
    tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", kPListWidth);
    tables.LList[0] = Pad("N0CALL    011200 >VELT", kLListWidth);
    HourTick();
    cfg.DxMode = kTrue;
    cfg.OtherFilter = kFalse;
    // The shipped prefix table.
    const std::string data = std::string(VELT_TEST_DIR) + "/../data/SYSTEM/dxcalls.dat";
    std::filesystem::create_directories(dir.path() + "/SYSTEM");
    std::filesystem::copy_file(data, dir.path() + "/SYSTEM/dxcalls.dat",
                               std::filesystem::copy_options::overwrite_existing);
  }
  void TearDown() override { UseClock(nullptr); }
  // "/DD00   N/DDD00   W" as whole degrees north and west.
  static void Degrees(const std::string& pos, float& lat, float& lon) {
    ASSERT_EQ(pos.size(), 19u) << pos;
    lat = static_cast<float>(Val(Mid(pos, 2, 2))) * (Mid(pos, 9, 1) == "S" ? -1 : 1);
    lon = static_cast<float>(Val(Mid(pos, 11, 3))) * (Mid(pos, 19, 1) == "E" ? -1 : 1);
  }
  // A node line as the TNC prints it; info from the first character after the ":".
  static std::string Node(const std::string& info) { return "DXNODE>N0CALL:" + info; }
  // "DX de SPOTTER:  FREQ  DXCALL  comment  1230Z" in the cluster's columns (info positions:
  // frequency ending at 24, DX call from 27, comment from 40).
  static std::string Spot(const std::string& spotter, const std::string& freq,
                          const std::string& call, const std::string& comment) {
    std::string s = Pad("DX de " + spotter + ":", 24 - static_cast<int>(freq.size())) + freq;
    s = Pad(Pad(s, 26) + call, 39) + comment;
    return Pad(s, 70) + "1230Z";
  }
};

TEST_F(DxTest, LookupFindsTheEntityOnBothSidesOfAnEnclosedOne) {
  struct Case {
    const char* prefix;
    float lat, lon;  // the entity's position before the spread
  };
  const Case cases[] = {
      {"KG4AB", 20, 75},                     // Guantanamo Bay, inside the US range
      {"KJ4ABC", 38, 92},                    // the USA again after the KH block
      {"KH6XYZ", 21, 157},                   // Hawaii
      {"KL7AA", 61, 149},                    // Alaska
      {"JA1ABC", 36, -138}, {"#4", 34, 83},  // the US fourth call district
      {"*3", 49, 85},                        // Ontario
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    for (int i = 0; i < 5; ++i) {
      float lat = 0, lon = 0;
      Degrees(DxLookup(c.prefix), lat, lon);
      EXPECT_GE(lat, c.lat - 2);
      EXPECT_LE(lat, c.lat + 2);
      EXPECT_GE(lon, c.lon - 3);
      EXPECT_LE(lon, c.lon + 3);
    }
  }
  // Below every prefix: nothing.
  EXPECT_EQ(DxLookup("!!"), "");
}

TEST_F(DxTest, BandFilterOnSpots) {
  struct Case {
    const char* freq;
    float filter;
    bool shown;
  };
  const Case cases[] = {
      {"14025.0", 0, true},  {"14025.0", 1, true},  {"14025.0", 2, false},
      {"50110.0", 1, false}, {"50110.0", 2, true},  {"28495.0", 1, true},
      {"28495.0", 2, true},  {"144300.0", 2, true}, {"7005.0", 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.freq) + " filter " + std::to_string(int(c.filter)));
    SetUp();
    cfg.DxSpots = c.filter;
    DecodeLine(Node(Spot("W3LPL", c.freq, "JA1ABC", "CW up 2")));
    EXPECT_EQ(tables.AllCount, c.shown ? 1 : 0);
    const int p = FindP(StationKey("JA1ABC"));
    EXPECT_EQ(p >= 0, c.shown);
    if (p >= 0) {
      const std::string& rec = tables.PList[p];
      EXPECT_EQ(Mid(rec, 18, 7), "*ByCall");
      EXPECT_EQ(Mid(rec, 44, 8), "cCW up 2");
      EXPECT_EQ(Mid(rec, 43, 1), "E");
    }
    // The spotter is a cluster user.
    const int l = FindL(StationKey("W3LPL"));
    ASSERT_GE(l, 0);
    EXPECT_EQ(RTrim(Mid(tables.LList[l], 18)), "DXcluster user");
  }
}

TEST_F(DxTest, SpotsAnnouncementsAndRepeats) {
  // A grid square in the comment places the station by it; IOTA gives the island symbol.
  DecodeLine(Node(Spot("K1TTT", "14195.0", "W5XYZ", "EM12 big signal")));
  int p = FindP(StationKey("W5XYZ"));
  ASSERT_GE(p, 0);
  // The four-character square: degrees and whole minutes, the rest blank.
  EXPECT_EQ(Mid(tables.PList[p], 26, 2), "32");
  EXPECT_EQ(Mid(tables.PList[p], 30, 4), "   N");
  DecodeLine(Node(Spot("K1TTT", "14260.0", "VE3ABC", "IOTA NA-001")));
  p = FindP(StationKey("VE3ABC"));
  ASSERT_GE(p, 0);
  EXPECT_EQ(Mid(tables.PList[p], 44, 1), "i");
  // A US call of a district goes by the district's position.
  DecodeLine(Node(Spot("K1TTT", "7010.0", "KA4ABC", "")));
  p = FindP(StationKey("KA4ABC"));
  ASSERT_GE(p, 0);
  const float lat = static_cast<float>(Val(Mid(tables.PList[p], 26, 2)));
  EXPECT_NEAR(lat, 34, 2);
  EXPECT_EQ(tables.AllCount, 3);
  // The same spot again is not listed twice; an announcement and WWV are.
  DecodeLine(Node(Spot("K1TTT", "7010.0", "KA4ABC", "")));
  DecodeLine(Node("To ALL de W1AW: Field day starts at 1800Z"));
  DecodeLine(Node("WWV de W0AAA <18>:   SFI=150, A=5, K=1, No Storms -> No Storms"));
  EXPECT_EQ(tables.AllCount, 5);
  EXPECT_EQ(RTrim(tables.AllList[4]), "To ALL de W1AW: Field day starts at 1800Z");
  EXPECT_GE(FindL(StationKey("W1AW")), 0);
  // A spotter of three characters puts the ":" where a message has it: still a spot.
  DecodeLine(Node(Spot("K1A", "14025.0", "JA1ABC", "")));
  EXPECT_GE(FindP(StationKey("JA1ABC")), 0);
  EXPECT_EQ(tables.AllCount, 6);
  // An unknown prefix: listed, but no station on the map.
  const int before = tables.PCount;
  DecodeLine(Node(Spot("K1TTT", "14025.0", "!X1AB", "")));
  EXPECT_EQ(tables.PCount, before);
}

TEST_F(DxTest, TalkUserLocationAndMail) {
  ClearMailRing();
  DecodeLine(Node("N0CALL de K1ABC: are you on 20m?\a\a"));
  // The ring's sender and addressee field is 11 wide.
  EXPECT_EQ(RTrim(mail.Lines[1]), "K1ABC>0CALL: are you on 20m?");
  // The location answer follows the user line.
  DecodeLine(Node("User         : W1XYZ Bob"));
  DecodeLine(Node("Location     : 41 43 N 072 43 W"));
  const int p = FindP(StationKey("W1XYZ"));
  ASSERT_GE(p, 0);
  EXPECT_EQ(RTrim(Mid(tables.PList[p], 18)), "*DXbase/4143.  N/07243.  W? From Cluster Database");
  // Without a user line first, a location line places nobody.
  const int count = tables.PCount;
  DecodeLine(Node("Location     : 10 00 N 010 00 W"));
  EXPECT_EQ(tables.PCount, count);
  // Mail-list lines collect once each in the raw-header slots.
  // MSG at 1, SIZE 9, TO 19, FROM 29, DATE 35, TIME 42, SUBJECT 48.
  auto mailLine = [](const char* n, const char* size, const char* to, const char* from,
                     const char* time, const char* subject) {
    return Pad(Pad(Pad(Pad(Pad(n, 8) + size, 18) + to, 28) + from, 34) + "25-Dec " + time, 47) +
           subject;
  };
  const std::string m1 = mailLine("  12", "345", "ALL", "W1AW", "1230Z", "Contest rules");
  const std::string m2 = mailLine("  13", "120", "DX", "K1TTT", "1302Z", "3Y0J QSL route");
  DecodeLine(Node(m1));
  DecodeLine(Node(m2));
  DecodeLine(Node(m1));
  EXPECT_EQ(dx.MailCount, 2);
  EXPECT_EQ(RTrim(tables.RawHdr[1]), m1);
  EXPECT_EQ(RTrim(tables.RawHdr[2]), m2);
  // Outside DX mode the slots are headers again: nothing is taken.
  cfg.DxMode = kFalse;
  EXPECT_FALSE(DxMail("DXNODE>N0CALL:" + m1, 14));
}

TEST_F(DxTest, PrefixesAreWrittenWhereTheyLieOnTheMap) {
  dir.Put("SYSTEM/dxcalls.dat", "JA ,36,-138\r\nK  ,38,92\r\nVK ,-25,-134\r\nEND,0,0\r\n");
  DetectDisplay();
  SetRows();
  cfg.MapLat = 15;
  cfg.MapLon = 0;
  cfg.MapRange = 8192;
  ViewFactors();
  DXall();
  struct Case {
    const char* prefix;
    float lat, lon;
  };
  for (const Case& c : {Case{"JA", 36, -138}, Case{"K", 38, 92}, Case{"VK", -25, -134}}) {
    SCOPED_TRACE(c.prefix);
    const float x = LonToX(c.lon), y = LatToY(c.lat);
    const int row = static_cast<int>(y / RowHeight()), col = static_cast<int>(x / 8) + 3;
    EXPECT_EQ(Mid(TextRow(screen.active, row), col, 2), Left(std::string(c.prefix) + " ", 2));
  }
  // Nearer in, the map ends before Japan: nothing is written past its edge.
  ClearPage();
  cfg.MapRange = 2048;
  ViewFactors();
  DXall();
  for (int r = 1; r <= disp.N; ++r) EXPECT_EQ(Instr(TextRow(screen.active, r), "JA"), 0) << r;
}

TEST_F(DxTest, FilterCommandSetsTheBandAndShowsTheSpots) {
  KeyQueue keys;
  UseKeySource(&keys);
  DetectDisplay();
  SetRows();
  keys.Push("h");
  DxFilter();
  EXPECT_EQ(cfg.DxSpots, 1);
  EXPECT_EQ(disp.ScreenMode, "ALL");
  EXPECT_EQ(Mid(TextRow(screen.active, 2), 60, 17), " HF  spots only! ");
  keys.Push("\r");
  DxFilter();
  EXPECT_EQ(cfg.DxSpots, 0);
  UseKeySource(nullptr);
}

}  // namespace
