// The TNC routines against the real simulator on a pseudo-terminal, with the shipped init file:
// what the simulator logs is what a TNC would have been told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/channels.h"
#include "core/world.h"
#include "files/settings.h"
#include "platform/files.h"
#include "platform/serial.h"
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
       {"cmd UN APRS VIA RELAY", "cmd MYCALL N0CALL", "cmd MYA RELAY", "cmd conv",
        "sent N0CALL>APRS,RELAY:!3945.00N/10459.40W-Test"},
       "N0CALL>APRS,RELAY*:!3945.00N/10459.40W-Test"},
      {"KAM on HF",
       true,
       true,
       {"cmd UN APRS VIA RELAY", "cmd MYCALL N0CALL", "port HF (~a)", "cmd MAX 1", "cmd AX25 off",
        "cmd TXD 50", "cmd MYA ECHO/RELAY", "cmd conv",
        "sent[HF] N0CALL>APRS,RELAY:!3945.00N/10459.40W-Test"},
       "N0CALL>APRS,RELAY*:!3945.00N/10459.40W-Test"},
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

    tables.PList[0] = Pad("N0CALL", 80);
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
    chan.Tnc.reset();

    std::vector<std::string> expected = {"^C", "^C", "^C"};
    for (const std::string& cmd : FileCommands("initTAPR.tnc")) expected.push_back(cmd);
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    std::string last = c.tail.back();
    ASSERT_TRUE(WaitUntil(
        [&] { return ReadWholeFile(log).find(last.substr(last.find(' '))) != std::string::npos; },
        10));
    std::vector<std::string> events = SimLogEvents(log);
    ASSERT_FALSE(events.empty());
    events.erase(events.begin());  // "start TAPR on /dev/pts/N"
    EXPECT_EQ(events, expected);
  }
}

}  // namespace
