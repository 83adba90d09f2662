// The invented traffic of traffic-gen and tnc-sim, read back through the live packet path: what
// the generator encodes is what the station decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "../../tools/traffic-gen/generator.h"
#include "core/demo.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/labelmap.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/decode.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

class TrafficGenTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    framing.NoScreen = true;
    DefaultOwnStation();
  }
  void TearDown() override { UseClock(nullptr); }
  // "tag TAB key TAB record" -> the three fields.
  static std::vector<std::string> Fields(const std::string& out) {
    std::vector<std::string> f(3);
    size_t a = out.find('\t'), b = out.find('\t', a + 1);
    f[0] = out.substr(0, a);
    if (a != std::string::npos) f[1] = out.substr(a + 1, b - a - 1);
    if (b != std::string::npos) f[2] = out.substr(b + 1);
    return f;
  }
};

TEST_F(TrafficGenTest, CompressedPositionsDecodeToWhereTheyWerePut) {
  struct Case {
    double lat, lonWest;
    int course, speed;
    bool fix;
  };
  const Case cases[] = {
      {39.7512, 104.9903, 45, 30, true},    {39.0, 104.0, 360, 0, true},
      {-33.8688, -151.2093, 270, 95, true}, {51.4779, 0.0015, 128, 200, false},
      {0.51, 9.99, 99, 63, true},           {64.99, 147.72, 164, 127, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(trafficgen::LatText(c.lat) + " " + trafficgen::LonText(c.lonWest));
    trafficgen::Compressed z = trafficgen::Compress(c.lat, c.lonWest, c.course, c.speed, c.fix);
    std::string line = "KI0CMP>" + z.dest + ":" + z.info;
    DecodeLine(line);  // the first report of a station makes its entry
    std::vector<std::string> f = Fields(DecodeLine(line));
    ASSERT_EQ(f[0], "Pos:") << f[2];
    const std::string& rec = f[2];
    EXPECT_EQ(Mid(rec, 26, 8), trafficgen::LatText(c.lat));
    EXPECT_EQ(Mid(rec, 35, 9), trafficgen::LonText(c.lonWest));
    char cs[16];
    std::snprintf(cs, sizeof cs, "%03d/%03d", c.course % 360, c.speed);
    EXPECT_EQ(Mid(rec, 45, 7), cs);
    EXPECT_EQ(rec.find("(old fix)") != std::string::npos, !c.fix);
  }
}

TEST_F(TrafficGenTest, AnHourOfTrafficHasEveryKindAndDecodesAroundTheCentre) {
  trafficgen::Generator gen(7, 39.75, 104.99, 1798675200.0);
  std::set<std::string> kinds, tags;
  double last = 0;
  int positions = 0, far = 0;
  double north = 0, south = 0, east = 0, west = 0;  // degrees from the centre
  for (;;) {
    trafficgen::Event e = gen.Next();
    if (e.at > 3600) break;
    ASSERT_GE(e.at, last) << e.line;
    last = e.at;
    const std::string& l = e.line;
    size_t colon = l.find(':');
    std::string header = l.substr(0, colon),
                info = colon == std::string::npos ? "" : l.substr(colon + 1);
    if (header.find('*') != std::string::npos) kinds.insert("digipeated");
    if (colon != std::string::npos && header.find(',') == std::string::npos) kinds.insert("direct");
    if (!info.empty() && info[0] == 28) kinds.insert("compressed");
    if (Mid(info, 10, 1) == "*") kinds.insert("object");
    if (Mid(info, 10, 1) == "_") kinds.insert("kill");
    if (Left(info, 10) == "N0CALL   :") kinds.insert("message to N0CALL");
    if (Left(info, 3) == "BLN") kinds.insert("bulletin");
    if (Left(info, 1) == ">") kinds.insert("status");
    if (Mid(info, 27, 1) == "_") kinds.insert("weather");
    if (Mid(info, 31, 1) == "/" && Left(info, 1) == "@") kinds.insert("course and speed");

    std::vector<std::string> f = Fields(DecodeLine(l));
    tags.insert(f[0]);
    // KB0TST's "!39XX.00N/104YY.00W" is bad on purpose: stored as it came, placed nowhere.
    if ((f[0] == "Pos:" || f[0] == "Add:") && !f[2].empty() && Left(l, 6) != "KB0TST") {
      ++positions;
      float lat, lon;
      std::string table, code;
      GetPos(f[2], lat, lon, table, code);
      // Inside the demo's starting view (range 64), clear of its edges.
      if (std::fabs(lat - 39.75) > 64 / 55.0 * 0.9 || std::fabs(lon - 104.99) > 64 / 38.0 * 0.9) {
        ++far;
        ADD_FAILURE() << l << "\n" << f[2];
      }
      north = std::max(north, lat - 39.75), south = std::max(south, 39.75 - lat);
      east = std::max(east, 104.99 - lon), west = std::max(west, lon - 104.99);
    }
  }
  const std::set<std::string> wanted = {
      "digipeated",        "direct",   "compressed", "object",  "kill",
      "message to N0CALL", "bulletin", "status",     "weather", "course and speed"};
  for (const std::string& k : wanted) EXPECT_TRUE(kinds.count(k)) << k;
  // The odd malformed line is refused for what it is.
  EXPECT_TRUE(tags.count("No>:"));
  EXPECT_TRUE(tags.count("Long"));
  EXPECT_GT(positions, 200);
  EXPECT_EQ(far, 0);
  // The stations spread over the view, not packed round its centre: each way past half of it.
  EXPECT_GT(north, 64 / 55.0 / 2);
  EXPECT_GT(south, 64 / 55.0 / 2);
  EXPECT_GT(east, 64 / 38.0 / 2);
  EXPECT_GT(west, 64 / 38.0 / 2);
}

TEST_F(TrafficGenTest, AtTheDemosStartingViewEveryLabelReadsWhole) {
  // The demo's own station and view, the map on the screen, and ten minutes of its traffic: every
  // station in view that carries a label has it, whole, where nothing else is printed.
  DemoConfig();
  cfg.Fade = 0, cfg.DR = 0;  // the stream's stamps are not the virtual clock's
  framing.NoScreen = true;
  InitGeometry();
  disp.ScreenMode = "MAP";
  ClearPage();
  ClearLabelMap();
  ViewFactors();
  DrawStations();
  trafficgen::Generator gen(demo.Seed, demo.CentreLat, demo.CentreLonWest, 1798675200.0,
                            demo.ViewRange);
  for (;;) {
    trafficgen::Event e = gen.Next();
    if (e.at > 600) break;
    DecodeLine(e.line);
  }
  int labelled = 0;
  for (int i = 0; i <= tables.PCount; ++i) {
    const std::string key = Left(tables.PList[i], 10);
    const auto w = syms.Where.find(key);
    if (w == syms.Where.end() || !w->second.label) continue;
    SCOPED_TRACE(key);
    const LabelEntry* e = LabelOf(key);
    EXPECT_NE(e, nullptr) << "left out at " << w->second.x << "," << w->second.y;
    if (!e) continue;
    EXPECT_EQ(e->text, w->second.full);
    EXPECT_EQ(Mid(TextRow(screen.active, e->row), e->col, int(e->text.size())), e->text);
    ++labelled;
  }
  EXPECT_GE(labelled, 18);
}

TEST_F(TrafficGenTest, TheSeedDecidesTheStream) {
  auto first = [](uint64_t seed) {
    trafficgen::Generator g(seed, 39.75, 104.99, 1798675200.0);
    std::string s;
    for (int i = 0; i < 50; ++i) s += g.Next().line + "\n";
    return s;
  };
  EXPECT_EQ(first(3), first(3));
  EXPECT_NE(first(3), first(4));
}

}  // namespace

namespace {

// The stations sending today's forms are all placed within the view, with their symbols.
TEST_F(TrafficGenTest, TodaysFormsArePlacedWithTheirSymbols) {
  trafficgen::Generator gen(1, 39.75, 104.99, 1798675200.0, 64);
  for (;;) {
    trafficgen::Event e = gen.Next();
    if (e.at > 600) break;
    DecodeLine(e.line);
  }
  struct Want {
    const char* key;
    char symbol;
  };
  const Want wants[] = {{"KE0MIC-9", '>'}, {"N0YAE-7", '['}, {"KC0NEW", '-'}, {"HOSPITAL", 'h'},
                        {"AID-1", '0'},    {"KB0CHT", 'k'},  {"W2XYZ", '-'},  {"KA0TLM-11", 'O'}};
  for (const Want& w : wants) {
    SCOPED_TRACE(w.key);
    const int i = FindP(Pad(w.key, 10));
    ASSERT_GT(i, 0);
    float lat, lon;
    std::string table, code;
    GetPos(tables.PList[i], lat, lon, table, code);
    EXPECT_EQ(code, std::string(1, w.symbol));
    EXPECT_LT(std::fabs(lat - 39.75), 1.0);
    EXPECT_LT(std::fabs(lon - 104.99), 1.3);
  }
}

}  // namespace
