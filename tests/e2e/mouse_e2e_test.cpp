// The demo station driven with the pointer, as a user of the window would: a click on the map
// hooks the station under it, a click on a list row opens that station's commands.
#include <gtest/gtest.h>

#include <string>

#include "support/child_process.h"
#include "support/temp_station.h"

namespace {

std::string Row(const std::string& dump, int row) {
  size_t at = static_cast<size_t>(row - 1) * 81;
  return at < dump.size() ? dump.substr(at, 80) : std::string();
}

TEST(MouseEndToEnd, ClicksHookStationsOnTheMapAndOnAList) {
  TempStationDir dir;
  const std::string s = dir.path() + "/";
  // The own station stands at the map centre, canvas pixel (320, 175); row 7 of the latest list
  // is its first station heard (text rows are 14 pixels high).
  dir.Put("keys.txt",
          "wait 2\n"
          "key Space\nwait 0.5\n"
          "mouse 320 175\nclick left\nwait 0.3\nsnap " +
              s +
              "map\n"
              "key L\nwait 0.3\nsnap " +
              s +
              "latest\n"
              "mouse 300 90\nclick left\nwait 0.3\nsnap " +
              s + "hooked\n");
  ChildProcess velt({VELT_BINARY_DIR "/velt", "--demo", "--headless", "--dir", dir.path(), "--keys",
                     s + "keys.txt"});
  ASSERT_TRUE(velt.Started());
  EXPECT_EQ(velt.Wait(60), 0);

  const std::string map = ReadWholeFile(s + "map.txt");
  EXPECT_EQ(Row(map, 22).substr(0, 8), " Hooked ") << map;
  EXPECT_EQ(Row(map, 25).substr(0, 14), " HOOKED CMDS: ") << map;

  const std::string latest = ReadWholeFile(s + "latest.txt"),
                    hooked = ReadWholeFile(s + "hooked.txt");
  EXPECT_NE(Row(hooked, 25).find("L-LIST HOOKED COMMANDS:"), std::string::npos) << hooked;
  // The station of row 7 is the one shown (when it has a position: its "Cursr@" line).
  if (Row(hooked, 22).substr(0, 8) == " Cursr@ ") {
    EXPECT_EQ(Row(hooked, 22).substr(8, 9), Row(latest, 7).substr(0, 9)) << hooked;
  }
}

}  // namespace
