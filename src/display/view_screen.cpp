#include "display/view_screen.h"

#include "core/channels.h"
#include "display/screens.h"
#include "platform/screen.h"
#include "text/text.h"

namespace {
// One console line printed at the cursor, the text cursor on the row above the banner: its line
// feed scrolls rows 1 to N - 1 up one row, so the banner on the bottom row stays where it is.
void ViewLine(std::string_view text) {
  int n = disp.N;
  Print(text);
  if (screen.curRow < n - 1) {
    Locate(screen.curRow + 1, 1);
  } else {
    ScrollRows(1, n - 1);
    Locate(n - 1, 1);
  }
}
}  // namespace

void ViewAddLine(std::string_view line) {
  Locate(disp.N - 1, 2);
  SetTextColour(TextFg(), TextBg());
  ViewLine(Left(line, 78));
}

void ViewScreen(bool byKey) {
  if (disp.ScreenMode != "VIEW") {
    disp.ScreenMode = "VIEW";
    ListPage();
  }
  int n = disp.N;
  PrintAt(n, 1, kViewBanner, TextFg(), TextBg());
  Box(0, YPos(1), 639, disp.BottomEdge, 12);
  Locate(n - 1, 1);
  if (!byKey) return;
  // The heading scrolls up into row N - 2, where its box is drawn; then the ring oldest first,
  // each line scrolling the rows above it up by one.
  SetTextColour(TextFg(), TextBg());
  ViewLine(" *** LAST 12 packets in VIEW BUFFER:");
  Box(0, YPos(3), 296, YPos(2) - 1, 12);
  for (const std::string& line : ViewLines()) ViewLine(" " + Left(line, 79));
}
