// velt decode: monitor lines from a file or stdin through the live packet path with no screen;
// for every line one output line "tag TAB key TAB record", and a summary on stderr.
#pragma once

#include <cstdio>
#include <string>

// Decodes `file` (stdin when empty) to stdout. Returns the exit code: 0, or 1 when the file
// cannot be read.
int DecodeMain(const std::string& file);
// The same between two streams, for the tests and the benchmark.
int DecodeStream(std::FILE* in, std::FILE* out, std::FILE* summary);
// One input line through the packet path (the line is edited as the packet reader edits it): its
// output lines appended to out (each ending in LF); returns the number of positions decoded.
// DecodeLine gives the output without the last LF.
int DecodeLineTo(std::string& line, std::string& out);
std::string DecodeLine(const std::string& line);
// The own station's records as a first start makes them without a configuration (N0CALL), when
// record 0 is still empty.
void DefaultOwnStation();
