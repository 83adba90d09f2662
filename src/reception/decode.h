// "velt decode": monitor lines through the live packet path with no screen; one line of tag, key
// and record per input line.
#pragma once

#include <string>

// Reads FILE (stdin when empty); returns the exit code.
int DecodeMain(const std::string& file);
