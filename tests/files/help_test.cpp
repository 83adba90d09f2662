#include "files/help.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/dispatch.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/temp_station.h"
#include "text/text.h"

namespace {

std::string Row(int r) {
  return TextRow(screen.active, r);
}

// Hands out its keys one a call; before each it notes what rows 1 and 23 of the viewer show.
struct WatchedKeys : KeySource {
  std::vector<std::string> keys;
  size_t next = 0;
  std::vector<std::string> seen;  // "first|last" of the page before each key
  std::string Next() override {
    if (next >= keys.size()) return "";
    seen.push_back(RTrim(Row(1)) + "|" + RTrim(Row(23)));
    return keys[next++];
  }
};

// A key once the clock has reached a given time, nothing before.
struct KeyAt : KeySource {
  double at;
  std::string key;
  bool given = false;
  std::string Next() override {
    if (given || CurrentClock().LocalEpoch() < at) return "";
    given = true;
    return key;
  }
};

std::string Numbered(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) {
    char b[16];
    snprintf(b, sizeof b, "L%03d\r\n", i);
    s += b;
  }
  return s;
}

std::vector<std::string> reached;
void Record(const std::string& command) {
  reached.push_back(command);
}

class HelpTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue queue;
  TempStationDir dir;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&queue);
    DetectDisplay();
    reached.clear();
  }
  void TearDown() override {
    SetCommandRecorder(nullptr);
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
  double Now() { return clock.LocalEpoch(); }
};

TEST_F(HelpTest, ViewerPagesWithDownPgDnEnterAndSpaceAndStopsOnQ) {
  dir.Put("SYSTEM/LONG.sys", Numbered(100));
  WatchedKeys w;
  w.keys = {ExtKey(scan::Down), ExtKey(scan::PgDn), "\r", " ", ExtKey(scan::PgUp), "q"};
  UseKeySource(&w);
  TextView("LONG.sys", "SYSTEM");
  const std::vector<std::string> want = {
      "L001|L023",  // the first page
      "L002|L024",  // Down: exactly one more line, the page moves up a row
      "L025|L047",  // PgDn: a new page of 23 lines
      "L048|L070",  // Enter
      "L071|L093",  // Space
      "L071|L093",  // PgUp changes nothing; then Q stops
  };
  EXPECT_EQ(w.seen, want);
  EXPECT_EQ(w.next, w.keys.size());
  EXPECT_EQ(RTrim(Row(disp.N)), "");  // the bottom row is cleared
  EXPECT_EQ(help.PageBuf.back(), "L093");
}

TEST_F(HelpTest, ViewerEndsOnceTheLastLineIsShown) {
  dir.Put("README/SHORT.TXT", Numbered(30));
  WatchedKeys w;
  w.keys = {" ", "q"};
  UseKeySource(&w);
  const double t0 = Now();
  TextView("short", "README");  // ".TXT" added, README chosen
  EXPECT_EQ(w.next, 1u);        // the Q was never read
  EXPECT_EQ(RTrim(Row(1)), "L024");
  EXPECT_EQ(RTrim(Row(7)), "L030");
  EXPECT_EQ(RTrim(Row(8)), "");
  EXPECT_LT(Now() - t0, 1);
}

TEST_F(HelpTest, ViewerEndsAfter75SecondsWithoutAKeyAndAKeyRestartsTheTime) {
  dir.Put("SYSTEM/LONG.sys", Numbered(40));
  double t0 = Now();
  TextView("LONG.sys", "SYSTEM");
  EXPECT_GE(Now() - t0, 75);
  EXPECT_LT(Now() - t0, 76);

  t0 = Now();
  KeyAt k;
  k.at = t0 + 50;
  k.key = "x";  // no paging key, but it counts as a key
  UseKeySource(&k);
  TextView("LONG.sys", "SYSTEM");
  EXPECT_TRUE(k.given);
  EXPECT_GE(Now() - t0, 125);
  EXPECT_LT(Now() - t0, 126);
  EXPECT_EQ(RTrim(Row(1)), "L001");
}

TEST_F(HelpTest, AMissingFileShowsTheFrameAndWaitsForAKey) {
  WatchedKeys w;
  w.keys = {};
  UseKeySource(&w);
  double t0 = Now();
  TextView("NOSUCH", "README");
  EXPECT_GE(Now() - t0, 75);
  // A key ends it at once; what it shows is the name and the viewer's bottom row.
  queue.Push("\r");
  UseKeySource(&queue);
  t0 = Now();
  struct Peek : KeySource {
    std::string row1, bottom;
    std::string Next() override {
      row1 = RTrim(Row(1));
      bottom = Row(disp.N);
      return "\r";
    }
  } p;
  UseKeySource(&p);
  TextView("NOSUCH", "README");
  EXPECT_LT(Now() - t0, 1);
  EXPECT_EQ(p.row1, "Loading NOSUCH.TXT...");
  EXPECT_NE(Instr(p.bottom, "Use Down arrow key and PgDN to scroll.  Q to QUIT."), 0);
}

TEST_F(HelpTest, KeySummaryWithAndWithoutGpsAndInDxMode) {
  struct Case {
    float gpsDevice, hsp, dx;
    bool speedKey;
  };
  const Case cases[] = {
      {kFalse, kFalse, kFalse, false},
      {kTrue, kFalse, kFalse, true},
      {kFalse, kTrue, kFalse, true},
      {kFalse, kFalse, kTrue, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.gpsDevice << c.hsp << c.dx);
    cfg.GpsOnDevice = c.gpsDevice;
    cfg.Hsp = c.hsp;
    cfg.DxMode = c.dx;
    KeyHelp();
    EXPECT_EQ(disp.ScreenMode, "HELP");
    EXPECT_NE(Instr(Row(1), " HELP vr VELT "), 0);
    EXPECT_EQ(Mid(Row(1), 52, 9), " Memory: ");
    EXPECT_GT(Val(Mid(Row(1), 61)), 0);  // the resident size in KB
    EXPECT_EQ(Instr(Row(6), "F6  - Speed=0 for mobile") != 0, c.speedKey);
    const bool dx = On(c.dx);
    EXPECT_EQ(Mid(Row(4), 2, 16) == "A - ALL DX spots", dx);
    EXPECT_EQ(Mid(Row(6), 2, 19) == "D - DX Message List", dx);
    EXPECT_EQ(Mid(Row(16), 44, 21) == "alt-F Filter DX spots", dx);
    EXPECT_EQ(RTrim(Row(23)),
              " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)");
  }
}

TEST_F(HelpTest, KeyListScrollsWithUpAndDownAndAnyOtherKeyClosesItAndIsHandled) {
  SetCommandRecorder(Record);
  ListPage();
  PrintAt(6, 60, "MAPLABEL   XY", 15, 0);
  PSet(600, 120, 9);
  const Image before = GetImage(0, 0, 639, disp.BottomEdge);
  const std::string row6 = Row(6);
  queue.Push("o");
  HelpMenu();
  ASSERT_TRUE(help.ListShown);
  EXPECT_EQ(Mid(Row(5), 64, 16), " ON SCREEN HELP ");
  EXPECT_EQ(Mid(Row(disp.N - 4), 64, 16), " N Next WX stn  ");  // 17 rows of entries
  EXPECT_EQ(Left(Row(6), 62), Left(row6, 62));                  // left of the box untouched
  const struct {
    int code, times;
    const char* top;
  } steps[] = {
      {scan::Up, 1, " ON SCREEN HELP "},
      {scan::Down, 2, " arrows to see  "},
      {scan::Down, 40, " Q Quit         "},  // stops with the last entry on the last row
      {scan::Up, 1, " P POSITIONS    "},
  };
  for (const auto& s : steps) {
    for (int i = 0; i < s.times; ++i) DispatchKey(ExtKey(s.code));
    EXPECT_EQ(Mid(Row(5), 64, 16), s.top);
  }
  EXPECT_TRUE(reached.empty());  // the arrows never moved the cursor
  help.ListTop = 19;
  DispatchKey(ExtKey(scan::Down));
  EXPECT_EQ(Mid(Row(disp.N - 4), 64, 16), "+- selects next ");
  DispatchKey("a");
  EXPECT_FALSE(help.ListShown);
  EXPECT_EQ(reached, std::vector<std::string>{"AllBeacons"});
  EXPECT_EQ(Row(6), row6);
  EXPECT_EQ(GetImage(0, 0, 639, disp.BottomEdge).px, before.px);
}

TEST_F(HelpTest, KeyListStaysOnTopOfWhatIsDrawnMeanwhile) {
  ListPage();
  ShowKeyList();
  const Image box = GetImage(500, 60, 639, 200);
  KeyListRefresh();  // nothing drawn: nothing to do
  EXPECT_FALSE(help.Overdrawn);
  PrintAt(8, 60, "WX0ABC-10", 11, 0);  // a station label running into the box
  FillBox(560, 120, 580, 130, 10);
  KeyListRefresh();
  EXPECT_TRUE(help.Overdrawn);
  EXPECT_EQ(GetImage(500, 60, 639, 200).px.size(), box.px.size());
  EXPECT_EQ(Mid(Row(8), 63, 18), Mid(" " + Pad(help.HelpText[3], 16) + " ", 1, 18));
  const Image after = GetImage(496, 56, 639, (disp.N - 4) * disp.h - 1);
  for (int x = 0; x < after.w; ++x)  // the box's own pixels, not the label's, inside it
    EXPECT_EQ(after.px[size_t(70 * after.w + x)], help.Drawn.px[size_t(70 * after.w + x)]);
}

// Key names as the key help writes them.
std::string KeyName(const std::string& key) {
  static const std::map<int, std::string> ext = {
      {scan::Home, "Home"},
      {scan::Up, "Up"},
      {scan::PgUp, "PgUp"},
      {scan::Left, "Left"},
      {scan::Right, "Right"},
      {scan::End, "End"},
      {scan::Down, "Down"},
      {scan::PgDn, "PgDn"},
      {scan::Insert, "Ins"},
      {scan::F1, "F1"},
      {61, "F3"},
      {62, "F4"},
      {63, "F5"},
      {64, "F6"},
      {65, "F7"},
      {66, "F8"},
      {67, "F9"},
      {scan::ShiftF3, "Ctrl-PgDn"},
      {scan::CtrlPgUp, "Ctrl-PgUp"},
      {scan::AltA, "Alt-A"},
      {scan::AltB, "Alt-B"},
      {scan::AltE, "Alt-E"},
      {scan::AltF, "Alt-F"},
      {scan::AltS, "Alt-S"},
      {scan::AltT, "Alt-T"},
  };
  if (key.size() == 2 && key[0] == '\0') {
    auto it = ext.find(static_cast<unsigned char>(key[1]));
    return it == ext.end() ? "scan " + std::to_string(int(key[1])) : it->second;
  }
  switch (key[0]) {
    case '\r':
      return "Enter";
    case ' ':
      return "Space";
    case '\t':
      return "Tab";
    case '\x1b':
      return "Esc";
    case '\x0e':
      return "Ctrl-N";
    default:
      return key;
  }
}

TEST(KeyHelpText, EveryKeyTheDispatcherHandlesIsNamedInTheKeyList) {
  // The key list of the README: the first 16 columns of a line name its keys, blank-separated.
  const std::string path = std::string(VELT_SOURCE_DATA) + "/README/KEYS.TXT";
  TempStationDir dir;
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream ss;
  ss << in.rdbuf();
  std::set<std::string> named;
  for (const auto& line : SplitTextLines(ss.str())) {
    EXPECT_LE(line.size(), 80u) << line;
    std::istringstream words(Left(line, 16));
    for (std::string w; words >> w;) named.insert(w);
  }
  for (const auto& k : HandledKeys()) EXPECT_TRUE(named.count(KeyName(k))) << KeyName(k);
}

TEST(KeyHelpText, ShippedHelpTextsFitTheScreen) {
  // Every line of the help texts fits the 80 columns the viewer shows; the texts the program
  // names all exist.
  namespace fs = std::filesystem;
  const fs::path data = VELT_SOURCE_DATA;
  for (const char* name : {"SYSTEM/HELPNEW.sys", "SYSTEM/SUMMARY.sys", "SYSTEM/UNPROTO.sys",
                           "SYSTEM/WIDE.sys", "README/AEA.TXT"})
    EXPECT_TRUE(fs::exists(data / name)) << name;
  for (const char* dir : {"README", "SYSTEM"})
    for (const auto& e : fs::directory_iterator(data / dir)) {
      const std::string ext = e.path().extension().string();
      if (ext != ".TXT" && ext != ".sys") continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      for (const auto& line : SplitTextLines(ss.str()))
        EXPECT_LE(line.size(), 80u) << e.path().filename() << ": " << line;
    }
}

}  // namespace
