// The VIEW screen: the raw lines of the last packets (the ring kept by the TNC reader), shown on
// the list page with the VIEW banner on the bottom row.
#pragma once

constexpr const char* kViewBanner =
    " VIEW MODE!  Colors show results of APRS parsing.  CANCEL WITH ANY OTHER SCREEN.";

// byKey: opened by the V key (the ring is listed); otherwise only the page and the banner are
// (re)drawn, as after any other key while the screen is shown.
void ViewScreen(bool byKey);
