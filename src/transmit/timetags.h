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

void TimeTick();
