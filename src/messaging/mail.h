// The mail ring: the last 23 lines of traffic heard between other stations, with an hourly time
// line between them.
#pragma once

#include <array>
#include <string>

struct MailRing {
  std::array<std::string, 24> Lines;  // lines 1..23 of 80 characters, used in turn
  int Idx = 0;                        // line written last, 0 when none yet
};

extern MailRing mail;

// Blanks the 23 lines and sets the index to 0.
void ClearMailRing();
// Writes "TIME * TICK:" + the date + " " + the time as the next line; a time line that follows
// another time line overwrites it.
void MailTimeLine(const std::string& date, const std::string& time);
