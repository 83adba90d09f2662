// Serial channels: a TNC or device port opened by its classic name and settings text
// ("COM1:9600,N,8,1,CS0,DS0,CD0"), with a receive buffer of the length given at open. The idle
// routine moves waiting bytes into that buffer; "bytes waiting" is what the buffer holds.
// Endpoints (chosen by the port map of velt.ini [ports] and --port COMn=...): a serial device
// through termios, a pseudo-terminal VELT creates ("pty"), a TCP client ("tcp:host:port"), and an
// in-memory fake for the tests.
#pragma once

#include <memory>
#include <string>
#include <string_view>

constexpr int kDtr = 1;   // modem control bit 0
constexpr int kRts = 2;   // modem control bit 1
constexpr int kDsr = 0x20;  // modem status bit 5

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  virtual int Waiting() = 0;                // bytes in the receive buffer
  virtual std::string Read(int n) = 0;      // at most n bytes from the buffer
  // Up to (not including) the next CR; the LF after it stays for the next read. Without a CR in
  // the buffer: what is there.
  virtual std::string ReadLine() = 0;
  virtual void Write(std::string_view bytes) = 0;
  virtual int ModemControl() = 0;           // DTR and RTS bits; both set on endpoints without lines
  virtual bool SetModemControl(int bits) = 0;  // false (and nothing changes) without modem lines
  virtual int ModemStatus() = 0;            // DSR bit; set on endpoints without lines
  virtual bool HasModemLines() = 0;
  virtual std::string Endpoint() = 0;       // e.g. "/dev/ttyS0", "pty /dev/pts/3", "tcp:host:8001"
  // How often the endpoint has been opened: 1 at first, one more at every re-open after it had
  // vanished (the TNC then needs its initialisation again).
  virtual int Opens() { return 1; }
};

// Opens "COMn:baud,..." through the port map. Throws VeltError (57 with the endpoint and the
// system's reason, "COM1: /dev/ttyS0 - No such file or directory") when the endpoint cannot be
// opened or the settings ask for something other than N,8,1; 64 when the text names no COM1-COM4.
// The error is not reported: the caller shows it and runs without the channel.
// Errors after the open never throw: bytes that overflow the buffer are dropped and 69 reported
// once per overflow; a vanished endpoint reports 57, its writes are dropped, and it is re-opened
// by the idle routine every 5 s; a write that cannot finish reports 57 and is retried while the
// handler asks (at most 3 times), then dropped.
std::unique_ptr<SerialPort> OpenSerial(std::string_view settingsText, int bufferLength);

// The port map: COM1..COM4 -> endpoint text. Defaults /dev/ttyS0../dev/ttyS3; velt.ini [ports]
// (read at every open) and SetPortEndpoint (--port) override. ResetWorld() clears the
// SetPortEndpoint overrides, so the start-up applies --port after any reset.
void SetPortEndpoint(int comNumber, std::string endpoint);
std::string PortEndpoint(int comNumber);
