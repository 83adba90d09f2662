#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/world.h"
#include "display/screens.h"
#include "files/backup.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/temp_station.h"
#include "text/text.h"

namespace {

class FileCmdsTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue queue;
  TempStationDir dir;  // the station's files, whatever the machine's own station holds
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&queue);
    DetectDisplay();
  }
  void TearDown() override {
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
  static std::string Row(int r) { return TextRow(screen.active, r); }
};

TEST_F(FileCmdsTest, ChangeTheMapCatalogue) {
  // The catalogues chosen exist (a missing one is the catalogue reader's case).
  TempStationDir dir;
  for (const char* name : {"MAPLIST.EUR", "MAPLIST.X"})
    dir.Put(name, "50\r\n-10\r\n64\r\n0,* BEGIN *\r\n");
  struct Case {
    const char* typed;
    const char* mapList;
    const char* shown;  // on the message row, or in the status line after a change
  };
  const Case cases[] = {
      {"eur\r", "MAPLIST.EUR", "| EUR "},
      {"x\r", "MAPLIST.X  ", "| X   "},
      {"\r", "MAPLIST.USA", ""},
      {"toolong\r", "MAPLIST.USA", ""},
      {"../\r", "MAPLIST.USA", " A MAPLIST extension is 1 to 3 letters or digits."},
  };
  // The catalogues the answers name exist (an empty one lists no maps).
  dir.Put("MAPLIST.EUR", "");
  dir.Put("MAPLIST.X", "");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    cfg.MapList = "MAPLIST.USA";
    ClearPage();
    queue.keys.clear();
    queue.Push("c");
    queue.Type(c.typed);
    FileCmds();
    EXPECT_EQ(cfg.MapList, c.mapList);
    std::string rows = Row(disp.N - 2) + Row(disp.N - 1);
    if (*c.shown)
      EXPECT_NE(Instr(rows, c.shown), 0) << rows;
    else
      EXPECT_EQ(RTrim(rows), "");
  }
}

TEST_F(FileCmdsTest, DosWithoutATerminalSaysSoAndEnterDoesNothing) {
  queue.Push("\r");
  FileCmds();
  EXPECT_EQ(RTrim(Row(disp.N - 1)), "");
  int saved = dup(STDIN_FILENO);
  int null = open("/dev/null", O_RDONLY);
  ASSERT_GE(null, 0);
  dup2(null, STDIN_FILENO);
  queue.Push("d");
  FileCmds();
  dup2(saved, STDIN_FILENO);
  close(null);
  close(saved);
  EXPECT_NE(Instr(Row(disp.N - 1), "terminal"), 0) << Row(disp.N - 1);
}

}  // namespace
