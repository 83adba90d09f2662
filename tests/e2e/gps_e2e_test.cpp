// A GPS on the device port: nmea-play replays a short drive at 4800-baud pace into the station's
// device pseudo-terminal, and the own station's record (the positions list) takes the fix.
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
  // GPS on COM2 (a pseudo-terminal by the known velt.ini), a 5-s refresh period, no TNC to
  // initialise.
  KnownStation known;
  known.lines = {{6, "0,\"9600\",0"}, {11, "-1,\"COM2:\""}, {17, "5,540"}};
  PutKnownStation((dir / "station").string(), known);
  {
    std::ofstream((dir / "keys").string())
        << "wait 2\nkey P\nwait 0.5\nsnap " << (dir / "plist").string() << "\nkey Space\n"
        << "wait 0.3\nsnap " << (dir / "map").string() << "\nquit\n";
  }
  ChildProcess velt({std::string(VELT_BINARY_DIR) + "/velt", "--headless", "--dir",
                     (dir / "station").string(), "--keys", (dir / "keys").string()});
  ASSERT_TRUE(velt.Started());
  std::string device;
  for (int i = 0; i < 4 && device.empty(); ++i) {
    std::string line = velt.ReadLine(10);
    if (line.rfind("COM2 is ", 0) == 0) device = line.substr(8);
  }
  ASSERT_FALSE(device.empty()) << "no \"COM2 is /dev/pts/N\" line";
  ChildProcess gps({std::string(VELT_BINARY_DIR) + "/nmea-play", "--tty", device, "--loop",
                    "--quit-after", "30", std::string(VELT_TEST_DIR) + "/e2e/data/drive.nmea"});
  ASSERT_TRUE(gps.Started());
  EXPECT_EQ(velt.Wait(30), 0);
  std::string plist = ReadWholeFile((dir / "plist.txt").string());
  // The own row: the receiver's position, course and speed, its altitude in feet.
  size_t own = plist.find("N0CALL    ");
  ASSERT_NE(own, std::string::npos) << plist;
  std::string row = plist.substr(own, 80);
  EXPECT_NE(row.find("z3947.0"), std::string::npos) << row;
  EXPECT_NE(row.find("N/10454.9"), std::string::npos) << row;
  EXPECT_NE(row.find("W-045/028/VELT/good GGA FIX/A=0052"), std::string::npos) << row;
  EXPECT_TRUE(fs::exists(dir / "map.png"));
  gps.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
