// The graphics pages and their primitives: pages and palette, points, styled lines, boxes,
// circles and arcs, flood fill, and get/put of rectangles. Turtle strings are in draw.cpp, the
// text grid in text_grid.cpp.
#include "platform/screen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/world.h"
#include "platform/screen_detail.h"

ScreenState screen;
VELT_RESET_HOOK(screen = ScreenState{};);

namespace screen_detail {

void PlotLine(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  // Lines that lie wholly to one side of the page draw nothing; solid ones wholly to one side of
  // the clip box neither (a dashed one still runs its pattern on).
  if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= kScreenW && x2 >= kScreenW) ||
      (y1 >= kScreenH && y2 >= kScreenH)) {
    return;
  }
  const int cx1 = screen.clipX1, cy1 = screen.clipY1, cx2 = screen.clipX2, cy2 = screen.clipY2;
  if (style == 0xFFFF && ((x1 < cx1 && x2 < cx1) || (y1 < cy1 && y2 < cy1) ||
                          (x1 > cx2 && x2 > cx2) || (y1 > cy2 && y2 > cy2))) {
    return;
  }
  // Far-off end points (a projection of a point half a world away) are first cut to a margin
  // around the page, so the walk below stays short.
  constexpr int kFar = 4096;
  if (std::abs(x1) > kFar || std::abs(x2) > kFar || std::abs(y1) > kFar || std::abs(y2) > kFar) {
    double t0 = 0, t1 = 1;
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {double(x1) + 2, double(kScreenW + 1) - x1, double(y1) + 2,
                         double(kScreenH + 1) - y1};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        if (q[i] < 0) return;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0) {
        t0 = std::max(t0, r);
      } else {
        t1 = std::min(t1, r);
      }
    }
    if (t0 > t1) return;
    const int nx1 = int(std::floor(x1 + t0 * dx + 0.5)), ny1 = int(std::floor(y1 + t0 * dy + 0.5));
    const int nx2 = int(std::floor(x1 + t1 * dx + 0.5)), ny2 = int(std::floor(y1 + t1 * dy + 0.5));
    x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
  }
  uint8_t* px = ActivePage().px.data();
  const uint8_t c = uint8_t(colour & 15);
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  const bool solid = style == 0xFFFF;
  int bit = screen.styleBit;
  for (;;) {
    bool on = true;
    if (!solid) {
      // The pattern runs on from line to line, top bit first, so a dashed polyline of short
      // segments still shows its dashes.
      on = (style >> (15 - bit)) & 1;
      bit = (bit + 1) & 15;
    }
    if (on && x1 >= cx1 && x1 <= cx2 && y1 >= cy1 && y1 <= cy2) px[y1 * kScreenW + x1] = c;
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x1 += sx;
    if (e2 <= dx) err += dx, y1 += sy;
  }
  screen.styleBit = bit;
  Touch();
}

void FillRect(int x1, int y1, int x2, int y2, int colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0), y1 = std::max(y1, 0);
  x2 = std::min(x2, kScreenW - 1), y2 = std::min(y2, kScreenH - 1);
  if (x1 > x2 || y1 > y2) return;
  uint8_t* px = ActivePage().px.data();
  for (int y = y1; y <= y2; ++y) std::memset(px + y * kScreenW + x1, colour & 15, x2 - x1 + 1);
  Touch();
}

}  // namespace screen_detail

using namespace screen_detail;

// Pages and palette

void SetActivePage(int page) { screen.active = page ? 1 : 0; }

void SetVisiblePage(int page) {
  const int p = page ? 1 : 0;
  if (p != screen.visible) ++screen.changes;
  screen.visible = p;
}

void ClearPage() {
  Page& p = ActivePage();
  std::fill(p.px.begin(), p.px.end(), uint8_t(0));
  std::fill(p.grid.begin(), p.grid.end(), TextCell{});
  screen.lastX = kScreenW / 2, screen.lastY = kScreenH / 2;
  screen.curRow = 1, screen.curCol = 1;
  Touch();
}

void SetPalette(int index, int egaValue) {
  if (index < 0 || index > 15) return;
  screen.palette[index] = uint8_t(egaValue & 63);
  ++screen.changes;
}

uint32_t PaletteRgb(int index) {
  // An EGA palette value has two bits a gun: bits 2,1,0 give red, green, blue two thirds of full
  // strength, bits 5,4,3 add the last third.
  const int v = screen.palette[index & 15];
  auto gun = [v](int hi, int lo) { return ((v >> hi) & 1) * 0xAA + ((v >> lo) & 1) * 0x55; };
  return uint32_t(gun(2, 5)) << 16 | uint32_t(gun(1, 4)) << 8 | uint32_t(gun(0, 3));
}

void PageToRgb(int page, uint32_t* out, int w, int h) {
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i) rgb[i] = PaletteRgb(i);
  const uint8_t* px = screen.pages[page ? 1 : 0].px.data();
  std::vector<int> colOf(w);
  for (int x = 0; x < w; ++x) colOf[x] = x * kScreenW / w;
  int lastSrc = -1;
  for (int y = 0; y < h; ++y) {
    const int sy = y * kScreenH / h;
    uint32_t* row = out + size_t(y) * w;
    if (sy == lastSrc) {
      // Rows scaled from the same page row are copies of the one before.
      std::memcpy(row, row - w, size_t(w) * 4);
      continue;
    }
    lastSrc = sy;
    const uint8_t* src = px + sy * kScreenW;
    for (int x = 0; x < w; ++x) row[x] = rgb[src[colOf[x]] & 15];
  }
}

// Points, lines and boxes

void SetClip(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  screen.clipX1 = std::max(x1, 0), screen.clipY1 = std::max(y1, 0);
  screen.clipX2 = std::min(x2, kScreenW - 1), screen.clipY2 = std::min(y2, kScreenH - 1);
}

void NoClip() {
  SetClip(0, 0, kScreenW - 1, kScreenH - 1);
}

void PSet(int x, int y, int colour) {
  if (x >= screen.clipX1 && x <= screen.clipX2 && y >= screen.clipY1 && y <= screen.clipY2) {
    ActivePage().px[y * kScreenW + x] = uint8_t(colour & 15);
    Touch();
  }
  screen.lastX = float(x), screen.lastY = float(y);
}

int Point(int x, int y) {
  if (unsigned(x) >= unsigned(kScreenW) || unsigned(y) >= unsigned(kScreenH)) return -1;
  return ActivePage().px[y * kScreenW + x];
}

void Line(int x1, int y1, int x2, int y2, int colour, uint16_t style) {
  PlotLine(x1, y1, x2, y2, colour, style);
  screen.lastX = float(x2), screen.lastY = float(y2);
}

void Box(int x1, int y1, int x2, int y2, int colour) {
  PlotLine(x1, y1, x2, y1, colour, 0xFFFF);
  PlotLine(x2, y1, x2, y2, colour, 0xFFFF);
  PlotLine(x2, y2, x1, y2, colour, 0xFFFF);
  PlotLine(x1, y2, x1, y1, colour, 0xFFFF);
  screen.lastX = float(x2), screen.lastY = float(y2);
}

void FillBox(int x1, int y1, int x2, int y2, int colour) {
  FillRect(x1, y1, x2, y2, colour);
  screen.lastX = float(x2), screen.lastY = float(y2);
}

// Circles and arcs

void Circle(int x, int y, int r, int colour, double start, double end, double aspect) {
  screen.lastX = float(x), screen.lastY = float(y);
  if (r < 0) return;
  // Aspect below 1 shrinks the vertical radius, above 1 the horizontal one.
  double rx = r, ry = r;
  if (aspect <= 0) aspect = kDefaultAspect;
  if (aspect < 1) {
    ry = r * aspect;
  } else {
    rx = r / aspect;
  }
  constexpr double kTwoPi = 6.283185307179586;
  // Negative angles draw a radius line to that end as well, as the classic CIRCLE did.
  const bool lineStart = start < 0, lineEnd = end < 0;
  start = std::fabs(start), end = std::fabs(end);
  start = std::fmod(start, kTwoPi), end = std::fmod(end, kTwoPi);
  const bool whole = std::fabs(end - start) < 1e-9 && !lineStart && !lineEnd;
  auto inArc = [&](int dx, int dy) {
    if (whole) return true;
    double a = std::atan2(-dy / (ry > 0 ? ry : 1), dx / (rx > 0 ? rx : 1));
    if (a < 0) a += kTwoPi;
    if (start <= end) return a >= start - 1e-9 && a <= end + 1e-9;
    return a >= start - 1e-9 || a <= end + 1e-9;  // the arc runs through angle 0
  };
  // A ring wholly off the page, or one that holds the whole page inside it, draws nothing there
  // (range circles of a close zoom are thousands of pixels across).
  if (x + rx < 0 || x - rx >= kScreenW || y + ry < 0 || y - ry >= kScreenH) return;
  if (rx > 1 && ry > 1) {
    bool allInside = true;
    for (int cx : {0, kScreenW - 1})
      for (int cy : {0, kScreenH - 1}) {
        const double u = (cx - x) / (rx - 1), v = (cy - y) / (ry - 1);
        allInside = allInside && u * u + v * v < 1;
      }
    if (allInside) return;
  }
  const double irx = std::floor(rx + 0.5), iry = std::floor(ry + 0.5);
  uint8_t* px = ActivePage().px.data();
  const uint8_t c = uint8_t(colour & 15);
  auto plot = [&](int X, int dx, int dy) {  // dx, dy from the centre; X = x + dx
    const double Y = double(y) + dy;
    if (Y >= 0 && Y < kScreenH && X >= 0 && X < kScreenW && inArc(dx, dy)) {
      px[int(Y) * kScreenW + X] = c;
    }
  };
  auto across = [](double r, double other, double d) {  // the other half-axis at offset d
    const double f = r > 0 ? d / r : 0;
    return std::floor(other * std::sqrt(std::max(0.0, 1 - f * f)) + 0.5);
  };
  // The outline is sampled once a column and once a row, which gives a closed, connected ring
  // whatever the two radii are (a fill inside it cannot leak out). Only the columns and rows of
  // the page are visited, so a ring far larger than the page costs no more than the page.
  const int X1 = int(std::max(0.0, x - irx)), X2 = int(std::min(kScreenW - 1.0, x + irx));
  for (int X = X1; X <= X2; ++X) {
    const int dx = X - x;
    const double dy = across(rx, ry, std::abs(dx));
    if (dy > 1e6) continue;
    plot(X, dx, int(dy));
    plot(X, dx, -int(dy));
  }
  const int Y1 = int(std::max(0.0, y - iry)), Y2 = int(std::min(kScreenH - 1.0, y + iry));
  for (int Y = Y1; Y <= Y2; ++Y) {
    const int dy = Y - y;
    const double dx = across(ry, rx, std::abs(dy));
    for (const double sx : {dx, -dx}) {
      const double X = x + sx;
      if (X >= 0 && X < kScreenW) plot(int(X), int(sx), dy);
    }
  }
  auto radius = [&](double a) {
    const double ex = std::clamp(x + rx * std::cos(a), -1e8, 1e8);
    const double ey = std::clamp(y - ry * std::sin(a), -1e8, 1e8);
    PlotLine(x, y, int(std::floor(ex + 0.5)), int(std::floor(ey + 0.5)), colour, 0xFFFF);
  };
  if (lineStart) radius(start);
  if (lineEnd) radius(end);
  Touch();
}

// Flood fill

void Paint(int x, int y, int fill, int border) {
  screen.lastX = float(x), screen.lastY = float(y);
  if (unsigned(x) >= unsigned(kScreenW) || unsigned(y) >= unsigned(kScreenH)) return;
  uint8_t* px = ActivePage().px.data();
  const uint8_t f = uint8_t(fill & 15), b = uint8_t(border & 15);
  if (px[y * kScreenW + x] == b) return;
  // A filled pixel must never be entered again. When the fill is the border colour the page itself
  // says so; otherwise a mask of the pixels done does.
  static std::vector<uint8_t> done;
  const bool useMask = f != b;
  if (useMask) done.assign(size_t(kScreenW) * kScreenH, 0);
  auto blocked = [&](int i) { return px[i] == b || (useMask && done[i]); };
  // Span fill with an explicit stack of seeds: a page is 224,000 pixels, far too deep to recurse.
  std::vector<std::pair<int, int>> seeds;
  seeds.reserve(256);
  seeds.emplace_back(x, y);
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    const int rowBase = sy * kScreenW;
    if (blocked(rowBase + sx)) continue;
    int l = sx, r = sx;
    while (l > 0 && !blocked(rowBase + l - 1)) --l;
    while (r < kScreenW - 1 && !blocked(rowBase + r + 1)) ++r;
    for (int i = l; i <= r; ++i) {
      px[rowBase + i] = f;
      if (useMask) done[rowBase + i] = 1;
    }
    // Seed each open run directly above and below the span (4-connected: not its corners).
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kScreenH) continue;
      const int nb = ny * kScreenW;
      bool inRun = false;
      for (int i = l; i <= r; ++i) {
        const bool open = !blocked(nb + i);
        if (open && !inRun) seeds.emplace_back(i, ny);
        inRun = open;
      }
    }
  }
  Touch();
}

// Get and put

Image GetImage(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  Image img;
  img.w = x2 - x1 + 1, img.h = y2 - y1 + 1;
  img.px.assign(size_t(img.w) * img.h, 0);
  for (int y = 0; y < img.h; ++y) {
    for (int x = 0; x < img.w; ++x) {
      const int c = Point(x1 + x, y1 + y);
      img.px[size_t(y) * img.w + x] = uint8_t(c < 0 ? 0 : c);
    }
  }
  return img;
}

void PutXor(int x, int y, const Image& image) {
  uint8_t* px = ActivePage().px.data();
  for (int iy = 0; iy < image.h; ++iy) {
    const int Y = y + iy;
    if (unsigned(Y) >= unsigned(kScreenH)) continue;
    for (int ix = 0; ix < image.w; ++ix) {
      const int X = x + ix;
      if (unsigned(X) >= unsigned(kScreenW)) continue;
      px[Y * kScreenW + X] ^= image.px[size_t(iy) * image.w + ix] & 15;
    }
  }
  Touch();
}
