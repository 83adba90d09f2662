// The screen test page (velt --screen-test): every primitive, the palette and both fonts on one
// page, to check the look in the window and in a headless snapshot.
#include <cmath>
#include <string>

#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Text of the 8x8 font drawn straight onto the page, transparent (the grid keeps the 8x14 rows).
void SmallText(int x, int y, const std::string& text, int colour) {
  for (unsigned char ch : text) {
    for (int r = 0; r < 8; ++r) {
      const uint8_t bits = GlyphRow(8, ch, r);
      for (int i = 0; i < 8; ++i)
        if (bits & (0x80 >> i)) PSet(x + i, y + r, colour);
    }
    x += 8;
  }
}

void Frame(int x1, int y1, int x2, int y2, const std::string& title) {
  Box(x1, y1, x2, y2, 8);
  SmallText(x1 + 4, y1 + 3, title, 7);
}

void ColourBars() {
  for (int i = 0; i < 16; ++i) {
    FillBox(i * 40 + 2, 17, i * 40 + 37, 40, i);
    Box(i * 40 + 2, 17, i * 40 + 37, 40, 7);
    SmallText(i * 40 + 12, 25, (i < 10 ? " " : "") + std::to_string(i), i == 15 || i == 7 ? 0 : 15);
  }
}

void LinePanel() {
  Frame(2, 46, 210, 198, "LINE  BOX  FILL");
  for (int i = 0; i < 32; ++i) {
    const double a = i * kPi / 16;
    Line(70, 128, 70 + int(std::lround(58 * std::cos(a))), 128 - int(std::lround(58 * std::sin(a))),
         1 + i % 15);
  }
  Box(140, 70, 200, 110, 14);
  FillBox(148, 78, 192, 102, 4);
  Box(152, 82, 188, 98, 15);
  FillBox(140, 120, 200, 190, 1);
  Box(140, 120, 200, 190, 11);
  PSet(170, 155, 15);
  PSet(172, 155, 15);
  PSet(174, 155, 15);
}

void CirclePanel() {
  Frame(214, 46, 424, 198, "CIRCLE ARC ASPECT PAINT");
  Circle(262, 100, 36, 15);                          // the screen's own aspect: round
  Circle(262, 100, 24, 10, 0, 2 * kPi, 0.75);
  Circle(262, 100, 12, 13, 0, 2 * kPi, 2.0);
  Circle(360, 96, 30, 14, 0, kPi);                   // upper half
  Circle(360, 100, 30, 9, kPi, 2 * kPi - 0.001);     // lower half
  Circle(262, 168, 22, 12, -0.5, -5.5);              // a pie with its radius lines
  Circle(360, 166, 20, 3);
  Paint(360, 166, 3, 3);                             // filled in its own colour
  Circle(360, 166, 10, 6);
  Paint(360, 166, 6, 6);
}

void StylePanel() {
  Frame(428, 46, 637, 198, "LINE STYLES");
  const uint16_t styles[] = {0xFFFF, 0x00FF, 0x0F0F, 0x3333, 0x5555, 0x1111, 0xF0F0, 0xFF18};
  const char* names[] = {"FFFF", "00FF", "0F0F", "3333", "5555", "1111", "F0F0", "FF18"};
  for (int i = 0; i < 8; ++i) {
    const int y = 66 + i * 16;
    SmallText(436, y - 3, names[i], 7);
    screen.styleBit = 0;
    Line(476, y, 630, y, 10 + i % 6, styles[i]);
  }
}

// Symbol-sized turtle strings, as the station pictures use them: outlines, fills, rotations.
void DrawPanel() {
  Frame(2, 202, 637, 277, "DRAW: U D L R E F G H  M  B N  C  TA  + PAINT,  GET/PUT XOR");
  const char* digits[] = {"c0bm-3,-2er3fd3gl3hu2", "c0u3ged5rl2", "c0bm-3,-2er3fgm-4,2dr5",
                          "c0bm-3,-2er3fglrfdgl3h", "c0bm+1,-3g5r6bm-1,-2d3"};
  for (int i = 0; i < 5; ++i) {
    const int x = 24 + i * 22, y = 230;
    FillBox(x - 4, y - 4, x + 5, y + 3, 10 + i);
    PSet(x + 1, y, 10 + i);
    Draw(digits[i]);
    PSet(x, y, 10 + i);
    Draw(digits[i]);
  }
  struct Pic {
    int x, y, colour;
    const char* cmds;
    bool fill;
  };
  const Pic pics[] = {
      {150, 236, 12, "br3d4l8u5g2e6f6h2u9d2ng1f1", true},  // house
      {190, 232, 14, "dg3lu3h3r3e3rf3r3g3d3lh4", true},      // star
      {226, 232, 11, "bd5h5e5f5g5bu5", true},                // diamond
      {256, 232, 10, "bd4l5u8r10d8l5bu4", false},            // box
      {286, 236, 13, "l5m+5,-10m+5,10lm-4,-9m-4,+9", false},  // tent
      {316, 234, 9, "bd4l7e7f7l7", true},                    // triangle
      {346, 232, 15, "nl4nr4nu4nd4", false},                 // plus
      {366, 232, 15, "ne4nf4ng4nh4", false},                 // cross
  };
  for (const Pic& p : pics) {
    PSet(p.x, p.y, p.colour);
    Draw("C" + std::to_string(p.colour) + p.cmds);
    if (p.fill) Paint(p.x, p.y - 1, p.colour, p.colour);
  }
  // The aircraft turned to four courses.
  for (int i = 0; i < 4; ++i) {
    const int x = 410 + i * 34, y = 238;
    PSet(x, y, 14);
    Draw("C14TA" + std::to_string(-90 * i) + "bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6");
    Draw("TA0");
  }
  // The cursor marker: captured once, then put and taken off with exclusive-or.
  SetActivePage(1);
  ClearPage();
  Circle(4, 3, 4, 14, 0, 2 * kPi, 0.75);
  const Image marker = GetImage(0, 0, 8, 6);
  ClearPage();
  SetActivePage(0);
  for (int i = 0; i < 4; ++i) PutXor(560 + i * 16 - 4, 236 - 3, marker);
  PutXor(560 + 3 * 16 - 4, 236 - 3, marker);  // the last one taken off again
  SmallText(548, 250, "xor", 7);
  // Wheels and body of the car.
  PSet(620, 242, 12);
  Circle(616, 245, 1, 12);
  Circle(624, 245, 1, 12);
  FillBox(613, 242, 627, 244, 12);
  PSet(620, 242, 12);
  Draw("C12m-12,-3e2r3d3u3r3f3");
}

void Fonts() {
  PrintAt(21, 1, " 8x14: ", 14, 0);
  std::string ascii;
  for (int c = 32; c < 105; ++c) ascii += char(c);
  PrintAt(21, 8, ascii, 15, 0);
  std::string high;
  for (int c = 105; c < 256 && high.size() < 80; ++c) high += char(c == 127 ? 32 : c);
  PrintAt(22, 1, high, 11, 1);
  std::string rest;
  for (int c = 105 + 80; c < 256; ++c) rest += char(c);
  PrintAt(23, 1, rest, 0, 7);
  SmallText(8, 262, "8x8: The quick brown fox jumps over the lazy dog 0123456789 \x91\x9b\x86 \x92\x9d\x8f", 10);
}

}  // namespace

void RunScreenTest() {
  SetVisiblePage(0);
  SetActivePage(0);
  SetTextRows(25);
  SetPalette(6, 6);  // colour 6 dark yellow, as the station sets it at start
  ClearPage();
  PrintAt(1, 1, " VELT screen test: 640x350, 16 colours, 80x25 text over graphics  ", 15, 1);
  Box(0, 0, 639, 13, 9);
  ColourBars();
  LinePanel();
  CirclePanel();
  StylePanel();
  DrawPanel();
  Fonts();
  PrintAt(24, 1, " Colour 6 is palette value 6 (dark yellow); text printed over the graphics", 15, 0);
  Box(0, 322, 639, 335, 12);
  PrintAt(25, 1, std::string(" Press any key to end the screen test ? _") + std::string(39, ' '), 14, 0);
  Box(0, 336, 639, 349, 14);
  Locate(25, 41);
  ShowCursor(true);
  BeginKeyScript();
  // Headless without a script there is nobody to press a key: the page is done.
  if (Headless() && !HasKeyScript()) return;
  for (;;) {
    if (QuitRequested()) return;
    if (!InKey().empty()) return;
    Idle(0.005);
  }
}
