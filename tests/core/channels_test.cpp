#include "core/channels.h"

#include "core/mainloop.h"
#include "core/world.h"
#include "display/screens.h"
#include "nav/nmea.h"
#include "platform/screen.h"
#include "text/text.h"
#include "core_fixture.h"

namespace {

using ChannelsTest = CoreTest;

TEST_F(ChannelsTest, OpensTheTncChannelWithItsSettingsAndRegister) {
  struct Case {
    const char* port;
    int mcr;
  } cases[] = {{"COM1:", 0x3FC}, {"COM2:", 0x2FC}, {"COM3:", 0x3EC}, {"COM4:", 0x2EC}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    EXPECT_EQ(McrOf(c.port), c.mcr);
  }
  cfg.TncBaud = "4800";
  OpenTnc();
  EXPECT_EQ(chan.TncSettings, "COM1:4800,N,8,1,CS0,DS0,CD0");
  EXPECT_EQ(chan.Mcr, 0x3FC);
  // The device channel opens only when something is configured on its port.
  cfg.DevicePort = "COM2:";
  OpenDeviceChannel();
  EXPECT_FALSE(chan.Device);
  InstallFakePort(2);
  cfg.GpsOnDevice = kTrue;
  cfg.Pos600 = kTrue;
  OpenDeviceChannel();
  EXPECT_TRUE(chan.Device);
  EXPECT_EQ(chan.DeviceSettings, "COM2:600,N,8,1,CS0,DS0,CD0");
}

TEST_F(ChannelsTest, APortThatCannotOpenIsNamedAndTheStationRunsWithoutIt) {
  auto line = InstallFakePort(1);
  line->refuseOpen = true;
  cfg.TncPort = "COM1:";
  OpenTncChannel();
  EXPECT_FALSE(chan.Tnc);
  EXPECT_NE(TextRow(screen.active, disp.N - 1).find("COM1:"), std::string::npos);
  EXPECT_EQ(TncRead(1), "");  // reading a missing channel times out with nothing
}

// A TNC plugged in after the start is found within 5 s and set up; one that vanishes and comes
// back is set up again, since it has forgotten its settings.
TEST_F(ChannelsTest, APortMissingAtStartIsTriedAgainAndInitialised) {
  dir->Put("SYSTEM/initTAPR.tnc", "ECHO OFF\r\n");
  auto line = InstallFakePort(1);
  line->refuseOpen = true;
  cfg.TncPort = "COM1:";
  OpenChannels();
  EXPECT_FALSE(chan.Tnc);
  clock.Advance(4);
  RetryChannels();
  EXPECT_FALSE(chan.Tnc);  // not before 5 s
  line->refuseOpen = false;
  clock.Advance(1);
  RetryChannels();
  ASSERT_TRUE(chan.Tnc);
  EXPECT_EQ(line->opens, 1);
  EXPECT_EQ(line->TakeWritten().rfind("\x03\x03\x03"
                                      "ECHO OFF\r",
                                      0),
            0u);
  EXPECT_NE(TextRow(screen.active, disp.N - 1).find("COM1: fake COM1 - opened"), std::string::npos);
  RetryChannels();  // open and set up: nothing more
  EXPECT_EQ(line->TakeWritten(), "");

  // Pulled out and plugged in again.
  line->vanished = true;
  Idle(0);
  line->vanished = false;
  clock.Advance(5);
  Idle(0);
  EXPECT_EQ(line->opens, 2);
  RetryChannels();
  EXPECT_EQ(line->TakeWritten().rfind("\x03\x03\x03"
                                      "ECHO OFF\r",
                                      0),
            0u);
}

TEST_F(ChannelsTest, TwoPacketsInOneBurstTheSecondWaitsForMoreBytes) {
  OpenTnc();
  Send("N0AAA>APRS:first\rN0BBB>APRS:second\r");
  LoopPass();
  EXPECT_EQ(chan.PacketCount, 1);
  EXPECT_EQ(ViewLines()[12], "N0AAA>APRS:first");
  EXPECT_EQ(chan.TncBuffer, "N0BBB>APRS:second\r");
  // Nothing waits on the channel: the held line stays held, pass after pass.
  for (int i = 0; i < 5; ++i) LoopPass();
  EXPECT_EQ(chan.PacketCount, 1);
  // Nine more bytes are not enough; the tenth starts the read, which returns the held line first.
  Send("N0CCC>APR");
  LoopPass();
  EXPECT_EQ(chan.PacketCount, 1);
  Send("S:third\r");
  LoopPass();
  EXPECT_EQ(chan.PacketCount, 3);
  auto view = ViewLines();
  EXPECT_EQ(view[11], "N0BBB>APRS:second");
  EXPECT_EQ(view[12], "N0CCC>APRS:third");
}

TEST_F(ChannelsTest, ALineWithoutItsEndIsReturnedAfterOneSecond) {
  OpenTnc();
  Send("N0AAA>APRS:no end");
  float start = DaySeconds();
  EXPECT_EQ(TncRead(1), "N0AAA>APRS:no end");
  EXPECT_GE(DaySeconds() - start, 1.0f);
  EXPECT_LT(DaySeconds() - start, 1.2f);
  EXPECT_EQ(chan.TncBuffer, "");
  // The rest of a cut line comes as the next line.
  Send(" tail\r");
  EXPECT_EQ(TncRead(1), " tail");
}

TEST_F(ChannelsTest, LeadingControlCharactersGoButNotStx) {
  struct Case {
    std::string sent, line;
  } cases[] = {
      {"\nN0AAA>APRS:x\r", "N0AAA>APRS:x"},          // the LF after the previous CR
      {std::string("\0N0AAA>APRS:x\r", 14), "N0AAA>APRS:x"},  // a NUL
      {"\n\n\x01N0AAA>APRS:x\r", "N0AAA>APRS:x"},
      {"\x02" "ARNAV\r", "\x02" "ARNAV"},            // STX marks ARNAV data and stays
      {"\n\x02" "ARNAV\r", "\x02" "ARNAV"},
      {" N0AAA\r", " N0AAA"},                        // a blank is not a control character
      {"\n\r", ""},
  };
  OpenTnc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Send(c.sent);
    EXPECT_EQ(TncRead(1), c.line);
    EXPECT_EQ(chan.TncLineText, c.line);
  }
}

TEST_F(ChannelsTest, TheViewRingKeepsTheLastThirteenLines) {
  for (int i = 1; i <= 14; ++i) ViewStore("line " + std::to_string(i));
  EXPECT_EQ(chan.View[0], "line 14");
  EXPECT_EQ(chan.View[1], "line 2");
  EXPECT_EQ(chan.ViewNext, 1);
  auto view = ViewLines();
  for (int i = 0; i < kViewSlots; ++i) EXPECT_EQ(view[i], "line " + std::to_string(i + 2));
}

TEST_F(ChannelsTest, FlushDropsEverythingWaiting) {
  OpenTnc();
  Send("cmd:\rTNC junk");
  FlushTnc();
  EXPECT_EQ(TncWaiting(), 0);
}

TEST_F(ChannelsTest, HspWithASilentGps) {
  OpenTnc();
  cfg.Hsp = kTrue;
  cfg.RefreshPeriod = 30;
  tnc->controlHistory.clear();  // opening raised DTR and RTS
  nav.LastFix = DaySeconds();
  // Within the refresh period nothing switches.
  clock.Advance(10);
  HspSwitch();
  EXPECT_TRUE(tnc->controlHistory.empty());
  // After it DTR drops (RTS as it was) to hear the GPS.
  clock.Advance(21);
  HspSwitch();
  ASSERT_EQ(tnc->controlHistory.size(), 1u);
  EXPECT_EQ(tnc->controlHistory[0], kRts);
  // The status field holds 20 characters, so the note shows cut.
  EXPECT_EQ(TextRow(screen.active, 1).substr(59, 20), " Toggling for NMEA..");
  // The GPS stays silent: 2.2 s later DTR and RTS come back with the time-out note.
  clock.Advance(2.0);
  HspSwitch();
  EXPECT_EQ(tnc->controlHistory.size(), 1u);
  clock.Advance(0.3);
  HspSwitch();
  ASSERT_EQ(tnc->controlHistory.size(), 2u);
  EXPECT_EQ(tnc->controlHistory[1], kDtr | kRts);
  EXPECT_EQ(TextRow(screen.active, 1).substr(59, 20), " HSP PORT TIME OUT..");
  // The next drop comes one refresh period after the time-out.
  clock.Advance(29);
  HspSwitch();
  EXPECT_EQ(tnc->controlHistory.size(), 2u);
  clock.Advance(2);
  HspSwitch();
  EXPECT_EQ(tnc->controlHistory.size(), 3u);
}

TEST_F(ChannelsTest, HspOnAnEndpointWithoutModemLinesSaysItCannotSwitch) {
  OpenTnc();
  tnc->hasModemLines = false;
  tnc->controlHistory.clear();
  cfg.Hsp = kTrue;
  clock.Advance(100);
  HspSwitch();
  EXPECT_TRUE(tnc->controlHistory.empty());
  EXPECT_NE(TextRow(screen.active, 1).find("can't switch"), std::string::npos);
  // It does not try again at once.
  PrintAt(1, 60, std::string(20, ' '), 15, 0);
  HspSwitch();
  EXPECT_EQ(Trim(TextRow(screen.active, 1)), "");
}

}  // namespace
