// KISS framing and AX.25 UI frames, and the text-mode TNC the station talks to over a KISS modem
// (a software modem over TCP or a pseudo-terminal, or a hardware KISS TNC on a serial device) and
// over APRS-IS: monitor lines out, command mode and converse lines in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr unsigned char kFend = 0xC0, kFesc = 0xDB, kTfend = 0xDC, kTfesc = 0xDD;

// One data frame for KISS port `port` (0-15): FEND, command byte, the escaped frame, FEND.
std::string KissWrap(int port, std::string_view ax25);

// Splits a KISS byte stream into data frames. Bytes between frames carry over between Feed calls.
// A frame with a bad escape (FESC followed by anything but TFEND/TFESC) is counted and dropped;
// frames of other commands (not data) are skipped without counting.
class KissReader {
 public:
  struct Frame {
    int port = 0;
    std::string ax25;
  };
  void Feed(std::string_view bytes, std::vector<Frame>& out);
  int Bad() const { return bad_; }
  void CountBad() { ++bad_; }

 private:
  static constexpr size_t kMaxFrame = 2048;  // longer: not a frame of ours, dropped
  std::string frame_;
  bool inFrame_ = false, escape_ = false, broken_ = false;
  int bad_ = 0;
};

// An AX.25 UI frame (control 03, PID F0) as the monitor line a text TNC prints, without the line
// end: "SRC>DST,DIGI1,DIGI2*:info", "*" after the last digipeater whose has-been-repeated bit is
// set. False for a frame that is too short, not UI with PID F0, or has a bad address field.
bool Ax25ToMonitor(std::string_view frame, std::string* line);
// The UI frame of `info` from `src` to `dest` over `via` (calls "CALL" or "CALL-SSID", SSID 0-15,
// at most 8 digipeaters). False, and nothing in *frame, when a call is not a valid AX.25 address.
bool MonitorToAx25(const std::string& src, const std::string& dest,
                   const std::vector<std::string>& via, std::string_view info, std::string* frame);

// The command mode of a text TNC as far as the station needs it. Bytes the station writes go in;
// what the TNC would print comes back in *reply, and each converse-mode line is handed out.
// Ctrl-C enters command mode; MYCALL, UNPROTO (with VIA path) and CONVERSE / K are kept; every
// other command line is answered "cmd:" and ignored. "|a" and "~a" choose the VHF and HF port.
class TextTncEmulator {
 public:
  struct Line {
    bool hf = false;  // sent on the HF port ("~a" last chosen)
    std::string text;
  };
  void Input(std::string_view bytes, std::string* reply, std::vector<Line>& converse);
  // The modem came back after a restart: in command mode on the VHF port, as a TNC powers up
  // (MYCALL and UNPROTO are kept: they live here, not in the modem).
  void Restart() {
    line_.clear();
    converse_ = false;
    hf_ = false;
    portSwitch_ = 0;
  }
  const std::string& MyCall() const { return myCall_; }
  const std::string& Dest() const { return dest_; }
  const std::vector<std::string>& Via() const { return via_; }
  bool Converse() const { return converse_; }

 private:
  void CommandLine(const std::string& line, std::string* reply);
  std::string UnprotoText() const;

  std::string line_;
  std::string myCall_ = "NOCALL";
  std::string dest_ = "APRS";
  std::vector<std::string> via_;
  bool converse_ = false;
  bool hf_ = false;
  char portSwitch_ = 0;  // '|' or '~' waiting for its letter
};
