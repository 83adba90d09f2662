// mkdxcalls: writes the DX prefix table SYSTEM\dxcalls.dat from a country file in the cty.dat
// layout (an entity line "Name: CQ: ITU: Cont: Lat: Lon: TZ: Prefix:" followed by its prefixes,
// comma separated, ending in ";") and our table of call districts.
//
//   mkdxcalls --cty FILE --districts FILE --out FILE
//
// The station looks a call up by a floor search over the sorted table: the last entry that does
// not compare above the call. So after a prefix that lies inside another entity's range (KG4 or
// KH9 inside K) the table also holds the entry where the enclosing entity resumes (KG5, KI).
// Exact calls ("=...") and prefixes with zone overrides ("(..)" "[..]") are left out, and so are
// prefixes longer than 3 characters. Each line: the prefix padded to 3, the latitude and the
// longitude in whole degrees (longitude WEST positive); the last line is "END".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kMaxLines = 451;  // the table the station reads holds this many entries

struct Place {
  int lat = 0, lon = 0;  // whole degrees, longitude west positive; 0,0 means no entity
};

// Whole degrees; a place near the equator or the zero meridian keeps its side, since 0 reads as
// "no position" to the station.
int Whole(double v) {
  int w = static_cast<int>(std::lround(v));
  if (w == 0 && v != 0) w = v > 0 ? 1 : -1;
  return w;
}

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

bool PlainPrefix(const std::string& p) {
  if (p.empty() || p.size() > 3) return false;
  for (char c : p)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The first text after every text that begins with p, in call characters (0-9 then A-Z): the
// last character counts up, 9 to A, and a Z carries into the one before ("KG4" -> "KG5", "KH9"
// -> "KHA", "R9" -> "RA", "VPZ" -> "VQ"). Empty when nothing follows.
std::string After(std::string p) {
  while (!p.empty()) {
    char& c = p.back();
    if (c != 'Z') {
      c = c == '9' ? 'A' : static_cast<char>(c + 1);
      return p;
    }
    p.pop_back();
  }
  return p;
}

// Reads every entity: its position, its plain prefixes (the first entity to name one keeps it) and
// which of them is the entity's own main prefix.
bool ReadCty(const std::string& path, std::map<std::string, Place>& prefixes,
             std::set<std::string>& main, int& entities) {
  std::ifstream in(path);
  if (!in) return false;
  std::string all((std::istreambuf_iterator<char>(in)), {});
  entities = 0;
  size_t at = 0;
  while (at < all.size()) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) break;
    std::string entity = all.substr(at, end - at);
    at = end + 1;
    entity.erase(0, entity.find_first_not_of(" \t\r\n"));
    // The header is the first line: eight fields ending in ':'.
    size_t nl = entity.find('\n');
    if (nl == std::string::npos) continue;
    std::string header = entity.substr(0, nl);
    std::vector<std::string> f;
    std::stringstream hs(header);
    for (std::string item; std::getline(hs, item, ':');) f.push_back(Trim(item));
    if (f.size() < 8) continue;
    ++entities;
    // cty.dat longitudes are positive west already: the station's convention.
    Place pl{Whole(std::atof(f[4].c_str())), Whole(std::atof(f[5].c_str()))};
    // On the equator or the zero meridian: a degree off, since 0 reads as "no position".
    if (pl.lat == 0) pl.lat = 1;
    if (pl.lon == 0) pl.lon = 1;
    // "*TA1": an entity of one award list only; its prefix is still a prefix.
    std::string own = f[7][0] == '*' ? f[7].substr(1) : f[7];
    std::stringstream ps(entity.substr(nl + 1));
    for (std::string item; std::getline(ps, item, ',');) {
      std::string p = Trim(item);
      if (!PlainPrefix(p)) continue;  // exact calls, overrides and long prefixes
      if (prefixes.emplace(p, pl).second && p == own) main.insert(p);
    }
  }
  return entities > 0;
}

bool ReadDistricts(const std::string& path, std::map<std::string, Place>& areas) {
  std::ifstream in(path);
  if (!in) return false;
  std::map<std::string, std::pair<double, double>> sum;
  std::map<std::string, int> count;
  for (std::string line; std::getline(in, line);) {
    std::stringstream ls(line);
    std::string d, place;
    double lat = 0, lon = 0;
    if (!(ls >> d) || d.size() != 2 || (d[0] != '#' && d[0] != '*')) continue;
    if (!(ls >> place >> lat >> lon)) return false;
    sum[d].first += lat;
    sum[d].second += lon;
    ++count[d];
  }
  for (const auto& [d, s] : sum) areas[d] = {Whole(s.first / count[d]), Whole(s.second / count[d])};
  return !areas.empty();
}

// The entity of the longest prefix of b in the table (none: 0,0).
Place Owner(const std::map<std::string, Place>& prefixes, const std::string& b) {
  for (size_t n = std::min<size_t>(3, b.size()); n > 0; --n) {
    auto it = prefixes.find(b.substr(0, n));
    if (it != prefixes.end()) return it->second;
  }
  return {};
}

bool Same(const Place& a, const Place& b) {
  return a.lat == b.lat && a.lon == b.lon;
}

// The floor table of the kept prefixes: every prefix and every place where the text after a
// prefix's range begins, with the entity of its longest kept prefix; ranges of no entity get no
// line, and neither does a line that names the entity of the line before it.
std::vector<std::pair<std::string, Place>> Table(const std::map<std::string, Place>& kept) {
  std::set<std::string> bounds;
  for (const auto& [p, pl] : kept) {
    bounds.insert(p);
    std::string a = After(p);
    if (!a.empty()) bounds.insert(a);
  }
  std::vector<std::pair<std::string, Place>> lines;
  Place last{};
  for (const std::string& b : bounds) {
    Place owner = Owner(kept, b);
    if ((owner.lat == 0 && owner.lon == 0) || Same(owner, last)) continue;
    lines.emplace_back(b, owner);
    last = owner;
  }
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  std::string cty, districts, out;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string o = argv[i];
    if (o == "--cty")
      cty = argv[i + 1];
    else if (o == "--districts")
      districts = argv[i + 1];
    else if (o == "--out")
      out = argv[i + 1];
  }
  if (cty.empty() || districts.empty() || out.empty()) {
    std::fprintf(stderr, "usage: mkdxcalls --cty FILE --districts FILE --out FILE\n");
    return 2;
  }
  std::map<std::string, Place> prefixes, areas;
  std::set<std::string> main;
  int entities = 0;
  if (!ReadCty(cty, prefixes, main, entities)) {
    std::fprintf(stderr, "mkdxcalls: no entities read from %s\n", cty.c_str());
    return 1;
  }
  if (!ReadDistricts(districts, areas)) {
    std::fprintf(stderr, "mkdxcalls: no call districts read from %s\n", districts.c_str());
    return 1;
  }
  // Each entity's main prefix first; then the other prefixes, shorter ones first and among them
  // those that cost fewer lines first, as long as the table still fits (a left-out prefix finds
  // the entry below it, often a neighbour).
  std::map<std::string, Place> kept;
  for (const std::string& p : main) kept[p] = prefixes[p];
  std::vector<std::pair<std::string, Place>> lines = Table(kept);
  for (size_t len = 1; len <= 3; ++len)
    for (size_t cost = 0; cost <= 2; ++cost)
      for (const auto& [p, pl] : prefixes) {
        if (p.size() != len || kept.count(p)) continue;
        kept[p] = pl;
        std::vector<std::pair<std::string, Place>> more = Table(kept);
        if (more.size() > lines.size() + cost || more.size() + areas.size() > kMaxLines)
          kept.erase(p);
        else
          lines.swap(more);
      }
  lines.insert(lines.begin(), areas.begin(), areas.end());
  std::ofstream o(out, std::ios::binary);
  for (const auto& [p, pl] : lines) {
    std::string name = p;
    name.resize(3, ' ');
    o << name << "," << pl.lat << "," << pl.lon << "\r\n";
  }
  o << "END,0,0\r\n";
  if (!o) {
    std::fprintf(stderr, "mkdxcalls: cannot write %s\n", out.c_str());
    return 1;
  }
  std::fprintf(stderr, "mkdxcalls: %d entities, %zu prefixes, %zu kept, %zu lines\n", entities,
               prefixes.size(), kept.size(), lines.size());
  return 0;
}
