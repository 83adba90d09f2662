#include "display/view_screen.h"

#include "core/channels.h"
#include "display/screens.h"
#include "platform/screen.h"
#include "text/text.h"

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
  // The ring oldest first, as console lines: from the bottom the screen scrolls up a row a line.
  SetTextColour(TextFg(), TextBg());
  PrintLine(" *** LAST 12 packets in VIEW BUFFER:");
  Box(0, YPos(3), 296, YPos(2) - 1, 12);
  for (const std::string& line : ViewLines()) PrintLine(" " + Left(line, 79));
}
