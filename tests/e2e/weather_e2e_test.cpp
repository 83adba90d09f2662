// A weather instrument on the device port: wx-sim sends instrument lines into the station's device
// pseudo-terminal; the own station shows the weather on the top row and its posit, sent to
// tnc-sim on the TNC pseudo-terminal, carries it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/known_station.h"

namespace {

namespace fs = std::filesystem;

TEST(WeatherE2E, InstrumentOnTheDevicePortIsShownAndSent) {
  std::string tmpl = (fs::temp_directory_path() / "velt-wx-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const fs::path dir = tmpl;
  // Weather station on COM2 with a rain gauge in hundredths, a 1-s refresh period.
  KnownStation known;
  known.callsign = "KB0WX";
  known.lines = {{11, "0,\"COM2:\""}, {13, "-1,100"}, {17, "1,540"}};
  PutKnownStation((dir / "station").string(), known);
  {
    // Once the instrument has been read: XMT Posit, and the screen.
    std::ofstream((dir / "keys").string())
        << "wait 2\nkey X\nkey P\nwait 0.5\nsnap " << (dir / "map").string() << "\nquit\n";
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
  // East wind of 12 mph, 85 F, the rain counter rising one hundredth a line.
  ChildProcess wx({std::string(VELT_BINARY_DIR) + "/wx-sim", "--tty", device, "--period", "0.2",
                   "--dir", "90", "--speed", "12", "--temp", "85", "--rain", "120", "--rain-step",
                   "1", "--hello", "WX STATION READY", "--count", "60"});
  ASSERT_TRUE(wx.Started());
  EXPECT_EQ(velt.Wait(30), 0);
  const std::string map = ReadWholeFile((dir / "map.txt").string());
  EXPECT_EQ(map.substr(16, 29),
            " KB0WX    090:12 MPH 085\xF8"
            "F 0.");
  bool posit = false;
  for (const std::string& e : SimLogEvents(simLog))
    if (e.rfind("sent KB0WX>", 0) == 0 &&
        e.find("N/10459.40W_090/012/T085/R0") != std::string::npos &&
        e.find("/U-II(auto)") != std::string::npos)
      posit = true;
  EXPECT_TRUE(posit) << ReadWholeFile(simLog) << map;
  wx.Stop();
  tnc.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
