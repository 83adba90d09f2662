// The demo station driven from the keyboard as a user would: draw the map, zoom, move the cursor,
// recall a saved view, open VIEW and quit, with a snapshot after each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_station.h"

namespace {

std::string Row(const std::string& dump, int row) {
  size_t at = static_cast<size_t>(row - 1) * 81;
  return at < dump.size() ? dump.substr(at, 80) : std::string();
}

TEST(KeyboardEndToEnd, ZoomMoveRecallViewAndQuit) {
  TempStationDir dir;
  const std::string s = dir.path() + "/";
  dir.Put("keys.txt", "wait 3\n"
                      "key Space\nwait 1\nsnap " + s + "map\n"
                      "key PgDn\nwait 1\nsnap " + s + "zoom\n"
                      "key Up\nkey Up\nkey 4\nwait 1\nsnap " + s + "moved\n"
                      "key 3\nwait 1\nsnap " + s + "view3\n"
                      "key V\nwait 0.5\nsnap " + s + "view\n"
                      "key Q\nwait 0.3\nsnap " + s + "quit\nkey Q\n");
  ChildProcess velt({VELT_BINARY_DIR "/velt", "--demo", "--headless", "--dir", dir.path(),
                     "--keys", s + "keys.txt"});
  ASSERT_TRUE(velt.Started());
  EXPECT_EQ(velt.Wait(60), 0);

  const std::string map = ReadWholeFile(s + "map.txt"), zoom = ReadWholeFile(s + "zoom.txt"),
                    moved = ReadWholeFile(s + "moved.txt"), view3 = ReadWholeFile(s + "view3.txt");
  // The readout box: range on row 1, cursor latitude and longitude on rows 2 and 3.
  EXPECT_NE(Row(map, 1).find("Rng  64 Nmiles"), std::string::npos) << Row(map, 1);
  EXPECT_NE(Row(zoom, 1).find("Rng  32 Nmiles"), std::string::npos) << Row(zoom, 1);
  EXPECT_NE(Row(moved, 2).substr(0, 16), Row(zoom, 2).substr(0, 16));  // Up moved it north
  EXPECT_NE(Row(moved, 3).substr(0, 16), Row(zoom, 3).substr(0, 16));  // 4 moved it west
  EXPECT_NE(Row(view3, 1).find("Rng   8 Nmiles"), std::string::npos) << Row(view3, 1);

  const std::string view = ReadWholeFile(s + "view.txt");
  EXPECT_NE(view.find("VIEW MODE!"), std::string::npos);
  EXPECT_NE(view.find(">APRS"), std::string::npos) << view;
  EXPECT_NE(ReadWholeFile(s + "quit.txt").find("Hit Q to quit.."), std::string::npos);

  std::vector<std::string> events = SimLogEvents(dir.path() + "/demo/tnc-sim.log");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "stop");
}

}  // namespace
