// The ARNAV receiver: bursts of position, course and waypoint records.
#pragma once

#include <string>

// Parses one ARNAV burst that starts at k + 1 of line; the report replaces the text, a waypoint
// packet goes to next (empty when none).
void ArnavParse(std::string& line, int k, std::string& next);

// INPUTS H: the own vehicle heading.
void HeadingEntry();
