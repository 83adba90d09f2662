// The TNC routines against the real simulator on a pseudo-terminal, with the shipped init file:
// what the simulator logs is what a TNC would have been told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/channels.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "support/child_process.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/tnc.h"

namespace {

// The commands of a shipped TNC file, as the simulator logs them.
std::vector<std::string> FileCommands(const std::string& name) {
  std::vector<std::string> cmds;
  for (const std::string& line : ReadTextLines("SYSTEM\\" + name))
    if (Left(line, 1) != "*") cmds.push_back("cmd " + line);
  return cmds;
}

TEST(TncSimEndToEnd, InitialisationAndAConverseLineReachTheSimulator) {
  struct Case {
    const char* name;
    bool kam, hf;
    std::vector<std::string> tail;  // logged after the init file's commands
    const char* heardBack;
  };
  const Case cases[] = {
      {"TAPR on VHF",
       false,
       false,
       {"cmd UN APRS VIA RELAY", "cmd MYCALL KD0ABC", "cmd MYA RELAY", "cmd conv",
        "sent KD0ABC>APRS,RELAY:!3945.00N/10459.40W-Test"},
       "KD0ABC>APRS,RELAY*:!3945.00N/10459.40W-Test"},
      {"KAM on HF",
       true,
       true,
       {"cmd UN APRS VIA RELAY", "cmd MYCALL KD0ABC", "port HF (~a)", "cmd MAX 1", "cmd AX25 off",
        "cmd TXD 50", "cmd MYA ECHO/RELAY", "cmd conv",
        "sent[HF] KD0ABC>APRS,RELAY:!3945.00N/10459.40W-Test"},
       "KD0ABC>APRS,RELAY*:!3945.00N/10459.40W-Test"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    TempStationDir dir;
    CopyMissingFiles(VELT_SOURCE_DATA, dir.path());
    std::string log = dir.path() + "/tnc-sim.log";
    std::vector<std::string> args = {
        VELT_BINARY_DIR "/tnc-sim", "--log", log, "--echo", "--echo-delay", "0.2"};
    if (c.kam) args.push_back("--kam");
    ChildProcess sim(args);
    ASSERT_TRUE(sim.Started());
    std::string hello = sim.ReadLine(10);
    ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
    SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
    chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);

    tables.PList[0] = Pad("KD0ABC", 80);
    cfg.KamTnc = c.kam ? kTrue : kFalse;
    cfg.HfBand = c.hf ? kTrue : kFalse;
    cfg.DigiPath = tnc.LastPath = " VIA RELAY";
    TncInit();
    TncLine("!3945.00N/10459.40W-Test");

    // The digipeated copy comes back as a monitor line.
    std::string heard;
    WaitUntil(
        [&] {
          heard = TncRead(1);
          return heard.find(c.heardBack) != std::string::npos;
        },
        5);
    EXPECT_NE(heard.find(c.heardBack), std::string::npos) << heard << "\n" << ReadWholeFile(log);

    // Asked for its UNPROTO line, it answers so that the path reads back as " VIA RELAY" (the
    // way the path command reads it: flush, "UN ", a second read when the first is short).
    TncWrite(kCtrlC);
    Wait(0.3f);
    TncFlush();
    chan.TncBuffer.clear();
    TncWrite("UN \r");
    std::string un = TncRead(1);
    if (un.size() < 8) un = TncRead(1);
    int v = Instr(7, UCase(un), "VIA") - 1;
    EXPECT_TRUE(v > 11 && v < 21) << "[" << un << "]";
    EXPECT_EQ(Mid(un, v), " VIA RELAY");
    chan.Tnc.reset();

    std::vector<std::string> expected = {"^C", "^C", "^C"};
    for (const std::string& cmd : FileCommands("initTAPR.tnc")) expected.push_back(cmd);
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    expected.push_back("^C");
    expected.push_back("cmd UN");
    std::string last = "cmd UN";
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(log).find(last.substr(last.find(' '))) != std::string::npos; },
        10));
    std::vector<std::string> events = SimLogEvents(log);
    ASSERT_FALSE(events.empty());
    events.erase(events.begin());  // "start TAPR on /dev/pts/N"
    EXPECT_EQ(events, expected);
  }
}

// The TNC reports a connection: the packet reader opens the terminal, which rings, puts the TNC
// back in converse mode for the caller, and on Esc leaves with the exit commands (the "D" ends the
// connection).
TEST(TncSimEndToEnd, AnIncomingConnectionOpensTheTerminal) {
  ResetWorld();
  TempStationDir dir;
  std::string log = dir.path() + "/tnc-sim.log";
  ChildProcess sim(
      {VELT_BINARY_DIR "/tnc-sim", "--log", log, "--converse", "--connect", "KD0XYZ@0.3"});
  ASSERT_TRUE(sim.Started());
  std::string hello = sim.ReadLine(10);
  ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
  SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
  chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);
  tables.PList[0] = Pad("KD0ABC", 80);

  // Esc once the terminal says how to leave it.
  struct EscWhenShown : KeySource {
    std::string Next() override {
      return TextRow(screen.active, disp.N).find("To return to VELT, hit ESCAPE") !=
                     std::string::npos
                 ? "\x1b"
                 : "";
    }
  } keys;
  UseKeySource(&keys);
  ClearRecordedTones();
  ASSERT_TRUE(WaitUntil(
      [] {
        Idle(0.01);
        return TncWaiting() > 9;
      },
      5));
  PollTnc();
  UseKeySource(nullptr);
  EXPECT_EQ(RecordedTones().size(), 9u);
  chan.Tnc.reset();

  ASSERT_TRUE(
      WaitUntil([&] { return ReadWholeFile(log).find("cmd CONV") != std::string::npos; }, 10))
      << ReadWholeFile(log) << "\n[" << tables.Tag << "] [" << chan.TncLineText << "]";
  std::vector<std::string> events = SimLogEvents(log);
  ASSERT_FALSE(events.empty());
  events.erase(events.begin());
  EXPECT_EQ(events,
            (std::vector<std::string>{"connect KD0XYZ", "^C", "cmd FLOW on", "cmd BK off",
                                      "cmd Echo ON", "cmd K", "^C", "cmd Echo OFF", "cmd FLOW off",
                                      "cmd MCON off", "cmd D", "disconnect KD0XYZ", "cmd CONV"}));
}

// A traffic file is played in its order, comment lines skipped, each line as a monitor line.
TEST(TncSimEndToEnd, PlaysATrafficFile) {
  ResetWorld();
  TempStationDir dir;
  dir.Put("traffic.txt",
          "# two stations\n0.1 KD0ABC>APRS,RELAY*:!3947.78N/10504.04W-Home\n"
          "0.3 N0XYZ>APRS:>Net tonight\nKB0NOT>APRS:>a line without its time\n");
  ChildProcess sim({VELT_BINARY_DIR "/tnc-sim", "--converse", "--speed", "4", "--traffic",
                    dir.path() + "/traffic.txt"});
  std::string hello = sim.ReadLine(10);
  ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
  SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
  chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);
  std::vector<std::string> heard;
  WaitUntil(
      [&] {
        std::string line = TncRead(1);
        if (!line.empty()) heard.push_back(line);
        return heard.size() >= 3;
      },
      10);
  chan.Tnc.reset();
  EXPECT_EQ(heard, (std::vector<std::string>{"KD0ABC>APRS,RELAY*:!3947.78N/10504.04W-Home",
                                             "N0XYZ>APRS:>Net tonight",
                                             "KB0NOT>APRS:>a line without its time"}));
}

}  // namespace
