// Internals the screen's own files share (primitives, turtle strings, text grid); nothing outside
// src/platform/screen*.cpp, draw.cpp and text_grid.cpp uses them.
#pragma once

#include <cstdint>

#include "platform/screen.h"

namespace screen_detail {

inline Page& ActivePage() { return screen.pages[screen.active]; }
// Marks a change the front end must present when the page drawn into is the one shown.
inline void Touch() {
  if (screen.active == screen.visible) ++screen.changes;
}
// A line that leaves the last point alone (Draw and Box keep their own).
void PlotLine(int x1, int y1, int x2, int y2, int colour, uint16_t style);
void FillRect(int x1, int y1, int x2, int y2, int colour);

}  // namespace screen_detail
