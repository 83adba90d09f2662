// A GPS on the device port: nmea-play replays a short drive at 4800-baud pace into the station's
// device pseudo-terminal; the own station's record (the positions list) takes the fix, and the
// posit sent to the TNC (tnc-sim on the TNC pseudo-terminal) carries it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/known_station.h"

namespace {

namespace fs = std::filesystem;

TEST(GpsE2E, ReceiverOnTheDevicePortMovesTheOwnStation) {
  std::string tmpl = (fs::temp_directory_path() / "velt-gps-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const fs::path dir = tmpl;
  // GPS on COM2 (a pseudo-terminal by the known velt.ini), a 5-s refresh period; a callsign
  // that may transmit.
  KnownStation known;
  known.callsign = "W1ABC";
  known.lines = {{11, "-1,\"COM2:\""}, {17, "5,540"}};
  PutKnownStation((dir / "station").string(), known);
  {
    // After the first fix: XMT Posit, then the positions list.
    std::ofstream((dir / "keys").string())
        << "wait 2\nkey X\nkey P\nwait 0.5\nkey P\nwait 0.3\nsnap " << (dir / "plist").string()
        << "\nquit\n";
  }
  ChildProcess velt({std::string(VELT_BINARY_DIR) + "/velt", "--headless", "--dir",
                     (dir / "station").string(), "--keys", (dir / "keys").string()});
  ASSERT_TRUE(velt.Started());
  std::string tncPty, device;
  ReadPortNames(velt, tncPty, device);
  ASSERT_FALSE(tncPty.empty()) << "no \"COM1 is /dev/pts/N\" line";
  ASSERT_FALSE(device.empty()) << "no \"COM2 is /dev/pts/N\" line";
  const std::string simLog = (dir / "tnc-sim.log").string();
  ChildProcess tnc({std::string(VELT_BINARY_DIR) + "/tnc-sim", "--tty", tncPty, "--log", simLog});
  ASSERT_TRUE(tnc.Started());
  ChildProcess gps({std::string(VELT_BINARY_DIR) + "/nmea-play", "--tty", device, "--loop",
                    "--quit-after", "30", std::string(VELT_TEST_DIR) + "/e2e/data/drive.nmea"});
  ASSERT_TRUE(gps.Started());
  EXPECT_EQ(velt.Wait(30), 0);
  std::string plist = ReadWholeFile((dir / "plist.txt").string());
  // The own row: the receiver's position, course and speed, its altitude in feet.
  size_t own = plist.find("W1ABC     ");
  ASSERT_NE(own, std::string::npos) << plist;
  std::string row = plist.substr(own, 80);
  EXPECT_NE(row.find("z3947.0"), std::string::npos) << row;
  EXPECT_NE(row.find("N/10454.9"), std::string::npos) << row;
  EXPECT_NE(row.find("W-045/028/VELT/good GGA FIX/A=0052"), std::string::npos) << row;
  // The posit went out with the fix.
  bool posit = false;
  for (const std::string& e : SimLogEvents(simLog))
    if (e.rfind("sent W1ABC>", 0) == 0 && e.find("z3947.0") != std::string::npos &&
        e.find("W-045/028/VELT/good GGA FIX/A=0052") != std::string::npos)
      posit = true;
  EXPECT_TRUE(posit) << ReadWholeFile(simLog) << plist;
  gps.Stop();
  tnc.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
