// A new station: the program started in an empty station directory asks the first-run questions
// (answered by a key script), saves them with SETUP SAVE under the extension HF, and started
// again with /HF is the same station: no questions, the same configuration, its TNC port from
// velt.ini.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_station.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  return out;
}

TEST(FirstRunEndToEnd, AnsweredSavedAndStartedAgainAsTheSameStation) {
  TempStationDir dir;
  const std::string st = dir.path() + "/st";
  dir.Put("st/MAPLIST.USA", "39.75, lat\r\n104.99, lon\r\n64, range\r\n0\r\n* BEGIN *\r\n");
  // Callsign; TNC port 1 on a pseudo-terminal; baud, band and kind as offered; local clock in
  // zone -7 (after the classic dialect); no device port. Then Alt-S SAVE as HF.
  dir.Put("first.keys",
          "type w1abc-9\nkey Enter\nkey Enter\ntype pty\nkey Enter\nkey Enter\nkey Enter\n"
          "key Enter\nkey Enter\nkey Enter\ntype -7\nkey Enter\nkey Enter\nsnap " +
              dir.path() + "/first\nkey Alt-S\nkey S\ntype HF\nkey Enter\nquit\n");
  dir.Put("again.keys",
          "snap " + dir.path() + "/again\nkey Alt-S\nkey S\ntype HF\nkey Enter\nquit\n");
  {
    ChildProcess velt(
        {VELT_BINARY_DIR "/velt", "--headless", "--dir", st, "--keys", dir.path() + "/first.keys"});
    ASSERT_TRUE(velt.Started());
    EXPECT_EQ(velt.ReadLine(20).rfind("COM1 is /dev/pts/", 0), 0u);
    EXPECT_EQ(velt.Wait(30), 0);
  }
  const std::string saved = dir.Get("st/CFIG71.HF");
  std::vector<std::string> lines = Lines(saved);
  ASSERT_EQ(lines.size(), 43u) << saved;
  EXPECT_EQ(lines[0].substr(0, 10), "W1ABC-9   ");
  EXPECT_EQ(lines[0].substr(17), lines[0].substr(17, 8) + "0000.00N/00000.00W/NewUser\r");
  EXPECT_EQ(lines[3], "\"COM1:\",\"TNC\"\r");
  EXPECT_EQ(lines[18], "-7,0,-1\r");
  EXPECT_EQ(dir.Get("st/velt.ini"), "[aprs]\r\ndialect = classic\r\n[ports]\r\nCOM1 = pty\r\n");
  std::string first = dir.Get("first.txt");
  EXPECT_NE(first.find("** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines"),
            std::string::npos)
      << first;

  {
    ChildProcess velt({VELT_BINARY_DIR "/velt", "--headless", "--dir", st, "/HF", "--keys",
                       dir.path() + "/again.keys"});
    ASSERT_TRUE(velt.Started());
    const std::string said = velt.ReadLine(20);
    ASSERT_EQ(said.rfind("COM1 is /dev/pts/", 0), 0u) << said;  // from velt.ini
    // The TNC is told the station's callsign.
    int tty = open(said.substr(8).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(tty, 0);
    std::string heard;
    EXPECT_TRUE(WaitUntil(
        [&] {
          char b[256];
          ssize_t n = read(tty, b, sizeof b);
          if (n > 0) heard.append(b, static_cast<size_t>(n));
          return heard.find("MYCALL W1ABC-9\r") != std::string::npos;
        },
        20))
        << heard;
    EXPECT_EQ(velt.Wait(30), 0);
    close(tty);
  }
  std::string again = dir.Get("again.txt");
  EXPECT_EQ(again.find("Enter your radio CALLSIGN"), std::string::npos) << again;
  // Saved again: the same file, but for the time the own record was loaded at.
  std::vector<std::string> second = Lines(dir.Get("st/CFIG71.HF"));
  ASSERT_EQ(second.size(), 43u);
  second[0].replace(10, 6, lines[0].substr(10, 6));
  EXPECT_EQ(second, lines);
}

}  // namespace
