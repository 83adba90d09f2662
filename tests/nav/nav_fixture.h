// The GPS tests' station: the core's test station (virtual clock, temporary directory, fake
// ports) on the evening of the 9th, with the own station N0CALL and its records.
#pragma once

#include "core/core_fixture.h"
#include "nav/nmea.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

// 2027-01-09 22:00:00 local: with the zone -5 it is 03:00 UTC on the 10th.
constexpr double kEvening9th = 1798761600.0 + 8 * 86400.0 + 22 * 3600.0;

class NavTest : public CoreTest {
 protected:
  std::shared_ptr<FakeLine> device;

  void SetUp() override {
    CoreTest::SetUp();
    clock.Set(kEvening9th);
    TimeTick();  // HeardTag "092200 ", TimeTag "@092200/"
    cfg.Callsign = Pad("N0CALL", 9);
    tables.PList[0] = Pad("N0CALL    092100 @092100/3944.00N/10459.00W>own", kPListWidth);
    tables.LList[0] = Pad("N0CALL    092100 >VELT", kLListWidth);
    ClearRecordedTones();
  }
  // The GPS on the device port (COM2).
  void OpenDevice() {
    device = InstallFakePort(2);
    cfg.GpsOnDevice = kTrue;
    cfg.DevicePort = "COM2:";
    OpenDeviceChannel();
    ASSERT_TRUE(chan.Device);
  }
};
