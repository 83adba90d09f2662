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
#include "support/recording_port.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/timetags.h"

class XmtTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  TempStationDir dir;
  KeyQueue keys;
  std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();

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
    port->answersCtrlC = true;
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
  // The day time of a write's epoch time (no midnight in between).
  float Day(double epoch) {
    return static_cast<float>(DaySeconds() + (epoch - clock.LocalEpoch()));
  }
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
      if (!w.second.empty() && w.second.back() == '\r')
        out.push_back(w.second.substr(0, w.second.size() - 1));
    return out;
  }
};
