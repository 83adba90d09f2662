// Two stations exchange messages and a bulletin: the station's own routines on the virtual clock,
// the other station played by the simulator on a pseudo-terminal in real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/dispatch.h"
#include "core/errors.h"
#include "core/mainloop.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "reception/station_tables.h"
#include "support/child_process.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/tnc.h"

namespace {

int Count(const std::vector<std::string>& events, const std::string& event) {
  return static_cast<int>(std::count(events.begin(), events.end(), event));
}

TEST(MessagesEndToEnd, AMessageIsRetriedAcknowledgedAndMarked) {
  ResetWorld();
  VirtualClock clock;
  UseClock(&clock);
  clock.SetDaySeconds(12 * 3600);
  KeyQueue keys;
  UseKeySource(&keys);
  TempStationDir dir;
  CopyMissingFiles(VELT_SOURCE_DATA, dir.path());
  InstallErrorHandler();
  DetectDisplay();
  SetRows();

  // KC0MSG misses the first copy of each message and acks the next after 0.2 s; it sends a
  // message and a bulletin of its own (apart, so that each arrives as a packet of its own).
  const std::string log = dir.path() + "/tnc-sim.log";
  ChildProcess sim({VELT_BINARY_DIR "/tnc-sim", "--log", log, "--station", "KC0MSG", "--lose", "1",
                    "--delay", "0.2", "--message", "0.8:Hello from KC0MSG", "--bulletin",
                    "1.5:3:Net tonight"});
  ASSERT_TRUE(sim.Started());
  std::string hello = sim.ReadLine(10);
  ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
  SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
  chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);
  ASSERT_TRUE(chan.Tnc);
  cfg.Callsign = Pad("W1VLT", 9);
  tables.PList[0] = Pad("W1VLT     011200 @011200/3945.00N/10459.40W-own", kPListWidth);
  tables.LList[0] = Pad("W1VLT     011200 >VELT", kLListWidth);
  cfg.DigiPath = tnc.LastPath = " VIA RELAY";
  HourTick();
  TncInit();
  ASSERT_TRUE(
      WaitUntil([&] { return ReadWholeFile(log).find("cmd conv") != std::string::npos; }, 5));
  chan.TncBuffer.clear();
  FlushTnc();

  // The user sends a message: the first copy goes at once and is lost.
  keys.Push("S");
  keys.Type("kc0msg\rSee you at the net\r");
  Dispatch();
  const std::string sent = "sent W1VLT>APRS,RELAY:KC0MSG   :See you at the net{1";
  ASSERT_TRUE(
      WaitUntil([&] { return ReadWholeFile(log).find("lost copy 1") != std::string::npos; }, 5))
      << ReadWholeFile(log);

  // The periodic service sends it again 14 s later, not before (its first run sends the beacon
  // and the posit, whose exchanges with the TNC take their time); the retry reaches KC0MSG and
  // its ack comes back.
  const float due = msgs.MsgNext[1];
  EXPECT_NEAR(due - DaySeconds(), 14, 0.5);
  Housekeep();
  clock.Advance(due - 1 - DaySeconds());
  Housekeep();
  EXPECT_EQ(Count(SimLogEvents(log), sent), 1) << ReadWholeFile(log);
  clock.Advance(2);
  Housekeep();
  EXPECT_FLOAT_EQ(msgs.MsgPeriod[1], 23);
  ASSERT_TRUE(WaitUntil(
      [&] {
        Idle(0.01);
        if (TncWaiting() > 9) PollTnc();
        return Mid(msgs.OutLine[1], 14, 6) == "*ACK* " && msgs.BltnCount > 0 && msgs.InCount > 0;
      },
      5))
      << "[" << msgs.OutLine[1] << "] " << msgs.BltnCount << " " << msgs.InCount << " ["
      << tables.Tag << "] [" << chan.TncLineText << "] " << TncWaiting();

  // Marked on the messages screen, which came up for it.
  EXPECT_EQ(disp.ScreenMode, "MSGS");
  const int row = disp.N - 1 - msgs.InCount - msgs.OutCount;
  EXPECT_EQ(Left(TextRow(screen.active, row), 19), "To KC0MSG   :*ACK* ");
  EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 2)), "Fm KC0MSG   :Hello from KC0MSG");
  EXPECT_EQ(msgs.Bulletin[1], "KC0MSG> BLN3:Net tonight");

  // Its message was acknowledged, and no more copies of ours went after the ack.
  ASSERT_TRUE(WaitUntil(
      [&] {
        return ReadWholeFile(log).find("station KC0MSG got ack1 from W1VLT") != std::string::npos;
      },
      5))
      << ReadWholeFile(log);
  clock.Advance(30);
  Housekeep();
  chan.Tnc.reset();
  sim.Stop();
  std::vector<std::string> events = SimLogEvents(log);
  EXPECT_EQ(Count(events, sent), 2);
  EXPECT_EQ(Count(events, "sent W1VLT>APRS,RELAY:KC0MSG   :ack1"), 1);
  EXPECT_EQ(Count(events, "station KC0MSG>APRS:W1VLT    :ack1"), 1);

  SetErrorHandler(nullptr);
  UseKeySource(nullptr);
  UseClock(nullptr);
}

// The simulated station answers a message to its callsign as told: ack, rej or nothing.
TEST(MessagesEndToEnd, TheSimulatedStationAnswersAsTold) {
  struct Case {
    const char* reply;
    const char* heard;  // "" when nothing should come back
  };
  const Case cases[] = {
      {"ack", "KC0MSG>APRS:W1VLT    :ack5"}, {"rej", "KC0MSG>APRS:W1VLT    :rej5"}, {"none", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    ResetWorld();
    ChildProcess sim(
        {VELT_BINARY_DIR "/tnc-sim", "--station", "kc0msg", "--reply", c.reply, "--delay", "0.1"});
    ASSERT_TRUE(sim.Started());
    std::string hello = sim.ReadLine(10);
    ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
    SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
    chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);
    TncWrite("MYCALL W1VLT\rECHO OFF\rconv\r");
    TncWrite("KD0ABC   :not for it{4\rKC0MSG   :Hello{5\r");
    std::string heard;
    WaitUntil(
        [&] {
          std::string line = TncRead(0.1f);
          size_t at = line.find("KC0MSG>");  // after the prompts of the commands
          if (at != std::string::npos) heard = line.substr(at);
          return !heard.empty();
        },
        *c.heard ? 5 : 0.6);
    EXPECT_EQ(heard, c.heard);
    chan.Tnc.reset();
  }
}

}  // namespace

namespace {

// With today's formats chosen, the message goes out as ":KC0MSG   :text{1" and the simulated
// station's ack in that form marks it.
TEST(MessagesEndToEnd, TodaysFormIsAcknowledged) {
  ResetWorld();
  VirtualClock clock;
  UseClock(&clock);
  clock.SetDaySeconds(12 * 3600);
  KeyQueue keys;
  UseKeySource(&keys);
  TempStationDir dir;
  CopyMissingFiles(VELT_SOURCE_DATA, dir.path());
  InstallErrorHandler();
  DetectDisplay();
  SetRows();
  const std::string log = dir.path() + "/tnc-sim.log";
  ChildProcess sim(
      {VELT_BINARY_DIR "/tnc-sim", "--log", log, "--station", "KC0MSG", "--delay", "0.2"});
  ASSERT_TRUE(sim.Started());
  std::string hello = sim.ReadLine(10);
  ASSERT_EQ(hello.rfind("tnc-sim is /dev/", 0), 0u) << hello;
  SetPortEndpoint(1, hello.substr(std::string("tnc-sim is ").size()));
  chan.Tnc = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", kTncBufferLength);
  ASSERT_TRUE(chan.Tnc);
  cfg.Callsign = Pad("W1VLT", 9);
  cfg.CurrentAprs = kTrue;
  tables.PList[0] = Pad("W1VLT     011200 @011200/3945.00N/10459.40W-own", kPListWidth);
  tables.LList[0] = Pad("W1VLT     011200 >VELT", kLListWidth);
  cfg.DigiPath = tnc.LastPath = " VIA WIDE1-1,WIDE2-1";
  HourTick();
  TncInit();
  ASSERT_TRUE(
      WaitUntil([&] { return ReadWholeFile(log).find("cmd conv") != std::string::npos; }, 5));
  chan.TncBuffer.clear();
  FlushTnc();

  keys.Push("S");
  keys.Type("kc0msg\rSee you at the net\r");
  Dispatch();
  ASSERT_TRUE(WaitUntil(
      [&] {
        Idle(0.01);
        if (TncWaiting() > 9) PollTnc();
        return Mid(msgs.OutLine[1], 14, 6) == "*ACK* ";
      },
      5))
      << "[" << msgs.OutLine[1] << "] " << ReadWholeFile(log);
  chan.Tnc.reset();
  sim.Stop();
  std::vector<std::string> events = SimLogEvents(log);
  EXPECT_EQ(Count(events, "sent W1VLT>APRS,WIDE1-1,WIDE2-1::KC0MSG   :See you at the net{1"), 1)
      << ReadWholeFile(log);
  EXPECT_EQ(Count(events, "station KC0MSG>APRS::W1VLT    :ack1"), 1) << ReadWholeFile(log);
  SetErrorHandler(nullptr);
  UseKeySource(nullptr);
  UseClock(nullptr);
}

}  // namespace
