// The demo station as a user starts it: velt --demo, headless with a key script. VELT creates the
// pseudo-terminal, starts tnc-sim on it, initialises it, shows the traffic on the VIEW screen and
// ends the simulator when it quits.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_station.h"

namespace {

TEST(DemoEndToEnd, InitialisesTheSimulatorAndShowsItsTraffic) {
  TempStationDir dir;
  std::string keys = dir.path() + "/keys.txt";
  std::string snap = dir.path() + "/view";
  dir.Put("keys.txt", "wait 4\nkey V\nwait 0.5\nsnap " + snap + "\nquit\n");
  ChildProcess velt(
      {VELT_BINARY_DIR "/velt", "--demo", "--headless", "--dir", dir.path(), "--keys", keys});
  ASSERT_TRUE(velt.Started());
  EXPECT_EQ(velt.Wait(60), 0);

  std::vector<std::string> events = SimLogEvents(dir.path() + "/demo/tnc-sim.log");
  ASSERT_GE(events.size(), 8u);
  EXPECT_EQ(events[0].rfind("start TAPR", 0), 0u) << events[0];
  // Wake-up, the shipped init file, then what VELT adds, in this order.
  std::vector<std::string> tail = {"cmd UN APRS VIA RELAY", "cmd MYCALL N0CALL", "cmd MYA RELAY",
                                   "cmd conv"};
  EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.begin() + 4),
            (std::vector<std::string>{"^C", "^C", "^C"}));
  EXPECT_EQ(events[4], "cmd ECHO OFF");
  auto at = std::search(events.begin(), events.end(), tail.begin(), tail.end());
  EXPECT_NE(at, events.end());
  for (const std::string& e : events) EXPECT_EQ(e.rfind("rejected", 0), std::string::npos) << e;
  // The simulator was ended when VELT quit.
  EXPECT_EQ(events.back(), "stop");

  // The VIEW screen shows monitor lines the simulator played.
  std::string view = ReadWholeFile(snap + ".txt");
  EXPECT_NE(view.find(">APRS"), std::string::npos) << view;
}

// SIGTERM (or Ctrl-C in the terminal) while the station runs quits as Q does, all the way: the
// TNC gets its whole hand-back; no wait of that sequence cuts it short.
TEST(DemoEndToEnd, ASignalQuitsInOrder) {
  TempStationDir dir;
  std::string keys = dir.path() + "/keys.txt";
  std::string ready = dir.path() + "/running";
  dir.Put("keys.txt", "snap " + ready + "\nwait 60\n");
  ChildProcess velt(
      {VELT_BINARY_DIR "/velt", "--demo", "--headless", "--dir", dir.path(), "--keys", keys});
  ASSERT_TRUE(velt.Started());
  // The key script starts with the main loop: its snapshot says the loop runs.
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready + ".txt"); }, 30));
  velt.Stop();  // SIGTERM

  std::vector<std::string> events = SimLogEvents(dir.path() + "/demo/tnc-sim.log");
  auto conv = std::find(events.begin(), events.end(), "cmd conv");
  ASSERT_NE(conv, events.end());
  std::vector<std::string> after(conv + 1, events.end());
  ASSERT_GE(after.size(), 4u);
  EXPECT_EQ(after[0], "^C");
  EXPECT_EQ(after[1], "cmd B E 120");
  // The shipped RESTORE.TNC lines come next, then line feeds back on.
  EXPECT_EQ(after[2], "cmd ECHO ON");
  EXPECT_EQ(after[after.size() - 2], "cmd AUTOLF ON");
  EXPECT_EQ(after.back(), "stop");
}

TEST(DemoEndToEnd, WithoutTheSimulatorItSaysSoAndStops) {
  TempStationDir dir;
  std::string lonely = dir.path() + "/bin/velt";
  std::filesystem::create_directories(dir.path() + "/bin");
  std::filesystem::copy_file(VELT_BINARY_DIR "/velt", lonely);
  std::filesystem::permissions(lonely, std::filesystem::perms::owner_all);
  ChildProcess velt({"/bin/sh", "-c",
                     "PATH=/nonexistent exec '" + lonely + "' --demo --headless --dir '" +
                         dir.path() + "/st' 2>&1"});
  std::string said = velt.ReadLine(30);
  EXPECT_EQ(velt.Wait(30), 1);
  EXPECT_NE(said.find("tnc-sim"), std::string::npos) << said;
}

}  // namespace
