// Fuzzes the DF unit reader and the typed-bearing conversion: the first byte picks the unit type,
// the port and the vehicle heading, the rest is what the unit sends (on the device port, or on the
// TNC port it shares). The own record keeps its width; a bearing written is three digits 001-360
// and the quality a digit 0-8. The same bytes, as typed text, go through TrueBrg.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/channels.h"
#include "core/world.h"
#include "df/df.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/fake_serial.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static VirtualClock clock;  // the 1-s wait for more bytes must not wait in real time
  ResetWorld();
  UseClock(&clock);
  const uint8_t f = data[0];
  const int port = (f & 1) ? 1 : 2;
  cfg.DfUnit = (f & 2) ? 99 : -1;
  nav.VehHeading = float((f >> 2) % 61 * 6);  // 0 (no heading) to 360
  cfg.RefreshPeriod = float(1 + (f & 3));
  auto line = InstallFakePort(port);
  if (port == 1) {
    cfg.TncPort = "COM1:";
    OpenTncChannel();
  } else {
    cfg.DevicePort = "COM2:";
    OpenDeviceChannel();
  }
  const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  line->Push(bytes);
  Idle(0);
  std::string rec = Pad("W1ABC     011200 @011200z3945.00N/10459.40W-home", 80);
  GetDfUnit(rec, 5, port);
  Check(rec.size() == 80);
  if (Mid(rec, 44, 1) == "\\") {
    const double b = Val(Mid(rec, 53, 3));
    Check(b >= 1 && b <= 360 && Mid(rec, 56, 1) == "/");
    const char q = Mid(rec, 59, 1)[0];
    Check(q >= '0' && q <= '8');
  }
  const std::string t = TrueBrg(bytes.substr(0, 12));
  Check(t.size() == 3);
  chan = Channels{};
  RemoveFakePorts();
  return 0;
}
