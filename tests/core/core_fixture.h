// A station with the virtual clock, a temporary station directory and the TNC channel on an
// in-memory port (COM1), for the core's tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/channels.h"
#include "core/errors.h"
#include "core/world.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/fake_serial.h"
#include "platform/keyboard.h"
#include "support/temp_station.h"

class CoreTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keyQueue;
  std::unique_ptr<TempStationDir> dir;
  std::shared_ptr<FakeLine> tnc;

  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    UseKeySource(&keyQueue);
    dir = std::make_unique<TempStationDir>();
    InstallErrorHandler();
  }
  void TearDown() override {
    chan = Channels{};
    RemoveFakePorts();
    UseKeySource(nullptr);
    SetErrorHandler(nullptr);
    UseClock(nullptr);
    dir.reset();
    ResetWorld();
  }
  // The TNC channel on COM1, opened as start-up opens it.
  void OpenTnc() {
    tnc = InstallFakePort(1);
    cfg.TncPort = "COM1:";
    OpenTncChannel();
    ASSERT_TRUE(chan.Tnc);
  }
  // The TNC sends bytes; the idle routine moves them into the channel's buffer.
  void Send(const std::string& bytes) {
    tnc->Push(bytes);
    Idle(0);
  }
};
