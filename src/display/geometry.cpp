#include "display/geometry.h"

#include <cmath>
#include <cstdio>

#include "core/world.h"
#include "text/text.h"

MapView view;
VELT_RESET_HOOK(view = MapView{};);

namespace {

// Degrees and minutes of one coordinate, the minutes truncated to hundredths. The minutes get a
// twentieth of a hundredth before truncation: less than a float's resolution at 180 degrees, so a
// text read back by GetPos is written again unchanged (4505.25 is not written as 4505.24).
std::string Coord(double v, int degDigits, char pos, char neg) {
  if (!std::isfinite(v)) v = 0;
  // South and east are written from the magnitude, so a whole negative degree (-5) comes out as
  // 00500.00E and not as 4 degrees and 60 minutes.
  char letter = v >= 0 ? pos : neg;
  double a = std::fabs(v);
  double deg = std::floor(a);
  double m = (a - deg) * 60;
  long hundredths = static_cast<long>(std::floor(m * 100 + 0.05));
  if (hundredths > 5999) hundredths = 5999;
  if (hundredths < 0) hundredths = 0;
  long wholeDeg = static_cast<long>(std::fmod(deg, degDigits == 2 ? 100.0 : 1000.0));
  char buf[24];
  std::snprintf(buf, sizeof buf, "%0*ld%02ld.%02ld%c", degDigits, wholeDeg, hundredths / 100,
                hundredths % 100, letter);
  return buf;
}

// A double as a float, held inside the float range (a record's "9E99" minutes reads as a huge
// number, which must not overflow the conversion).
float ToFloat(double v) {
  if (v > 3e38) return 3e38f;
  if (v < -3e38) return -3e38f;
  return static_cast<float>(v);
}

}  // namespace

void FmtPos(float lat, float lon, std::string& latText, std::string& lonText) {
  latText = Coord(lat, 2, 'N', 'S');
  lonText = Coord(lon, 3, 'W', 'E');
}

void GetPos(const std::string& rec, float& lat, float& lon, std::string& symTable,
            std::string& symCode) {
  double la = Val(Mid(rec, 26, 2)) + Val(Mid(rec, 28, 5)) / 60.0;
  if (UCase(Mid(rec, 33, 1)) == "S") la = -la;
  double lo = Val(Mid(rec, 35, 3)) + Val(Mid(rec, 38, 5)) / 60.0;
  if (UCase(Mid(rec, 43, 1)) == "E") lo = -lo;
  lat = ToFloat(la);
  lon = ToFloat(lo);
  symTable = Mid(rec, 34, 1);
  symCode = Mid(rec, 44, 1);
}

float LonToX(float) {
  // TODO: project a longitude onto the screen.
  return 0;
}

float LatToY(float) {
  // TODO: project a latitude onto the screen.
  return 0;
}

std::string PlotCur() {
  // TODO: redraw the cursor marker and readout and return the cursor position text.
  return {};
}

bool OnScreen(float, float) {
  // TODO: true when the position lies inside the current view.
  return true;
}

void PickMap() {
  // TODO: choose the map for the current view and redraw the screen.
}

void Recentre() {
  // TODO: move the map centre to the cursor and redraw.
}

void SetCursor(float, float) {
  // TODO: put the map cursor on the position.
}

void CursorToCentre() {
  // TODO: put the map cursor on the map centre.
}

void InitGeometry() {
  // TODO: perspective constants from the vertical factor; draw and keep the cursor marker.
}

void RdMouse(SerialPort&, std::string& key, float& dx, float& dy) {
  // TODO: decode the serial mouse packets.
  key.clear();
  dx = dy = 0;
}
