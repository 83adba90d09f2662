#include "display/symbols.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dispatch.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/labelmap.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"
#include "weather/weather.h"

SymbolState syms;
VELT_RESET_HOOK(syms = SymbolState{};);

namespace {

constexpr double kPi = 3.14159265358979323846;

// Glyphs of the numbered and lettered symbols: 0-9, a plus sign, A-J and a diagonal cross.
const char* const kGlyphs[22] = {
    "c0bm-3,-2er3fd3gl3hu2",       "c0u3ged5rl2",
    "c0bm-3,-2er3fgm-4,2dr5",      "c0bm-3,-2er3fglrfdgl3h",
    "c0bm+1,-3g5r6bm-1,-2d3",      "c0bm+2,-3l5d2r4fdgl3h",
    "c0bm+2,-2hl3gd3fr3eu1hl3",    "c0bm-2,-2ur5g4d",
    "c0bul2her3fgl3gdfr3euh",      "c0bm-3,1fr3eu3hl3gfr4",
    "nl4nr4nu4nd4",                "c0bm-3,+2u3e2f2d3bm-4,-2c0r3",
    "c0bm-3,+2u5r3fgl3r3fdgl3",    "c0bm+1,-2hl2gd3fr2e",
    "c0bm-3,+1u4r3fd3gl3",         "c0bm+1,-3l4d5r4bm-1,-3l2",
    "c0bm+1,-3l4d5u2r3",           "c0bm+1,-2hl2gd3fr2eul",
    "c0bm+1,-3d5u3l4u2d5",         "c0bm-1,0u3rl2rd5rl2r",
    "c0bm+1,-3l2r2ld5l3hu",        "ne4nf4ng4nh4",
};
constexpr int kPlusGlyph = 10, kCrossGlyph = 21;

// One drawing step of a picture, offsets from the symbol's pixel. A colour of -1 is the station
// colour.
enum class Op : char {
  Turtle,    // turtle string s from (x1, y1)
  More,      // turtle string s from where the pen stands
  Rotated,   // turtle string s from (x1, y1), turned by the course (the TA prefix)
  Circle,    // circle at (x1, y1), radius x2, arc a0..a1 (both 0: whole), aspect (0: default)
  Disc,      // the same circle, filled from its centre
  Box,       // box (x1, y1) to (x2, y2)
  FillBox,   // filled box (x1, y1) to (x2, y2)
  Line,      // line (x1, y1) to (x2, y2)
  Paint,     // flood fill from (x1, y1) to the fill colour
  Pixel,     // one pixel at (x1, y1)
  Glyph,     // glyph x2 from (x1, y1)
  Fog,       // rows of dots
  Rays,      // x2 rays from radius y2 to a1 about (x1, y1), starting at angle a0, spaced 2 pi / x2
};

struct Step {
  Op op;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = -1;
  const char* s = nullptr;
  double a0 = 0, a1 = 0, aspect = 0;
};

Step T(int x, int y, const char* s, int colour = -1) { return {Op::Turtle, x, y, 0, 0, colour, s}; }
Step M(const char* s, int colour = -1) { return {Op::More, 0, 0, 0, 0, colour, s}; }
Step Rot(const char* s) { return {Op::Rotated, 0, 0, 0, 0, -1, s}; }
Step Circ(int x, int y, int r, int colour = -1, double a0 = 0, double a1 = 0, double asp = 0) {
  return {Op::Circle, x, y, r, 0, colour, nullptr, a0, a1, asp};
}
Step Disc(int x, int y, int r, int colour = -1, double asp = 0) {
  return {Op::Disc, x, y, r, 0, colour, nullptr, 0, 0, asp};
}
Step Bx(int x1, int y1, int x2, int y2, int colour = -1) { return {Op::Box, x1, y1, x2, y2, colour}; }
Step FB(int x1, int y1, int x2, int y2, int colour = -1) {
  return {Op::FillBox, x1, y1, x2, y2, colour};
}
Step Ln(int x1, int y1, int x2, int y2, int colour = -1) { return {Op::Line, x1, y1, x2, y2, colour}; }
Step Fill(int x = 0, int y = -1, int colour = -1) { return {Op::Paint, x, y, 0, 0, colour}; }
Step Px(int x, int y, int colour = -1) { return {Op::Pixel, x, y, 0, 0, colour}; }
Step Gl(int g) { return {Op::Glyph, 0, 0, g, 0, -1}; }
Step Rays(int x, int y, int n, double r0, double r1, double a0, int colour) {
  return {Op::Rays, x, y, n, int(r0), colour, nullptr, a0, r1};
}

struct Picture {
  const char* codes;  // the symbol codes that share this picture
  std::vector<Step> steps;
};

// Wheels and chassis of the side-view vehicles; each vehicle adds its body from the chassis's
// lower-right corner (7, 2).
#define WHEELS Circ(-4, 3, 1), Circ(4, 3, 1)
#define CHASSIS FB(-7, 0, 7, 2)
#define CLOUD Disc(-7, 1, 5), Disc(-1, -3, 6), Disc(6, 0, 5), FB(-7, 1, 6, 5), Fill()

// The pictures of every symbol code but the numbered and lettered ones and the area object, in
// the order they are tried. Each starts with the symbol's own pixel.
const std::vector<Picture>& Pictures() {
  static const std::vector<Picture> table = {
      {"-", {T(0, 0, "br3d4l8u5g2e6f6h2u9d2ng1f1"), Fill()}},  // house with chimney
      {"y", {T(0, 0, "be3d4l8u5g2e6f6h2u7r4l7g1e2bd2bre2bd2bre2"), Fill()}},  // house, yagi
      {"_", {Disc(0, 0, 6)}},
      {"W", {Disc(0, 0, 5), Circ(0, 0, 8)}},
      {"#", {T(0, 0, "dg3lu3h3r3e3rf3r3g3d3lh4"), Fill()}},  // star
      // Bicycle: the frame from the rear hub; wheels of radius 3 so it reads as a bicycle.
      {"b", {Circ(-4, 3, 3), Circ(4, 3, 3), T(4, 3, "u6l2r2d2l9h1r2fg3r5e3")}},
      {">", {WHEELS, CHASSIS, T(7, 2, "m-12,-3e2r3d3u3r3f3")}},
      {"P", {WHEELS, CHASSIS, T(7, 2, "m-12,-3e2r3d3u3r3f3"), M("c9l12dr12dl12")}},
      {"v", {WHEELS, CHASSIS, T(7, 2, "m-14,-2u3rd3u3r4d3u3r4d3u3r2f3")}},
      {"a", {WHEELS, CHASSIS, T(7, 2, "m-14,-2u3rd3u3r4d3u3r4d3u3r2f3"), M("c12bll11dr11")}},
      {"=", {WHEELS, CHASSIS, T(7, 2, "m-14,-3u3l2r6d3r6u3r2d3")}},
      {"j", {WHEELS, CHASSIS, T(7, 2, "m-14,-3u3r5f3")}},
      {"k", {WHEELS, CHASSIS, T(7, 2, "ru4r2f2d2l4u2"), Circ(10, 3, 1)}},
      {"f", {WHEELS, CHASSIS, T(7, 2, "ru4r2f2d2l4u2"), Circ(10, 3, 1), M("c12bm-4,-4l13dr13dl13")}},
      {"]", {T(0, 0, "bd4l5u8r10d8l5bu4"), Gl(kCrossGlyph)}},  // mail box
      {"[", {T(0, 0, "bd4l5u8r10d8l5bu4"), Fill()}},
      {"}", {T(0, 0, "bd5h5e5f5g5bu5"), Gl(kPlusGlyph)}},  // diamonds
      {"&", {T(0, 0, "bd5h5e5f5g5bu5"), Fill()}},
      {"x", {T(0, 0, "bd5h5e5f5g5bu5")}},
      {";", {T(0, 0, "l5m+5,-10m+5,10lm-4,-9m-4,+9")}},  // tent
      {".", {Gl(kCrossGlyph)}},
      {"/", {Disc(0, 0, 3)}},
      // Aircraft and jet, turned by the course and filled inside their outline.
      {"'", {Rot("bgd5l2dr6ul2u5r6uh2l4u3hgd3l4g2dr6")}},
      {"^", {Rot("bg2d5g2m+4,-2m+4,2h2u5f4u3h5u2h1g1d2g5d3e4")}},
      {"Z", {T(0, 0, "bdl2u4r4d4l2"), Fill()}},
      // Balloon: envelope, rigging and basket.
      {"O", {Disc(0, -4, 6), Ln(-3, 0, -2, 4), Ln(3, 0, 2, 4), FB(-2, 4, 2, 6)}},
      {"X", {Circ(0, 0, 5), T(0, 0, "l10u2m-9,-2l2ng2ne2nh2nf2r2m+9,-2u4l10r22")}},  // helicopter
      {"Y", {T(0, 0, "l6d2r13e2l8"), Fill(0, 1), M("r3u11m-8,8r13m-4,-4")}},  // sailing boat
      {"s", {T(0, 0, "l6d2r13e2l8"), Fill(0, 1), M("l4u4r8f3h6")}},           // power boat
      {"o", {Circ(0, 0, 4)}},
      {")", {Circ(0, 0, 4, -1, 0, 3.2)}},
      {"u", {Circ(0, 0, 4, -1, 3.2, 0.0001)}},
      {"!", {FB(-5, -3, -3, 3), FB(-1, -3, 1, 3), FB(3, -3, 5, 3)}},
      {",", {FB(-5, 1, 3, 3), FB(0, -3, 3, 3)}},
      {"+", {FB(-2, -3, 2, 3), FB(-5, -1, 5, 1)}},
      {"`(", {CLOUD}},
      {"\"", {CLOUD}},  // rain: the cloud, then the streaks below
      {"p", {Disc(6, -6, 6, 14), CLOUD}},  // sun behind a cloud; rays follow
      // Thunderstorm: a white lightning bolt out of the cloud.
      {"T", {CLOUD, T(0, 3, "c15m-4,+6r3m-3,+6m+7,-8l3m+3,-4l3"), Fill(0, 5, 15)}},
      {"t",
       {Circ(2, -2, 2), Circ(5, -4, 3), Circ(8, -7, 5), Circ(10, -11, 8), Circ(13, -16, 11),
        Circ(15, -22, 14)}},  // funnel
      // Campfire: logs, an outer flame and a yellow heart.
      {":",
       {FB(-7, 4, 7, 5, 6), Ln(-6, 6, 6, 3, 6), T(-6, 3, "r12u3h3u3h3g3d3g3d3", 12), Fill(0, 0, 12),
        Disc(-1, 1, 2, 4), T(-3, 3, "r6u2h3g3d2", 14), Fill(0, 2, 14),
        Circ(0, -3, 6, 14, 1.2, 1.9)}},
      // Satellite: body, two solar panels and its orbit.
      {"S",
       {FB(-2, -2, 2, 2), Bx(-9, -1, -4, 1), Bx(4, -1, 9, 1), Ln(-4, 0, -2, 0), Ln(2, 0, 4, 0),
        Circ(0, 0, 14, -1, 0, 0, 0.35)}},
      {"\\", {T(0, 0, "bd4l7e7f7l7"), Fill()}},  // DF triangle
      {"%", {Circ(-6, 2, 3), Circ(0, -3, 3), Circ(6, 2, 3)}},
      {"z", {FB(-6, -2, 6, 2)}},
      // Floods: three rows of waves.
      {"w",
       {Circ(-6, -4, 3, -1, 0, kPi), Circ(0, -4, 3, -1, 0, kPi), Circ(6, -4, 3, -1, 0, kPi),
        Circ(-6, 0, 3, -1, 0, kPi), Circ(0, 0, 3, -1, 0, kPi), Circ(6, 0, 3, -1, 0, kPi),
        Circ(-6, 4, 3, -1, 0, kPi), Circ(0, 4, 3, -1, 0, kPi), Circ(6, 4, 3, -1, 0, kPi)}},
      {"$", {Circ(0, 0, 11, 14)}},  // the sun; rays follow
      // Pennants on a pole: one for an advisory, two for a gale.
      {"<", {T(0, 0, "c12bm+5,+10m-10,-22r12g7"), Ln(0, -5, -2, -5, 12), Fill(1, -10, 12)}},
      {"g",
       {T(-5, 10, "c12u22m+12,+3m-12,+3bd2m+12,+3m-12,+3"), Fill(-2, -9, 12), Fill(-2, -1, 12)}},
      // Snow flake: three strokes with pixel tips; sleet adds the streaks.
      {"*e",
       {Ln(-6, 0, 6, 0), Ln(-3, -4, 3, 4), Ln(3, -4, -3, 4), Px(-8, 0), Px(8, 0), Px(-4, -6),
        Px(4, -6), Px(-4, 6), Px(4, 6), Px(-5, -2), Px(5, -2), Px(-5, 2), Px(5, 2)}},
      // Fog: rows of pixels.
      {"{", {Step{Op::Fog}}},
      // Earthquake: a shock at the centre and its waves.
      {"Q", {Disc(0, 0, 2), Circ(0, 0, 6), Circ(0, 0, 10), Circ(0, 0, 14, -1, 0.3, 2.8),
             Circ(0, 0, 14, -1, 3.4, 5.9)}},
      {"r", {T(0, 0, "m-3,-12m+3,-12rm+3,+12l5r5m-3,+12u24d24r3d3l6u3r3")}},  // tower
      {"UR",
       {Circ(-7, 3, 1), Circ(7, 3, 1), T(11, 2, "l22u6r4d3u3r4d3u3r4d3u3r4d3u3r3f3"),
        Ln(-11, 2, 11, 2), Ln(11, 2, 11, -1)}},  // bus on wheels
      {"M", {Disc(0, 0, 5), Ln(-4, -2, 4, -2, 12), Ln(-5, 0, 5, 0, 14), Ln(-4, 2, 4, 2, 9)}},
      {"n", {T(0, 0, "bdl3e4f4l4")}},
      {"m", {T(0, 0, "l2u16r28d16l27")}},  // sign board
      {"d", {T(0, 0, "lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l")}},  // building
      {"K", {T(0, 0, "lu6l4d6l3u7m+9,-4m+9,4d7l3u6l4d6l"), M("l16u7r30d7l16r10u16f3dh3")}},
      {"h", {T(0, 0, "l15u6r6u9r2d9r6u4r16d4l16r16d6l7u4l4d4l5")}},
      {"V", {T(0, 0, "bd3l4d3r8u3l8h5e4f2ng4r6e2f4g2nh4g3")}},
      {"c", {Circ(0, 0, 5)}},
      {"q", {Bx(-4, -4, 4, 4)}},
      {"?", {Bx(-5, -5, 5, 5), FB(-2, -2, 2, 2)}},
      // Hurricane: a filled eye and three spiral arms.
      {"@",
       {Disc(0, 0, 3), Circ(4, -2, 7, -1, 0.3, 2.2), Circ(-4, -1, 7, -1, 2.4, 4.3),
        Circ(0, 4, 7, -1, 4.5, 6.2)}},
      {"L", {T(0, 0, "bl3m+2,-12u3r2d3l2r2m+2,12c10l9r12lbu14"), M("c14m+7,+3bu8m-7,3bl10m-7,-3bd8m+7,-3")}},
      {"N", {T(0, 0, "l3m+2,-7m+4,+1m-2,7br11"), M("c11g2h2g2h4g2h2g2h2g2h2bd6br4e2f2e2f2")}},
  };
  return table;
}
#undef WHEELS
#undef CHASSIS
#undef CLOUD

// The pixel the symbol is drawn at and its colour, for the steps.
struct Pen {
  int x, y, colour;
  int angle;  // the TA angle of rotated strings
};

int Colour(const Step& s, const Pen& p) { return s.colour < 0 ? p.colour : s.colour; }

void Turtle(int x, int y, const char* s, int colour) {
  screen.drawAngle = 0;
  screen.drawScale = 4;
  screen.drawColour = colour & 15;
  screen.lastX = float(x), screen.lastY = float(y);
  Draw(s);
}

void RunStep(const Step& s, const Pen& p) {
  const int c = Colour(s, p);
  const double asp = s.aspect > 0 ? s.aspect : kDefaultAspect;
  switch (s.op) {
    case Op::Turtle: Turtle(p.x + s.x1, p.y + s.y1, s.s, c); break;
    case Op::More:
      screen.drawColour = c & 15;
      Draw(s.s);
      break;
    case Op::Rotated: {
      // A turned outline is filled from inside whatever the heading: a fill from one fixed pixel
      // lands on the outline at some headings and leaves the picture hollow. The outline is
      // drawn on a blank page; what it encloses there is filled with it on the map.
      auto& px = screen.pages[screen.active].px;
      static std::vector<uint8_t> blank;
      blank.assign(px.size(), 0);
      std::swap(px, blank);
      Turtle(p.x, p.y, "", c);
      Draw("TA" + std::to_string(p.angle) + s.s);
      std::swap(px, blank);
      constexpr int kReach = 24;  // the turned pictures stay within about 12 pixels
      const int x1 = std::max(0, p.x - kReach), x2 = std::min(kScreenW - 1, p.x + kReach);
      const int y1 = std::max(0, p.y - kReach), y2 = std::min(kScreenH - 1, p.y + kReach);
      if (x1 > x2 || y1 > y2) break;
      const int w = x2 - x1 + 1, h = y2 - y1 + 1;
      auto line = [&](int i, int j) { return blank[size_t(y1 + j) * kScreenW + x1 + i] != 0; };
      // Everything the window's edge reaches without crossing the outline is outside.
      std::vector<uint8_t> outside(size_t(w) * h, 0);
      std::vector<std::pair<int, int>> todo;
      auto reach = [&](int i, int j) {
        if (i < 0 || j < 0 || i >= w || j >= h || outside[size_t(j) * w + i] || line(i, j)) return;
        outside[size_t(j) * w + i] = 1;
        todo.emplace_back(i, j);
      };
      for (int i = 0; i < w; ++i) reach(i, 0), reach(i, h - 1);
      for (int j = 0; j < h; ++j) reach(0, j), reach(w - 1, j);
      while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        reach(i - 1, j), reach(i + 1, j), reach(i, j - 1), reach(i, j + 1);
      }
      for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
          if (line(i, j) || !outside[size_t(j) * w + i])
            px[size_t(y1 + j) * kScreenW + x1 + i] = uint8_t(c & 15);
      ++screen.changes;
      break;
    }
    case Op::Circle:
      if (s.a0 == 0 && s.a1 == 0)
        Circle(p.x + s.x1, p.y + s.y1, s.x2, c, 0, 2 * kPi, asp);
      else
        Circle(p.x + s.x1, p.y + s.y1, s.x2, c, s.a0, s.a1, asp);
      break;
    case Op::Disc: {
      // Filled from the centre and its four neighbours: the centre may already hold the
      // symbol's own pixel.
      const int cx = p.x + s.x1, cy = p.y + s.y1;
      Circle(cx, cy, s.x2, c, 0, 2 * kPi, asp);
      const int d[5][2] = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
      for (const auto& o : d) Paint(cx + o[0], cy + o[1], c, c);
      break;
    }
    case Op::Box: Box(p.x + s.x1, p.y + s.y1, p.x + s.x2, p.y + s.y2, c); break;
    case Op::FillBox: FillBox(p.x + s.x1, p.y + s.y1, p.x + s.x2, p.y + s.y2, c); break;
    case Op::Line: Line(p.x + s.x1, p.y + s.y1, p.x + s.x2, p.y + s.y2, c); break;
    case Op::Paint: Paint(p.x + s.x1, p.y + s.y1, c, c); break;
    case Op::Pixel: PSet(p.x + s.x1, p.y + s.y1, c); break;
    case Op::Fog:
      // Five rows of dots, every other row shifted.
      for (int row = 0; row < 5; ++row)
        for (int i = -10; i <= 10; i += 3) PSet(p.x + i + (row % 2) * 2, p.y - 6 + row * 3, c);
      break;
    case Op::Glyph: Turtle(p.x + s.x1, p.y + s.y1, kGlyphs[s.x2], c); break;
    case Op::Rays:
      for (int i = 0; i < s.x2; ++i) {
        const double a = s.a0 + i * 2 * kPi / s.x2;
        const double ca = std::cos(a), sa = std::sin(a);
        Line(p.x + s.x1 + int(std::lround(ca * s.y2)), p.y + s.y1 - int(std::lround(sa * s.y2 * asp)),
             p.x + s.x1 + int(std::lround(ca * s.a1)), p.y + s.y1 - int(std::lround(sa * s.a1 * asp)), c);
      }
      break;
  }
}

// Area objects: the colour carries the type (units) and the real colour (tens); the corner is
// (x2, y2).
void DrawArea(int x, int y, int x2, int y2, int colour, float width) {
  const int k = colour % 10, c = colour / 10;
  switch (k) {
    case 0:
    case 5:
      Circle(x, y, std::abs(x2 - x), c);
      if (k == 5) {
        // From beside the centre: the centre already holds the object's pixel.
        Paint(x, y - 1, c, c);
        Paint(x, y + 1, c, c);
      }
      break;
    case 1:
    case 3:
    case 6:
    case 8:
      Line(x2, y2, x, y, c);
      if (k == 3 || k == 8) {
        Line(x2, y2, 2 * x2 - x, y, c);
        Line(2 * x2 - x, y, x, y, c);
        if (k == 8) Paint(x2, y - (y - y2) / 2, c, c);
      }
      break;
    case 4:
    case 9:
      if (k == 4)
        Box(x2, y2, x, y, c);
      else
        FillBox(x2, y2, x, y, c);
      break;
    default: break;  // 2 and 7: the pixel only
  }
  if (width != 0) {
    // A corridor of the given width either side of the line (dotted).
    const double s = 1.219;
    const double den = double(x - x2);
    const double phi = den != 0 ? std::atan(s * (y2 - y) / den) : (y2 - y >= 0 ? kPi / 2 : -kPi / 2);
    const int dx = int(std::lround(std::sin(phi) * width * s));
    const int dy = int(std::lround(std::cos(phi) * width / s));
    Line(x2 + dx, y2 + dy, x + dx, y + dy, c, 0x00FF);
    Line(x2 - dx, y2 - dy, x - dx, y - dy, c, 0x00FF);
  }
}

int Round(float v) { return PixelOf(v); }

bool erasing = false;    // DrawUnitImpl redraws a unit on a blank page to erase it
bool restoring = false;  // DrawUnitImpl redraws a neighbour over what an erase uncovered

// The bounding box of the pixels set on a page; false when none is.
bool PixelsBox(const std::vector<uint8_t>& px, int& x1, int& y1, int& x2, int& y2) {
  x1 = kScreenW, y1 = kScreenH, x2 = -1, y2 = -1;
  for (int y = 0; y < kScreenH; ++y) {
    const uint8_t* row = px.data() + size_t(y) * kScreenW;
    for (int x = 0; x < kScreenW; ++x) {
      if (row[x] == 0) continue;
      x1 = std::min(x1, x), x2 = std::max(x2, x);
      y1 = std::min(y1, y), y2 = std::max(y2, y);
    }
  }
  return x2 >= 0;
}

// The pixels a symbol's picture covers about its pixel (x1, y1, x2, y2), measured once by drawing
// it on a blank page. A turned picture gets the square its turns stay in; an area object and a
// blank symbol only their pixel and its neighbours.
std::array<int, 4> SymbolExtent(const std::string& sym) {
  std::string key = sym;
  if (sym == "i") key += cfg.MapRange > 8 ? "+" : "-";  // the island is drawn only above 8
  const auto it = syms.Extent.find(key);
  if (it != syms.Extent.end()) return it->second;
  std::array<int, 4> e = {-2, -2, 2, 2};
  if (!sym.empty() && sym != "l" && sym != " ") {
    constexpr int kX = 320, kY = 175;
    auto& px = screen.pages[screen.active].px;
    std::vector<uint8_t> blank(px.size(), 0);
    std::swap(px, blank);
    DrawSymbol(sym, 0, 0, kX, kY, 15, 0);
    std::swap(px, blank);
    int x1, y1, x2, y2;
    if (PixelsBox(blank, x1, y1, x2, y2)) e = {x1 - kX, y1 - kY, x2 - kX, y2 - kY};
    if (sym == "'" || sym == "^") {
      const int r = std::max({-e[0], -e[1], e[2], e[3]});
      e = {-r, -r, r, r};
    }
  }
  syms.Extent[key] = e;
  return e;
}

// The rank of a station's label: the own, hooked and tracked stations come first.
int RankOf(const std::string& key) {
  const auto& t = tables;
  for (int i : {0, t.HookIdx, t.TrackIdx}) {
    if (i < 0 || i > t.PCount || i >= kListSlots) continue;
    if (t.PList[i].compare(0, 10, key) == 0) return kRankFirst;
  }
  return kRankStation;
}

// The P-List index of a station key, -1 when it is not there.
int IndexOf(const std::string& key) {
  for (int i = 0; i <= tables.PCount && i < kListSlots; ++i)
    if (tables.PList[i].size() >= 10 && tables.PList[i].compare(0, 10, key) == 0) return i;
  return -1;
}

struct Spot {
  int row, col;
  std::string text;
};

// The spots a station's label may take, in the order they are tried: right of the symbol, left
// of it, above, below. Near the right edge, where the right-hand label is cut short, the whole
// label on another side is tried first and the cut one last.
std::vector<Spot> LabelSpots(const SymbolState::Placed& p) {
  const std::string& full = p.full;
  const int h = std::max(1, disp.h), len = int(full.size());
  const int centred = CInt(p.x / 8.0f + 1 - len / 2.0f);
  const int leftEnd = int(std::floor((p.sx1 - 4) / 8.0));
  std::vector<Spot> spots = {{p.row, p.col, p.text},
                             {p.row, leftEnd - len + 1, full},
                             {int(std::floor(p.sy1 / double(h))), centred, full},
                             {int(std::floor(p.sy2 / double(h))) + 2, centred, full}};
  if (p.text.size() < full.size()) std::rotate(spots.begin(), spots.begin() + 1, spots.end());
  return spots;
}

bool PlaceLabel(const std::string& key);

// Labels displaced by a higher one (or by a symbol) are taken off; the cells they held are
// returned for PlaceAgain.
std::vector<CellBox> TakeOffLabels(const std::vector<std::string>& owners) {
  std::vector<CellBox> held;
  for (const std::string& d : owners) {
    const LabelEntry* e = LabelOf(d);
    if (!e) continue;
    held.push_back(e->box);
    TakeOffLabel(d);
  }
  return held;
}

// Once the new label or symbol holds its cells, what the displaced labels uncovered may let a
// waiting place label back, and the displaced station labels are placed again, or left out.
void PlaceAgain(const std::vector<std::string>& owners, const std::vector<CellBox>& held) {
  for (const CellBox& b : held) RetryPlaceLabels(b);
  for (const std::string& d : owners) {
    const auto w = syms.Where.find(d);
    if (w != syms.Where.end() && w->second.label && !LabelOf(d)) PlaceLabel(d);
  }
}

// Prints a station's label at the first spot where it overlaps no symbol and no label of its
// rank or higher, displacing lower ones; without such a spot it is left out and waits for room.
bool PlaceLabel(const std::string& key) {
  const auto found = syms.Where.find(key);
  if (found == syms.Where.end() || !found->second.label) return false;
  const SymbolState::Placed p = found->second;
  FreeCells(key);
  TakeSymbolCells(key, p.sx1, p.sy1, p.sx2, p.sy2);
  const std::vector<Spot> spots = LabelSpots(p);
  // The spots tried in vain are wanted: when one of them comes free the station is drawn again
  // and its label goes there.
  std::vector<CellBox> wanted;
  for (const Spot& s : spots) {
    const CellBox b = TextCells(s.row, s.col, int(s.text.size()));
    if (s.text.empty() || !LabelFits(b, p.rank)) {
      wanted.push_back(b);
      continue;
    }
    const std::vector<std::string> lower = LabelsBelow(b, p.rank);
    const std::vector<CellBox> held = TakeOffLabels(lower);
    PrintAt(s.row, s.col, s.text, p.colour, TextBg());
    TakeLabelCells(key, p.rank, s.row, s.col, s.text, p.colour, TextBg());
    for (const CellBox& w : wanted) WantCells(key, w);
    PlaceAgain(lower, held);
    return true;
  }
  for (const CellBox& w : wanted) WantCells(key, w);
  return false;
}

void DrawUnitImpl(float& update, const std::string& rec, float marked, const std::string& filter,
                  int colourIdx, int mode);

}  // namespace

bool SymFilter(const std::string& sym, const std::string& filter) {
  if (sym.empty()) return false;
  if (filter == "DoW") return kWeatherSyms.find(sym[0]) != std::string_view::npos;
  if (filter == "DoM") return kMobileSyms.find(sym[0]) != std::string_view::npos;
  return filter == sym;
}

void DrawSymbol(const std::string& sym, float course, float speed, float fx, float fy, int colour,
                float width) {
  errs.TraceText = "DrawSymbol=" + sym + "  CSE,SPD=" + Str(course) + Str(speed);
  const int x = Round(fx), y = Round(fy);
  const char code = sym.empty() ? ' ' : sym[0];
  int t = int(std::floor(-course));
  if (t > 0 || t < -360) t = 0;
  const Pen pen{x, y, colour & 15, t};
  if (code >= 'A' && code <= 'J') {
    Circle(x, y, 5, colour, 0, 2 * kPi, 0.75 / disp.v);
  } else if (code >= '0' && code <= '9') {
    FillBox(x - 4, y - 4, x + 5, y + 3, colour);
  }
  if ((code >= 'A' && code <= 'J') || (code >= '0' && code <= '9')) {
    const int g = code <= '9' ? code - '0' : code - 54;
    Paint(x, y - 1, colour, colour);
    Turtle(x + 1, y, kGlyphs[g], colour);
    Turtle(x, y, kGlyphs[g], colour);
    errs.TraceText = "Finished Draw Symbol";
    return;
  }
  // An area object's colour argument carries its type in the units and its colour in the tens.
  PSet(x, y, code == 'l' ? (colour / 10) & 15 : colour);
  if (code == 'l') {
    DrawArea(x, y, Round(speed), Round(course), colour, width);
  } else if (code == 'i') {
    if (cfg.MapRange > 8) {
      // An island with a palm tree.
      Circle(x, y, 15, colour, 0, 2 * kPi, 0.3);
      Turtle(x, y, "r4m+3,-4u10f5m-2,-4m+5,+3m-6,-2m+5,-2m-5,+2e3m-5,+3g7", colour);
      Turtle(x, y, "m+3,-6m-4,1m+5,-2h4m+6,+2d11m-2,+2lh6g7r7u7", colour);
      Paint(x - 5, y - 2, colour, colour);
    }
  } else {
    for (const Picture& pic : Pictures()) {
      if (std::string_view(pic.codes).find(code) == std::string_view::npos) continue;
      for (const Step& s : pic.steps) RunStep(s, pen);
      break;
    }
  }
  if (code == '$' || code == 'p') {
    // Rays of the sun (behind the cloud for partly cloudy).
    if (code == '$')
      RunStep(Rays(0, 0, 12, 13, 18, 0, 14), pen);
    else
      RunStep(Rays(6, -6, 6, 8, 12, -0.3, 14), pen);
  }
  if (code == '"' || code == 'e' || code == 'T') {
    for (int i = -24; i <= 24; i += 8) Line(x + i, y + 6, x + i + 4, y + 10, colour);
  }
  screen.drawAngle = 0;
  errs.TraceText = "Finished Draw Symbol";
}

float StampAge(std::string_view field) {
  auto hours = [](std::string_view t) {
    return 24 * Val(Mid(t, 1, 2)) + Val(Mid(t, 3, 2)) + Val(Mid(t, 5, 2)) / 60;
  };
  const double now = hours(timetags.HeardTag);
  double then = hours(Mid(field, 2, 6));
  const std::string type = Mid(field, 1, 1), zone = Mid(field, 8, 1);
  const bool utc = type == "Z" || type == "z" || zone == "z";
  const bool local = type == "@" || type == "*" || zone == "/";
  if (On(cfg.UtcClock)) {
    if (local && !utc) then -= cfg.TimeZone;
  } else {
    if (utc) then += cfg.TimeZone;
  }
  double age = now - then;
  if (age < -59) age += 744;  // the stamp is from last month
  return float(std::clamp(age, 0.0, 48.0));
}

float ReportAge(std::string_view rec) {
  if (Mid(rec, 19, 6) == "******") return StampAge(" " + Mid(rec, 11, 6) + " ");
  return StampAge(Mid(rec, 18, 8));
}

int UnitColour(const std::string& rec, int mode) {
  int c = 12;
  if (mode == 2) {
    c = 1;
  } else if (Mid(rec, 53, 3) == "raw") {
    c = 7;
  } else {
    const std::string k = Mid(rec, 18, 1);
    if (k == "@" || k == "!" || k == "z") c = 15;
    else if (k == "*") c = 13;
    else if (k == "[" || k == "/") c = 7;
    else if (k == "_") c = 8;
    else if (k == "+") c = 14;
    else if (k == "-") c = 8;
  }
  if (mode == 1 && On(cfg.DxMode)) c = 12;
  const std::string sym = Mid(rec, 44, 1);
  if (sym == "_" || sym == "W") {
    c = 9;
    float lat, lon;
    std::string t, s;
    GetPos(rec, lat, lon, t, s);
    const float near = cfg.MapRange / 60;
    if (std::fabs(lat - cfg.MapLat) < near && std::fabs(lon - cfg.MapLon) < near && WxAlarmHit(rec))
      c = 12;
  }
  const int w = Instr(44, rec, "WIDE-R");
  if (w == 45 || w == 53) c = 10;
  const int z = Instr(44, rec, "CZAR");
  if (z == 45 || z == 53) c = 12;
  return c;
}

namespace {

void DrawUnitImpl(float& update, const std::string& rec, float marked, const std::string& filter,
                  int colourIdx, int mode) {
  syms.LastAge = 0;
  float lat, lon;
  std::string table, sym;
  GetPos(rec, lat, lon, table, sym);
  errs.TraceText = "In DrwUnit. Sym=" + sym;
  const std::string label = Left(rec, 9);
  int c = UnitColour(rec, mode);
  float age = 0;
  if (On(cfg.Fade)) {
    age = StampAge(Mid(rec, 10, 8));
    if (age > 2) c = 8;
  }
  const bool wasUpdate = On(update);
  update = 0;
  if (lat == 0 && lon == 0) return;
  const bool passes = !filter.empty() && SymFilter(sym, filter);
  const bool star = keys.LastKey == "*";
  if (!(star || On(marked) || On(syms.ShowAll) || passes || (filter == "DoL" && c != 8))) return;
  if (!erasing && !restoring) {
    syms.DrawnTag[Left(rec, 10)] = timetags.HeardTag;
    if (wasUpdate)
      syms.DrawnUpdated.insert(Left(rec, 10));
    else
      syms.DrawnUpdated.erase(Left(rec, 10));
  }
  if (wasUpdate) {
    c = 11;
    // Unless the erase of the station took its vector off already (and restored what lay under),
    // or this is such a restoring.
    if (!syms.VecGone && !restoring)
      Line(Round(syms.VecX1), Round(syms.VecY1), Round(syms.VecX2), Round(syms.VecY2), 0);
  }
  float x = LonToX(lon), y = LatToY(lat);
  const ExtData ext = ExtFields(rec, sym);
  float cse = ext.Cse, spd = ext.Spd;
  float symCse = cse, symSpd = spd;
  int symColour = c;
  float width = 0;
  if (sym == "l") {
    const int t = int(std::floor(cse / 100)), cc = int(std::floor(spd / 100));
    const float a = cse - 100 * t, b = spd - 100 * cc;
    symColour = t + 10 * cc;
    symCse = LatToY(lat + a * a / 1500);
    symSpd = LonToX(t == 6 ? lon - b * b / 1500 : lon + b * b / 1500);
    const int brace = Instr(53, rec, "{");
    if (brace > 0) width = float(Val(Mid(rec, brace + 1, 3)) / cfg.MapRange * 182);
  } else if (On(cfg.DR) && cse != 0 && spd != 0 && sym != "_" && sym != "W" && sym != "?") {
    age = ReportAge(rec);
    const float dist = std::min(age * spd, 512.0f);
    float la2, lo2;
    PointAt(lat, lon, cse, dist, la2, lo2);
    const float nx = LonToX(lo2), ny = LatToY(la2);
    if (!On(view.Perspective)) {
      Circle(Round(x), Round(y), 3, 15);
      Line(Round(x), Round(y), Round(nx), Round(ny), 7);
    }
    x = nx, y = ny;
    if (c != 6 && c != 8) c = 11;
    if (symColour != 8 && symColour != 6) symColour = c;
  }
  syms.LastAge = age;
  if (sym != "l") symColour = c;
  if (On(view.Perspective)) {
    TiltXY(x, y);
    const int p = Instr(45, rec, "/A=");
    if (p > 44 && int(rec.size()) >= p + 8) {
      float alt = float(Val(Mid(rec, p + 3, 6))) - cfg.GroundLevel;
      if (alt < 0) alt = 0;
      const float h = alt / (10000 * cfg.MapRange) * 292 * disp.v * 2;
      const float top = 292 * disp.v - h;
      Line(Round(x), Round(y), Round(x), Round(top), 7);
      Circle(Round(x), Round(y), 3, 15);
      y = top;
    } else if (y < 238 * disp.v) {
      return;
    }
  }
  const bool drawn = syms.PhgMode != kPhgDfFill && std::fabs(symCse) < 8000 &&
                     std::fabs(symSpd) < 8000 && std::fabs(x) < 8000 && std::fabs(y) < 8000;
  // The symbol's cells in the label map; a label of another station in them gives way.
  const std::string key = Left(rec, 10);
  const std::array<int, 4> box = drawn ? SymbolExtent(sym) : std::array<int, 4>{0, 0, 0, 0};
  const int px = Round(x), py = Round(y);
  const int sx1 = px + box[0], sy1 = py + box[1], sx2 = px + box[2], sy2 = py + box[3];
  std::vector<std::string> covered;
  std::vector<CellBox> coveredCells;
  if (!erasing) {
    // The label it held comes off; it is placed again as if new.
    TakeOffLabel(key);
    FreeCells(key);
    TakeSymbolCells(key, sx1, sy1, sx2, sy2);
    if (!restoring) {
      for (const std::string& o : LabelsBelow(PixelCells(sx1, sy1, sx2, sy2), kRankFirst + 1))
        if (o != key) covered.push_back(o);
      coveredCells = TakeOffLabels(covered);
    }
  }
  if (drawn) DrawSymbol(sym, symCse, symSpd, x, y, symColour, width);
  // Course vector.
  syms.VecX1 = syms.VecX2 = x;
  syms.VecY1 = syms.VecY2 = y;
  if (!erasing) syms.VecGone = false;
  if (cse != 0 && spd >= 0 && mapdraw.Headings) {
    float len = 9 * std::log(spd + 2);
    float crs = cse;
    if (tables.PIdx == 0 && DfActive()) {
      crs = nav.VehHeading;
      len *= 4;
    }
    const float th = (90 - crs) / 57.3f;
    const float cf = view.CosFactor != 0 ? view.CosFactor : 1e-6f;
    const float ex = x + std::cos(th) * len / cf, ey = y - std::sin(th) * len * disp.v;
    if (sym != " " && sym != "l") {
      Line(Round(x), Round(y), Round(ex), Round(ey), 15);
      syms.VecX2 = ex, syms.VecY2 = ey;
    }
  }
  // DF bearing line.
  if (sym == "\\" && mapdraw.Headings) {
    const float brg = float(Val(ext.BrgText)), q = float(Val(ext.NrqText));
    if (brg > 0 && q >= 1) {
      const int qq = int(q - 100 * std::floor(q / 100));
      uint16_t style = 0xFFFF;
      if (qq < 8) style = uint16_t((1u << (2 * qq)) - 1);
      const float nm = std::min(8 * cfg.MapRange, 512.0f);
      float la2, lo2;
      PointAt(lat, lon, brg, nm, la2, lo2);
      float bx = LonToX(lo2), by = LatToY(la2);
      if (On(view.Perspective)) TiltXY(bx, by);
      // Its dashes start at the station, so the erase of the line clears every one of them.
      screen.styleBit = 0;
      Line(Round(x), Round(y), Round(bx), Round(by), 14, style);
    }
  }
  // Callsign label.
  bool labelled = false;
  if (mapdraw.Calls && c != 6 && c != 8) {
    std::string text = label;
    float lx = x;
    bool show = true;
    if (sym == "m") {
      const int o = Instr(rec, "{");
      const int e = o > 0 ? Instr(o + 1, rec, "}") : 0;
      if (o > 0 && e > 0) {
        text = Mid(rec, o + 1, e - o - 1);
        lx -= 16;
      }
      if (cfg.MapRange > 32) show = false;
    }
    if ((sym == "q" && cfg.MapRange < 128) || (sym == "?" && cfg.MapRange < 8) ||
        ((sym == "i" || sym == "c") && cfg.MapRange < 512) || sym == " " || sym.empty())
      show = false;
    if (keys.LastKey == "J" && age > 2) show = false;
    if (star && !On(marked)) show = false;
    const float rh = float(disp.h);
    text = RTrim(text);
    if (show && !text.empty() && y > rh && y < rh * (disp.N - 1) && lx > 8 && lx < 616 &&
        !erasing) {
      SymbolState::Placed& p = syms.Where[key];
      p = SymbolState::Placed{};
      p.x = px, p.y = py, p.sx1 = sx1, p.sy1 = sy1, p.sx2 = sx2, p.sy2 = sy2;
      p.full = text;
      const int maxLen = CInt((616 - lx) / 8);
      p.text = int(text.size()) > maxLen ? Left(text, maxLen) : text;
      p.colour = c;
      p.row = CInt((y + 1) / rh), p.col = CInt(lx / 8 + 3);
      p.rank = RankOf(key);
      p.label = true;
      labelled = true;
      PlaceLabel(key);
    }
  }
  if (!erasing && !labelled) syms.Where.erase(key);
  // Labels its symbol covered are placed again.
  if (!erasing) PlaceAgain(covered, coveredCells);
  // Power-height-gain circle, or the DF signal disc.
  if (syms.PhgMode != kPhgOff) {
    const std::string& phg = ext.Phg;
    const bool dfs = Left(phg, 3) == "DFS";
    const int d1 = int(Val(Mid(phg, 4, 1))), d2 = int(Val(Mid(phg, 5, 1)));
    const int d3 = int(Val(Mid(phg, 6, 1))), d4 = int(Val(Mid(phg, 7, 1)));
    float p = d1 == 0 ? 0.8f : float(d1 * d1);
    if (dfs) {
      p = 10;
      if (syms.PhgMode == kPhgDfFill) p = 10 / (d1 == 0 ? 0.8f : float(d1 * d1));
    }
    const float h = 10 * std::exp2(float(d2));
    const float g = std::pow(10.0f, d3 / 10.0f);
    const float dir = std::min(d4 * 45.0f, 360.0f);
    const float r = std::sqrt(2 * h * std::sqrt(p * g / 20));
    update = r;
    errs.TraceText = "HGDR=" + Str(h) + Str(g) + Str(dir) + Str(r);
    float cla = lat, clo = lon;
    if (dir != 0) PointAt(lat, lon, dir, r / 3, cla, clo);
    float cx = LonToX(clo), cy = LatToY(cla);
    if (On(view.Perspective)) TiltXY(cx, cy);
    const int rad = Round(r * view.Scale / 51);
    if (syms.PhgMode == kPhgDfFill) {
      static const char* kFill = " 8  1  9  7  3 11  5 13  4 12";
      const int idx = std::clamp(colourIdx, 0, 9);
      const int fc = int(Val(Mid(kFill, 3 * idx + 1, 2)));
      Circle(Round(cx), Round(cy), rad, fc);
      for (int dy : {0, -1, 1}) Paint(Round(cx), Round(cy) + dy, fc, fc);
    } else if (!(dfs && syms.PhgMode == kPhgDfAfter)) {
      Circle(Round(cx), Round(cy), rad, c);
    }
  }
}

}  // namespace

void DrwUnit(float& update, std::string& rec, float marked, const std::string& filter, int colour,
             int mode) {
  const bool marker = HideMarker();
  DrawUnitImpl(update, rec, marked, filter, colour, mode);
  if (marker) ShowMarker();
  errs.TraceText = "Finished DrwUnit";
}

namespace {

// The marked flag of a station by its key (a marked station is drawn whatever the filter).
float MarkedOf(const std::string& key) {
  const int i = IndexOf(key);
  return i >= 0 ? tables.Marked[i] : 0;
}

// A station drawn as of the time it was last drawn: a dead-reckoned one has moved on since.
void DrawAsDrawn(const std::string& rec, int index) {
  const std::string nowTag = timetags.HeardTag;
  const auto drawn = syms.DrawnTag.find(Left(rec, 10));
  if (drawn != syms.DrawnTag.end()) timetags.HeardTag = drawn->second;
  const int savedIdx = tables.PIdx;
  if (index >= 0) tables.PIdx = index;
  float update = syms.DrawnUpdated.count(Left(rec, 10)) ? -1 : 0;
  DrawUnitImpl(update, rec, MarkedOf(Left(rec, 10)), syms.Filter, 0, 0);
  tables.PIdx = savedIdx;
  timetags.HeardTag = nowTag;
}

// What an erase uncovered comes back: the map's lines in the box, the place labels waiting for
// its cells, then the stations whose symbol, label or wanted label spots meet it, in table order.
void RestoreBox(int x1, int y1, int x2, int y2, const std::string& except) {
  PltLinesIn(x1, y1, x2, y2);
  const CellBox cells = PixelCells(x1, y1, x2, y2);
  RetryPlaceLabels(cells);
  std::vector<int> order;
  for (const std::string& o : OwnersMeeting(cells, except)) {
    const int i = IndexOf(o);
    if (i >= 0) order.push_back(i);
  }
  std::sort(order.begin(), order.end());
  const float v1 = syms.VecX1, w1 = syms.VecY1, v2 = syms.VecX2, w2 = syms.VecY2;
  const bool gone = syms.VecGone;
  const float age = syms.LastAge;
  restoring = true;
  for (int i : order) DrawAsDrawn(tables.PList[i], i);
  restoring = false;
  syms.VecX1 = v1, syms.VecY1 = w1, syms.VecX2 = v2, syms.VecY2 = w2;
  syms.VecGone = gone;
  syms.LastAge = age;
}

}  // namespace

void EraseUnit(const std::string& rec) {
  // The unit is drawn again on a blank page; every pixel it set there is cleared on the map, and
  // its label comes off. What lay under it is then drawn again.
  if (rec.size() < 10) return;
  const bool marker = HideMarker();
  const std::string key = Left(rec, 10);
  std::vector<uint8_t> scratch(size_t(kScreenW) * kScreenH, 0);
  auto& px = screen.pages[screen.active].px;
  std::swap(px, scratch);
  const auto savedGrid = screen.pages[screen.active].grid;
  const int savedPhg = syms.PhgMode;
  erasing = true;
  DrawAsDrawn(rec, IndexOf(key));
  erasing = false;
  syms.PhgMode = savedPhg;
  std::swap(px, scratch);
  screen.pages[screen.active].grid = savedGrid;
  for (size_t i = 0; i < px.size(); ++i)
    if (scratch[i] != 0) px[i] = 0;
  int x1, y1, x2, y2;
  bool any = PixelsBox(scratch, x1, y1, x2, y2);
  if (const LabelEntry* l = LabelOf(key)) {
    int lx1, ly1, lx2, ly2;
    CellPixels(l->box, lx1, ly1, lx2, ly2);
    if (!any) x1 = lx1, y1 = ly1, x2 = lx2, y2 = ly2;
    x1 = std::min(x1, lx1), y1 = std::min(y1, ly1), x2 = std::max(x2, lx2), y2 = std::max(y2, ly2);
    any = true;
    PrintAt(l->row, l->col, Space(int(l->text.size())), l->fg, l->bg);
  }
  FreeCells(key);
  syms.Where.erase(key);
  syms.VecGone = true;
  if (any) RestoreBox(x1, y1, x2, y2, key);
  ++screen.changes;
  if (marker) ShowMarker();
}

void RestoreArea(int x1, int y1, int x2, int y2) {
  const bool marker = HideMarker();
  RestoreBox(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), "");
  if (marker) ShowMarker();
}

void LabelFirst(int index) {
  if (index < 0 || index > tables.PCount || index >= kListSlots) return;
  const std::string key = Left(tables.PList[index], 10);
  const auto w = syms.Where.find(key);
  if (w == syms.Where.end() || !w->second.label) return;
  w->second.rank = RankOf(key);
  const bool marker = HideMarker();
  TakeOffLabel(key);
  PlaceLabel(key);
  if (marker) ShowMarker();
}

void DrawStations() {
  // Every station, with the present station index set as the table routines would have it.
  const bool marker = HideMarker();
  const int saved = tables.PIdx;
  syms.DrawnTag.clear();  // the page was cleared: only what is drawn now can be erased
  syms.DrawnUpdated.clear();
  for (int i = 0; i <= tables.PCount && i < kListSlots; ++i) {
    if (tables.PList[i].empty()) continue;
    tables.PIdx = i;
    float update = 0;
    DrwUnit(update, tables.PList[i], tables.Marked[i], syms.Filter, 0, 0);
  }
  tables.PIdx = saved;
  if (marker) ShowMarker();
}

std::string SsidSymbol(std::string_view callsign) {
  // The SSID is the value of the (up to two) digits after the "-".
  const size_t dash = callsign.find('-');
  if (dash == std::string_view::npos) return "/";
  int n = 0, digits = 0;
  for (size_t i = dash + 1; i < callsign.size() && digits < 2; ++i, ++digits) {
    const char ch = callsign[i];
    if (ch < '0' || ch > '9') break;
    n = n * 10 + (ch - '0');
  }
  if (n < 1 || n > 15 || int(syms.SsidSyms.size()) < n) return "/";
  return syms.SsidSyms.substr(size_t(n - 1), 1);
}

bool SetSsidSymbols(std::string_view text) {
  if (text.size() != 24 || text.substr(0, 7) != "!APRS1<") return false;
  syms.SsidSyms = std::string(text.substr(7));
  return true;
}

namespace {

struct Menu {
  const char* prompt;
  const char* keys;
  const char* symbols;
};

// The symbol menus; a "." leads on to the submenu of its key.
const Menu kTop = {"SYMBOLS:  Bldings, DF, Fire, Mobiles, Objects, Packet, Special, WX", "DFLMOPSW",
                   "\\:L....W"};
const Menu kBuildings = {"BUILDINGS:  FireDept, Hospital, Lighthouse, QTH, School, Yagi-qth",
                         "FHLQSY", "dhL-Ky"};
const Menu kSpecial = {"SPECIAL:  Ant, Buoy, IOTA, Milepost, School, VorTac", "ABIMSV", "rNimKV"};
const Menu kObjects = {"OBJECTs: 0-9, Area, Bars, Circle, Dot, Hump, J, Kross, Quake, U, X, Z",
                       "0123456789ABCDHJKQUXZ", "0123456789l!o/),+Qu.z"};
const Menu kWeather = {
    "WEATHER: Cloudy slEEt Fog NWS snOw Prtlycdy Rain Storms... $unny Wx-rept", "CEFNOPRS$W",
    "(e{W*p\".$_"};
const Menu kStorms = {
    "STORMS:  Advisry, Emrgncy, Floods, Gale, Hurricane, torNado, Quake, Tstorm", "AEFGHNQT",
    "<!wg@tQT"};
const Menu kPacket = {
    "PACKET TYPES:  BBS, Digi, Gate, Mbox, Node, Portable, QTH, TcpIp, dXcluster", "BDGMNPQTX",
    "[#&]x;-}%"};
const Menu kMobiles = {
    "MOBILES:  Air Balloon Helo Jet biKe Orbiting Pwrboat Rail Sail Vehicls...", "ABHJKOPRSV",
    "'OX^bSs=Y."};
const Menu kVehicles = {
    "VEHICLES:  Amblnce, Bus, Car, Firetrk, Jeep, LETTERS, Police, RV, Truck, Van", "ABCFJLPRTV",
    "aU>fj.PRkv"};
const Menu kLetters = {"SELECT VEHICLE LETTER between A - J", "ABCDEFGHIJ", "ABCDEFGHIJ"};

// Asks one menu; sets the result when the key is in its list. Returns the key; `set` tells
// whether the key was in the list.
std::string AskMenu(const Menu& m, std::string& result, bool* set = nullptr) {
  const std::string k = OneKey(m.prompt);
  const char* pos = k.size() == 1 && k[0] != '\0' ? std::strchr(m.keys, k[0]) : nullptr;
  if (pos) result = std::string(1, m.symbols[pos - m.keys]);
  if (set) *set = pos != nullptr;
  return k;
}

}  // namespace

std::string PickSym() {
  std::string result;
  bool set = false;
  const std::string k = AskMenu(kTop, result);
  // A submenu left without a pick keeps what the menu before it set; a "." there only led on,
  // so it is no pick (the OBJECTs X is the "." symbol picked for itself).
  auto sub = [&](const Menu& m) {
    const std::string key = AskMenu(m, result, &set);
    if (!set && result == ".") result.clear();
    return key;
  };
  if (k == "B") {
    sub(kBuildings);
  } else if (k == "S") {
    sub(kSpecial);
  } else if (k == "O") {
    sub(kObjects);
  } else if (k == "P") {
    sub(kPacket);
  } else if (k == "W") {
    if (sub(kWeather) == "S") sub(kStorms);
  } else if (k == "M") {
    if (sub(kMobiles) == "V") {
      if (sub(kVehicles) == "L") sub(kLetters);
    }
  }
  return result;
}

void ShowJustMenu() {
  const std::string k = OneKey("SHOW JUST:  Latest, Mobiles, WX or Symbol");
  const float before = syms.ShowAll;
  syms.ShowAll = -1;
  if (k == "L" || k == "M" || k == "W") {
    syms.Filter = "Do" + k;
    syms.ShowAll = 0;
    if (k == "L") cfg.Fade = -1;
  } else if (k == "S") {
    const std::string s = PickSym();
    if (!s.empty()) {
      syms.Filter = s;
      syms.ShowAll = 0;
    } else {
      syms.ShowAll = before;  // no symbol picked: the filter stays as it was
    }
  }
  if (Left(disp.ScreenMode, 6) == "POSITS")
    ListScreen('P');
  else
    PickMap();
}

void SampleSymbol(const std::string& sym, float x, float y, int colour) {
  if (sym == "l") {
    // An area object draws from its corner and carries its type in the colour: a bare "l" would
    // be a filled circle out to the screen's edge. A small outlined box stands for it.
    DrawSymbol(sym, y - 5, x + 8, x, y, 4 + 10 * colour, 0);
  } else {
    DrawSymbol(sym, 0, 0, x, y, colour, 0);
  }
}

void RedrawJust() {
  syms.ShowAll = 0;
  PickMap();
}

void ShowJust(const std::string& filter) {
  std::string text;
  if (filter == "DoL") text = "ONLY LATEST  (within 2 hrs)";
  else if (filter == "DoM") text = "    ONLY Mobile Symbols    ";
  else if (filter == "DoW") text = "    ONLY WEATHER Symbols   ";
  else text = "Displaying Just     Symbols";
  PrintAt(1, 18, text, TextFg(), TextBg());
  if (text[0] == 'D') SampleSymbol(filter, 276, 8, 15);
  Box(132, 0, 356, disp.h, 14);
}

void SymChart() {
  const int fg = TextFg(), bg = TextBg();
  PrintAt(1, 1, "ASCII ORDER OF ", fg, bg);
  PrintAt(2, 1, "APRS  SYMBOLS: ", fg, bg);
  const float v = disp.v;
  for (int c = 33; c <= 125; ++c) {
    const float x = float(((c * 50 - 1500) % 600) + 35);
    const float y = 14 * v + v * float(3 * c - 90);
    SampleSymbol(std::string(1, char(c)), x, y, 14);
  }
  Box(0, 0, 639, int(334 * v), 15);
}

void SymbolInit() {
  // The glyph and picture tables are constant data; what start-up sets is the SSID string.
  syms.SsidSyms = SymbolState{}.SsidSyms;
}
