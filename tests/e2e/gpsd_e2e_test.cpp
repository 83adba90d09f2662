// A GPS shared through gpsd: gpsfake replays a short drive into a gpsd on a free port, the station
// reads it with "gpsd:HOST:PORT" on its device port and its own record follows the receiver.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/known_station.h"
#include "support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

bool Listening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(fd);
  return ok;
}

TEST(GpsdE2E, OwnPositionFollowsGpsd) {
  const std::string gpsfake = FindProgram("gpsfake");
  if (gpsfake.empty() || FindProgram("gpsd").empty())
    GTEST_SKIP()
        << "gpsd and gpsd-clients are not installed (bash scripts/setup.sh test installs them)";
  signal(SIGPIPE, SIG_IGN);
  std::string tmpl = (fs::temp_directory_path() / "velt-gpsd-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const fs::path dir = tmpl;
  const int port = FreePort();
  ASSERT_NE(port, 0);
  ChildProcess fake({gpsfake, "-q", "-P", std::to_string(port), "-c", "0.1",
                     std::string(VELT_TEST_DIR) + "/e2e/data/drive.nmea"});
  ASSERT_TRUE(fake.Started());
  ASSERT_TRUE(WaitUntil([&] { return Listening(port); }, 10)) << "gpsd did not come up";

  // GPS on COM2 with a 5-s refresh period, as a receiver on a serial port would be.
  KnownStation known;
  known.callsign = "W1ABC";
  known.lines = {{11, "-1,\"COM2:\""}, {17, "5,540"}};
  PutKnownStation((dir / "station").string(), known);
  std::ofstream((dir / "keys").string())
      << "wait 3\nkey P\nwait 0.3\nsnap " << (dir / "plist").string() << "\nquit\n";
  ChildProcess velt(
      {std::string(VELT_BINARY_DIR) + "/velt", "--headless", "--dir", (dir / "station").string(),
       "--port", "COM2=gpsd:127.0.0.1:" + std::to_string(port), "--keys", (dir / "keys").string()});
  ASSERT_TRUE(velt.Started());
  EXPECT_EQ(velt.Wait(20), 0);
  std::string plist = ReadWholeFile((dir / "plist.txt").string());
  size_t own = plist.find("W1ABC     ");
  ASSERT_NE(own, std::string::npos) << plist;
  std::string row = plist.substr(own, 80);
  // The known station sits at 3945.00N/10459.40W; the drive is near 3947N/10455W.
  EXPECT_NE(row.find("3947.0"), std::string::npos) << row;
  EXPECT_NE(row.find("N/10454.9"), std::string::npos) << row;
  fake.Stop();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
