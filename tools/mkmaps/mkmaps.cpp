// mkmaps: builds the station's map files and catalogues from public geographic data.
//
//   mkmaps --coast F --borders F --states F --rivers F --cities F --out DIR
//
// The four line files are multi-segment text as `gmt coast -M` writes it ("> ... Level N" header
// lines, then "lon lat" lines, east positive); the cities file is what tools/mkmaps/cities.c
// prints (name, state, country code, lat, lon east positive, population; tab-separated).
// tools/mkmaps/mkmaps.sh runs the whole chain. Writes DIR/MAPS/*.MAP, DIR/MAPLIST.USA and
// DIR/MAPLIST.WLD: a hierarchy from the world down to about 60 nautical miles around large
// cities, every map within the limits a slot holds (3000 vector records, 199 labels), every
// catalogue within 167 entries. Longitudes in our files are WEST positive.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/mapfiles.h"
#include "text/text.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kCatalogueMax = 167;

struct Pt {
  double lon, lat;  // east positive
};
struct Seg {
  int colour;
  int level;
  std::vector<Pt> pts;
  double minLon, maxLon, minLat, maxLat;
};
// Line classes: coast 11, lakes 3, national borders 6, state borders 6, rivers 3.
enum Kind { kCoast, kLake, kNation, kState, kRiver };
struct Line {
  Kind kind;
  int level;
  std::vector<Pt> pts;
  double minLon = 1e9, maxLon = -1e9, minLat = 1e9, maxLat = -1e9;
};

std::vector<Line> lines;

void ReadSegments(const std::string& path, Kind kind) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "mkmaps: cannot read " << path << "\n";
    std::exit(1);
  }
  std::string s;
  Line cur{kind, 0, {}};
  auto flush = [&] {
    if (cur.pts.size() >= 2) lines.push_back(cur);
    cur.pts.clear();
    cur.minLon = cur.minLat = 1e9, cur.maxLon = cur.maxLat = -1e9;
  };
  while (std::getline(in, s)) {
    if (!s.empty() && s.back() == '\r') s.pop_back();
    if (s.empty()) continue;
    if (s[0] == '>') {
      flush();
      const size_t p = s.find("Level");
      cur.level = p == std::string::npos ? 1 : std::atoi(s.c_str() + p + 5);
      // Shore levels: 1 coast, 2 lake, 3 island in a lake, 4 pond on such an island.
      cur.kind = kind;
      if (kind == kCoast && cur.level >= 2) cur.kind = cur.level == 3 ? kCoast : kLake;
      continue;
    }
    std::istringstream ls(s);
    Pt p;
    if (!(ls >> p.lon >> p.lat)) continue;
    if (p.lon > 180) p.lon -= 360;
    cur.pts.push_back(p);
    cur.minLon = std::min(cur.minLon, p.lon), cur.maxLon = std::max(cur.maxLon, p.lon);
    cur.minLat = std::min(cur.minLat, p.lat), cur.maxLat = std::max(cur.maxLat, p.lat);
  }
  flush();
}

struct City {
  std::string name;   // screen code page, at most 12 characters
  std::string ascii;  // the same in plain letters (for file names)
  std::string state, country;
  double lat, lon;  // east positive
  long pop;
};
std::vector<City> cities;

// --- names in the screen font's code page ------------------------------------------------------

// The letters the 8-bit code page of the screen font has above 127, by Unicode value.
const std::map<unsigned, unsigned char> kCodePage = {
    {0xC7, 0x80}, {0xFC, 0x81}, {0xE9, 0x82}, {0xE2, 0x83}, {0xE4, 0x84}, {0xE0, 0x85},
    {0xE5, 0x86}, {0xE7, 0x87}, {0xEA, 0x88}, {0xEB, 0x89}, {0xE8, 0x8A}, {0xEF, 0x8B},
    {0xEE, 0x8C}, {0xEC, 0x8D}, {0xC4, 0x8E}, {0xC5, 0x8F}, {0xC9, 0x90}, {0xE6, 0x91},
    {0xC6, 0x92}, {0xF4, 0x93}, {0xF6, 0x94}, {0xF2, 0x95}, {0xFB, 0x96}, {0xF9, 0x97},
    {0xFF, 0x98}, {0xD6, 0x99}, {0xDC, 0x9A}, {0xF8, 0x9B}, {0xA3, 0x9C}, {0xD8, 0x9D},
    {0xE1, 0xA0}, {0xED, 0xA1}, {0xF3, 0xA2}, {0xFA, 0xA3}, {0xF1, 0xA4}, {0xD1, 0xA5},
    {0xDF, 0xE1},
};
// Latin letters U+00C0..U+017F without their marks ('?': none).
const char kLatinBase[] =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTs"   // C0-DF
    "aaaaaaaceeeeiiiidnooooo/ouuuuyty"   // E0-FF
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGg"   // 100-11F
    "GgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlL"   // 120-13F
    "lLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSs"   // 140-15F
    "SsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";  // 160-17F

// A name for the 12-character label field: common words shortened and a trailing " City"
// dropped when it is too long ("Oklahoma City" -> "Oklahoma", "Ciudad Juarez" -> "Cd Juarez"),
// then cut.
std::string Fit12(std::string s) {
  if (s.size() > 12) {
    const std::pair<const char*, const char*> words[] = {
        {"Saint ", "St "},  {"Sainte ", "Ste "}, {"Fort ", "Ft "}, {"Mount ", "Mt "},
        {"Ciudad ", "Cd "}, {"Santa ", "Sta "},  {"Port ", "Pt "}};
    for (const auto& [w, a] : words)
      if (s.rfind(w, 0) == 0) s = a + s.substr(std::string(w).size());
  }
  if (s.size() > 12 && s.size() > 5 && s.substr(s.size() - 5) == " City") s.resize(s.size() - 5);
  if (s.size() <= 12) return s;
  // A cut that leaves one or two letters of the last word leaves them out ("Washington D").
  std::string cut = RTrim(Left(s, 12));
  const size_t blank = cut.rfind(' ');
  if (blank != std::string::npos && blank >= 4 && cut.size() - blank - 1 <= 2 && s[12] != ' ')
    cut = RTrim(cut.substr(0, blank));
  return cut;
}

// UTF-8 to the code page: letters it has stay, other Latin letters lose their marks, anything
// else is dropped; commas (the label file's separator) become blanks.
std::string ToCodePage(const std::string& utf8, bool asciiOnly = false) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    int len = 1;
    if (c >= 0xF0)
      cp = c & 0x07, len = 4;
    else if (c >= 0xE0)
      cp = c & 0x0F, len = 3;
    else if (c >= 0xC0)
      cp = c & 0x1F, len = 2;
    for (int k = 1; k < len && i + size_t(k) < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + size_t(k)]) & 0x3F);
    i += size_t(len);
    if (cp == ',') cp = ' ';
    if (cp < 128) {
      if (cp >= 32) out += char(cp);
      continue;
    }
    auto it = kCodePage.find(cp);
    if (it != kCodePage.end() && !asciiOnly) {
      out += char(it->second);
    } else if (cp >= 0xC0 && cp <= 0x17F) {
      const char b = kLatinBase[cp - 0xC0];
      if (b != 'x' && b != '/') out += b;
    } else if (cp == 0x2019 || cp == 0x2018) {
      out += '\'';
    }
  }
  return Fit12(Trim(out));
}

void ReadCities(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::cerr << "mkmaps: cannot read " << path << "\n";
    std::exit(1);
  }
  std::string s;
  while (std::getline(in, s)) {
    std::vector<std::string> f;
    std::stringstream ss(s);
    std::string x;
    while (std::getline(ss, x, '\t')) f.push_back(x);
    if (f.size() < 6) continue;
    City c{ToCodePage(f[0]),        ToCodePage(f[0], true), f[1], f[2], std::atof(f[3].c_str()),
           std::atof(f[4].c_str()), std::atol(f[5].c_str())};
    if (c.name.empty() || c.name[0] == '$' || c.name[0] == '*') continue;
    cities.push_back(c);
  }
  std::stable_sort(cities.begin(), cities.end(),
                   [](const City& a, const City& b) { return a.pop > b.pop; });
}

// The largest view range (miles) a city's label shows at: 16 for the smallest towns listed,
// doubling with every doubling of the population, 8192 for the largest cities.
int LabelRange(long pop) {
  int r = 16;
  while (r < 8192 && pop >= long(r) * 1000) r *= 2;
  return r;
}

// --- one map ---------------------------------------------------------------------------------

struct MapDef {
  std::string file;         // NAME.MAP, at most 12 characters
  double lat, lonW, range;  // catalogue centre (lon WEST) and half-size, nautical miles
  int riverLevel;           // rivers of this level and below are drawn
  long pop = 0;             // a city map's population
};

std::string Num(double v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

int ColourOf(Kind k) {
  switch (k) {
    case kCoast:
      return 11;
    case kLake:
      return 3;
    case kRiver:
      return 3;
    case kNation:
      return 6;
    case kState:
      return 6;
  }
  return 15;
}

// Douglas-Peucker on points in isotropic units.
void Simplify(const std::vector<Pt>& p, size_t a, size_t b, double tol, std::vector<bool>& keep) {
  if (b <= a + 1) return;
  double best = -1;
  size_t at = a;
  const double dx = p[b].lon - p[a].lon, dy = p[b].lat - p[a].lat;
  const double len = std::hypot(dx, dy);
  for (size_t i = a + 1; i < b; ++i) {
    double d = len > 0 ? std::fabs(dy * (p[i].lon - p[a].lon) - dx * (p[i].lat - p[a].lat)) / len
                       : std::hypot(p[i].lon - p[a].lon, p[i].lat - p[a].lat);
    if (d > best) best = d, at = i;
  }
  if (best > tol) {
    keep[at] = true;
    Simplify(p, a, at, tol, keep);
    Simplify(p, at, b, tol, keep);
  }
}

struct Run {
  Kind kind;
  std::vector<Pt> pts;  // local: lon relative to the centre x cos, lat relative (degrees)
};

// The lines of the square, clipped to it, joined end to end and in local isotropic units.
std::vector<Run> Clip(const MapDef& m, double halfLat, double halfLon, double cosLat) {
  const double clonE = -m.lonW;
  std::vector<Run> runs;
  for (const Line& l : lines) {
    if (l.kind == kRiver && l.level > m.riverLevel) continue;
    if (l.kind == kRiver && l.level == 0) continue;
    if (l.maxLat < m.lat - halfLat || l.minLat > m.lat + halfLat) continue;
    // One shift of 360 degrees for the whole line brings it nearest the centre.
    double mid = (l.minLon + l.maxLon) / 2 - clonE;
    double shift = mid > 180 ? -360 : mid < -180 ? 360 : 0;
    if (l.maxLon + shift - clonE < -halfLon || l.minLon + shift - clonE > halfLon) continue;
    Run cur{l.kind, {}};
    auto local = [&](double lon, double lat) {
      return Pt{(lon + shift - clonE) * cosLat, lat - m.lat};
    };
    auto end = [&] {
      if (cur.pts.size() >= 2) runs.push_back(cur);
      cur.pts.clear();
    };
    for (size_t i = 1; i < l.pts.size(); ++i) {
      const Pt& p = l.pts[i];
      {
        // The part of the segment inside the square (Liang-Barsky).
        const Pt& q = l.pts[i - 1];
        double x0 = q.lon + shift - clonE, y0 = q.lat - m.lat;
        double x1 = p.lon + shift - clonE, y1 = p.lat - m.lat;
        double t0 = 0, t1 = 1;
        const double dx = x1 - x0, dy = y1 - y0;
        const double pp[4] = {-dx, dx, -dy, dy};
        const double qq[4] = {x0 + halfLon, halfLon - x0, y0 + halfLat, halfLat - y0};
        bool hit = true;
        for (int k = 0; k < 4 && hit; ++k) {
          if (pp[k] == 0) {
            if (qq[k] < 0) hit = false;
            continue;
          }
          const double r = qq[k] / pp[k];
          if (pp[k] < 0)
            t0 = std::max(t0, r);
          else
            t1 = std::min(t1, r);
        }
        if (!hit || t0 > t1) {
          end();
          continue;
        }
        const Pt a = local(q.lon + t0 * (p.lon - q.lon), q.lat + t0 * (p.lat - q.lat));
        const Pt b = local(q.lon + t1 * (p.lon - q.lon), q.lat + t1 * (p.lat - q.lat));
        if (cur.pts.empty()) cur.pts.push_back(a);
        cur.pts.push_back(b);
        if (t1 < 1) end();
      }
    }
    end();
  }
  // Join runs of one colour whose ends meet (the data comes in bins).
  auto key = [](const Pt& p) {
    return std::make_pair(std::llround(p.lon * 1e6), std::llround(p.lat * 1e6));
  };
  std::vector<Run> joined;
  std::vector<bool> used(runs.size(), false);
  std::map<std::pair<int, std::pair<long long, long long>>, std::vector<size_t>> starts;
  for (size_t i = 0; i < runs.size(); ++i)
    starts[{ColourOf(runs[i].kind), key(runs[i].pts.front())}].push_back(i);
  for (size_t i = 0; i < runs.size(); ++i) {
    if (used[i]) continue;
    used[i] = true;
    Run r = runs[i];
    for (;;) {
      auto it = starts.find({ColourOf(r.kind), key(r.pts.back())});
      size_t next = runs.size();
      if (it != starts.end())
        for (size_t j : it->second)
          if (!used[j]) {
            next = j;
            break;
          }
      if (next == runs.size()) break;
      used[next] = true;
      r.pts.insert(r.pts.end(), runs[next].pts.begin() + 1, runs[next].pts.end());
    }
    joined.push_back(std::move(r));
  }
  return joined;
}

struct Written {
  int records = 0, labels = 0;
  double scale = 0;
};

Written WriteMap(const MapDef& m, const std::string& dir) {
  const double cosLat = std::max(0.1, std::cos(m.lat * kPi / 180));
  double halfLat = m.range / 60, halfLon = m.range / 60 / cosLat;
  if (halfLon > 180) halfLon = 180;
  // As fine as the 16-bit coordinates allow over the whole square.
  const double scale = std::floor(32000 / std::max(halfLat, halfLon));
  const std::vector<Run> runs = Clip(m, std::min(halfLat, 90.0), halfLon, cosLat);
  // The tolerance starts at a pixel of the closest view the map serves and grows until the map
  // fits its slot.
  const double finest = m.range >= 5000 ? 1024 : m.range / 4;
  double tol = finest / 10000;
  std::vector<std::string> body;
  for (int attempt = 0; attempt < 40; ++attempt, tol *= 1.25) {
    body.clear();
    int records = 1;  // the end record
    for (const Run& r : runs) {
      double minx = 1e9, maxx = -1e9, miny = 1e9, maxy = -1e9;
      for (const Pt& p : r.pts)
        minx = std::min(minx, p.lon), maxx = std::max(maxx, p.lon), miny = std::min(miny, p.lat),
        maxy = std::max(maxy, p.lat);
      if (std::max(maxx - minx, maxy - miny) < (r.kind == kRiver ? 8 : 2) * tol) continue;
      // Rivers give way first: coasts and borders are what a map is recognised by.
      const double t = r.kind == kRiver ? 2 * tol : tol;
      std::vector<bool> keep(r.pts.size(), false);
      keep.front() = keep.back() = true;
      Simplify(r.pts, 0, r.pts.size() - 1, t, keep);
      std::vector<std::string> pts;
      long lastX = 0, lastY = 0;
      for (size_t i = 0; i < r.pts.size(); ++i) {
        if (!keep[i]) continue;
        long x = std::lround(r.pts[i].lon / cosLat * scale);
        long y = std::lround(-r.pts[i].lat * scale);
        if (x == 0) x = 1;  // x = 0 would read as a pen-up record
        x = std::clamp(x, -32767L, 32767L), y = std::clamp(y, -32767L, 32767L);
        if (!pts.empty() && x == lastX && y == lastY) continue;
        pts.push_back(std::to_string(x) + "," + std::to_string(y));
        lastX = x, lastY = y;
      }
      if (pts.size() < 2) continue;
      body.push_back("0,0");
      body.push_back(std::to_string(ColourOf(r.kind)));
      body.insert(body.end(), pts.begin(), pts.end());
      records += 1 + int(pts.size());
    }
    if (records <= kMaxPoints) break;
  }
  // Place labels: the largest places in the square first.
  std::vector<std::string> labels;
  std::set<std::string> seen;
  for (const City& c : cities) {
    if (labels.size() >= size_t(kMaxLabels)) break;
    double dl = c.lon + m.lonW;  // east minus centre east
    while (dl > 180) dl -= 360;
    while (dl < -180) dl += 360;
    if (std::fabs(dl) > halfLon || std::fabs(c.lat - m.lat) > halfLat) continue;
    const std::string where = c.name + Num(c.lat, 1) + Num(c.lon, 1);
    if (!seen.insert(where).second) continue;  // the same place listed twice
    labels.push_back(c.name + "," + Num(c.lat, 4) + "," + Num(-c.lon, 4) + "," +
                     std::to_string(LabelRange(c.pop)));
  }
  std::ofstream out(dir + "/MAPS/" + m.file, std::ios::binary);
  auto line = [&](const std::string& s) { out << s << "\r\n"; };
  line(Num(m.lat, 4) + ",centre latitude");
  line(Num(m.lonW, 4) + ",centre longitude (west positive)");
  line(Num(scale, 0) + ",units per degree");
  line("0,made by tools/mkmaps from GSHHG (LGPL) and GeoNames (CC BY 4.0)");
  line("0");
  line("0");
  line("0");
  line("Plain");
  for (const std::string& s : body) line(s);
  line("0,-1");
  line("0,labels follow");
  for (const std::string& s : labels) line(s);
  int records = 1;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == "0,0") ++i;
    ++records;
  }
  return Written{records, int(labels.size()), scale};
}

// --- the hierarchy -----------------------------------------------------------------------------

struct Region {
  const char* file;
  double lat, lonW, range;
};
const Region kContinents[] = {
    {"NAMERICA.MAP", 50, 100, 2700}, {"CAMERICA.MAP", 16, 80, 1300},
    {"SAMERICA.MAP", -22, 60, 2300}, {"EUROPE.MAP", 52, -15, 1800},
    {"AFRICA.MAP", 2, -18, 2700},    {"ASIA.MAP", 42, -95, 3000},
    {"SEASIA.MAP", 8, -112, 1800},   {"OCEANIA.MAP", -28, -148, 2100},
};
const Region kUsaRegions[] = {
    {"USA.MAP", 39, 96, 1400},    {"ALASKA.MAP", 61, 152, 800}, {"HAWAII.MAP", 20.5, 157.5, 250},
    {"CANADA.MAP", 57, 95, 1700}, {"MEXICO.MAP", 23, 102, 800},
};
const Region kWorldRegions[] = {
    {"USA.MAP", 39, 96, 1400},        {"CANADA.MAP", 57, 95, 1700},
    {"MEXICO.MAP", 23, 102, 800},     {"BRAZIL.MAP", -13, 50, 1300},
    {"ARGENTIN.MAP", -38, 65, 1000},  {"BRITAIN.MAP", 54.5, 3.5, 420},
    {"FRANCE.MAP", 46.5, -2.5, 400},  {"GERMANY.MAP", 51, -10.5, 400},
    {"IBERIA.MAP", 40, 4, 420},       {"ITALY.MAP", 42, -12.5, 420},
    {"SCANDIN.MAP", 63, -16, 650},    {"EEUROPE.MAP", 50, -27, 600},
    {"MIDEAST.MAP", 29, -42, 900},    {"INDIA.MAP", 22, -80, 1000},
    {"CHINA.MAP", 35, -105, 1400},    {"JAPAN.MAP", 37, -137, 650},
    {"AUSTRAL.MAP", -27, -134, 1300}, {"NZEALAND.MAP", -41, -173, 480},
    {"SAFRICA.MAP", -28, -25, 650},
};
// The 48 states: south, north latitude, west and east longitude (degrees WEST).
struct State {
  const char* name;
  double s, n, w, e;
};
const State kStates[] = {
    {"ALABAMA", 30.2, 35.0, 88.5, 84.9},      {"ARIZONA", 31.3, 37.0, 114.8, 109.0},
    {"ARKANSAS", 33.0, 36.5, 94.6, 89.6},     {"CALIFORN", 32.5, 42.0, 124.4, 114.1},
    {"COLORADO", 37.0, 41.0, 109.05, 102.05}, {"CONNECT", 41.0, 42.05, 73.7, 71.8},
    {"DELAWARE", 38.45, 39.85, 75.8, 75.05},  {"FLORIDA", 24.5, 31.0, 87.6, 80.0},
    {"GEORGIA", 30.35, 35.0, 85.6, 80.8},     {"IDAHO", 42.0, 49.0, 117.25, 111.05},
    {"ILLINOIS", 36.95, 42.5, 91.5, 87.5},    {"INDIANA", 37.75, 41.75, 88.1, 84.8},
    {"IOWA", 40.4, 43.5, 96.65, 90.15},       {"KANSAS", 37.0, 40.0, 102.05, 94.6},
    {"KENTUCKY", 36.5, 39.15, 89.6, 81.95},   {"LOUISIAN", 28.9, 33.0, 94.05, 88.8},
    {"MAINE", 43.05, 47.45, 71.1, 66.95},     {"MARYLAND", 37.9, 39.75, 79.5, 75.05},
    {"MASSACH", 41.2, 42.9, 73.5, 69.9},      {"MICHIGAN", 41.7, 48.3, 90.4, 82.4},
    {"MINNESOT", 43.5, 49.4, 97.25, 89.5},    {"MISSISS", 30.15, 35.0, 91.65, 88.1},
    {"MISSOURI", 36.0, 40.6, 95.8, 89.1},     {"MONTANA", 44.35, 49.0, 116.05, 104.05},
    {"NEBRASKA", 40.0, 43.0, 104.05, 95.3},   {"NEVADA", 35.0, 42.0, 120.0, 114.05},
    {"NEWHAMP", 42.7, 45.3, 72.55, 70.6},     {"NEWJERSY", 38.9, 41.35, 75.55, 73.9},
    {"NEWMEXIC", 31.35, 37.0, 109.05, 103.0}, {"NEWYORKS", 40.5, 45.0, 79.75, 71.85},
    {"NCAROLIN", 33.85, 36.6, 84.3, 75.45},   {"NDAKOTA", 45.95, 49.0, 104.05, 96.55},
    {"OHIO", 38.4, 41.95, 84.8, 80.5},        {"OKLAHOMA", 33.6, 37.0, 103.0, 94.45},
    {"OREGON", 42.0, 46.3, 124.55, 116.45},   {"PENNSYLV", 39.7, 42.25, 80.5, 74.7},
    {"RHODEISL", 41.15, 42.0, 71.9, 71.1},    {"SCAROLIN", 32.05, 35.2, 83.35, 78.55},
    {"SDAKOTA", 42.5, 45.95, 104.05, 96.45},  {"TENNESSE", 35.0, 36.7, 90.3, 81.65},
    {"TEXAS", 25.85, 36.5, 106.65, 93.5},     {"UTAH", 37.0, 42.0, 114.05, 109.05},
    {"VERMONT", 42.7, 45.0, 73.45, 71.45},    {"VIRGINIA", 36.55, 39.45, 83.7, 75.25},
    {"WASHINGT", 45.55, 49.0, 124.75, 116.9}, {"WVIRGIN", 37.2, 40.65, 82.65, 77.7},
    {"WISCONSN", 42.5, 47.1, 92.9, 86.25},    {"WYOMING", 41.0, 45.0, 111.05, 104.05},
};

constexpr double kCityRange = 60;  // nautical miles around a city

std::set<std::string> usedNames;

// A file name of at most 8 letters and digits + ".MAP", unique among the maps written.
std::string FileName(const std::string& name) {
  std::string base;
  for (unsigned char c : name)
    if (std::isalnum(c) && c < 128) base += char(std::toupper(c));
  if (base.empty()) base = "CITY";
  base = base.substr(0, 8);
  std::string f = base + ".MAP";
  for (int k = 2; usedNames.count(f); ++k) {
    const std::string d = std::to_string(k);
    f = base.substr(0, 8 - d.size()) + d + ".MAP";
  }
  usedNames.insert(f);
  return f;
}

double DistanceNm(double lat1, double lon1, double lat2, double lon2) {
  const double dl = (lon1 - lon2) * std::cos((lat1 + lat2) / 2 * kPi / 180);
  return std::hypot(dl, lat1 - lat2) * 60;
}

// City maps: the largest places of the countries given, none within `apart` nm of another.
std::vector<MapDef> CityMaps(const std::set<std::string>& countries, size_t count, double apart) {
  std::vector<MapDef> out;
  for (const City& c : cities) {
    if (out.size() >= count) break;
    if (!countries.empty() && !countries.count(c.country)) continue;
    bool near = false;
    for (const MapDef& m : out)
      if (DistanceNm(m.lat, -m.lonW, c.lat, c.lon) < apart) near = true;
    if (near) continue;
    out.push_back(MapDef{"", std::round(c.lat * 100) / 100, std::round(-c.lon * 100) / 100,
                         kCityRange, 10, c.pop});
    out.back().file = c.ascii;  // named when written
  }
  return out;
}

std::map<std::string, std::string> written;  // map key -> file name already written

struct Entry {
  MapDef def;
  std::string note;
  long weight = 0;  // among maps of one size the heavier comes later, so it wins where both fit
};

std::string Key(const MapDef& m) {
  return Num(m.lat, 2) + "/" + Num(m.lonW, 2) + "/" + Num(m.range, 0);
}

void WriteCatalogue(const std::string& dir, const std::string& name, double lat, double lonW,
                    double range, const std::string& what, std::vector<Entry>& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.def.range != b.def.range) return a.def.range > b.def.range;
    return a.weight < b.weight;
  });
  if (entries.size() > size_t(kCatalogueMax)) entries.resize(size_t(kCatalogueMax));
  std::ofstream out(dir + "/" + name, std::ios::binary);
  auto line = [&](const std::string& s) { out << s << "\r\n"; };
  line(Num(lat, 2) + ",  default latitude    " + what + "   DEFAULT");
  line(Num(lonW, 2) + ",  default longitude (west positive)");
  line(Num(range, 0) + ",  default range, miles");
  line("0,  made by tools/mkmaps from GSHHG (LGPL) and GeoNames (CC BY 4.0)");
  line("Each entry: map file, centre latitude, centre longitude (west positive), half-size in");
  line("nautical miles. Larger maps first: the last entry that encloses the view is drawn.");
  line("* BEGIN *");
  for (const Entry& e : entries) {
    char b[96];
    std::snprintf(b, sizeof b, "%-12s,%8.2f,%8.2f,%6.0f, %s", e.def.file.c_str(), e.def.lat,
                  e.def.lonW, e.def.range, e.note.c_str());
    line(RTrim(b));
  }
}

MapDef Written1(MapDef m, const std::string& dir, const std::string& label) {
  const std::string key = Key(m);
  auto it = written.find(key);
  if (it != written.end()) {
    m.file = it->second;
    return m;
  }
  m.file = m.file.find(".MAP") != std::string::npos ? m.file : FileName(m.file);
  usedNames.insert(m.file);
  const Written w = WriteMap(m, dir);
  written[key] = m.file;
  std::printf("%-12s %-14s %7.2f %8.2f %5.0f nm  scale %6.0f  %4d records %3d labels\n",
              m.file.c_str(), label.c_str(), m.lat, m.lonW, m.range, w.scale, w.records, w.labels);
  return m;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> opt;
  for (int i = 1; i + 1 < argc; i += 2) opt[argv[i]] = argv[i + 1];
  for (const char* o : {"--coast", "--borders", "--states", "--rivers", "--cities", "--out"})
    if (!opt.count(o)) {
      std::cerr
          << "usage: mkmaps --coast F --borders F --states F --rivers F --cities F --out DIR\n";
      return 2;
    }
  ReadSegments(opt["--coast"], kCoast);
  ReadSegments(opt["--borders"], kNation);
  ReadSegments(opt["--states"], kState);
  ReadSegments(opt["--rivers"], kRiver);
  ReadCities(opt["--cities"]);
  const std::string dir = opt["--out"];
  std::filesystem::create_directories(dir + "/MAPS");
  for (const auto& e : std::filesystem::directory_iterator(dir + "/MAPS"))
    if (e.path().extension() == ".MAP") std::filesystem::remove(e.path());

  std::vector<Entry> usa, world;
  // The world twice: about Greenwich, and about the Americas for the USA catalogue, so that
  // zooming out from the US shows the Pacific and Asia as well.
  world.push_back({Written1({"WORLD.MAP", 0, 0, 10800, 1}, dir, "world"), "the world"});
  usa.push_back({Written1({"WORLDAM.MAP", 0, 100, 10800, 1}, dir, "world"), "the world"});
  for (const Region& r : kContinents) {
    const MapDef m = Written1({r.file, r.lat, r.lonW, r.range, 1}, dir, "continent");
    usa.push_back({m, "continent"});
    world.push_back({m, "continent"});
  }
  for (const Region& r : kUsaRegions)
    usa.push_back({Written1({r.file, r.lat, r.lonW, r.range, 2}, dir, "country"), "country"});
  for (const Region& r : kWorldRegions)
    world.push_back({Written1({r.file, r.lat, r.lonW, r.range, 2}, dir, "country"), "country"});
  for (const State& s : kStates) {
    const double lat = (s.s + s.n) / 2, lonW = (s.w + s.e) / 2;
    const double half =
        std::max((s.n - s.s) / 2 * 60, (s.w - s.e) / 2 * 60 * std::cos(lat * kPi / 180));
    // Every view of up to 64 miles inside the state picks its own map.
    const double range = std::ceil((half + 70) / 10) * 10;
    usa.push_back({Written1({std::string(s.name) + ".MAP", std::round(lat * 100) / 100,
                             std::round(lonW * 100) / 100, range, 7},
                            dir, "state"),
                   "state"});
  }
  for (MapDef m : CityMaps({"US"}, size_t(kCatalogueMax) - usa.size(), 45)) {
    const std::string city = m.file;
    usa.push_back({Written1(m, dir, city), "around " + city, m.pop});
  }
  for (MapDef m : CityMaps({}, size_t(kCatalogueMax) - world.size(), 80)) {
    const std::string city = m.file;
    world.push_back({Written1(m, dir, city), "around " + city, m.pop});
  }
  WriteCatalogue(dir, "MAPLIST.USA", 39, 96, 1024, "continental USA", usa);
  WriteCatalogue(dir, "MAPLIST.WLD", 20, 0, 8192, "the world", world);
  return 0;
}
