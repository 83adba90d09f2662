#include "transmit/pause.h"

#include <string>

#include "files/settings.h"
#include "platform/clock.h"

float BaudFactor() {
  const std::string& b = cfg.TncBaud;
  if (b == "4800") return 2;
  if (b == "2400") return 4;
  if (b <= std::string("1200")) return 8;  // a text comparison, as the TNC baud is kept as text
  return 1;
}

void Wait(float s) {
  float start = DaySeconds();
  for (;;) {
    float now = DaySeconds();
    // The clock went backwards (midnight): count the wait from the new clock value.
    if (now < start) start = now;
    if (now > start + s) return;
    // Idle in short steps (a little past the end on the last one, so that the float day clock
    // ends up beyond it); short steps also notice a midnight wrap soon after it happens.
    double left = double(start) + s - now;
    Idle(left > 0.05 ? 0.05 : (left > 0 ? left + 0.001 : 0.001));
  }
}

void Pause(float s) {
  if (s < 0.1f) s *= BaudFactor();
  Wait(s);
}
