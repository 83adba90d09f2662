// A DF unit on the device port: df-sim sends bearings relative to the vehicle into the station's
// device pseudo-terminal, in each of the two forms. With the vehicle heading typed, the own
// station's record takes the true bearing, and the posit sent to the TNC (tnc-sim) carries it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/known_station.h"

namespace {

namespace fs = std::filesystem;

TEST(DfE2E, UnitBearingsReachTheOwnRecordAndTheAir) {
  struct Case {
    const char* unitType;  // configuration: -1 DFKIT design, 99 Doppler Systems
    const char* kind;      // df-sim's form
    const char* bearing;   // relative to the vehicle
    const char* want;      // columns 45-63 of the own record with the heading 100 typed
  };
  const Case cases[] = {
      {"-1", "dfkit", "90", "100/000/190/"},
      {"99", "doppler", "247", "100/000/347/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    std::string tmpl = (fs::temp_directory_path() / "velt-df-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(tmpl.data()));
    const fs::path dir = tmpl;
    // The unit on COM2, a 1-s refresh period; a callsign that may transmit.
    KnownStation known;
    known.callsign = "W1ABC";
    known.lines = {{11, "0,\"COM2:\""}, {14, std::string(c.unitType) + ",0"}, {17, "1,20"}};
    PutKnownStation((dir / "station").string(), known);
    // INPUTS Heading 100, a few readings, XMT Posit, then the positions list.
    std::ofstream((dir / "keys").string())
        << "wait 0.3\nkey I\nkey H\ntype 100\nkey Enter\nwait 1.5\nkey X\nkey P\nwait 0.5\n"
           "key P\nwait 0.3\nsnap "
        << (dir / "plist").string() << "\nquit\n";
    ChildProcess velt({std::string(VELT_BINARY_DIR) + "/velt", "--headless", "--dir",
                       (dir / "station").string(), "--keys", (dir / "keys").string()});
    ASSERT_TRUE(velt.Started());
    std::string tncPty, device;
    for (int i = 0; i < 4 && (device.empty() || tncPty.empty()); ++i) {
      std::string line = velt.ReadLine(10);
      if (line.rfind("COM1 is ", 0) == 0) tncPty = line.substr(8);
      if (line.rfind("COM2 is ", 0) == 0) device = line.substr(8);
    }
    ASSERT_FALSE(tncPty.empty()) << "no \"COM1 is /dev/pts/N\" line";
    ASSERT_FALSE(device.empty()) << "no \"COM2 is /dev/pts/N\" line";
    const std::string simLog = (dir / "tnc-sim.log").string();
    ChildProcess tnc({std::string(VELT_BINARY_DIR) + "/tnc-sim", "--tty", tncPty, "--log", simLog});
    ASSERT_TRUE(tnc.Started());
    ChildProcess unit({std::string(VELT_BINARY_DIR) + "/df-sim", "--tty", device, "--kind", c.kind,
                       "--bearing", c.bearing, "--every", "0.5", "--count", "8", "--quit-after",
                       "20"});
    ASSERT_TRUE(unit.Started());
    EXPECT_EQ(velt.Wait(20), 0);
    const std::string tag = std::string(c.kind) == "dfkit" ? "8/DFKIT DF" : "8/DSInc DF";
    std::string plist = ReadWholeFile((dir / "plist.txt").string());
    size_t own = plist.find("W1ABC     ");
    ASSERT_NE(own, std::string::npos) << plist;
    std::string row = plist.substr(own, 80);
    // The DF symbol, the course/speed the heading gave, the true bearing, quality 8, the tag.
    EXPECT_NE(row.find(std::string("W\\") + c.want), std::string::npos) << row;
    EXPECT_NE(row.find(tag), std::string::npos) << row;
    bool posit = false;
    for (const std::string& e : SimLogEvents(simLog))
      if (e.rfind("sent W1ABC>", 0) == 0 &&
          e.find(std::string("W\\") + c.want) != std::string::npos &&
          e.find(tag) != std::string::npos)
        posit = true;
    EXPECT_TRUE(posit) << ReadWholeFile(simLog) << plist;
    unit.Stop();
    tnc.Stop();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
