#include "transmit/timetags.h"

#include "core/world.h"

TimeTags timetags;
VELT_RESET_HOOK(timetags = TimeTags{};);

void TimeTick() {
  // TODO: rebuild HeardTag and TimeTag from the clock (day, hour, minute; UTC on HF).
}
