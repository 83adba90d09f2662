/*
 * Checks the packet link from the bottom up: AX.25 frames to and from monitor text, KISS framing,
 * the text TNC emulation, APRS-IS lines, and then whole endpoints opened through OpenSerial. The
 * endpoint tests play the far side themselves, over loopback sockets or pseudo-terminals, in the
 * same thread as the code under test, so they must give it turns through Idle, PumpUntil or
 * PumpFor. Retry delays follow the fixture's virtual clock, which the tests advance by hand, while
 * short real sleeps leave the kernel time to deliver. The bytes expected on a KISS wire are built
 * with MonitorToAx25 and KissWrap, so those tests lean on the round-trip test.
 */
#include "platform/kiss.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include "core/world.h"
#include "platform/clock.h"
#include "platform/net_endpoints.h"
#include "platform/serial.h"
#include "platform/velt_error.h"
#include "support/aprsis_server.h"
#include "support/fd_bytes.h"
#include "support/temp_station.h"

using namespace std::string_literals;

namespace {

// AX.25 address bytes of a call: shifted characters padded to 6, then the SSID byte.
std::string Addr(const std::string& call, int ssid, bool hBit = false, bool last = false) {
  std::string out;
  std::string c = call;
  c.resize(6, ' ');
  for (char ch : c) out.push_back(static_cast<char>(ch << 1));
  // The SSID sits in bits 1 to 4, 0x80 marks a digipeater that has repeated the frame, and the low
  // bit ends the address list. WIDE2-1 already repeated gives 0x60 | 0x02 | 0x80 = 0xE2; N1ABC-3
  // as the last address gives 0x67.
  out.push_back(static_cast<char>(0x60 | (ssid << 1) | (hBit ? 0x80 : 0) | (last ? 1 : 0)));
  return out;
}
// Control byte 03 (a UI frame) and PID F0 (no layer 3), the pair that follows the last address of
// an APRS packet.
const std::string kUiPid = "\x03\xF0"s;

// The literals that hold a control byte of 00 need the s suffix, because a plain C string would
// end at that byte and the case would then test a shorter frame.
TEST(Kiss, MonitorLinesOfFrames) {
  struct Case {
    const char* what;
    std::string frame;
    const char* line;  // nullptr: dropped
  } cases[] = {
      {"direct", Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + kUiPid + "!4903.50N/07201.75W-",
       "N1ABC>APRS:!4903.50N/07201.75W-"},
      {"SSIDs 0 and 15, not yet repeated",
       Addr("APRS", 15) + Addr("N1ABC", 9) + Addr("WIDE1", 1, false, true) + kUiPid + ">hi",
       "N1ABC-9>APRS-15,WIDE1-1:>hi"},
      {"the last repeated digipeater gets the star",
       Addr("APRS", 0) + Addr("K2X", 7) + Addr("RELAY", 0, true) + Addr("WIDE2", 1, true) +
           Addr("WIDE2", 2, false, true) + kUiPid + ">x",
       "K2X-7>APRS,RELAY,WIDE2-1*,WIDE2-2:>x"},
      {"trailing line end dropped, inner one a blank",
       Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + kUiPid + ">a\rb\r\n", "N1ABC>APRS:>a b"},
      {"UI with the poll bit", Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + "\x13\xF0>p"s,
       "N1ABC>APRS:>p"},
      {"not UI (an I frame)", Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + "\x00\xF0>x"s,
       nullptr},
      {"PID other than F0", Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + "\x03\xCC>x"s,
       nullptr},
      {"truncated address", Addr("APRS", 0) + Addr("N1ABC", 0).substr(0, 4), nullptr},
      {"no extension bit anywhere", Addr("APRS", 0) + Addr("N1ABC", 0), nullptr},
      {"no control byte", Addr("APRS", 0) + Addr("N1ABC", 0, false, true), nullptr},
      {"bad call character", Addr("AP?S", 0) + Addr("N1ABC", 0, false, true) + kUiPid + ">",
       nullptr},
  };
  for (const Case& c : cases) {
    std::string line;
    bool ok = Ax25ToMonitor(c.frame, &line);
    EXPECT_EQ(ok, c.line != nullptr) << c.what;
    // The text is compared only for frames that were expected to pass and did; for a refused frame
    // the content of `line` is left open.
    if (c.line && ok) {
      EXPECT_EQ(line, c.line) << c.what;
    }
  }
}

// Refused input covers an SSID above 15, a call longer than six characters, nine digipeaters where
// AX.25 allows eight, and a hyphen with no number after it.
TEST(Kiss, EncodeAndDecodeRoundTrip) {
  struct Case {
    const char* src;
    const char* dest;
    std::vector<std::string> via;
    bool ok;
  } cases[] = {
      {"N1ABC", "APRS", {}, true},
      {"N1ABC-15", "APVELT", {"WIDE1-1", "WIDE2-2"}, true},
      {"K2X-0", "APRS", {"RELAY"}, true},
      {"N1ABC-16", "APRS", {}, false},
      {"TOOLONGX", "APRS", {}, false},
      {"N1ABC", "APRS", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, false},
      {"N1ABC", "AP-RS", {}, false},
  };
  for (const Case& c : cases) {
    std::string frame, line;
    ASSERT_EQ(MonitorToAx25(c.src, c.dest, c.via, std::string("\xC0\xDB text"), &frame), c.ok)
        << c.src;
    if (!c.ok) continue;
    // Through KISS framing and back: the FEND and FESC bytes in the text survive escaping.
    KissReader reader;
    std::vector<KissReader::Frame> frames;
    std::string wire = KissWrap(1, frame);
    // Only the opening and closing FEND may appear as C0 on the wire. The C0 in the text travels
    // as DB DC and the DB as DB DD, so a third C0 would mean a frame cut in two.
    EXPECT_EQ(std::count(wire.begin(), wire.end(), '\xC0'), 2);
    // The split falls inside the address field, so the reader has to keep a partial frame from one
    // Feed to the next, as with a stream that delivers arbitrary pieces.
    reader.Feed(wire.substr(0, 5), frames);
    reader.Feed(wire.substr(5), frames);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].port, 1);
    ASSERT_TRUE(Ax25ToMonitor(frames[0].ax25, &line));
    std::string want = std::string(c.src);
    // An SSID of 0 is not written in monitor format, so K2X-0 comes back as K2X.
    if (want.size() > 2 && want.substr(want.size() - 2) == "-0") want.resize(want.size() - 2);
    want += std::string(">") + c.dest;
    for (const auto& v : c.via) want += "," + v;
    EXPECT_EQ(line, want + ":\xC0\xDB text");
  }
}

TEST(Kiss, ReaderDropsAndCountsBadFrames) {
  std::string good = KissWrap(0, Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + kUiPid + ">");
  std::string stream = "noise" + good + "\xC0\x00\xDB\x41zz\xC0"s +  // FESC then a stray byte
                       "\xC0\x00\xDB\xC0"s +                         // FESC at the frame's end
                       "\xC0\x01\x20\xC0"s +                         // TXDELAY, not data: skipped
                       "\xC0\xC0\xC0"s + good;                       // empty frames between
  KissReader reader;
  std::vector<KissReader::Frame> frames;
  reader.Feed(stream, frames);
  // The two good frames, first and last, also show that the reader finds its place again after
  // each kind of damage.
  EXPECT_EQ(frames.size(), 2u);
  // Only the two broken escapes count. Noise before the first FEND, the TXDELAY command and the
  // empty frames are passed over without counting as bad.
  EXPECT_EQ(reader.Bad(), 2);
}

TEST(Kiss, TextTncCommandMode) {
  TextTncEmulator tnc;
  std::string reply;
  std::vector<TextTncEmulator::Line> lines;
  // Each Ctrl-C is answered with its own prompt, even when the TNC is already in command mode.
  tnc.Input("\x03\x03\x03", &reply, lines);
  EXPECT_EQ(reply, "\r\ncmd:\r\ncmd:\r\ncmd:");
  reply.clear();
  tnc.Input("ECHO OFF\rUN APRS VIA RELAY,WIDE\rMYCALL n1abc-9\rUN\r", &reply, lines);
  // The first three commands give a bare prompt each; UN without arguments reports the current
  // setting before its prompt, under the full name UNPROTO.
  EXPECT_EQ(reply, "\r\ncmd:\r\ncmd:\r\ncmd:\r\nUNPROTO APRS VIA RELAY,WIDE\r\ncmd:");
  EXPECT_EQ(tnc.MyCall(), "N1ABC-9");
  reply.clear();
  tnc.Input("MYCALL BAD-CALL-X\rUNPROTO APRS VIA BAD*CALL\r", &reply, lines);
  EXPECT_EQ(reply, "\r\n?bad parameter\r\ncmd:\r\n?bad parameter\r\ncmd:");
  // A refused parameter leaves the earlier value in place, so a mistyped command can't wipe the
  // call or the path.
  EXPECT_EQ(tnc.MyCall(), "N1ABC-9");
  EXPECT_EQ(tnc.Via(), (std::vector<std::string>{"RELAY", "WIDE"}));
  // In converse mode ~a selects HF and |a goes back, and neither prefix stays in the text. The
  // line feed after >first makes no empty line, and Ctrl-C leaves converse mode, so the K after it
  // is a command and not a fifth line.
  tnc.Input("conv\r>first\r\n~a>on hf\r|a>back\r\x03K\r>again\r", &reply, lines);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].text, ">first");
  EXPECT_FALSE(lines[0].hf);
  EXPECT_EQ(lines[1].text, ">on hf");
  EXPECT_TRUE(lines[1].hf);
  EXPECT_FALSE(lines[2].hf);
  EXPECT_EQ(lines[3].text, ">again");
  EXPECT_TRUE(tnc.Converse());
}

// --- the endpoints over loopback TCP
// ---------------------------------------------------------------
std::vector<VeltError> reported;
// Stands in for the error handler: it keeps the error for the test to look at and answers
// Continue.
ErrorAction Record(const VeltError& e) {
  reported.push_back(e);
  return ErrorAction::Continue;
}

// A listening loopback socket. Port 0 lets the kernel choose a free port; a given number lets a
// test bring a "restarted" modem back at the address the endpoint already knows.
struct Listener {
  int fd = -1;
  int port = 0;
  explicit Listener(int want = 0) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    // Without this, binding the same port again could fail while connections of the earlier
    // listener linger in TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(want));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    listen(fd, 2);
    socklen_t len = sizeof addr;
    // Reads back the port really bound, which is the only way to learn it after asking for port 0.
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
  }
  ~Listener() {
    // A test may close the socket early and set fd to -1; the check keeps the descriptor from
    // being closed twice, when its number may already belong to something else.
    if (fd >= 0) close(fd);
  }
  bool Waiting() {
    pollfd p{fd, POLLIN, 0};
    // A listening socket turns readable when a connection is queued. The zero timeout makes this a
    // look that neither blocks nor accepts.
    return poll(&p, 1, 0) > 0;
  }
};

struct EndpointTest : ::testing::Test {
  VirtualClock clock;
  TempStationDir dir;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    reported.clear();
    SetErrorHandler(Record);
  }
  // Runs before the members are destroyed, so the handler and the clock are unhooked while `clock`
  // still exists.
  void TearDown() override {
    SetErrorHandler(nullptr);
    UseClock(nullptr);
    ResetWorld();
  }
};

TEST_F(EndpointTest, KissTcpActsAsTextTncAndReconnectsWithGrowingDelay) {
  dir.Put("velt.ini", "[kiss]\r\nport = 2\r\nhf_port = 5\r\n");
  Listener modem;
  std::string endpoint = "kiss:tcp:127.0.0.1:" + std::to_string(modem.port);
  SetPortEndpoint(1, endpoint);
  auto port = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", 4096);
  EXPECT_EQ(port->Endpoint(), endpoint);
  // The kernel completes the handshake through the listen backlog, so accepting after OpenSerial
  // works in one thread.
  int peer = accept(modem.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);

  // Heard frames come out as monitor lines, a bad one in between is dropped.
  int badBefore = KissBadFrames();
  std::string heard = KissWrap(2, Addr("APRS", 0) + Addr("N1ABC", 3, false, true) + kUiPid + ">hi");
  // The middle frame is sound KISS but holds only the bytes 01 02, far too short for two
  // addresses, so it is dropped at the AX.25 step.
  std::string wire = heard + "\xC0\x00\x01\x02\xC0"s + heard;
  ASSERT_EQ(send(peer, wire.data(), wire.size(), 0), static_cast<ssize_t>(wire.size()));
  std::string want = "N1ABC-3>APRS:>hi\r\nN1ABC-3>APRS:>hi\r\n";
  PumpUntil(*port, static_cast<int>(want.size()));
  EXPECT_EQ(port->Read(port->Waiting()), want);
  EXPECT_EQ(KissBadFrames(), badBefore + 1);

  // The init sequence is answered like a text TNC; the converse line goes out as one UI frame
  // on the configured port, the HF one after "~a".
  port->Write("\x03MYCALL N1ABC\rUN APVELT VIA WIDE1-1\rUN\rK\r>status\r~a>hf\r");
  Idle(0);
  // Ctrl-C, MYCALL and UN with arguments give one prompt each, the bare UN its report and a
  // prompt, and K only a line end, since converse mode has no prompt.
  EXPECT_EQ(port->Read(port->Waiting()),
            "\r\ncmd:\r\ncmd:\r\ncmd:\r\nUNPROTO APVELT VIA WIDE1-1\r\ncmd:\r\n");
  std::string f1, f2;
  ASSERT_TRUE(MonitorToAx25("N1ABC", "APVELT", {"WIDE1-1"}, ">status", &f1));
  ASSERT_TRUE(MonitorToAx25("N1ABC", "APVELT", {"WIDE1-1"}, ">hf", &f2));
  std::string sent = KissWrap(2, f1) + KissWrap(5, f2);
  EXPECT_EQ(ReadFdBytes(peer, sent.size()), sent);

  // The modem restarts: reported once, tried again after 1 s (refused: it is not up yet), then
  // after 2 s more, and the channel counts one more opening (the station then sets it up again).
  close(peer);
  // The close reaches the port through the kernel in real time, so this polls for up to about half
  // a second without advancing the virtual clock; no retry falls due meanwhile.
  for (int i = 0; i < 500 && reported.empty(); ++i) {
    Idle(0);
    usleep(1000);
  }
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].number, 57);
  int opensBefore = port->Opens();
  int number = modem.port;
  close(modem.fd);
  // Tells the destructor that the socket is already closed.
  modem.fd = -1;
  clock.Advance(1.1);
  // The refusal may take a moment to arrive, and the next delay starts only once it is noticed, so
  // the idle routine gets several turns before the listener returns.
  for (int i = 0; i < 20; ++i) {
    Idle(0);
    usleep(1000);
  }
  Listener restarted(number);
  // 1.5 s is still short of the 2 s delay; the further 0.6 s below makes 2.1 s and brings the next
  // try.
  clock.Advance(1.5);
  Idle(0);
  usleep(20000);
  EXPECT_FALSE(restarted.Waiting()) << "tried again before the grown delay";
  clock.Advance(0.6);
  Idle(0);
  peer = accept(restarted.fd, nullptr, nullptr);
  ASSERT_GE(peer, 0);
  for (int i = 0; i < 200 && port->Opens() == opensBefore; ++i) {
    Idle(0);
    usleep(1000);
  }
  EXPECT_EQ(port->Opens(), opensBefore + 1);
  // Back in command mode, as a TNC after power-up: a command line sent before the station's
  // Ctrl-C (lost while the link was down) never goes out as a packet.
  port->Write("MYCALL N1ABC\rK\r>after\r");
  // The new session sends no UN command, yet APVELT via WIDE1-1 is expected: the reconnect resets
  // the mode but keeps the path.
  ASSERT_TRUE(MonitorToAx25("N1ABC", "APVELT", {"WIDE1-1"}, ">after", &f1));
  EXPECT_EQ(ReadFdBytes(peer, KissWrap(2, f1).size()), KissWrap(2, f1));
  ASSERT_EQ(send(peer, heard.data(), heard.size(), 0), static_cast<ssize_t>(heard.size()));
  PumpUntil(*port, static_cast<int>(std::string("\r\ncmd:\r\nN1ABC-3>APRS:>hi\r\n").size()));
  EXPECT_EQ(port->Read(port->Waiting()), "\r\ncmd:\r\nN1ABC-3>APRS:>hi\r\n");
  close(peer);
}

TEST(AprsIs, LinesFromTheServer) {
  struct Case {
    const char* line;
    const char* packet;
    bool noted;
    bool logresp, verified;
  } cases[] = {
      {"N1ABC>APRS,WIDE2-1,qAR,K2GATE:>hi", "N1ABC>APRS,WIDE2-1:>hi", false, false, false},
      {"N1ABC>APRS,TCPIP*,qAC,T2XYZ:>hi", "N1ABC>APRS,TCPIP*:>hi", false, false, false},
      {"N1ABC>APRS:>no path, q,qAR in text", "N1ABC>APRS:>no path, q,qAR in text", false, false,
       false},
      {"N1ABC>APRS,qualify:>x", "N1ABC>APRS,qualify:>x", false, false, false},
      {"# aprsc 2.1.4-g408ed49 25 Dec 2026 06:00:00 GMT T2XYZ 1.2.3.4:14580", "", false, false,
       false},
      {"# logresp N1ABC verified, server T2XYZ", "", true, true, true},
      {"# logresp n1abc verified, server T2XYZ", "", true, true, true},
      {"# logresp N1ABC unverified, server T2XYZ", "", true, true, false},
      {"# logresp K9ZZZ verified, server T2XYZ", "", true, true, false},
      {"# Server full", "", true, false, false},
  };
  for (const Case& c : cases) {
    // The q-construct and what follows it in the path are cut, but neither a path entry that
    // merely starts with q nor the text after the colon is touched. A logresp verifies the login
    // only when it names our own call, in either case of letters.
    AprsIsLineResult r = ReadAprsIsLine(c.line, "N1ABC");
    EXPECT_EQ(r.packet, c.packet) << c.line;
    EXPECT_EQ(!r.note.empty(), c.noted) << c.line;
    EXPECT_EQ(r.logresp, c.logresp) << c.line;
    EXPECT_EQ(r.verified, c.verified) << c.line;
  }
  // 52.25 lies exactly halfway between two tenths and comes out as 52.2; the login test below has
  // the plainer 39.76 to 39.8.
  EXPECT_EQ(AprsIsDefaultFilter(52.25, -1.5), "r/52.2/-1.5/100");
  EXPECT_EQ(
      AprsIsLogin("N1ABC", "12345", "r/1.0/2.0/100"),
      std::string("user N1ABC pass 12345 vers VELT ") + VELT_VERSION + " filter r/1.0/2.0/100");
}

}  // namespace

namespace {

StationIdentity TestIdentity() {
  return {"N1ABC", 39.76, -104.99};
}

// Pumps the idle routine until `done` holds (at most about 2 s).
template <typename F>
bool PumpFor(F done) {
  // The real sleep lets socket data arrive; the last check after the loop catches a condition met
  // by the final pass.
  for (int i = 0; i < 2000; ++i) {
    if (done()) return true;
    Idle(0);
    usleep(1000);
  }
  return done();
}

TEST_F(EndpointTest, AprsIsLoginReceiveOnlyUntilVerifiedAndReconnect) {
  StationIdentitySource was = SetStationIdentitySource(&TestIdentity);
  dir.Put("velt.ini", "[aprsis]\r\npasscode = 12345\r\n");
  AprsIsServer server("12345");
  std::string endpoint = "aprsis:127.0.0.1:" + std::to_string(server.Port());
  SetPortEndpoint(1, endpoint);
  auto port = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", 4096);
  EXPECT_EQ(port->Endpoint(), endpoint);
  ASSERT_TRUE(server.Accept());
  Idle(0);  // the first pass logs in
  EXPECT_EQ(server.Login(false), std::string("user N1ABC pass 12345 vers VELT ") + VELT_VERSION +
                                     " filter r/39.8/-105.0/100");
  // No answer yet: receive only, and a converse line goes nowhere.
  EXPECT_TRUE(AprsIsReceiveOnly());
  port->Write("\x03MYCALL N1ABC\rUN APRS VIA WIDE2-2\rK\r>too early\r");
  // The line is discarded rather than held back: the first packet the server reads after
  // verification is >status, not this one.
  EXPECT_TRUE(server.Quiet(50));
  ASSERT_TRUE(server.Send("# logresp N1ABC verified, server TEST\r\n"));
  ASSERT_TRUE(PumpFor([] { return !AprsIsReceiveOnly(); }));
  EXPECT_NE(TakeEndpointNote().find("logresp N1ABC verified"), std::string::npos);
  // Own packets go out with TCPIP* for the path, never the radio path.
  port->Write(">status\r");
  EXPECT_EQ(server.Line(), "N1ABC>APRS,TCPIP*:>status");
  // Keep-alives are dropped; the q-construct and the gate go from the path.
  port->Read(port->Waiting());
  ASSERT_TRUE(
      server.Send("# aprsc keepalive 25 Dec 2026\r\nK2XYZ>APRS,WIDE1-1,qAR,K2GATE:>hi\r\n"));
  // 24 is the length of the expected line with its CR and LF, so the read below gets it whole.
  ASSERT_TRUE(PumpFor([&] { return port->Waiting() >= 24; }));
  EXPECT_EQ(port->Read(port->Waiting()), "K2XYZ>APRS,WIDE1-1:>hi\r\n");

  // The server goes away; it is tried again after 1 s, with the login read again from velt.ini:
  // passcode -1 keeps the station receive-only even when a server says verified.
  dir.Put("velt.ini", "[aprsis]\r\npasscode = -1\r\nfilter = m/50\r\n");
  // The file is rewritten before the drop so that the new settings are in place by the time the
  // reconnect reads them.
  server.Drop();
  ASSERT_TRUE(PumpFor([] { return !reported.empty(); }));
  EXPECT_EQ(reported[0].number, 57);
  // The clock has not moved since the loss, so no new connection may be there yet.
  EXPECT_FALSE(server.ClientWaiting());
  clock.Advance(1.1);
  ASSERT_TRUE(PumpFor([&] { return server.ClientWaiting(); }));
  ASSERT_TRUE(server.Accept());
  Idle(0);
  EXPECT_EQ(server.Login(false),
            std::string("user N1ABC pass -1 vers VELT ") + VELT_VERSION + " filter m/50");
  ASSERT_TRUE(server.Send("# logresp N1ABC verified, server TEST\r\n"));
  // There is no change to wait for here, so a fixed number of passes gives the "verified" answer
  // time to be read and, with passcode -1, to have no effect.
  for (int i = 0; i < 100; ++i) {
    Idle(0);
    usleep(1000);
  }
  EXPECT_TRUE(AprsIsReceiveOnly());
  port->Write("K\r>not sent\r");
  EXPECT_TRUE(server.Quiet(50));
  port.reset();
  EXPECT_FALSE(AprsIsReceiveOnly()) << "a closed endpoint keeps no one from transmitting";
  SetStationIdentitySource(was);
}

}  // namespace

namespace {

TEST_F(EndpointTest, KissPtyAndHardwareTncWithInitLine) {
  // A hardware TNC on a serial device (here the far side of a pseudo-terminal the test makes):
  // the init line goes first as text commands, then KISS frames both ways.
  dir.Put("velt.ini", "[kiss]\r\ninit = KISS ON | RESTART ; text mode to KISS\r\n");
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  termios raw{};
  tcgetattr(slave, &raw);
  // Raw mode stops the terminal layer from echoing, translating CR and LF or acting on control
  // bytes, which would damage binary frames.
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  SetPortEndpoint(2, std::string("kiss:") + name + ":4800");
  auto port = OpenSerial("COM2:9600,N,8,1,CS0,DS0,CD0", 4096);
  EXPECT_EQ(port->Endpoint(), std::string("kiss:") + name + ":4800");
  termios t{};
  tcgetattr(slave, &t);
  // The speed in the endpoint, 4800, wins over the 9600 of the open string. Terminal settings
  // belong to the device, so they can be read through the test's own descriptor.
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B4800));
  // The bar separates commands, the semicolon starts a comment, and the blanks around them go: two
  // commands of 8 bytes each, with their CR, make 16.
  EXPECT_EQ(ReadFdBytes(master, 16), "KISS ON\rRESTART\r");
  std::string heard = KissWrap(0, Addr("APRS", 0) + Addr("N1ABC", 0, false, true) + kUiPid + ">x");
  ASSERT_EQ(write(master, heard.data(), heard.size()), static_cast<ssize_t>(heard.size()));
  PumpUntil(*port, static_cast<int>(std::string("N1ABC>APRS:>x\r\n").size()));
  EXPECT_EQ(port->Read(port->Waiting()), "N1ABC>APRS:>x\r\n");
  port.reset();
  close(master);
  close(slave);

  // kiss:pty: the station makes the pseudo-terminal and names it.
  SetPortEndpoint(3, "kiss:pty");
  auto pty = OpenSerial("COM3:9600,N,8,1,CS0,DS0,CD0", 4096);
  std::string described = pty->Endpoint();
  ASSERT_EQ(described.rfind("kiss:pty /dev/", 0), 0u) << described;
  // The prefix "kiss:pty " is 9 characters, so the rest is the device path. O_NOCTTY keeps the
  // pseudo-terminal from becoming the controlling terminal of the test process.
  int modem = open(described.substr(9).c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(modem, 0);
  tcgetattr(modem, &raw);
  cfmakeraw(&raw);
  tcsetattr(modem, TCSANOW, &raw);
  pty->Write("\x03MYCALL N1ABC\rK\r>up\r");
  std::string frame;
  // No UN command was given, so the frame is expected with the defaults: destination APRS and no
  // digipeaters.
  ASSERT_TRUE(MonitorToAx25("N1ABC", "APRS", {}, ">up", &frame));
  // The init line is still in velt.ini, yet the first bytes read here are the frame itself, so a
  // pseudo-terminal made by the station gets no init text.
  EXPECT_EQ(ReadFdBytes(modem, KissWrap(0, frame).size()), KissWrap(0, frame));
  close(modem);
}

}  // namespace
