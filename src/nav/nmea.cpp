#include "nav/nmea.h"

void StreetsOut() {
  // TODO: write one line per P-List station with a position to STREETS.GPS.
}

void MarkFix() {
  // TODO: set the last-fix time to the day clock.
}
