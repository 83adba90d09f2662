// The TNC end of a channel for the tests: every write kept apart with its (virtual) time, bytes
// the TNC sends queued by the test, and the modem lines. With answersCtrlC it answers a Ctrl-C
// with a line end and its "cmd:" prompt, as a TNC does.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/serial.h"

struct RecordingPort : SerialPort {
  std::vector<std::pair<double, std::string>> writes;  // (local epoch seconds, bytes)
  std::string in;
  int mcr = kDtr | kRts;
  std::vector<int> mcrHistory;
  bool answersCtrlC = false;
  // The TNC's answer to a write (appended to what it sends), when set.
  std::function<std::string(std::string_view)> answer;

  int Waiting() override { return static_cast<int>(in.size()); }
  std::string Read(int n) override {
    std::string s = in.substr(0, static_cast<size_t>(n));
    in.erase(0, s.size());
    return s;
  }
  std::string ReadLine() override {
    size_t cr = in.find('\r');
    std::string s = in.substr(0, cr);
    in.erase(0, cr == std::string::npos ? in.size() : cr + 1);
    return s;
  }
  void Write(std::string_view b) override {
    writes.emplace_back(CurrentClock().LocalEpoch(), std::string(b));
    if (answersCtrlC && b == "\x03") in += "\r\ncmd:";
    if (answer) in += answer(b);
  }
  int ModemControl() override { return mcr; }
  bool SetModemControl(int bits) override {
    mcr = bits;
    mcrHistory.push_back(bits);
    return true;
  }
  int ModemStatus() override { return kDsr; }
  bool HasModemLines() override { return true; }
  std::string endpoint = "recording";  // what Endpoint() names
  std::string Endpoint() override { return endpoint; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& w : writes) t.push_back(w.second);
    return t;
  }
  void Clear() {
    writes.clear();
    in.clear();
  }
};
