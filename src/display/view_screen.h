// The VIEW screen: the raw lines of the last packets (the ring kept by the TNC reader), shown on
// the list page with the VIEW banner on the bottom row.
#pragma once

#include <string_view>

constexpr const char* kViewBanner =
    " VIEW MODE!  Colors show results of APRS parsing.  CANCEL WITH ANY OTHER SCREEN.";

// byKey: opened by the V key (the ring is listed); otherwise only the page and the banner are
// (re)drawn, as after any other key while the screen is shown.
void ViewScreen(bool byKey);
// A line received while the VIEW screen is shown: its first 78 characters from row N - 1,
// column 2, then the line feed scrolls it up into row N - 2 with the older lines above it.
void ViewAddLine(std::string_view line);
