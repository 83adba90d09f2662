// The station on a software modem: Dire Wolf decodes audio made by its own gen_packets and hands
// the frames to VELT over KISS TCP; VELT's posit goes back to it as a KISS frame and shows in its
// "[0L]" transmit lines. The modem is restarted in the middle, and the station carries on.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/child_process.h"
#include "support/known_station.h"
#include "support/peer_programs.h"

namespace {

namespace fs = std::filesystem;

// Reads the modem's lines until one holds `text`; false after `seconds`. Every line read is
// kept in *seen, for the failure message. Meanwhile the modem hears a quiet channel (it sends
// only when it has heard the channel clear, and the audio is all it knows of time passing).
bool ReadUntil(ChildProcess& p, const std::string& text, double seconds, std::string* seen) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  const std::string quiet(44100 * 2 / 10, '\0');  // 0.1 s of silence
  while (std::chrono::steady_clock::now() < end) {
    p.Input(quiet);
    std::string line = p.ReadLine(0.1);
    if (line.empty()) continue;
    *seen += line + "\n";
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST(DireWolfE2E, StationOverKissTcpSurvivesModemRestart) {
  const std::string direwolf = FindProgram("direwolf"), genPackets = FindProgram("gen_packets");
  if (direwolf.empty() || genPackets.empty())
    GTEST_SKIP() << "direwolf is not installed (bash scripts/setup.sh test installs it)";
  signal(SIGPIPE, SIG_IGN);
  std::string tmpl = (fs::temp_directory_path() / "velt-dw-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  const fs::path dir = tmpl;
  const int port = FreePort();
  ASSERT_NE(port, 0);
  {
    std::ofstream conf(dir / "dw.conf");
    conf << "ADEVICE stdin null\nARATE 44100\nCHANNEL 0\nMODEM 1200\nKISSPORT " << port
         << "\nAGWPORT 0\n";
  }
  // One file a packet, without a line end (gen_packets would keep it in the frame).
  auto audio = [&](const std::string& name, const std::string& packet) {
    std::ofstream((dir / (name + ".txt")).string()) << packet;
    ChildProcess gen({genPackets, "-r", "44100", "-o", (dir / (name + ".wav")).string(),
                      (dir / (name + ".txt")).string()});
    EXPECT_EQ(gen.Wait(10), 0);
    return ReadWholeFile((dir / (name + ".wav")).string());
  };
  const std::string first = audio("p1", "K1ABC-7>APRS,WIDE1-1:!4903.50N/07201.75W-heard via kiss");
  const std::string second = audio("p2", "K2XYZ>APRS:!4100.00N/07300.00W-after the restart");
  ASSERT_GT(first.size(), 1000u);
  const std::vector<std::string> modemArgs = {
      direwolf, "-t", "0", "-c", (dir / "dw.conf").string(), "-r", "44100", "-b", "16", "-n", "1"};

  auto modem = std::make_unique<ChildProcess>(modemArgs, true);
  std::string seen;
  ASSERT_TRUE(ReadUntil(*modem, "Ready to accept KISS TCP", 10, &seen)) << seen;

  KnownStation known;
  known.callsign = "W1ABC";
  PutKnownStation((dir / "station").string(), known);
  const std::string snap = (dir / "plist").string();
  ChildProcess velt(
      {std::string(VELT_BINARY_DIR) + "/velt", "--headless", "--dir", (dir / "station").string(),
       "--port", "COM1=kiss:tcp:127.0.0.1:" + std::to_string(port), "--keys", "-"},
      true);
  ASSERT_TRUE(velt.Started());
  ASSERT_TRUE(ReadUntil(*modem, "Attached to KISS TCP client", 10, &seen)) << seen;
  // XMT Posit once the station has set up its TNC: the frame reaches the modem. Then, after the
  // station's exchange with its TNC that follows a posit, a packet heard on the air.
  velt.Input("wait 1.5\nkey X\nkey P\n");
  EXPECT_TRUE(ReadUntil(*modem, "[0L] W1ABC>APRS,RELAY:@", 10, &seen)) << seen;
  ReadUntil(*modem, "never printed", 1.5, &seen);
  modem->Input(first);
  ASSERT_TRUE(ReadUntil(*modem, "K1ABC-7>APRS", 10, &seen)) << seen;
  ReadUntil(*modem, "never printed", 0.5, &seen);  // the frame on its way to the station

  // The modem restarts; the station connects again by itself, sets it up again (sending its
  // status line meanwhile) and hears the next packet once that is done.
  modem.reset();
  modem = std::make_unique<ChildProcess>(modemArgs, true);
  ASSERT_TRUE(ReadUntil(*modem, "Attached to KISS TCP client", 15, &seen)) << seen;
  EXPECT_TRUE(ReadUntil(*modem, "[0L] W1ABC>", 10, &seen)) << seen;
  ReadUntil(*modem, "never printed", 2.5, &seen);
  modem->Input(second);
  ASSERT_TRUE(ReadUntil(*modem, "K2XYZ>APRS", 10, &seen)) << seen;
  ReadUntil(*modem, "never printed", 0.5, &seen);

  // Both stations are in the positions list.
  velt.Input("wait 0.3\nkey P\nwait 0.3\nsnap " + snap + "\nquit\n");
  velt.CloseInput();
  EXPECT_EQ(velt.Wait(15), 0);
  std::string plist = ReadWholeFile(snap + ".txt");
  EXPECT_NE(plist.find("K1ABC-7"), std::string::npos) << plist;
  EXPECT_NE(plist.find("K2XYZ"), std::string::npos) << plist;
  modem.reset();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
