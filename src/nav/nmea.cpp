#include "nav/nmea.h"

#include "core/world.h"
#include "platform/clock.h"

NavState nav;
VELT_RESET_HOOK(nav = NavState{};);

void GetNmeaFix() {
  // TODO: read NMEA sentences from the device port for at most 3 s and update the own position.
}

void StreetsOut() {
  // TODO: write one line per P-List station with a position to STREETS.GPS.
}

void MarkFix() { nav.LastFix = DaySeconds(); }

void CloseNmeaLog() {
  // TODO: close the NMEA log file when one is open.
}
