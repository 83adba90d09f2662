/*
 * Checks the serial port layer from settings text and port map up to live ports over a
 * pseudo-terminal, a terminal device, loopback TCP and a scripted fake. The fixture swaps in a
 * virtual clock and an error handler that collects reports, so the five-second retry can be tested
 * without waiting. Bytes sent from the far side reach a port's buffer only while the test pumps or
 * calls Idle, which is why each read follows one of those. Failures on opening are thrown, while
 * failures on an open port go to the handler.
 */
#include "platform/serial.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/world.h"
#include "platform/clock.h"
#include "platform/fake_serial.h"
#include "platform/serial_endpoint.h"
#include "platform/velt_error.h"
#include "support/fd_bytes.h"
#include "support/temp_station.h"

namespace {

// Kept at namespace scope because the handler receives only the error and has no way to reach the
// fixture. SetUp empties it, so each fixture test counts from zero.
std::vector<VeltError> reported;
ErrorAction Record(const VeltError& e) {
  reported.push_back(e);
  return ErrorAction::Continue;
}

constexpr const char* kTnc = "COM1:9600,N,8,1,CS0,DS0,CD0";

struct SerialTest : ::testing::Test {
  VirtualClock clock;
  TempStationDir dir;  // no velt.ini: the default port map
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    reported.clear();
    SetErrorHandler(Record);
  }
  // The clock is a member of the fixture, so its pointer has to be withdrawn here, before the
  // fixture is destroyed.
  void TearDown() override {
    SetErrorHandler(nullptr);
    UseClock(nullptr);
    ResetWorld();
  }
  // Comparing this list checks number, order and count together: {57} means one error in all, not
  // merely that a 57 occurred.
  std::vector<int> Numbers() const {
    std::vector<int> n;
    for (const VeltError& e : reported) n.push_back(e.number);
    return n;
  }
};

TEST(SerialSettings, ClassicSettingsText) {
  struct Case {
    const char* text;
    int com;
    const char* baud;
    // Zero marks text that must parse. Otherwise this is the expected error: 64 for a refused port
    // name such as COM5, 57 for bad settings after a good name, such as 96OO spelt with letters.
    int error;
  } cases[] = {
      {"COM1:9600,N,8,1,CS0,DS0,CD0", 1, "9600", 0},
      {"com4:4800,n,8,1,CS0,DS0,CD0", 4, "4800", 0},
      {"COM2:1200,N,8,1", 2, "1200", 0},
      {"COM3:", 3, "300", 0},
      {"COM5:9600,N,8,1", 0, "", 64},
      {"LPT1:9600,N,8,1", 0, "", 64},
      {"NONE", 0, "", 64},
      {"COM1:96OO,N,8,1", 0, "", 57},
      {"COM1:9600,E,7,1", 0, "", 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SerialSettings s = ParseSerialSettings(c.text);
      // A row that should have thrown but returned fails here, as its expected error is 64 or 57.
      EXPECT_EQ(c.error, 0);
      EXPECT_EQ(s.com, c.com);
      EXPECT_EQ(s.baud, c.baud);
    } catch (const VeltError& e) {
      EXPECT_EQ(e.number, c.error);
    }
  }
}

TEST_F(SerialTest, PortMapDefaultsIniAndOverrides) {
  dir.Put("velt.ini", "[ports]\r\nCOM2 = /dev/ttyUSB0 ; adapter\r\ncom3 = tcp:localhost:8001\r\n");
  // COM1 and COM4 are not in the ini file, so they keep the default, where COMn maps to ttyS(n-1).
  EXPECT_EQ(PortEndpoint(1), "/dev/ttyS0");
  EXPECT_EQ(PortEndpoint(2), "/dev/ttyUSB0");
  EXPECT_EQ(PortEndpoint(3), "tcp:localhost:8001");
  EXPECT_EQ(PortEndpoint(4), "/dev/ttyS3");
  // An endpoint set at run time wins over the ini line for the same port.
  SetPortEndpoint(2, "pty");
  EXPECT_EQ(PortEndpoint(2), "pty");
}

TEST_F(SerialTest, EndpointsThatCannotOpenSayWhichAndWhy) {
  SetPortEndpoint(1, "/nonexistent/ttyUSB9");
  try {
    OpenSerial(kTnc, 2048);
    // Reached only when nothing was thrown. The failure is non-fatal, so the second endpoint is
    // still tried.
    ADD_FAILURE() << "opened";
  } catch (const VeltError& e) {
    EXPECT_EQ(e.number, 57);
    EXPECT_STREQ(e.what(), "COM1: /nonexistent/ttyUSB9 - No such file or directory");
  }
  // This path exists, unlike the one above, so the refusal has to come from its not being a
  // terminal.
  dir.Put("plain", "not a terminal");
  SetPortEndpoint(2, dir.path() + "/plain");
  try {
    OpenSerial("COM2:4800,N,8,1,CS0,DS0,CD0", 1024);
    ADD_FAILURE() << "opened";
  } catch (const VeltError& e) {
    EXPECT_EQ(e.number, 57);
    EXPECT_NE(std::string(e.what()).find("COM2: " + dir.path() + "/plain - "), std::string::npos);
  }
}

TEST_F(SerialTest, PseudoTerminalRoundTrip) {
  SetPortEndpoint(4, "pty");
  // Opening a pty endpoint prints the device path for the user to pass on, so the output is
  // captured around the open.
  testing::internal::CaptureStdout();
  auto port = OpenSerial("COM4:9600,N,8,1,CS0,DS0,CD0", 2048);
  std::string printed = testing::internal::GetCapturedStdout();
  std::string endpoint = port->Endpoint();
  // With a start position of 0, rfind matches only at the front, making this a prefix test.
  // Dropping the four characters of "pty " then leaves the path.
  ASSERT_EQ(endpoint.rfind("pty /dev/", 0), 0u) << endpoint;
  std::string path = endpoint.substr(4);
  EXPECT_EQ(printed, "COM4 is " + path + "\n");

  // O_NOCTTY stops the device from becoming the test process's controlling terminal.
  int other = open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  std::string sent = "W1AW>APRS:!4903.50N/07201.75W-\r\nK0XYZ>APRS:>hi\r";
  ASSERT_EQ(write(other, sent.data(), sent.size()), static_cast<ssize_t>(sent.size()));
  // All 47 bytes (30, CR LF, 14, CR) must be in before reading starts, or a read could meet half a
  // line.
  PumpUntil(*port, static_cast<int>(sent.size()));
  EXPECT_EQ(port->Waiting(), static_cast<int>(sent.size()));
  EXPECT_EQ(port->ReadLine(), "W1AW>APRS:!4903.50N/07201.75W-");
  EXPECT_EQ(port->Read(1), "\n");  // the LF after the CR stays for the next read
  EXPECT_EQ(port->ReadLine(), "K0XYZ>APRS:>hi");
  EXPECT_EQ(port->Waiting(), 0);

  // Our writes reach the other side byte for byte and are not echoed back to us.
  port->Write("MYCALL N0CALL\r");
  EXPECT_EQ(ReadFdBytes(other, 14), "MYCALL N0CALL\r");
  // Several idle turns give an echo the chance to arrive before the zero count is believed.
  for (int i = 0; i < 20; ++i) Idle(0);
  EXPECT_EQ(port->Waiting(), 0);

  // No modem lines: DTR, RTS and DSR read as set; changes are refused.
  EXPECT_FALSE(port->HasModemLines());
  EXPECT_EQ(port->ModemControl(), kDtr | kRts);
  EXPECT_FALSE(port->SetModemControl(kRts));
  EXPECT_EQ(port->ModemStatus() & kDsr, kDsr);

  // The other program may go away and come back; this side never sees an end of file.
  close(other);
  // On Linux, reading a pty master fails with EIO while nobody holds the other side open. These
  // turns show that this is not reported as a lost device.
  for (int i = 0; i < 20; ++i) Idle(0);
  EXPECT_TRUE(reported.empty());
  other = open(path.c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(other, 0);
  ASSERT_EQ(write(other, "again\r", 6), 6);
  PumpUntil(*port, 6);
  EXPECT_EQ(port->ReadLine(), "again");
  close(other);
}

TEST_F(SerialTest, TerminalDeviceThatVanishes) {
  // A pseudo-terminal's far side stands in for a serial device: opened through termios, it has no
  // modem lines to read, and closing the other side makes it vanish like a pulled USB adapter.
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  // The port opens the device itself by name, so the test keeps only the master side.
  close(slave);
  SetPortEndpoint(2, name);
  auto port = OpenSerial("COM2:4800,N,8,1,CS0,DS0,CD0", 1024);
  EXPECT_EQ(port->Endpoint(), name);
  EXPECT_FALSE(port->HasModemLines());
  EXPECT_EQ(port->ModemControl(), kDtr | kRts);
  EXPECT_FALSE(port->SetModemControl(0));

  ASSERT_EQ(write(master, "$GPGGA,1\r\n", 10), 10);
  PumpUntil(*port, 10);
  EXPECT_EQ(port->ReadLine(), "$GPGGA,1");  // raw: the CR arrives as it was sent
  port->Write("$PVELT\r\n");
  EXPECT_EQ(ReadFdBytes(master, 8), "$PVELT\r\n");  // raw: no CR LF translation either way
  for (int i = 0; i < 20; ++i) Idle(0);
  EXPECT_TRUE(reported.empty());  // a quiet line is not a vanished one

  close(master);
  // The hang-up comes from the kernel, not the virtual clock, so this loop really sleeps, giving
  // up after 200 turns.
  for (int i = 0; i < 200 && reported.empty(); ++i) {
    Idle(0);
    usleep(1000);
  }
  EXPECT_EQ(Numbers(), std::vector<int>{57});
  clock.Advance(5);
  Idle(0);  // the device is still gone: the re-open fails quietly
  EXPECT_EQ(Numbers(), std::vector<int>{57});
  // Received bytes outlive the device: this is the LF that ReadLine left behind after "$GPGGA,1".
  EXPECT_EQ(port->Waiting(), 1);  // the LF stayed
}

TEST_F(SerialTest, TcpEndpointOnLoopback) {
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port number is still zero here, so the kernel picks a free one, and getsockname reads it
  // back for the endpoint text.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(listen(listener, 2), 0);
  socklen_t len = sizeof addr;
  getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::string endpoint = "tcp:127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
  SetPortEndpoint(3, endpoint);

  // The listen backlog completes the connection before accept is called, so one thread can play
  // both sides.
  auto port = OpenSerial("COM3:9600,N,8,1,CS0,DS0,CD0", 2048);
  EXPECT_EQ(port->Endpoint(), endpoint);
  int peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(send(peer, "cmd:\r\nline two\r", 15, 0), 15);
  PumpUntil(*port, 15);
  EXPECT_EQ(port->ReadLine(), "cmd:");
  // A line ends at CR alone, so the LF that followed "cmd:" opens the next line.
  EXPECT_EQ(port->ReadLine(), "\nline two");
  port->Write("K\r");
  EXPECT_EQ(ReadFdBytes(peer, 2), "K\r");
  EXPECT_EQ(port->ModemControl(), kDtr | kRts);
  EXPECT_FALSE(port->SetModemControl(0));

  // The peer goes away: one 57, the channel closes, writes go nowhere, reconnect after 5 s.
  close(peer);
  for (int i = 0; i < 200 && reported.empty(); ++i) {
    Idle(0);
    usleep(1000);
  }
  EXPECT_EQ(Numbers(), std::vector<int>{57});
  port->Write("lost\r");
  clock.Advance(4);
  Idle(0);
  // A zero timeout asks whether a connection is pending without blocking.
  pollfd p{listener, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);  // no attempt before 5 s
  clock.Advance(1);
  Idle(0);
  peer = accept(listener, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  ASSERT_EQ(send(peer, "back\r", 5, 0), 5);
  PumpUntil(*port, 5);
  EXPECT_EQ(port->ReadLine(), "back");
  // The successful reconnect adds no report of its own.
  EXPECT_EQ(Numbers(), std::vector<int>{57});
  close(peer);
  port.reset();

  close(listener);  // nothing listens now
  try {
    OpenSerial("COM3:9600,N,8,1,CS0,DS0,CD0", 2048);
    ADD_FAILURE() << "connected";
  } catch (const VeltError& e) {
    EXPECT_EQ(e.number, 57);
    EXPECT_EQ(std::string(e.what()), "COM3: " + endpoint + " - Connection refused");
  }
}

TEST_F(SerialTest, BufferOverflowDropsBytesAndReportsOncePerOverflow) {
  auto line = InstallFakePort(1);
  auto port = OpenSerial(kTnc, 16);
  line->Push("0123456789ABCDEFGHIJ");  // 20 bytes into 16
  Idle(0);
  // The first 16 bytes are kept and the late ones, GHIJ, are dropped.
  EXPECT_EQ(port->Waiting(), 16);
  EXPECT_EQ(Numbers(), std::vector<int>{69});
  line->Push("more");
  Idle(0);
  EXPECT_EQ(Numbers(), std::vector<int>{69});  // the same overflow
  // Emptying the buffer ends the overflow, so the next one counts as new.
  EXPECT_EQ(port->Read(20), "0123456789ABCDEF");
  line->Push("abc\r");
  Idle(0);
  EXPECT_EQ(port->ReadLine(), "abc");
  EXPECT_EQ(Numbers(), std::vector<int>{69});
  // One byte more than the buffer holds, the smallest overflow from empty.
  line->Push(std::string(17, 'x'));
  Idle(0);
  EXPECT_EQ(Numbers(), (std::vector<int>{69, 69}));  // a new overflow
  EXPECT_NE(std::string(reported[0].what()).find("COM1:"), std::string::npos);
}

TEST_F(SerialTest, VanishedDeviceIsReportedClosedAndReopened) {
  auto line = InstallFakePort(2);
  auto port = OpenSerial("COM2:4800,N,8,1,CS0,DS0,CD0", 1024);
  EXPECT_EQ(line->modemControl, kDtr | kRts);  // raised on open
  EXPECT_TRUE(port->SetModemControl(kRts));
  EXPECT_EQ(port->ModemControl(), kRts);
  line->modemStatus = 0;
  EXPECT_EQ(port->ModemStatus(), 0);

  line->vanished = true;  // the adapter is pulled out
  Idle(0);
  EXPECT_EQ(Numbers(), std::vector<int>{57});
  port->Write("$GPGGA\r\n");  // goes nowhere, no new note
  // Eight seconds pass the five-second retry mark, so a re-open has failed by now without a second
  // report or a counted open.
  for (int i = 0; i < 8; ++i) {
    clock.Advance(1);
    Idle(0);
  }
  EXPECT_EQ(Numbers(), std::vector<int>{57});
  EXPECT_EQ(line->opens, 1);

  line->vanished = false;  // plugged back in
  line->modemStatus = kDsr;
  // A full retry interval makes an attempt due whenever the last one failed.
  clock.Advance(5);
  Idle(0);
  EXPECT_EQ(line->opens, 2);
  // Re-opening raises both lines again, although DTR had been dropped before the loss.
  EXPECT_EQ(line->modemControl, kDtr | kRts);
  line->Push("$GPRMC\r\n");
  Idle(0);
  EXPECT_EQ(port->ReadLine(), "$GPRMC");
  port->Write("ok");
  EXPECT_EQ(line->TakeWritten(), "ok");
}

}  // namespace
