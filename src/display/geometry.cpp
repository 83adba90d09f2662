#include "display/geometry.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "core/dispatch.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/pointer.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "reception/station_tables.h"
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
  // DD or DDD, MM.mm and the letter, written digit by digit.
  char buf[10];
  int p = 0;
  if (degDigits == 3) buf[p++] = static_cast<char>('0' + wholeDeg / 100);
  buf[p++] = static_cast<char>('0' + wholeDeg / 10 % 10);
  buf[p++] = static_cast<char>('0' + wholeDeg % 10);
  long minutes = hundredths / 100, frac = hundredths % 100;
  buf[p++] = static_cast<char>('0' + minutes / 10);
  buf[p++] = static_cast<char>('0' + minutes % 10);
  buf[p++] = '.';
  buf[p++] = static_cast<char>('0' + frac / 10);
  buf[p++] = static_cast<char>('0' + frac % 10);
  buf[p++] = letter;
  return std::string(buf, static_cast<size_t>(p));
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

namespace {

constexpr float kDegPerRad = 57.296f;
Image marker;              // the cursor marker, put and taken off by exclusive-or
Image markUnder;           // what the marker was put over
int markX = 0, markY = 0;  // where the marker image stands (after the perspective transform)
int markPage = 0;          // the page it was put on
bool markOn = false;

// True for a marker position inside the part of the screen where it is drawn.
bool MarkerFits(float x, float y) {
  return x > 4 && x < 635 && y > 3 && y < 343 * disp.v;
}

void BuildMarker() {
  // Drawn into a corner of page 0 and copied off; the corner is put back as it was.
  const int saved = screen.active;
  SetActivePage(0);
  Image under = GetImage(0, 0, 8, 6);
  FillBox(0, 0, 8, 6, 0);
  Circle(4, 3, 4, 14);
  marker = GetImage(0, 0, 8, 6);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) PSet(x, y, under.px[size_t(y) * 9 + x]);
  SetActivePage(saved);
}

// Puts the marker on at (markX, markY) of the active page, keeping what it covers.
void PutMarker() {
  if (marker.w == 0) BuildMarker();
  markUnder = GetImage(markX - 4, markY - 3, markX + 4, markY + 3);
  PutXor(markX - 4, markY - 3, marker);
  markPage = screen.active;
  markOn = true;
}

// Takes the marker off. A pixel something else has drawn over since the marker was put keeps
// that drawing: the exclusive-or is undone only where the marker's own colour still stands, so
// a station or line drawn across it leaves no ring behind.
void TakeMarkerOff() {
  if (!markOn) return;
  markOn = false;
  if (marker.w == 0 || markUnder.w != marker.w || markUnder.h != marker.h) return;
  const int saved = screen.active;
  if (saved != markPage) SetActivePage(markPage);
  for (int j = 0; j < marker.h; ++j)
    for (int i = 0; i < marker.w; ++i) {
      const uint8_t m = marker.px[size_t(j) * marker.w + i];
      if (m == 0) continue;
      const uint8_t u = markUnder.px[size_t(j) * marker.w + i];
      const int x = markX - 4 + i, y = markY - 3 + j;
      if (Point(x, y) == int(u ^ m)) PSet(x, y, u);
    }
  if (saved != markPage) SetActivePage(saved);
}

// The Home key as the keyboard gives it: NUL + scan code 71.
std::string HomeKey() {
  std::string k(1, '\0');
  k += 'G';
  return k;
}

std::string Digits(long v, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*ld", n, v);
  std::string s = buf;
  return s.size() > size_t(n) ? s.substr(s.size() - n) : s;
}

// Remainder that is never negative.
long Mod(long a, long m) {
  long r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

void InitGeometry() {
  view.Perspective = 0;
  view.Lock = -1;
  const float v = disp.v;
  view.TiltA = 175;
  view.TiltB = 700 * v;
  view.TiltC = v * (view.TiltB * 350) / 4;
  view.TiltD = 320.0f / float(disp.y0);
  BuildMarker();
  markOn = false;
}

void ViewFactors() {
  view.CosFactor = std::cos(cfg.MapLat / kDegPerRad);
  view.Scale = 10000 / cfg.MapRange;
  view.XFactor = 1.3714286f * view.CosFactor;
}

int PixelOf(float v) {
  if (!(v > -32000)) return -32000;
  if (v > 32000) return 32000;
  return int(std::floor(v + 0.5f));
}

float LonToX(float lon) {
  return (cfg.MapLon - lon) * view.Scale * view.XFactor + 320;
}

float LatToY(float lat) {
  return (cfg.MapLat - lat) * view.Scale * disp.v + float(disp.y0);
}

void TiltXY(float& x, float& y) {
  if (y > 360) y = 360;
  const float y0 = float(disp.y0);
  const float e = view.TiltC / (view.TiltB - y) + view.TiltA;
  y = e;
  x = 640 - e * view.TiltD + (e - y0) * x / y0;
}

void PointAt(float lat, float lon, float brg, float nm, float& lat2, float& lon2) {
  const float a = (90 - brg) / 57.3f;
  const float cf = view.CosFactor != 0 ? view.CosFactor : 1e-6f;
  lat2 = lat + std::sin(a) * nm / 60;
  lon2 = lon - std::cos(a) / (cf * 60) * nm;
}

std::string PlotCur() {
  if (ListShown()) {
    // Over a list only the position moves: the marker and the readout belong to the map, and
    // come back with it (the readout waits as stale).
    std::string la, lo;
    FmtPos(view.CurLat, view.CurLon, la, lo);
    view.CurPos = la + "/" + lo;
    view.ReadoutStale = -1;
    return view.CurPos;
  }
  // Take the marker off where it stands; the stored cursor pixel is the untilted one, so the
  // image's own place is kept beside it (in the tilted view they differ).
  if (MarkerFits(float(view.CurX), float(view.CurY))) TakeMarkerOff();
  markOn = false;
  float x = LonToX(view.CurLon), y = LatToY(view.CurLat);
  view.CurX = PixelOf(x), view.CurY = PixelOf(y);
  if (MarkerFits(x, y)) {
    if (On(view.Perspective)) TiltXY(x, y);
    markX = PixelOf(x), markY = PixelOf(y);
    PutMarker();
  }
  std::string la, lo;
  FmtPos(view.CurLat, view.CurLon, la, lo);
  view.CurPos = la + "/" + lo;
  if (std::fabs(DaySeconds() - keys.LastKeyTime) > 0.15f) {
    Readout();
    view.ReadoutStale = 0;
  } else {
    view.ReadoutStale = -1;
  }
  return view.CurPos;
}

std::string RangeNumber(float r) {
  // Below 1 the ranges are halvings: 1/2 down to 1/32.
  if (r > 0 && r < 1) {
    const long n = std::lround(1 / r);
    if (n >= 2 && n <= 99 && std::fabs(r * float(n) - 1) < 1e-3f) return "1/" + std::to_string(n);
  }
  if (r >= 1 && r < 100000 && r == std::floor(r)) return std::to_string(long(r));
  return Left(Trim(Str(r)), 5);
}

bool HideMarker() {
  // After a full redraw the marker position is (0, 0): the page it stood on was cleared.
  if (!markOn || !MarkerFits(float(view.CurX), float(view.CurY))) return false;
  TakeMarkerOff();
  return true;
}

void ShowMarker() {
  if (markOn) return;
  const int saved = screen.active;
  if (saved != markPage) SetActivePage(markPage);
  PutMarker();
  if (saved != markPage) SetActivePage(saved);
}

void Readout() {
  const int h = disp.h, fg = TextFg(), bg = TextBg();
  const float r = On(cfg.Metric)
                      ? (cfg.MapRange > 4 ? std::floor(cfg.MapRange * 1.875048f) : cfg.MapRange * 2)
                      : cfg.MapRange;
  const std::string num = RangeNumber(r);
  // Five characters widen the box by a column; back at four, the wider box comes off and the map
  // under its edge is drawn again.
  const bool wide = num.size() > 4;
  if (!wide && view.ReadoutWide) {
    Box(0, 0, 131, 3 * h, bg);
    PltLinesIn(124, 0, 131, 3 * h);
  }
  view.ReadoutWide = wide;
  PrintAt(
      1, 1,
      " Rng" + (wide ? num : Right("    " + num, 4)) + (On(cfg.Metric) ? " Kmetrs " : " Nmiles "),
      fg, bg);
  std::string la, lo;
  FmtPos(view.CurLat, view.CurLon, la, lo);
  PrintAt(2, 1, " Lat  " + Left(la, 2) + " " + Right(la, 6), fg, bg);
  PrintAt(3, 1, " Lon " + Left(lo, 3) + " " + Right(lo, 6), fg, bg);
  Box(0, 0, wide ? 131 : 123, 3 * h, 12);
  std::string ngr;
  if (view.CurLat >= 49 && view.CurLat <= 60 && view.CurLon >= -2 && view.CurLon <= 8)
    ngr = NgrText(view.CurLat, view.CurLon);
  if (!ngr.empty()) {
    PrintAt(4, 1, " NGR " + ngr, fg, bg);
    Box(0, 3 * h, 123, 4 * h, 11);
  } else {
    PrintAt(4, 1, Space(15), fg, bg);
    Box(0, 0, wide ? 131 : 123, 3 * h, 12);
  }
}

void OsGrid(double lat, double lon, double& e, double& n) {
  // Transverse Mercator on the Airy 1830 ellipsoid as the Ordnance Survey publishes it for the
  // National Grid; lon is WEST positive, the formulae want east.
  const double a = 6377563.396, b = 6356256.909, f0 = 0.9996012717;
  const double pi = 3.14159265358979323846, rad = pi / 180;
  const double phi0 = 49 * rad, lam0 = -2 * rad, e0 = 400000, n0 = -100000;
  const double phi = lat * rad, lam = -lon * rad;
  const double e2 = (a * a - b * b) / (a * a), nn = (a - b) / (a + b);
  const double s = std::sin(phi), c = std::cos(phi), t = std::tan(phi);
  const double nu = a * f0 / std::sqrt(1 - e2 * s * s);
  const double rho = a * f0 * (1 - e2) / std::pow(1 - e2 * s * s, 1.5);
  const double eta2 = nu / rho - 1;
  const double dp = phi - phi0, sp = phi + phi0;
  const double m =
      b * f0 *
      ((1 + nn + 1.25 * nn * nn + 1.25 * nn * nn * nn) * dp -
       (3 * nn + 3 * nn * nn + 21.0 / 8 * nn * nn * nn) * std::sin(dp) * std::cos(sp) +
       (15.0 / 8 * nn * nn + 15.0 / 8 * nn * nn * nn) * std::sin(2 * dp) * std::cos(2 * sp) -
       35.0 / 24 * nn * nn * nn * std::sin(3 * dp) * std::cos(3 * sp));
  const double i = m + n0;
  const double ii = nu / 2 * s * c;
  const double iii = nu / 24 * s * c * c * c * (5 - t * t + 9 * eta2);
  const double iiia = nu / 720 * s * std::pow(c, 5) * (61 - 58 * t * t + std::pow(t, 4));
  const double iv = nu * c;
  const double v = nu / 6 * c * c * c * (nu / rho - t * t);
  const double vi =
      nu / 120 * std::pow(c, 5) * (5 - 18 * t * t + std::pow(t, 4) + 14 * eta2 - 58 * t * t * eta2);
  const double dl = lam - lam0;
  n = (i + ii * dl * dl + iii * std::pow(dl, 4) + iiia * std::pow(dl, 6)) / 100;
  e = (e0 + iv * dl + v * dl * dl * dl + vi * std::pow(dl, 5)) / 100;
}

std::string NgrRef(long e, long n) {
  static const std::string kLetters = "     VWXYZQRSTULMNOPFGHJKABCDE";
  auto letter = [&](long pos) { return pos >= 1 && pos <= 30 ? kLetters[size_t(pos - 1)] : ' '; };
  // The 100-km square of the second letter is round((E - 500) / 1000), halves rounded up: an
  // easting or northing exactly on a square's edge (5000, 3000) belongs to the square it starts,
  // as the first letter's floor(E / 5000) has it (rounding halves to even would pick the square
  // below on every other edge).
  auto square = [](long v) { return long(std::floor((v - 500) / 1000.0 + 0.5)); };
  const long first = 5 * (long(std::floor(n / 5000.0)) + 2) + long(std::floor(e / 5000.0)) + 3;
  const long second = 5 * (Mod(square(n), 5) + 1) + Mod(square(e), 5) + 1;
  std::string ref;
  ref += letter(first);
  ref += letter(second);
  return ref + " " + Digits(Mod(e, 1000), 3) + " " + Digits(Mod(n, 1000), 3);
}

std::string NgrText(double lat, double lon) {
  double ef, nf;
  OsGrid(lat, lon, ef, nf);
  // A reference names the 100-metre square the point lies in: truncated, not rounded (the worked
  // example, E 6514.099 N 3131.773, is TG 514 131). Only the grid's own extent has references.
  const long e = long(std::floor(ef)), n = long(std::floor(nf));
  if (e < 0 || e >= 7000 || n < 0 || n >= 13000) return {};
  return NgrRef(e, n);
}

bool OnScreen(float lat, float lon) {
  return std::fabs(cfg.MapLon - lon) <= cfg.MapRange / 38 &&
         std::fabs(cfg.MapLat - lat) <= cfg.MapRange / 55;
}

void StepCursor(float dx, float dy) {
  const float d = view.Scale * disp.v;
  view.CurLat -= dy / d;
  view.CurLon -= dx / d;
  PlotCur();
}

bool CursorKey(const std::string& key) {
  if (key == "\x1b") {
    CursorToCentre();
    return true;
  }
  if (key.size() == 2 && key[0] == '\0') {
    switch (key[1]) {
      case 'H':
        StepCursor(0, -5);
        return true;  // up
      case 'P':
        StepCursor(0, 5);
        return true;  // down
      case 'K':
        StepCursor(-5, 0);
        return true;  // left
      case 'M':
        StepCursor(5, 0);
        return true;  // right
    }
    return false;
  }
  if (key == "8")
    StepCursor(0, -20);
  else if (key == "2")
    StepCursor(0, 20);
  else if (key == "4")
    StepCursor(-20, 0);
  else if (key == "6")
    StepCursor(20, 0);
  else
    return false;
  return true;
}

bool ZoomKey(int code) {
  switch (code) {
    case 73:
      Zoom(2);
      return true;  // PgUp
    case 81:
      Zoom(0.5f);
      return true;  // PgDn
    case 132:
      Zoom(8);
      return true;  // Ctrl-PgUp
    case 86:
      Zoom(0.125f);
      return true;  // Ctrl-PgDn (upper-cased "v") and Shift-F3
    case 71:
      Zoom(1);
      return true;  // Home
  }
  return false;
}

void SetCursor(float lat, float lon) {
  view.CurLat = lat;
  view.CurLon = lon;
}

void CursorToCentre() {
  SetCursor(cfg.MapLat, cfg.MapLon);
  PlotCur();
}

void RangeLimits(float mapScale) {
  float& r = cfg.MapRange;
  if (!(r <= 8192)) r = 8192;  // also catches a range that is not a number
  if (r < 0.125f && mapScale < 2400) r = 0.125f;
  if (r < 0.03125f) r = 0.03125f;
  if (2 * maps.BorderSize < r) maps.BorderSize = r / 2;
}

float RoundRange(float r) {
  if (!(r > 0)) return r;
  return std::exp2(std::floor(std::log2(r) + 0.000001f));
}

void PickMap() {
  disp.ScreenMode = "MAP";
  view.CosFactor = std::cos(cfg.MapLat / kDegPerRad);
  if (view.Lock < 0) {
    maps.Chosen = 1;
    for (int i = 1; i <= maps.Count && i <= kMaxCatalogue; ++i) {
      if (std::fabs(cfg.MapLon - maps.Lon[i]) * 60 * view.CosFactor + cfg.MapRange <
              maps.Range[i] &&
          std::fabs(cfg.MapLat - maps.Lat[i]) * 60 + cfg.MapRange < maps.Range[i]) {
        maps.Alternate = maps.Chosen;
        maps.Chosen = i;
      }
    }
  }
  FindMap();
  if (On(view.Perspective)) AltScale();
}

void Recentre() {
  cfg.MapLat = view.CurLat;
  cfg.MapLon = view.CurLon;
  PickMap();
}

void Zoom(float f) {
  cfg.MapRange = f * cfg.MapRange;
  Recentre();
}

void SaveView() {
  const std::string k = OneKey("(USA is in 1).  SAVE CURRENT MAP IN  3, 5, 7, or 9");
  if (k == "3" || k == "5" || k == "7" || k == "9") {
    const int i = k[0] - '0';
    cfg.ViewLat[i] = cfg.MapLat;
    cfg.ViewLon[i] = cfg.MapLon;
    cfg.ViewRange[i] = cfg.MapRange;
  }
}

void GoView(int k) {
  if (k < 1 || k > 9 || k % 2 == 0) return;
  if (cfg.ViewLat[k] == 0) return;
  cfg.MapLat = cfg.ViewLat[k];
  cfg.MapLon = cfg.ViewLon[k];
  cfg.MapRange = cfg.ViewRange[k];
  PickMap();
}

void SetHome() {
  view.HomeLat = cfg.MapLat;
  view.HomeLon = cfg.MapLon;
  view.HomeR = cfg.MapRange;
}

void GoHome() {
  cfg.MapLat = view.HomeLat;
  cfg.MapLon = view.HomeLon;
  cfg.MapRange = view.HomeR;
  PickMap();
}

void GreatCircle(float lat1, float lon1, float lat2, float lon2, float& brg, float& dist) {
  const double f = 57.29583;
  const double p1 = lat1 / f, p2 = lat2 / f, l1 = lon1 / f, l2 = lon2 / f;
  double c = std::sin(p1) * std::sin(p2) + std::cos(p1) * std::cos(p2) * std::cos(l2 - l1);
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  const double s = std::sqrt(1 - c * c);
  if (lon1 == lon2) {
    dist = float(std::fabs(lat1 - lat2) * 60);
    brg = lat2 >= lat1 ? 0 : 180;
  } else if (s > 0) {
    dist = float((90 / f - std::atan(c / s)) * 60 * f);
    double k = (std::sin(p2) - std::sin(p1) * c) / (std::cos(p1) * s);
    if (k > 1) k = 1;
    if (k < -1) k = -1;
    // k = +-1 is due north or south: the bearing's arcsine is a quarter turn.
    const double asn = std::fabs(k) < 1 ? std::atan(k / std::sqrt(1 - k * k)) : k * 1.5707963;
    const double b = (90 / f - asn) * f;
    brg = float(std::sin(l2 - l1) > 0 ? 360 - b : b);
  } else {
    dist = 0;
    brg = 0;
  }
}

void BrgRng(float& brg, float& dist) {
  GreatCircle(cfg.MapLat, cfg.MapLon, view.CurLat, view.CurLon, brg, dist);
  double shown = dist * 1.1508;
  std::string unit = "mi";
  if (On(cfg.Metric)) shown *= 1.609, unit = "km";
  const int h = disp.h;
  long b = long(std::floor(brg));
  if (b < 0) b = 0;
  PrintAt(4, 1, Pad(" B/R " + Digits(b, 3) + Str(std::floor(shown)) + unit, 15), TextFg(),
          TextBg());
  Box(0, 0, 123, 4 * h, 9);
  // The lines run into the cursor marker: it is taken off while they are drawn.
  const bool marker = HideMarker();
  float cx = LonToX(view.CurLon), cy = LatToY(view.CurLat);
  Line(320, disp.y0, PixelOf(cx), PixelOf(cy), 7, 0x00FF);
  if (cfg.MapRange >= 1024) {
    float la, lo;
    PointAt(cfg.MapLat, cfg.MapLon, brg, cfg.MapRange / 4, la, lo);
    Line(320, disp.y0, PixelOf(LonToX(lo)), PixelOf(LatToY(la)), 14);
  }
  if (marker) ShowMarker();
}

void FitAll() {
  float minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
  bool any = false;
  for (int i = 0; i <= tables.PCount && i < kListSlots; ++i) {
    float lat, lon;
    std::string t, c;
    GetPos(tables.PList[i], lat, lon, t, c);
    if (lat == 0 || lon == 0) continue;
    any = true;
    minLat = std::min(minLat, lat), maxLat = std::max(maxLat, lat);
    minLon = std::min(minLon, lon), maxLon = std::max(maxLon, lon);
  }
  if (any) {
    // Without a station the view stays as it is (the starting bounds would make a world view
    // centred on nothing).
    const float hl = std::fabs(maxLat - minLat) / 2, hg = std::fabs(maxLon - minLon) / 2;
    const float b = hl * 1.3f >= hg ? 1 + hl * 60 : 1 + hg * 36;
    cfg.MapRange = std::exp2(std::floor(std::log2(b)) + 1);
    cfg.MapLat = minLat + hl;
    cfg.MapLon = minLon + hg;
  }
  PickMap();
}

void AltScale() {
  FillBox(584, 14, 640, 340, 8);
  const int fg = TextFg(), bg = TextBg();
  PrintAt(21, 74, "   000", fg, bg);
  PrintAt(3, 74, "ALT(ft)", fg, bg);
  const double hrow = disp.h;
  for (int k = 0; k <= 4; ++k) {
    const double ft = k * double(cfg.MapRange) * 1000;
    if (ft >= 999999) continue;
    char buf[32];
    const long v = long(ft);
    if (v >= 1000)
      std::snprintf(buf, sizeof buf, "%3ld,%03ld", v / 1000, v % 1000);
    else
      std::snprintf(buf, sizeof buf, "%7ld", v);
    PrintAt(CInt(294 / hrow - k * 56 / hrow), 74, buf, fg, bg);
  }
}

void QthHint() {
  const int h = disp.h, n = disp.N, fg = TextFg(), bg = TextBg();
  PrintAt(3, 52, "Move cursor to your QTH with", fg, bg);
  PrintAt(4, 52, "(shft)arrows, NumLok off and", fg, bg);
  PrintAt(5, 52, "(ctrl) PgDn.  Then press I M", fg, bg);
  Box(404, 2 * h, 639, 5 * h, 10);
  // y of row bottom - k is the top of text row N - k + 1 ... Yk gives h x (N - k).
  PrintAt(n - 6, 65, "Use F1 for HELP", fg, bg);
  Box(508, h * (n - 7), 639, h * (n - 6), 15);
  if (maps.DefaultList) {
    PrintAt(n - 5, 3, "Using " + RTrim(cfg.MapList), fg, bg);
    PrintAt(n - 4, 3, "use F C to change", fg, bg);
    Box(12, h * (n - 6), 156, h * (n - 4), 14);
  }
}

// Zoom-bar factor by the cursor's x: the bar's labels stand over 1/8 ... 16.
float ZoomBarFactor(int x) {
  static const struct {
    int upTo;  // last x of the interval
    float f;
  } kBar[] = {{223, 1 / 32.0f}, {248, 1 / 16.0f}, {272, 1 / 8.0f}, {296, 1 / 4.0f}, {320, 1 / 2.0f},
              {344, 1},         {368, 2},         {392, 4},        {416, 8},        {440, 16}};
  for (const auto& b : kBar)
    if (x <= b.upTo) return b.f;
  return 32;
}

std::string MouseLeft() {
  if (On(view.ZoomBar)) {
    // A pick on the zoom bar: the range by the cursor's place on it, then a redraw about the
    // cursor as it was when the bar came up.
    view.ZoomBar = 0;
    cfg.MapRange *= ZoomBarFactor(view.CurX);
    view.CurLat = view.ZoomLat;
    view.CurLon = view.ZoomLon;
    return HomeKey();
  }
  if (view.CurX < 104 && view.CurY < 42 * disp.v && disp.ScreenMode == "MAP") return "P";
  return "\r";
}

std::string MouseRight() {
  if (disp.ScreenMode != "MAP") return ListShown() ? ExtKey(scan::PgDn) : HomeKey();
  view.ZoomBar = -1;
  PrintAt(disp.N / 2, 27, "ZOOM .1 .2 .5  1  2  4  8  16", TextFg(), TextBg());
  Box(194, int(154 * disp.v), 448, int(168 * disp.v), 14);
  view.ZoomLat = view.CurLat;
  view.ZoomLon = view.CurLon;
  TakeMarkerOff();
  return {};
}

void RdMouse(SerialPort& port, std::string& key, float& dx, float& dy) {
  key.clear();
  dx = 0, dy = 0;
  if (On(view.MousePending)) {
    while (port.Waiting() > 0) {
      if (port.Read(port.Waiting()).empty()) break;
    }
    view.MousePending = 0;
    return;
  }
  while (port.Waiting() > 2) {
    const std::string b1s = port.Read(1);
    if (b1s.empty()) break;
    const int b1 = static_cast<unsigned char>(b1s[0]);
    if (b1 < 192) continue;  // not the first byte of a packet
    int e = b1 - 192;
    bool gotKey = false;
    if (e > 31) {  // left button
      e -= 32;
      view.MousePending = -1;
      key = MouseLeft();
      gotKey = true;
    }
    if (e > 15) {  // right button
      e -= 16;
      view.MousePending = -1;
      const std::string k = MouseRight();
      if (!k.empty()) key = k, gotKey = true;
    }
    int yhigh = 0, xhigh = 0;
    if (e > 7) yhigh = 128, e -= 8;
    if (e > 3) yhigh += 64, e -= 4;
    xhigh = e * 64;
    float mx = 0, my = 0;
    const std::string b2 = port.Read(1);
    if (!b2.empty() && static_cast<unsigned char>(b2[0]) >= 128)
      mx = float(static_cast<unsigned char>(b2[0]) - 128 + xhigh);
    const std::string b3 = port.Read(1);
    if (!b3.empty() && static_cast<unsigned char>(b3[0]) >= 128)
      my = float(static_cast<unsigned char>(b3[0]) - 128 + yhigh);
    if (mx > 127) mx -= 256;
    if (my > 127) my -= 256;
    if (gotKey) mx = my = 0;
    dx = mx, dy = my;
  }
}

void MouseMove(float dx, float dy) {
  // On a list only the direction of the vertical motion counts: one row of the hooking circle.
  if (ListShown()) {
    if (dy != 0) HookCursor(dy > 0 ? 1 : -1);
    return;
  }
  if (disp.ScreenMode != "MAP" || (dx == 0 && dy == 0)) return;
  StepCursor(dx, dy);
}

void PointerToCursor(int x, int y) {
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  if (On(view.Perspective)) {
    // Back through the tilt: e = C / (B - y) + A, x' = 640 - e D + (e - y0) x / y0.
    const float y0 = float(disp.y0), e = fy;
    if (std::fabs(e - view.TiltA) < 1e-3f || std::fabs(e - y0) < 1e-3f) return;
    fy = view.TiltB - view.TiltC / (e - view.TiltA);
    fx = (fx - 640 + e * view.TiltD) * y0 / (e - y0);
  }
  const float sx = view.Scale * view.XFactor, sy = view.Scale * disp.v;
  if (sx == 0 || sy == 0) return;
  SetCursor(cfg.MapLat - (fy - float(disp.y0)) / sy, cfg.MapLon - (fx - 320) / sx);
  PlotCur();
}

bool PointerStep() {
  if (!keys.PendingKey.empty()) return false;  // a key made elsewhere goes first
  PointerEvent e;
  bool any = false;
  while (NextPointer(e)) {
    any = true;
    std::string key;
    switch (e.kind) {
      case PointerEvent::Move:
        if (disp.ScreenMode == "MAP")
          PointerToCursor(e.x, e.y);
        else if (ListShown())
          HookRow(e.y / disp.h + 1);
        break;
      case PointerEvent::Left:
        key = MouseLeft();
        break;
      case PointerEvent::Right:
        key = MouseRight();
        break;
      // The wheel forward zooms in (PgDn: the range halves) or pages on down a list.
      case PointerEvent::WheelForward:
        key = ExtKey(scan::PgDn);
        break;
      case PointerEvent::WheelBack:
        key = ExtKey(scan::PgUp);
        break;
    }
    if (!key.empty()) {
      keys.PendingKey = key;  // the rest waits for the next pass, after this key
      break;
    }
  }
  return any;
}

bool PointerAnswer(std::string& key) {
  PointerEvent e;
  while (NextPointer(e)) {
    if (e.kind == PointerEvent::Left) {
      key = "\r";
      return true;
    }
  }
  return false;
}
