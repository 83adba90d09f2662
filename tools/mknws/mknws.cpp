// Builds SYSTEM/NWSposns.dat, the list of weather-observation sites the WX cmds G key loads, from
// the station list of Debian's weather-util-data (stations.gz: INI sections "[kden]" with
// "description = ..." and "location = (lat, lon)" in radians, east positive). Sites without a
// location, or outside the northern and western hemispheres, are left out: the file has no
// hemisphere letters. One site a line, CR LF:
//   columns 1-5 identifier (upper case), 8-11 latitude ddmm, 13-17 longitude dddmm, 20- place
//   mknws [--in stations.gz] [--out data/SYSTEM/NWSposns.dat]
#include <zlib.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Site {
  std::string id, place;
  double lat = 0, lon = 0;  // degrees, east positive
  bool located = false;
};

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// The place name in plain ASCII: accented Latin letters lose their accents, anything else
// outside ASCII (or a control byte) becomes "?".
std::string Ascii(const std::string& s) {
  static const char* kLatin1 =  // U+00C0 .. U+00FF
      "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else if (c == 0xC3 && i + 1 < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[++i]);
      out += d >= 0x80 && d <= 0xBF ? kLatin1[d - 0x80] : '?';
    } else if (c == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80) {
      // Dashes and quotation marks of general punctuation.
      const unsigned char d = static_cast<unsigned char>(s[i + 2]);
      out += d >= 0x90 && d <= 0x95 ? '-' : d >= 0x98 && d <= 0x9B ? '\'' : '"';
      i += 2;
    } else if (c >= 0xC0) {
      // Skip the continuation bytes of another character.
      while (i + 1 < s.size() && (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) ++i;
      out += '?';
    } else if (c < 32 || c == 127) {
      out += ' ';
    }
  }
  return out;
}

// Degrees as ddmm (or dddmm) to the nearest minute.
int Ddmm(double deg) {
  const long minutes = std::lround(std::fabs(deg) * 60);
  return static_cast<int>(minutes / 60 * 100 + minutes % 60);
}

bool ReadSites(const std::string& path, std::vector<Site>& sites) {
  gzFile f = gzopen(path.c_str(), "rb");
  if (!f) return false;
  char buf[4096];
  Site cur;
  bool in = false;
  auto flush = [&] {
    if (in) sites.push_back(cur);
    cur = Site{};
  };
  while (gzgets(f, buf, sizeof buf)) {
    const std::string line = Trim(buf);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      flush();
      const size_t end = line.find(']');
      cur.id = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
      in = true;
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (key == "description") {
      // The record keeps about 28 characters of the place: the country of most sites goes.
      cur.place = value;
      const std::string us = ", United States";
      if (cur.place.size() > us.size() &&
          cur.place.compare(cur.place.size() - us.size(), us.size(), us) == 0)
        cur.place.erase(cur.place.size() - us.size());
    }
    if (key == "location") {
      double la = 0, lo = 0;
      if (std::sscanf(value.c_str(), " ( %lf , %lf )", &la, &lo) == 2) {
        cur.lat = la * 180 / M_PI;
        cur.lon = lo * 180 / M_PI;
        cur.located = true;
      }
    }
  }
  flush();
  gzclose(f);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string in = "/usr/share/weather-util/stations.gz", out = "data/SYSTEM/NWSposns.dat";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--in" && i + 1 < argc) {
      in = argv[++i];
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else {
      std::cerr << "usage: mknws [--in stations.gz] [--out NWSposns.dat]\n";
      return 2;
    }
  }
  std::vector<Site> sites;
  if (!ReadSites(in, sites)) {
    std::cerr << "mknws: cannot read " << in << "\n";
    return 1;
  }
  std::string text;
  int kept = 0;
  for (const Site& s : sites) {
    if (!s.located || s.id.empty() || s.id.size() > 5) continue;
    if (s.lat < 0 || s.lat > 90 || s.lon > 0 || s.lon < -180) continue;
    const int lat = Ddmm(s.lat), lon = Ddmm(-s.lon);
    if (lat > 9000 || lon > 18000) continue;
    std::string id;
    for (char c : s.id) id += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    char head[48];
    std::snprintf(head, sizeof head, "%-5.5s  %04d %05d  ", id.c_str(), lat, lon);
    text += head + Ascii(s.place).substr(0, 60) + "\r\n";
    ++kept;
  }
  std::ofstream o(out, std::ios::binary);
  o << text;
  if (!o) {
    std::cerr << "mknws: cannot write " << out << "\n";
    return 1;
  }
  std::cerr << "mknws: " << kept << " of " << sites.size() << " sites written to " << out << "\n";
  return 0;
}
