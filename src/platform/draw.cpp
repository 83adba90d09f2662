// Turtle strings: the classic DRAW language the symbol pictures are written in. The pen starts at
// the last point of the page and leaves it where the string ends; colour, angle and scale carry
// over from one string to the next.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/screen.h"
#include "platform/screen_detail.h"

namespace {

struct Reader {
  std::string_view s;
  size_t i = 0;

  void SkipBlanks() {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  }
  bool AtDigitOrSign() {
    SkipBlanks();
    return i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '+' ||
                            s[i] == '-');
  }
  // A whole number with an optional sign; `fallback` when none is there. `signed_` tells whether
  // a sign was written (M uses it to tell relative moves from absolute ones).
  int Number(int fallback, bool* signed_ = nullptr) {
    SkipBlanks();
    if (signed_) *signed_ = false;
    if (i >= s.size()) return fallback;
    int sign = 1;
    if (s[i] == '+' || s[i] == '-') {
      if (signed_) *signed_ = true;
      if (s[i] == '-') sign = -1;
      ++i;
      SkipBlanks();
    }
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback * sign;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      if (v < 1000000) v = v * 10 + (s[i] - '0');
      ++i;
    }
    return int(v) * sign;
  }
};

// The turn of a relative move by the TA angle (counter-clockwise as seen on the screen, whose y
// runs downward). Quarter turns are exact so that turned outlines still close.
void Turn(double& dx, double& dy, int angle) {
  angle %= 360;
  if (angle < 0) angle += 360;
  double c, s;
  switch (angle) {
    case 0: return;
    case 90: c = 0, s = 1; break;
    case 180: c = -1, s = 0; break;
    case 270: c = 0, s = -1; break;
    default: {
      const double a = angle * 3.14159265358979323846 / 180.0;
      c = std::cos(a), s = std::sin(a);
    }
  }
  const double nx = dx * c + dy * s;
  const double ny = -dx * s + dy * c;
  dx = nx, dy = ny;
}

// Pen positions far off the page (a huge count or scale) are held to a range an int keeps.
int Round(double v) { return int(std::floor(std::clamp(v, -1e8, 1e8) + 0.5)); }

}  // namespace

void Draw(std::string_view commands) {
  Reader r{commands};
  bool blank = false, back = false;  // the B and N prefixes, for the next move only
  // Moves the pen to (nx, ny), drawing unless B was given, returning unless N was given.
  auto moveTo = [&](double nx, double ny) {
    if (!blank) {
      screen_detail::PlotLine(Round(screen.lastX), Round(screen.lastY), Round(nx), Round(ny),
                              screen.drawColour, 0xFFFF);
    }
    if (!back) screen.lastX = float(nx), screen.lastY = float(ny);
    blank = back = false;
  };
  auto moveBy = [&](double dx, double dy) {
    const double k = screen.drawScale / 4.0;
    dx *= k, dy *= k;
    Turn(dx, dy, screen.drawAngle);
    moveTo(std::clamp(screen.lastX + dx, -1e8, 1e8), std::clamp(screen.lastY + dy, -1e8, 1e8));
  };
  while (r.i < commands.size()) {
    const char c = char(std::toupper(static_cast<unsigned char>(commands[r.i++])));
    switch (c) {
      case 'U': moveBy(0, -r.Number(1)); break;
      case 'D': moveBy(0, r.Number(1)); break;
      case 'L': moveBy(-r.Number(1), 0); break;
      case 'R': moveBy(r.Number(1), 0); break;
      case 'E': { const int n = r.Number(1); moveBy(n, -n); break; }
      case 'F': { const int n = r.Number(1); moveBy(n, n); break; }
      case 'G': { const int n = r.Number(1); moveBy(-n, n); break; }
      case 'H': { const int n = r.Number(1); moveBy(-n, -n); break; }
      case 'M': {
        // "M x,y" goes to a point of the page; a sign on x ("M+4,-2") makes it a move by (x, y).
        bool relative = false;
        const int x = r.Number(0, &relative);
        r.SkipBlanks();
        if (r.i < commands.size() && commands[r.i] == ',') ++r.i;
        const int y = r.Number(0);
        if (relative) {
          moveBy(x, y);
        } else {
          moveTo(x, y);
        }
        break;
      }
      case 'B': blank = true; break;
      case 'N': back = true; break;
      case 'C': screen.drawColour = r.Number(screen.drawColour) & 15; break;
      case 'T':
        r.SkipBlanks();
        if (r.i < commands.size() && std::toupper(static_cast<unsigned char>(commands[r.i])) == 'A') {
          ++r.i;
          screen.drawAngle = r.Number(0);
        }
        break;
      case 'A': screen.drawAngle = (r.Number(0) & 3) * 90; break;
      case 'S': {
        const int s = r.Number(4);
        screen.drawScale = s > 0 ? s : 4;
        break;
      }
      case 'P': {
        const int fill = r.Number(screen.drawColour);
        r.SkipBlanks();
        if (r.i < commands.size() && commands[r.i] == ',') ++r.i;
        const int border = r.Number(fill);
        const float lx = screen.lastX, ly = screen.lastY;
        Paint(Round(lx), Round(ly), fill, border);
        screen.lastX = lx, screen.lastY = ly;
        break;
      }
      default: break;  // blanks, ';' and anything unknown
    }
  }
}
