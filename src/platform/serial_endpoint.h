// What a serial channel needs from the thing at the other end: open and close it, move waiting
// bytes out, write bytes, and the modem lines when it has them. The channel (serial.cpp) owns the
// receive buffer, the overflow rule and the re-opening of a vanished device; the endpoints
// (serial_posix.cpp: device, pty, TCP; fake_serial.cpp: tests) know only their own descriptor.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct SerialSettings {
  int com = 0;        // 1..4
  std::string baud;   // digits, e.g. "9600"
};

// "COM1:9600,N,8,1,CS0,DS0,CD0" -> {1, "9600"}. Throws VeltError 64 when the text names no COM
// port 1-4, 57 when the rest is not "baud,N,8,1..." as the channels use.
SerialSettings ParseSerialSettings(std::string_view text);

class SerialEndpoint {
 public:
  virtual ~SerialEndpoint() = default;
  // Opens the endpoint; on failure returns false with the system's reason in *why.
  virtual bool Open(std::string* why) = 0;
  // Opens again after the endpoint vanished, from the idle routine, so it must not wait: an
  // endpoint that needs time (a TCP connect) starts the attempt, returns false, and says Pending()
  // until the attempt succeeds or fails on a later call.
  virtual bool Reopen(std::string* why) { return Open(why); }
  virtual bool Pending() const { return false; }
  // Seconds from a failed or lost link to the next Reopen; a network link waits longer each time.
  virtual double ReopenDelay() const { return 5.0; }
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int Fd() const = 0;  // the descriptor the idle routine sleeps on, -1 when none
  // Appends the bytes waiting now (at most `max`) to `out`. False when the endpoint is gone (the
  // device vanished, the connection closed), with the reason in *why.
  virtual bool ReadSome(std::string& out, size_t max, std::string* why) = 0;
  // Writes all the bytes. False with the reason when it could not; *gone says the endpoint
  // vanished (then the channel closes it and re-opens it later).
  virtual bool WriteAll(std::string_view bytes, std::string* why, bool* gone) = 0;
  virtual bool HasModemLines() const = 0;
  virtual int ModemControl() = 0;              // kDtr | kRts as set now
  virtual bool SetModemControl(int bits) = 0;  // DTR and RTS to `bits`
  virtual int ModemStatus() = 0;               // kDsr (and the other status bits) now
  virtual std::string Describe() const = 0;    // "/dev/ttyS0", "pty /dev/pts/3", "tcp:h:p"
};

// The endpoint for an endpoint text of the port map ("pty", "tcp:host:port", or a device path).
std::unique_ptr<SerialEndpoint> MakePosixEndpoint(const std::string& endpoint, int com,
                                                  const std::string& baud);
// The fake installed for a COM port by the tests, or nullptr.
std::unique_ptr<SerialEndpoint> MakeFakeEndpoint(int com);
// The endpoints acting as a text TNC or a GPS over another endpoint (platform/net_endpoints.h):
// a KISS modem (`hardware`: a serial TNC that is sent the [kiss] init line first), APRS-IS, gpsd.
std::unique_ptr<SerialEndpoint> MakeKissEndpoint(std::unique_ptr<SerialEndpoint> inner,
                                                 std::string text, bool hardware);
std::unique_ptr<SerialEndpoint> MakeAprsIsEndpoint(std::unique_ptr<SerialEndpoint> inner,
                                                   std::string text);
std::unique_ptr<SerialEndpoint> MakeGpsdEndpoint(std::unique_ptr<SerialEndpoint> inner,
                                                 std::string text);
