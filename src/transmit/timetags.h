// The time texts every record and own report carries: HeardTag (DDHHMM and a blank, the reception
// time written into records) and TimeTag ("@" + DDHHMM + "/" local or "z" UTC, the own report
// stamp). TimeTick rebuilds both from the clock at every run of the periodic service.
#pragma once

#include <string>

struct TimeTags {
  std::string HeardTag = "000000 ";  // DDHHMM + blank
  std::string TimeTag = "@000000/";  // "@" + DDHHMM + "/" or "z"
};

extern TimeTags timetags;

// Rebuilds HeardTag and TimeTag from the clock: day of month, hour and minute of the PC clock;
// a local clock on HF is turned into UTC with the time zone, and the stamp then ends in "z".
void TimeTick();
