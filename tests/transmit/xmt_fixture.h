// A station that transmits: the virtual clock at noon, the TNC channel on a recording port that
// answers a Ctrl-C with its "cmd:" prompt, an own station KB0ABC at 39.75 N 104.99 W with a beacon,
// and typed keys. For the own-packet and scheduling tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/errors.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/timetags.h"

// The TNC end of the channel: every write with its (virtual) day time.
struct XmtPort : SerialPort {
  struct Write {
    float at;  // day seconds
    std::string bytes;
  };
  std::vector<Write> writes;
  std::string in;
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
    writes.push_back({DaySeconds(), std::string(b)});
    if (b == "\x03") in += "\r\ncmd:";
  }
  int ModemControl() override { return kDtr | kRts; }
  bool SetModemControl(int) override { return true; }
  int ModemStatus() override { return kDsr; }
  bool HasModemLines() override { return true; }
  std::string Endpoint() override { return "recording"; }

  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& w : writes) t.push_back(w.bytes);
    return t;
  }
  // Day times of the writes that begin with `prefix`.
  std::vector<float> TimesOf(const std::string& prefix) const {
    std::vector<float> t;
    for (const auto& w : writes)
      if (w.bytes.rfind(prefix, 0) == 0) t.push_back(w.at);
    return t;
  }
  void Clear() {
    writes.clear();
    in.clear();
  }
};

class XmtTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  TempStationDir dir;
  KeyQueue keys;
  std::shared_ptr<XmtPort> port = std::make_shared<XmtPort>();

  static constexpr const char* kOwn = "KB0ABC    011200 @011200/3945.00N/10459.40W-Home station";
  static constexpr const char* kBeacon = "KB0ABC    011200 @011200/VELT on line";

  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    UseKeySource(&keys);
    DetectDisplay();
    SetRows();
    InstallErrorHandler();
    port->Clear();
    chan.Tnc = port;
    cfg.TncPort = "COM1:";
    cfg.TncPresent = kTrue;
    cfg.DigiPath = " VIA RELAY";
    TimeTick();
    tables.PList[0] = Pad(kOwn, kPListWidth);
    tables.LList[0] = Pad(kBeacon, kLListWidth);
    disp.ScreenMode = "OTHR";
  }
  void TearDown() override {
    chan.Tnc.reset();
    SetErrorHandler(nullptr);
    UseKeySource(nullptr);
    UseClock(nullptr);
    ResetWorld();
  }
  float Now() { return DaySeconds(); }
  // Keys for the prompts: each text typed and ended with Enter.
  void Answer(std::initializer_list<const char*> lines) {
    for (const char* l : lines) {
      keys.Type(l);
      keys.Push("\r");
    }
  }
  // The converse lines written (text + CR), without the CR.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (const auto& w : port->writes)
      if (!w.bytes.empty() && w.bytes.back() == '\r')
        out.push_back(w.bytes.substr(0, w.bytes.size() - 1));
    return out;
  }
};
