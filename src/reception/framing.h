// Received-packet framing: one TNC monitor line checked, filtered, recorded and handed to the
// decoder for its kind.
#pragma once

#include <string>

// Processes one line. newRec: an 80-column P-List record for the current index when a position
// was decoded (applied by the caller when the report-ready flag is set); second: a further line
// to process next (ARNAV), empty when none.
void DoRcvPkt(std::string& line, std::string& newRec, std::string& second);
