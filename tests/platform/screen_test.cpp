#include "platform/screen.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "core/world.h"
#include "platform/velt_error.h"

namespace {

using Pixel = std::pair<int, int>;

// Every non-black pixel of a small window, to compare shapes exactly.
std::set<Pixel> SetPixels(int x1, int y1, int x2, int y2) {
  std::set<Pixel> s;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Point(x, y) > 0) s.insert({x, y});
  return s;
}

struct Bounds {
  int x1 = 9999, y1 = 9999, x2 = -1, y2 = -1;
};
Bounds BoundsOf(const std::set<Pixel>& s) {
  Bounds b;
  for (auto [x, y] : s) {
    b.x1 = std::min(b.x1, x), b.x2 = std::max(b.x2, x);
    b.y1 = std::min(b.y1, y), b.y2 = std::max(b.y2, y);
  }
  return b;
}

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetWorld(); }
};

TEST_F(ScreenTest, BoxOutlineAndFilledBox) {
  Box(10, 20, 14, 23, 4);
  for (int y = 18; y <= 25; ++y) {
    for (int x = 8; x <= 16; ++x) {
      const bool edge = (x == 10 || x == 14) && y >= 20 && y <= 23;
      const bool topBottom = (y == 20 || y == 23) && x >= 10 && x <= 14;
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(Point(x, y), edge || topBottom ? 4 : 0);
    }
  }
  FillBox(14, 23, 10, 20, 2);  // corners in either order
  EXPECT_EQ(SetPixels(0, 0, 30, 30).size(), 20u);
  EXPECT_EQ(Point(12, 21), 2);
  EXPECT_EQ(Point(15, 21), 0);
  EXPECT_EQ(screen.lastX, 10);  // the last point is the second corner
  EXPECT_EQ(screen.lastY, 20);
  FillBox(630, 340, 700, 400, 3);  // clipped, no fault
  EXPECT_EQ(Point(639, 349), 3);
  EXPECT_EQ(Point(640, 349), -1);
}

// Turtle moves: where the pen ends and exactly which pixels it set.
TEST_F(ScreenTest, DrawMovesAndPrefixes) {
  struct Case {
    const char* cmds;
    Pixel end;
    std::vector<Pixel> pixels;
  };
  const Case cases[] = {
      {"u3r3d3l3",
       {100, 100},
       {{100, 97}, {100, 98}, {100, 99}, {100, 100}, {101, 97}, {102, 97}, {103, 97},
        {103, 98}, {103, 99}, {103, 100}, {101, 100}, {102, 100}}},
      {"TA90r3", {100, 97}, {{100, 97}, {100, 98}, {100, 99}, {100, 100}}},   // right turns up
      {"TA-90r2", {100, 102}, {{100, 100}, {100, 101}, {100, 102}}},          // and down
      {"TA180u2", {100, 102}, {{100, 100}, {100, 101}, {100, 102}}},
      {"nr2d1", {100, 101}, {{100, 100}, {101, 100}, {102, 100}, {100, 101}}},  // N returns
      {"br5u1", {105, 99}, {{105, 99}, {105, 100}}},                 // B moves only
      {"e2", {102, 98}, {{100, 100}, {101, 99}, {102, 98}}},
      {"bm+2,-1 m-4,+0", {98, 99}, {{98, 99}, {99, 99}, {100, 99}, {101, 99}, {102, 99}}},
      {"bm200,50", {200, 50}, {}},                                   // M absolute
      {"bl3 g", {96, 101}, {{97, 100}, {96, 101}}},                  // bare letter = 1
      {"S8r2", {104, 100}, {{100, 100}, {101, 100}, {102, 100}, {103, 100}, {104, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmds);
    ResetWorld();
    screen.lastX = 100, screen.lastY = 100;
    screen.drawColour = 7;
    Draw(c.cmds);
    EXPECT_EQ(screen.lastX, c.end.first);
    EXPECT_EQ(screen.lastY, c.end.second);
    const std::set<Pixel> want(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(SetPixels(0, 0, 300, 200), want);
  }
}

TEST_F(ScreenTest, DrawColourAndAngleCarryOverBetweenStrings) {
  screen.lastX = 50, screen.lastY = 50;
  Draw("c12 TA90");
  Draw("r1");
  EXPECT_EQ(Point(50, 49), 12);
  Draw("TA0 c3 r1");
  EXPECT_EQ(Point(51, 49), 3);
}

TEST_F(ScreenTest, PaintFillsClosedShapesAndStopsAtDiagonalGaps) {
  // A closed square from a turtle string: inside filled, outside untouched.
  screen.lastX = 20, screen.lastY = 20;
  Draw("c5 r10 d10 l10 u10");
  Paint(25, 25, 2, 5);
  EXPECT_EQ(Point(21, 21), 2);
  EXPECT_EQ(Point(29, 29), 2);
  EXPECT_EQ(Point(20, 25), 5);
  EXPECT_EQ(Point(19, 25), 0);
  EXPECT_EQ(Point(25, 31), 0);
  EXPECT_EQ(SetPixels(0, 0, 100, 100).size(), 121u);

  // A square whose corner pixel is missing: the inside touches the gap only diagonally, which
  // a 4-connected fill never crosses.
  ResetWorld();
  Box(60, 60, 70, 70, 9);
  PSet(70, 60, 0);
  Paint(65, 65, 9, 9);
  EXPECT_EQ(Point(69, 61), 9);
  EXPECT_EQ(Point(71, 59), 0);
  EXPECT_EQ(Point(59, 59), 0);
  EXPECT_EQ(SetPixels(0, 0, 200, 200).size(), 120u);

  // A diamond of diagonal lines (the gate picture), filled in its own colour.
  ResetWorld();
  screen.lastX = 100, screen.lastY = 100;
  Draw("c14 bd5h5e5f5g5bu5");
  Paint(100, 99, 14, 14);
  EXPECT_EQ(Point(100, 96), 14);
  EXPECT_EQ(Point(103, 100), 14);
  EXPECT_EQ(Point(96, 96), 0);
  EXPECT_EQ(Point(105, 94), 0);
  EXPECT_EQ(BoundsOf(SetPixels(0, 0, 200, 200)).x1, 95);

  // An open page fills entirely without running out of stack.
  ResetWorld();
  Paint(320, 175, 1, 15);
  EXPECT_EQ(SetPixels(0, 0, 639, 349).size(), size_t(kScreenW) * kScreenH);
}

TEST_F(ScreenTest, PutXorTwiceRestoresThePage) {
  for (int i = 0; i < 40; ++i) Line(i * 7, 0, 300 - i * 5, 200, i % 16);
  const std::vector<uint8_t> before = screen.pages[0].px;
  Circle(4, 3, 4, 14, 0, 6.283185307179586, 0.75);  // the cursor marker, drawn off to one side
  ResetWorld();
  Circle(4, 3, 4, 14, 0, 6.283185307179586, 0.75);
  const Image marker = GetImage(0, 0, 8, 6);
  EXPECT_EQ(marker.w, 9);
  EXPECT_EQ(marker.h, 7);
  ResetWorld();
  for (int i = 0; i < 40; ++i) Line(i * 7, 0, 300 - i * 5, 200, i % 16);
  PutXor(150, 100, marker);
  EXPECT_NE(screen.pages[0].px, before);
  PutXor(150, 100, marker);
  EXPECT_EQ(screen.pages[0].px, before);
  PutXor(636, 347, marker);  // partly off the page
  PutXor(636, 347, marker);
  EXPECT_EQ(screen.pages[0].px, before);
}

TEST_F(ScreenTest, CircleExtentsFollowTheAspect) {
  struct Case {
    int r;
    double aspect;
    Bounds want;
  };
  const Case cases[] = {
      {8, 0.75, {92, 94, 108, 106}},   // vertical radius 6
      {5, 0.75, {95, 96, 105, 104}},   // 3.75 rounds to 4
      {8, 2.0, {96, 92, 104, 108}},    // above 1 the horizontal radius shrinks: 4
      {6, 1.0, {94, 94, 106, 106}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.r << " " << c.aspect);
    ResetWorld();
    Circle(100, 100, c.r, 3, 0, 6.283185307179586, c.aspect);
    const Bounds b = BoundsOf(SetPixels(0, 0, 200, 200));
    EXPECT_EQ(b.x1, c.want.x1);
    EXPECT_EQ(b.y1, c.want.y1);
    EXPECT_EQ(b.x2, c.want.x2);
    EXPECT_EQ(b.y2, c.want.y2);
    EXPECT_EQ(Point(100, 100), 0);
    EXPECT_EQ(screen.lastX, 100);
  }
  // Arcs run counter-clockwise from start to end: 0 to 3.2 is the upper half, 3.2 to 0 the lower.
  ResetWorld();
  Circle(100, 100, 4, 3, 0, 3.2, 1.0);
  EXPECT_EQ(Point(100, 96), 3);
  EXPECT_EQ(Point(100, 104), 0);
  EXPECT_EQ(BoundsOf(SetPixels(0, 0, 200, 200)).y2, 100);
  ResetWorld();
  Circle(100, 100, 4, 3, 3.2, 0, 1.0);
  EXPECT_EQ(Point(100, 96), 0);
  EXPECT_EQ(Point(100, 104), 3);
  // Rings far larger than the page draw just the part that crosses it.
  ResetWorld();
  Circle(-1000, 175, 1100, 5, 0, 6.283185307179586, 1.0);
  Circle(320, 175, 5000, 5);
  EXPECT_EQ(Point(100, 175), 5);
  EXPECT_EQ(SetPixels(0, 0, 639, 349).size(), BoundsOf(SetPixels(0, 0, 639, 349)).y2 -
                                                  BoundsOf(SetPixels(0, 0, 639, 349)).y1 + 1u);
  // A circle filled from its centre stays inside.
  ResetWorld();
  Circle(50, 50, 6, 9);
  Paint(50, 50, 9, 9);
  const Bounds b = BoundsOf(SetPixels(0, 0, 200, 200));
  EXPECT_EQ(b.x1, 44);
  EXPECT_EQ(b.x2, 56);
}

TEST_F(ScreenTest, LineStyleDashes) {
  Line(0, 10, 63, 10, 7, 0x00FF);
  for (int x = 0; x < 64; ++x) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Point(x, 10), (x / 8) % 2 ? 7 : 0);
  }
  // The pattern runs on into the next line of a polyline.
  ResetWorld();
  Line(0, 20, 3, 20, 7, 0x00FF);
  Line(4, 20, 15, 20, 7, 0x00FF);
  EXPECT_EQ(Point(7, 20), 0);
  EXPECT_EQ(Point(8, 20), 7);
  ResetWorld();
  Line(5, 5, 5, 5, 2);  // a single point
  EXPECT_EQ(Point(5, 5), 2);
  Line(-100000, 30, 100000, 30, 6);  // far-off ends are clipped
  EXPECT_EQ(Point(0, 30), 6);
  EXPECT_EQ(Point(639, 30), 6);
}

TEST_F(ScreenTest, PrintedCharacterPixelsAndGrid) {
  PrintAt(2, 3, "A", 14, 1);
  EXPECT_EQ(TextRow(0, 2), "  A" + std::string(77, ' '));
  const TextCell& cell = screen.pages[0].grid[kTextCols + 2];
  EXPECT_EQ(cell.ch, 'A');
  EXPECT_EQ(cell.fg, 14);
  EXPECT_EQ(cell.bg, 1);
  int lit = 0;
  for (int r = 0; r < 14; ++r) {
    const uint8_t bits = GlyphRow(14, 'A', r);
    for (int i = 0; i < 8; ++i) {
      const int want = (bits & (0x80 >> i)) ? 14 : 1;
      lit += want == 14;
      EXPECT_EQ(Point(16 + i, 14 + r), want);
    }
  }
  EXPECT_GT(lit, 10);  // the font really has a glyph there
  PrintAt(1, 78, "WXYZ", 15, 0);  // cut at column 80
  EXPECT_EQ(TextRow(0, 1).substr(77), "WXY");

  SetTextRows(43);
  EXPECT_EQ(RowHeight(), 8);
  PrintAt(43, 1, "B", 15, 0);
  EXPECT_EQ(TextRow(0, 43)[0], 'B');
  EXPECT_EQ(TextRow(0, 2), std::string(80, ' '));  // the mode change cleared the grid
}

TEST_F(ScreenTest, ConsoleLinesScrollOnTheBottomRow) {
  Locate(24, 1);
  PrintLine("one");
  PrintLine(std::string(80, 'x'));  // exactly a row: no empty row after it
  PrintLine("three");
  EXPECT_EQ(TextRow(0, 22).substr(0, 3), "one");
  EXPECT_EQ(TextRow(0, 23), std::string(80, 'x'));
  EXPECT_EQ(TextRow(0, 24).substr(0, 6), "three ");
  EXPECT_EQ(TextRow(0, 25), std::string(80, ' '));
  EXPECT_EQ(screen.curRow, 25);
  // The pixels moved with the grid: the x glyphs now lie in row 23.
  bool anyLit = false;
  for (int y = 22 * 14; y < 23 * 14; ++y) anyLit |= Point(3, y) == 15;
  EXPECT_TRUE(anyLit);
  Print("ab");
  EXPECT_EQ(screen.curCol, 3);
}

TEST_F(ScreenTest, PaletteAndPages) {
  EXPECT_EQ(PaletteRgb(6), 0xAA5500u);  // brown
  SetPalette(6, 6);
  EXPECT_EQ(PaletteRgb(6), 0xAAAA00u);  // dark yellow
  EXPECT_EQ(PaletteRgb(15), 0xFFFFFFu);
  EXPECT_EQ(PaletteRgb(8), 0x555555u);
  EXPECT_EQ(PaletteRgb(9), 0x5555FFu);
  SetActivePage(1);
  PSet(1, 100, 4);
  PrintAt(1, 1, "P1", 15, 0);
  SetActivePage(0);
  EXPECT_EQ(Point(1, 100), 0);
  EXPECT_EQ(screen.pages[1].px[100 * kScreenW + 1], 4);
  EXPECT_EQ(TextRow(1, 1).substr(0, 2), "P1");
  SetVisiblePage(1);
  EXPECT_EQ(VisibleTextRow(1).substr(0, 2), "P1");
}

TEST(ScreenFonts, MissingFontIsAClearError) {
  try {
    LoadFonts("/nonexistent/fonts");
    FAIL() << "no error";
  } catch (const VeltError& e) {
    EXPECT_EQ(e.number, 53);
    EXPECT_NE(std::string(e.what()).find("cp865-8x14.psf.gz"), std::string::npos);
  }
  EXPECT_NO_THROW(LoadFonts());
  EXPECT_NE(GlyphRow(8, 'A', 3), 0);
}

}  // namespace
