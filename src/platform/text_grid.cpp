// The text grid: characters printed over the graphics of the active page with the bitmap font of
// the row height, each one also recorded in the page's shadow grid; the text cursor; scrolling
// when a console line is printed on the bottom row.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/screen.h"
#include "platform/screen_detail.h"

using screen_detail::ActivePage;
using screen_detail::Touch;

namespace {

void PutChar(Page& page, int row, int col, unsigned char ch, int fg, int bg) {
  page.grid[size_t(row - 1) * kTextCols + (col - 1)] = {ch, uint8_t(fg & 15), uint8_t(bg & 15)};
  const int h = RowHeight();
  const int x0 = (col - 1) * 8, y0 = (row - 1) * h;
  const uint8_t f = uint8_t(fg & 15), b = uint8_t(bg & 15);
  for (int r = 0; r < h; ++r) {
    const uint8_t bits = GlyphRow(h, ch, r);
    uint8_t* p = page.px.data() + (y0 + r) * kScreenW + x0;
    for (int i = 0; i < 8; ++i) p[i] = (bits & (0x80 >> i)) ? f : b;
  }
}

// Text rows top+1..bottom move up one row, pixels and grid; the bottom row comes in blank in the
// background colour.
void ScrollRange(int top, int bottom) {
  Page& page = ActivePage();
  const int h = RowHeight();
  const int y0 = (top - 1) * h, y1 = bottom * h;  // pixel rows under the grid (43 x 8 = 344) stay
  std::memmove(page.px.data() + y0 * kScreenW, page.px.data() + (y0 + h) * kScreenW,
               size_t(y1 - y0 - h) * kScreenW);
  std::memset(page.px.data() + (y1 - h) * kScreenW, screen.textBg & 15, size_t(h) * kScreenW);
  std::move(page.grid.begin() + top * kTextCols, page.grid.begin() + bottom * kTextCols,
            page.grid.begin() + (top - 1) * kTextCols);
  std::fill(page.grid.begin() + (bottom - 1) * kTextCols, page.grid.begin() + bottom * kTextCols,
            TextCell{' ', uint8_t(screen.textFg & 15), uint8_t(screen.textBg & 15)});
  Touch();
}

// The whole page moves up one text row.
void ScrollUp() { ScrollRange(1, TextRows()); }

void NewLine() {
  screen.curCol = 1;
  if (screen.curRow < TextRows()) {
    ++screen.curRow;
  } else {
    ScrollUp();
  }
}

}  // namespace

void SetTextRows(int rows) {
  screen.textRows = rows == 43 ? 43 : 25;
  // A change of text mode clears the screen, both pages.
  for (Page& p : screen.pages) {
    std::fill(p.px.begin(), p.px.end(), uint8_t(0));
    std::fill(p.grid.begin(), p.grid.end(), TextCell{});
  }
  screen.curRow = 1, screen.curCol = 1;
  ++screen.changes;
}

int TextRows() { return screen.textRows; }
int RowHeight() { return screen.textRows == 43 ? 8 : 14; }

void Locate(int row, int col) {
  screen.curRow = std::clamp(row, 1, TextRows());
  screen.curCol = std::clamp(col, 1, kTextCols);
  if (screen.cursorShown) ++screen.changes;
}

void PrintAt(int row, int col, std::string_view text, int fg, int bg) {
  if (row < 1 || row > TextRows() || col > kTextCols) return;
  Page& page = ActivePage();
  for (unsigned char ch : text) {
    if (col > kTextCols) break;
    if (col >= 1) PutChar(page, row, col, ch, fg, bg);
    ++col;
  }
  Touch();
}

void Print(std::string_view text) {
  Page& page = ActivePage();
  for (unsigned char ch : text) {
    // The cursor may stand just past column 80 after a full row; the next character wraps, but a
    // line feed right after does not make an empty row.
    if (screen.curCol > kTextCols) NewLine();
    PutChar(page, screen.curRow, screen.curCol, ch, screen.textFg, screen.textBg);
    ++screen.curCol;
  }
  Touch();
}

void PrintLine(std::string_view text) {
  Print(text);
  NewLine();
}

void ScrollRows(int top, int bottom) {
  top = std::max(top, 1);
  bottom = std::min(bottom, TextRows());
  if (top <= bottom) ScrollRange(top, bottom);
}

void SetTextColour(int fg, int bg) {
  screen.textFg = fg & 15;
  screen.textBg = bg & 15;
}

void ShowCursor(bool on) {
  if (screen.cursorShown != on) ++screen.changes;
  screen.cursorShown = on;
}

std::string TextRow(int page, int row) {
  std::string s(kTextCols, ' ');
  if (row < 1 || row > TextRows()) return s;
  const Page& p = screen.pages[page ? 1 : 0];
  for (int c = 0; c < kTextCols; ++c) s[c] = char(p.grid[size_t(row - 1) * kTextCols + c].ch);
  return s;
}

std::string VisibleTextRow(int row) { return TextRow(screen.visible, row); }
