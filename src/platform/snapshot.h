// Snapshots of the visible page: a PNG of its 640x350 pixels in their shown colours, and a text
// dump of its text grid (exactly TextRows() lines of 80 bytes, each ended by LF; a cell holding a
// line feed or carriage return is written as '?').
#pragma once

#include <string>

// Both throw VeltError 57 naming the file when it cannot be written.
void WritePng(const std::string& path);
void WriteTextDump(const std::string& path);
// NAME.png and NAME.txt; a failure is written to stderr, never thrown.
void Snap(const std::string& name);
