// The screen: two 640x350 pages of colour indexes 0-15, an active page (drawn into) and a visible
// page (presented), a 16-entry palette over the 64 EGA colours, and per page a shadow text grid of
// 80 columns by 25 or 43 rows printed over the graphics with an 8x14 or 8x8 bitmap font. The
// primitives behave as on a classic BASIC screen, including the last-point reference that Draw
// strings continue from. Front ends (window, headless) only present the visible page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kScreenW = 640;
constexpr int kScreenH = 350;
constexpr int kTextCols = 80;

struct TextCell {
  unsigned char ch = ' ';
  uint8_t fg = 15;
  uint8_t bg = 0;
};

struct Page {
  std::vector<uint8_t> px = std::vector<uint8_t>(kScreenW * kScreenH, 0);
  std::vector<TextCell> grid = std::vector<TextCell>(kTextCols * 43);  // rows x 80
};

// A rectangle copied off a page (get), to be put back with exclusive-or.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
};

struct ScreenState {
  std::array<Page, 2> pages;
  int active = 0;
  int visible = 0;
  std::array<uint8_t, 16> palette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
  int textRows = 25;         // 25 (8x14 font) or 43 (8x8 font)
  float lastX = 320, lastY = 175;  // graphics last-point reference
  int drawColour = 15;       // colour Draw strings use until a C command (kept between strings)
  int drawAngle = 0;         // TA angle, degrees counter-clockwise (kept between strings)
  int drawScale = 4;         // S scale: a Draw unit is drawScale/4 pixels
  int styleBit = 0;          // next bit of the line style pattern (15 = top bit first, counting down)
  int curRow = 1, curCol = 1;  // text cursor (1-based)
  bool cursorShown = false;
  int textFg = 15, textBg = 0;
  uint64_t changes = 0;      // bumped on every change to the visible page, for presenting
  // Points and lines are drawn only inside this box (corners included); the whole page by default.
  int clipX1 = 0, clipY1 = 0, clipX2 = kScreenW - 1, clipY2 = kScreenH - 1;
};

extern ScreenState screen;

// Pages and palette
void SetActivePage(int page);
void SetVisiblePage(int page);
void ClearPage();                        // active page: pixels to 0 and grid to blanks
void SetPalette(int index, int egaValue);  // egaValue 0-63
uint32_t PaletteRgb(int index);          // 0xRRGGBB of a colour index as shown

// Graphics on the active page (points outside the page are clipped)
// Points and lines (PSet, Line) go only inside the box until NoClip; a line keeps the pixels it
// has on the whole page, so a redraw inside a box matches the full drawing there.
void SetClip(int x1, int y1, int x2, int y2);
void NoClip();
void PSet(int x, int y, int colour);
int Point(int x, int y);                 // colour at a point, -1 outside
void Line(int x1, int y1, int x2, int y2, int colour, uint16_t style = 0xFFFF);
void Box(int x1, int y1, int x2, int y2, int colour);
void FillBox(int x1, int y1, int x2, int y2, int colour);
// Circle of radius r (horizontal radius; aspect < 1 shrinks the vertical radius, > 1 the
// horizontal one), optionally an arc from start to end (radians, counter-clockwise).
constexpr double kDefaultAspect = (4.0 / 3.0) * (350.0 / 640.0);
void Circle(int x, int y, int r, int colour, double start = 0, double end = 6.283185307179586,
            double aspect = kDefaultAspect);
void Paint(int x, int y, int fill, int border);  // flood fill to a border colour, 4-connected
// Turtle string from the last point: U D L R E F G H [n] (n pixels, 1 when left out), M x,y
// (absolute) or M +x,-y (relative when x has a sign), prefixes B (move only) and N (return after
// drawing), C n colour, TA n rotation of what follows (degrees, counter-clockwise), A n (n x 90
// degrees), S n scale (4 = one pixel a unit), P fill,border. Blanks and ';' are skipped.
void Draw(std::string_view commands);
Image GetImage(int x1, int y1, int x2, int y2);
void PutXor(int x, int y, const Image& image);

// Text grid of the active page
void SetTextRows(int rows);              // 25 or 43 (anything else: 25); clears both pages
int TextRows();
int RowHeight();                         // 14 or 8 pixels
void Locate(int row, int col);
// Writes text from (row, col) in the given colours, cut at column 80; the cursor stays put.
void PrintAt(int row, int col, std::string_view text, int fg, int bg);
// Prints at the cursor in the current text colours and moves it on, wrapping after column 80
// (and scrolling at the bottom). Every byte prints as its glyph.
void Print(std::string_view text);
// Prints as a console line: text then a line feed; on the bottom row the grid scrolls up.
void PrintLine(std::string_view text);
// Rows top+1..bottom of the active page move up one text row (pixels and grid) and row bottom
// comes in blank: a console with rows below it that stay put.
void ScrollRows(int top, int bottom);
void SetTextColour(int fg, int bg);
void ShowCursor(bool on);
std::string TextRow(int page, int row);  // exactly 80 characters
std::string VisibleTextRow(int row);

// Fonts: the 8x14 and 8x8 PSF1 bitmap fonts of the console-data package. Loaded on first use;
// LoadFonts() loads them at once (start-up) and throws VeltError 53 naming a missing or bad file.
constexpr const char* kFontDir = "/usr/share/consolefonts";
void LoadFonts(const std::string& dir = kFontDir);
// One glyph row of character ch in the font of the given height (14 or 8): bit 7 = leftmost pixel.
uint8_t GlyphRow(int height, unsigned char ch, int row);

// The visible colours of a page scaled (nearest pixel) to w x h, as 0xRRGGBB values, row by row.
void PageToRgb(int page, uint32_t* out, int w, int h);
