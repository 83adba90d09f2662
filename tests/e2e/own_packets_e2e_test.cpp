// The demo station's own packets as the simulator logs them: its beacon, its posits on their
// decaying schedule, and an object the user adds at the cursor. Sends happen at the periodic
// service, so each may come up to 5.5 s after it fell due.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_station.h"

namespace {

struct Sent {
  double at;         // seconds of the day
  std::string info;  // the information field
};

// The "sent" lines of a tnc-sim log with their time of day.
std::vector<Sent> SentFrames(const std::string& log) {
  std::vector<Sent> out;
  std::string text = ReadWholeFile(log), line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    const std::string tag = " sent ";
    if (line.size() > 13 && line.compare(12, tag.size(), tag) == 0) {
      double at = std::stoi(line.substr(0, 2)) * 3600 + std::stoi(line.substr(3, 2)) * 60 +
                  std::stod(line.substr(6, 6));
      size_t colon = line.find(':', 12);
      out.push_back({at, colon == std::string::npos ? "" : line.substr(colon + 1)});
    }
    line.clear();
  }
  return out;
}

std::vector<double> TimesWith(const std::vector<Sent>& frames, const std::string& text) {
  std::vector<double> t;
  for (const Sent& s : frames)
    if (s.info.find(text) != std::string::npos) t.push_back(s.at);
  return t;
}

TEST(OwnPacketsEndToEnd, BeaconPositsAndAnAddedObjectReachTheSimulator) {
  TempStationDir dir;
  const std::string keys = dir.path() + "/keys.txt";
  // INPUTS AddOBJ at the cursor (the map centre, where the demo station sits): the position as it
  // is, the name, the Balloon symbol, no course or speed, a comment, the time now, confirmed.
  dir.Put("keys.txt",
          "key I\nkey A\nkey Enter\nkey Enter\ntype BALLOON\nkey Enter\nkey M\nkey B\n"
          "key Enter\nkey Enter\ntype over the park\nkey Enter\nkey Enter\ntype y\nkey Enter\n"
          "wait 60\nquit\n");
  ChildProcess velt(
      {VELT_BINARY_DIR "/velt", "--demo", "--headless", "--dir", dir.path(), "--keys", keys});
  ASSERT_TRUE(velt.Started());
  // Two posits and two sends of the object: about 25 s after the start.
  const std::string posit = "/3945.00N/10459.40W-VELT demo station";
  const std::string obj = "/3945.00N/10459.40WOover the park";
  std::vector<Sent> sent;
  WaitUntil(
      [&] {
        sent = SentFrames(dir.path() + "/demo/tnc-sim.log");
        return TimesWith(sent, posit).size() >= 2 && TimesWith(sent, obj).size() >= 2;
      },
      45);
  velt.Stop();
  auto has = [&](const std::string& text) { return !TimesWith(sent, text).empty(); };
  EXPECT_TRUE(has("/VELT demo station on line.")) << "the beacon";
  const std::vector<double> posits = TimesWith(sent, posit);
  ASSERT_GE(posits.size(), 2u);
  EXPECT_GE(posits[1] - posits[0], 8.0);
  EXPECT_LE(posits[1] - posits[0], 8.0 + 5.5);
  const std::vector<double> object = TimesWith(sent, obj);
  ASSERT_GE(object.size(), 2u);
  EXPECT_GE(object[1] - object[0], 9.5);
  EXPECT_LE(object[1] - object[0], 9.5 + 5.5);
  // The object's name is nine characters, then its live mark.
  for (const Sent& s : sent) {
    if (s.info.find("over the park") != std::string::npos) {
      EXPECT_EQ(s.info.substr(0, 10), "BALLOON  *");
    }
  }
}

}  // namespace
