// The invented traffic of a busy packet channel around a chosen centre, as monitor lines the way
// a TNC prints them ("SRC>DEST,DIGI1*,DIGI2:info"), each with the time it is heard (seconds from
// the start). Fixed stations, mobiles driving loops with course and speed, objects and their kills,
// weather stations, compressed positions, status beacons, messages to the demo callsign N0CALL,
// bulletins, direct and digipeated copies of one packet, and now and then a malformed line; and
// stations sending today's forms (Mic-E, base-91, ";" objects and ")" items, ":ADDRESSEE:"
// messages, a gated packet, telemetry, UTF-8 text).
// Every callsign is made up. Shared by traffic-gen (writes a file) and tnc-sim (plays it live);
// the same seed gives the same stream.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace trafficgen {

struct Event {
  double at = 0;     // seconds from the start of the stream
  std::string line;  // one monitor line, without its CR
};

// Small deterministic random source (xorshift64*), so a seed gives the same stream everywhere.
class Random {
 public:
  explicit Random(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ULL + 0x2545F4914F6CDD1DULL) {
    if (s_ == 0) s_ = 1;
  }
  uint64_t Next() {
    s_ ^= s_ >> 12;
    s_ ^= s_ << 25;
    s_ ^= s_ >> 27;
    return s_ * 0x2545F4914F6CDD1DULL;
  }
  double Fraction() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  double Range(double lo, double hi) { return lo + (hi - lo) * Fraction(); }
  int Int(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool Chance(double p) { return Fraction() < p; }

 private:
  uint64_t s_;
};

// "DDMM.mmN" and "DDDMM.mmW" (longitude given positive west, as the station keeps it).
inline std::string LatText(double lat) {
  char h = lat < 0 ? 'S' : 'N';
  double a = std::fabs(lat);
  int deg = static_cast<int>(a);
  int hund = static_cast<int>(std::lround((a - deg) * 6000.0));
  if (hund >= 6000) deg += 1, hund -= 6000;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d%02d.%02d%c", deg, hund / 100, hund % 100, h);
  return buf;
}
inline std::string LonText(double lonWest) {
  char h = lonWest < 0 ? 'E' : 'W';
  double a = std::fabs(lonWest);
  int deg = static_cast<int>(a);
  int hund = static_cast<int>(std::lround((a - deg) * 6000.0));
  if (hund >= 6000) deg += 1, hund -= 6000;
  char buf[40];
  std::snprintf(buf, sizeof buf, "%03d%02d.%02d%c", deg, hund / 100, hund % 100, h);
  return buf;
}

// The compressed position of the old seven-character form: the position rides in the six
// destination characters and the six information characters after the leading character 28
// (course and speed included). Returns {destination, 7 information characters}.
struct Compressed {
  std::string dest;
  std::string info;
};
inline Compressed Compress(double lat, double lonWest, int course, int speed, bool currentFix) {
  auto digit = [](int v) { return static_cast<char>(v <= 8 ? '0' + v : 'A' + (v - 9)); };
  double alat = std::fabs(lat), alon = std::fabs(lonWest);
  int latDeg = static_cast<int>(alat), lonDeg = static_cast<int>(alon);
  int latHund = static_cast<int>(std::lround((alat - latDeg) * 6000.0));
  int lonHund = static_cast<int>(std::lround((alon - lonDeg) * 6000.0));
  latHund = std::min(latHund, 5999);
  lonHund = std::min(lonHund, 5999);
  int latMin = latHund / 100, latH = latHund % 100;
  int lonMin = lonHund / 100, lonH = lonHund % 100;
  // Hundredths of 63 would make character 127; 62 is as near as the form needs.
  if (latH % 64 == 63) --latH;
  if (lonH % 64 == 63) --lonH;
  int latTens = latDeg / 10, latUnits = latDeg % 10;
  int lonHundreds = lonDeg / 100, lonTens = (lonDeg / 10) % 10, lonUnits = lonDeg % 10;
  int t = latTens * 10 + lonTens;
  int d1 = (lat >= 0 ? 16 : 0) + (lonWest >= 0 ? 8 : 0) + (lonHundreds ? 4 : 0) + t / 32;
  Compressed c;
  c.dest += digit(d1);
  c.dest += digit(t % 32);
  c.dest += digit(latUnits + 16 * (latMin / 32));
  c.dest += digit(latMin % 32);
  c.dest += digit(lonUnits + 16 * (lonMin / 32));
  c.dest += digit(lonMin % 32);
  course = ((course % 360) + 360) % 360;
  int cHundreds = course / 100, c64 = (course % 100) >= 64 ? 1 : 0;
  int e6 = course - 100 * cHundreds - 64 * c64;
  int tenFlag = 0;
  if (speed > 127) tenFlag = 1, speed /= 10;
  int s64 = speed >= 64 ? 1 : 0;
  int e7 = speed - 64 * s64;
  int e2 = (currentFix ? 32 : 0) + (latH >= 64 ? 2 : 0) + (lonH >= 64 ? 1 : 0);
  c.info += static_cast<char>(28);
  c.info += static_cast<char>(64 + e2);
  c.info += static_cast<char>(64 + latH % 64);
  c.info += static_cast<char>(64 + lonH % 64);
  c.info += static_cast<char>(64 + cHundreds * 8 + c64 * 4 + tenFlag * 2 + s64);
  c.info += static_cast<char>(64 + e6);
  c.info += static_cast<char>(64 + e7);
  return c;
}

// Mic-E: latitude, message bits (the standard "En Route" here) and the hemisphere and longitude
// offset flags in the six destination characters, longitude, speed (knots) and course in the
// first information bytes after the "`", then symbol code and table. Longitude positive west.
struct MicE {
  std::string dest;
  std::string info;
};
inline MicE EncodeMicE(double lat, double lonWest, int knots, int course, char symbol, char table) {
  MicE m;
  const std::string la = LatText(lat);  // "DDMM.mmN"
  const char digits[6] = {la[0], la[1], la[2], la[3], la[5], la[6]};
  const bool north = lat >= 0, west = lonWest >= 0;
  double a = std::fabs(lonWest);
  int deg = static_cast<int>(a);
  int hund = static_cast<int>(std::lround((a - deg) * 6000.0));
  if (hund >= 6000) deg += 1, hund -= 6000;
  const bool offset = deg < 10 || deg >= 100;
  // Message bits 1, 1, 0 (En Route): the first two characters "P"-"Y".
  const bool bit[6] = {true, true, false, north, offset, west};
  for (int i = 0; i < 6; ++i)
    m.dest += bit[i] ? static_cast<char>('P' + (digits[i] - '0')) : digits[i];
  int d = deg < 10 ? deg + 90 : deg < 100 ? deg : deg < 110 ? deg + 80 - 100 : deg - 100;
  int minutes = hund / 100;
  if (minutes < 10) minutes += 60;
  course = ((course % 360) + 360) % 360;
  m.info = "`";
  m.info += static_cast<char>(d + 28);
  m.info += static_cast<char>(minutes + 28);
  m.info += static_cast<char>(hund % 100 + 28);
  m.info += static_cast<char>(knots / 10 + 28);
  m.info += static_cast<char>(knots % 10 * 10 + course / 100 + 28);
  m.info += static_cast<char>(course % 100 + 28);
  m.info += symbol;
  m.info += table;
  return m;
}

// Base-91 compressed position ("/YYYYXXXX" + symbol + course/speed bytes + type), on `table`.
inline std::string Base91Position(double lat, double lonWest, char table, char symbol, int course,
                                  int knots) {
  auto four = [](long v) {
    std::string t(4, '!');
    for (int i = 3; i >= 0; --i)
      t[static_cast<size_t>(i)] = static_cast<char>('!' + v % 91), v /= 91;
    return t;
  };
  const long y = std::lround(380926.0 * (90.0 - lat));
  const long x = std::lround(190463.0 * (180.0 - lonWest));
  std::string out(1, table);
  out += four(y) + four(x) + symbol;
  out += static_cast<char>('!' + ((course % 360) + 360) % 360 / 4);
  out += static_cast<char>('!' +
                           static_cast<int>(std::lround(std::log(knots + 1.0) / std::log(1.08))));
  out += static_cast<char>('!' + 0x22);  // compression type: a current fix
  return out;
}

class Generator {
 public:
  // centre: degrees north and degrees WEST; startEpoch: UTC seconds of stream time 0 (for the
  // DDHHMM time stamps inside the reports); viewRange: the map range (statute miles across 200
  // pixels) of the view the stations are spread over, so they fill about three quarters of it.
  // extraStations: that many more home and weather stations of made-up calls, for a busy channel.
  Generator(uint64_t seed, double centreLat, double centreLonWest, double startEpoch,
            double viewRange = kViewRange, int extraStations = 0)
      : rnd_(seed),
        cur_(seed ^ 0x5eedULL),
        lat0_(centreLat),
        lon0_(centreLonWest),
        epoch_(startEpoch),
        spread_(viewRange / kLayoutRange) {
    Build();
    AddCrowd(extraStations);
  }

  // The view the demo starts with, and the range the layout below is written for.
  static constexpr double kViewRange = 64;
  static constexpr double kLayoutRange = 22;

  // The next line heard; times never go backwards.
  Event Next() {
    // Report until nothing still to come can be heard before the earliest line queued.
    while (pending_.empty() || NextDue() < pending_.front().at) Step();
    Event e = pending_.front();
    pending_.erase(pending_.begin());
    return e;
  }

 private:
  enum class Kind {
    Fixed,
    Mobile,
    Weather,
    ObjectOwner,
    Compressed,
    Status,
    Messenger,
    Bulletin,
    // Stations sending today's forms (their draws come from a random source of their own, so the
    // classic stations' stream stays as it was).
    MicEMobile,
    Base91,
    Objects,
    Chatter,
    Gate,
    Telemetry,
  };
  struct Station {
    std::string call;
    Kind kind;
    double lat = 0, lon = 0;  // degrees north, degrees west
    char table = '/', symbol = '-';
    std::string comment;
    double period = 300;  // seconds between reports
    double next = 0;      // stream time of the next report
    int style = 0;        // which report form it uses
    // mobiles: a loop of waypoints, the leg being driven and the speed
    std::vector<std::pair<double, double>> route;
    size_t leg = 0;
    double mph = 30;
    double lastMove = 0;
    int counter = 0;
    bool current = false;  // one of today's stations
  };

  // Offsets in layout miles from the centre to degrees. The layout is written for a view of
  // range kLayoutRange (about 27 miles from the centre to the top, 35 to the side); it is
  // stretched to the view asked for, a third more across than up, as the screen is wider.
  std::pair<double, double> Around(double northMiles, double eastMiles) const {
    northMiles *= spread_;
    eastMiles *= spread_ * 1.3;
    double lat = lat0_ + northMiles / 69.0;
    double lon = lon0_ - eastMiles / (69.0 * std::cos(lat0_ * 3.14159265358979 / 180.0));
    return {lat, lon};
  }

  void Add(Station s, double firstAt) {
    s.next = firstAt;
    st_.push_back(std::move(s));
  }

  void Build() {
    struct Fixed {
      const char* call;
      double n, e;
      char table, symbol;
      const char* comment;
      int style;
    };
    // Home stations, digipeaters and a club station; style picks the report form.
    static const Fixed fixed[] = {
        {"KD0ABC", 3.2, -4.1, '/', '-', "Home station, 146.52 simplex", 0},
        {"N0XYZ", -6.5, 2.8, '/', '-', "QRV on the evening net", 1},
        {"WB0QRS-1", 12.4, 9.7, '/', '#', "PHG5360/WIDE digi on the ridge", 0},
        {"KC0MNO-2", -14.8, -11.3, '\\', '#', "RELAY digi, solar powered", 2},
        {"AB0DEF", 0.9, 1.6, '/', 'y', "Club station - visitors welcome", 3},
        {"KF0GHI", 8.1, -17.5, '/', '-', "Ham shack at the lake", 4},
        {"W0JKL-10", -2.3, 21.0, '/', '&', "Gateway to the HF net", 0},
        {"KE0PQR", 19.5, -3.2, '/', '-', "", 2},
    };
    double at = 1.0;
    for (const Fixed& f : fixed) {
      Station s;
      s.call = f.call;
      s.kind = Kind::Fixed;
      auto [la, lo] = Around(f.n, f.e);
      s.lat = la, s.lon = lo;
      s.table = f.table, s.symbol = f.symbol;
      s.comment = f.comment;
      s.style = f.style;
      s.period = rnd_.Range(240, 480);
      Add(s, at);
      at += rnd_.Range(1.5, 4.0);
    }
    // Mobiles driving loops of 4 to 6 waypoints, reporting every 40 to 90 s.
    static const char* mobiles[][3] = {{"KD0XYZ-9", ">", "Commuting on I-25"},
                                       {"N0TUV-9", "k", "Towing the trailer"},
                                       {"KC0BIK-7", "b", "On the bike trail"},
                                       {"WA0RUN-9", "j", "Headed for the hills"}};
    for (auto& m : mobiles) {
      Station s;
      s.call = m[0];
      s.kind = Kind::Mobile;
      s.symbol = m[1][0];
      s.comment = m[2];
      int points = rnd_.Int(4, 6);
      double r = s.symbol == 'b' ? rnd_.Range(2, 4) : rnd_.Range(6, 20);
      double a0 = rnd_.Range(0, 6.283);
      // The bicycle's short loop is out in the country south-east, not round the demo's own
      // station at the centre.
      const double n0 = s.symbol == 'b' ? -10 : 0, e0 = s.symbol == 'b' ? 10 : 0;
      for (int i = 0; i < points; ++i) {
        double a = a0 + i * 6.283 / points + rnd_.Range(-0.3, 0.3);
        s.route.push_back(Around(n0 + r * std::sin(a) * rnd_.Range(0.7, 1.2),
                                 e0 + r * std::cos(a) * rnd_.Range(0.7, 1.2)));
      }
      s.lat = s.route[0].first, s.lon = s.route[0].second;
      s.leg = 0;
      s.mph = s.symbol == 'b' ? rnd_.Range(8, 15) : rnd_.Range(25, 65);
      s.period = rnd_.Range(40, 90);
      s.style = rnd_.Int(0, 2);
      Add(s, at);
      at += rnd_.Range(1.0, 3.0);
    }
    // Weather stations.
    static const Fixed wx[] = {{"KB0WXA", -4.4, -7.2, '/', '_', "Davis station", 0},
                               {"N0WXB-13", 10.3, 5.5, '/', '_', "Rooftop weather", 1}};
    for (const Fixed& f : wx) {
      Station s;
      s.call = f.call;
      s.kind = Kind::Weather;
      auto [la, lo] = Around(f.n, f.e);
      s.lat = la, s.lon = lo;
      s.symbol = '_';
      s.comment = f.comment;
      s.style = f.style;
      s.period = rnd_.Range(180, 300);
      Add(s, at);
      at += rnd_.Range(1.0, 3.0);
    }
    // An emergency-operations station placing objects, and later killing them.
    {
      Station s;
      s.call = "KD0EOC";
      s.kind = Kind::ObjectOwner;
      s.period = rnd_.Range(60, 120);
      Add(s, at);
      at += rnd_.Range(1.0, 3.0);
    }
    // Two stations sending the seven-character compressed form.
    static const char* comp[] = {"KI0CMP", "N0SQZ-9"};
    for (int i = 0; i < 2; ++i) {
      Station s;
      s.call = comp[i];
      s.kind = Kind::Compressed;
      auto [la, lo] = Around(rnd_.Range(-12, 12), rnd_.Range(-12, 12));
      s.lat = la, s.lon = lo;
      s.style = i;
      s.period = rnd_.Range(90, 200);
      Add(s, at);
      at += rnd_.Range(1.0, 3.0);
    }
    {
      Station s;
      s.call = "KA0STA";
      s.kind = Kind::Status;
      s.period = rnd_.Range(150, 300);
      Add(s, at);
      at += rnd_.Range(1.0, 3.0);
    }
    {
      Station s;
      s.call = "KC0MSG";
      s.kind = Kind::Messenger;
      s.period = rnd_.Range(60, 120);
      Add(s, at + 10);
    }
    {
      Station s;
      s.call = "WB0BLN";
      s.kind = Kind::Bulletin;
      s.period = rnd_.Range(200, 400);
      Add(s, at + 5);
    }
    BuildCurrent(at);
  }

  // Today's stations: Mic-E mobiles, a base-91 home station, ";" objects and ")" items, messages
  // in the ":ADDRESSEE:" form, an internet gate passing a packet on, telemetry.
  void BuildCurrent(double at) {
    Random& r = cur_;
    static const char* mice[][3] = {{"KE0MIC-9", ">", "Kenwood in the car"},
                                    {"N0YAE-7", "[", "Out for a run"}};
    for (auto& m : mice) {
      Station s;
      s.call = m[0];
      s.kind = Kind::MicEMobile;
      s.current = true;
      s.symbol = m[1][0];
      s.comment = m[2];
      const double rr = s.symbol == '[' ? r.Range(1.5, 3) : r.Range(8, 18);
      const double a0 = r.Range(0, 6.283), n0 = s.symbol == '[' ? 8 : 0;
      for (int i = 0; i < 5; ++i) {
        const double a = a0 + i * 6.283 / 5;
        s.route.push_back(Around(n0 + rr * std::sin(a), rr * std::cos(a)));
      }
      s.lat = s.route[0].first, s.lon = s.route[0].second;
      s.mph = s.symbol == '[' ? r.Range(5, 8) : r.Range(30, 60);
      s.period = r.Range(45, 90);
      Add(s, at + r.Range(1, 6));
    }
    auto fixed = [&](const char* call, Kind kind, double n, double e, char symbol,
                     const char* comment, double period) {
      Station s;
      s.call = call;
      s.kind = kind;
      s.current = true;
      auto [la, lo] = Around(n, e);
      s.lat = la, s.lon = lo;
      s.symbol = symbol;
      s.comment = comment;
      s.period = period;
      Add(s, at + r.Range(2, 12));
    };
    fixed("KC0NEW", Kind::Base91, -10.0, 16.0, '-',
          "Caf\xc3\xa9 on the square, 22\xc2\xb0"
          "C",
          r.Range(200, 400));
    fixed("KD0OBJ", Kind::Objects, 16.0, -10.0, 'h', "", r.Range(90, 150));
    fixed("KB0CHT", Kind::Chatter, -17.0, -5.0, 'k', "", r.Range(70, 130));
    fixed("W2XYZ", Kind::Gate, 22.0, 17.0, '-', "Gated from the internet", r.Range(250, 450));
    fixed("KA0TLM-11", Kind::Telemetry, -16.0, -2.0, 'O', "Balloon telemetry", r.Range(120, 240));
  }

  // A crowd of fixed stations ("N0AAA", "N1AAA", ... "N9AAA", "N0AAB", ...) spread over the view,
  // each reporting every 4 to 8 minutes in one of the home-station forms; one in ten a weather
  // station.
  void AddCrowd(int n) {
    for (int i = 0; i < n; ++i) {
      Station s;
      int k = i / 10;
      std::string suffix = "AAA";
      for (int d = 2; d >= 0; --d, k /= 26) suffix[d] = static_cast<char>('A' + k % 26);
      s.call = "N" + std::to_string(i % 10) + suffix;
      s.kind = i % 10 == 9 ? Kind::Weather : Kind::Fixed;
      auto [la, lo] = Around(rnd_.Range(-20, 20), rnd_.Range(-20, 20));
      s.lat = la, s.lon = lo;
      s.symbol = s.kind == Kind::Weather ? '_' : '-';
      s.comment = s.kind == Kind::Weather ? "Backyard weather" : "Home station";
      s.style = rnd_.Int(0, 4);
      s.period = rnd_.Range(240, 480);
      Add(s, rnd_.Range(1.0, s.period));
    }
  }

  std::string Stamp(double at) const {
    time_t t = static_cast<time_t>(epoch_ + at);
    struct tm u;
    gmtime_r(&t, &u);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", u.tm_mday, u.tm_hour, u.tm_min);
    return buf;
  }

  // A path as heard: direct, or through one or two digipeaters with the ones that repeated it
  // marked "*".
  std::string HeardPath(bool direct) {
    if (direct) return "";
    static const char* paths[] = {",RELAY*",    ",WIDE*",       ",RELAY*,WIDE", ",WB0QRS-1*,WIDE",
                                  ",KC0MNO-2*", ",RELAY,WIDE*", ",WIDE2-1*",    ",WB0QRS-1,WIDE*"};
    return paths[rnd_.Int(0, 7)];
  }

  // Queues the packet heard direct, through a digipeater, or both (the digipeated copy a second or
  // two later).
  void Emit(double at, const std::string& src, const std::string& dest, const std::string& info) {
    double p = rnd_.Fraction();
    if (p < 0.3) {
      Push(at, src + ">" + dest + ":" + info);
    } else if (p < 0.8) {
      Push(at, src + ">" + dest + HeardPath(false) + ":" + info);
    } else {
      Push(at, src + ">" + dest + ":" + info);
      Push(at + rnd_.Range(0.8, 2.5), src + ">" + dest + HeardPath(false) + ":" + info);
    }
  }

  // The same for today's stations, heard direct or through today's WIDEn-N digipeaters.
  void EmitCurrent(double at, const std::string& src, const std::string& dest,
                   const std::string& info) {
    static const char* paths[] = {"", ",WIDE1-1", ",WB0QRS-1*,WIDE2-1", ",WIDE1*,WIDE2-1"};
    Push(at, src + ">" + dest + paths[cur_.Int(0, 3)] + ":" + info);
  }

  void Push(double at, std::string line) {
    Event e{at, std::move(line)};
    auto it = std::upper_bound(pending_.begin(), pending_.end(), e,
                               [](const Event& a, const Event& b) { return a.at < b.at; });
    pending_.insert(it, std::move(e));
  }

  std::string Position(double lat, double lon, char table, char symbol) const {
    return LatText(lat) + table + LonText(lon) + symbol;
  }

  void Report(Station& s, double at) {
    switch (s.kind) {
      case Kind::Fixed:
        FixedReport(s, at);
        break;
      case Kind::Mobile:
        MobileReport(s, at);
        break;
      case Kind::Weather:
        WeatherReport(s, at);
        break;
      case Kind::ObjectOwner:
        ObjectReport(s, at);
        break;
      case Kind::Compressed:
        CompressedReport(s, at);
        break;
      case Kind::Status:
        StatusReport(s, at);
        break;
      case Kind::Messenger:
        MessageReport(s, at);
        break;
      case Kind::Bulletin:
        BulletinReport(s, at);
        break;
      case Kind::MicEMobile:
        MicEReport(s, at);
        break;
      case Kind::Base91:
        Base91Report(s, at);
        break;
      case Kind::Objects:
        CurrentObjectReport(s, at);
        break;
      case Kind::Chatter:
        ChatterReport(s, at);
        break;
      case Kind::Gate:
        GateReport(s, at);
        break;
      case Kind::Telemetry:
        TelemetryReport(s, at);
        break;
    }
    s.counter++;
  }

  void FixedReport(Station& s, double at) {
    std::string pos = Position(s.lat, s.lon, s.table, s.symbol);
    std::string info;
    switch (s.style) {
      case 0:
        info = "!" + pos + s.comment;
        break;
      case 1:
        info = "@" + Stamp(at) + "z" + pos + s.comment;
        break;
      case 2:
        info = "/" + Stamp(at) + "z" + pos + s.comment;
        break;
      case 3:
        info = "=" + pos + s.comment;
        break;  // messaging-capable form
      default:
        info = "@" + Stamp(at) + "/" + pos + s.comment;
        break;  // local-time stamp
    }
    // Between positions a fixed station sometimes sends its plain beacon text or an ID.
    if (s.counter % 3 == 2) {
      if (s.symbol == '#')
        Emit(at, s.call, "ID", s.call + "/R RELAY/D WIDE/D");
      else
        Emit(at, s.call, "BEACON", s.comment.empty() ? "Monitoring" : s.comment);
      return;
    }
    Emit(at, s.call, "APRS", info);
  }

  void MobileReport(Station& s, double at) {
    // Drive from the last report to now along the route.
    const double course = Drive(s, at);
    int mph = static_cast<int>(s.mph + rnd_.Range(-5, 5));
    if (mph < 1) mph = 1;
    int knots = static_cast<int>(mph / 1.15078);
    int crs = static_cast<int>(std::lround(course)) % 360;
    if (crs == 0) crs = 360;
    char cs[12];
    std::snprintf(cs, sizeof cs, "%03d/%03d", crs, knots);
    std::string pos = Position(s.lat, s.lon, '/', s.symbol);
    std::string info;
    if (s.style == 0)
      info = "@" + Stamp(at) + "z" + pos + cs + s.comment;
    else if (s.style == 1)
      info = "!" + pos + cs + s.comment;
    else
      info = "/" + Stamp(at) + "z" + pos + cs;
    Emit(at, s.call, "APRS", info);
    // Now and then the driver says something.
    if (s.counter % 7 == 6) Emit(at + 3, s.call, "APRS", ">En route, monitoring 146.52");
  }

  void WeatherReport(Station& s, double at) {
    int dir = (rnd_.Int(0, 35) * 10) % 360;
    int wind = rnd_.Int(0, 18), gust = wind + rnd_.Int(0, 12);
    int temp = 38 + static_cast<int>(12 * std::sin(at / 3600.0)) + rnd_.Int(-2, 2);
    int hum = rnd_.Int(25, 70);
    int baro = 10130 + rnd_.Int(-40, 40);
    char w[64];
    std::snprintf(w, sizeof w, "%03d/%03dg%03dt%03dr000p000P000h%02db%05d", dir, wind, gust, temp,
                  hum, baro);
    std::string pos = Position(s.lat, s.lon, '/', '_');
    Emit(at, s.call, s.style ? "APRSW" : "APRS",
         std::string(1, '@') + Stamp(at) + "z" + pos + w + s.comment);
  }

  void ObjectReport(Station& s, double at) {
    // Three objects that come and go: each is reported a few times, then killed, then re-placed.
    static const char* names[] = {"NETCONTRL", "WATER-1  ", "ROADBLOCK"};
    static const char symbols[] = {'n', 'w', '!'};
    int which = s.counter % 3;
    int round = s.counter / 3;
    auto [la, lo] = Around(std::sin(which * 2.1) * 6, std::cos(which * 2.1) * 6);
    char mark = (round % 4 == 3) ? '_' : '*';
    std::string info =
        std::string(names[which]) + mark + Stamp(at) + "z" + Position(la, lo, '/', symbols[which]);
    if (mark == '*') info += which == 2 ? "Bridge closed, use detour" : "Served by KD0EOC";
    Emit(at, s.call, "APRS", info);
  }

  void CompressedReport(Station& s, double at) {
    s.lat += rnd_.Range(-0.01, 0.01);
    s.lon += rnd_.Range(-0.01, 0.01);
    bool fix = s.counter % 5 != 4;
    Compressed c = Compress(s.lat, s.lon, rnd_.Int(1, 360), rnd_.Int(0, 60), fix);
    // Bare seven characters, or with a comment behind a "*".
    std::string info = c.info + (s.style ? "*Compressed mobile" : "");
    Emit(at, s.call, c.dest, info);
  }

  void StatusReport(Station& s, double at) {
    static const char* texts[] = {">Net tonight 19:00 on the club repeater",
                                  ">Portable, batteries low", ">Listening on 145.79",
                                  ">Field day site setup under way"};
    Emit(at, s.call, "APRS", texts[s.counter % 4]);
  }

  void MessageReport(Station& s, double at) {
    // Messages to the demo callsign with line numbers, and traffic between two other stations.
    static const char* toDemo[] = {"Welcome to the demo station", "Are you on the net tonight?",
                                   "QSL your position, 73", "Meet at the field day site"};
    static const char* others[] = {"Running late, ETA 20 min", "Copy, see you there"};
    if (s.counter % 3 != 2) {
      int line = (s.counter % 9) + 1;
      Emit(at, s.call, "APRS",
           std::string("N0CALL   :") + toDemo[s.counter % 4] + "{" + std::to_string(line));
    } else {
      Emit(at, s.call, "APRS",
           std::string("KD0XYZ-9 :") + others[(s.counter / 3) % 2] + "{" +
               std::to_string((s.counter % 9) + 1));
      Emit(at + 4, "KD0XYZ-9", "APRS", "KC0MSG   :ack" + std::to_string((s.counter % 9) + 1));
    }
  }

  void BulletinReport(Station& s, double at) {
    static const char* texts[] = {"Club meeting Thursday 7pm at the library",
                                  "Repeater maintenance Saturday morning",
                                  "Swap meet at the fairgrounds Sunday"};
    int n = s.counter % 3;
    Emit(at, s.call, "APRS",
         "BLN" + std::to_string(n + 1) + "     :" + texts[n] + "{" + std::to_string(n + 1));
  }

  // Moves a mobile along its route from its last report to `at`; returns its course.
  double Drive(Station& s, double at) {
    double miles = s.mph * (at - s.lastMove) / 3600.0;
    s.lastMove = at;
    double course = 0;
    for (int guard = 0; guard < 20; ++guard) {
      auto [tl, to] = s.route[(s.leg + 1) % s.route.size()];
      double coslat = std::cos(s.lat * 3.14159265358979 / 180.0);
      double dn = (tl - s.lat) * 69.0, de = (s.lon - to) * 69.0 * coslat;
      double dist = std::hypot(dn, de);
      course = std::atan2(de, dn) * 180.0 / 3.14159265358979;
      if (course < 0) course += 360;
      if (dist > miles) {
        s.lat += (dn / dist) * miles / 69.0;
        s.lon -= (de / dist) * miles / (69.0 * coslat);
        break;
      }
      s.lat = tl, s.lon = to;
      miles -= dist;
      s.leg = (s.leg + 1) % s.route.size();
    }
    return course;
  }

  void MicEReport(Station& s, double at) {
    const double course = Drive(s, at);
    const int knots = static_cast<int>(s.mph / 1.15078);
    MicE m = EncodeMicE(s.lat, s.lon, knots, static_cast<int>(std::lround(course)), s.symbol, '/');
    // A Kenwood marks its text with ">" and "=", a Yaesu with "`" and "_" + a model byte.
    const std::string text = s.symbol == '>' ? ">" + s.comment + "=" : "`" + s.comment + "_%";
    EmitCurrent(at, s.call, m.dest, m.info + text);
  }

  void Base91Report(Station& s, double at) {
    EmitCurrent(at, s.call, "APRS",
                "=" + Base91Position(s.lat, s.lon, '/', s.symbol, 0, 0) + s.comment);
  }

  void CurrentObjectReport(Station& s, double at) {
    // A ";" object on the alternate table with an overlay, and a ")" item that is killed now and
    // then.
    auto [la, lo] = Around(-19.0 + 1.5 * std::sin(s.counter * 0.7), 8.0);
    if (s.counter % 2 == 0) {
      EmitCurrent(at, s.call, "APRS",
                  ";HOSPITAL *" + Stamp(at) + "z" + LatText(s.lat) + "\\" + LonText(s.lon) + "h" +
                      "ER entrance, north side");
    } else {
      const char mark = s.counter % 8 == 7 ? '_' : '!';
      EmitCurrent(
          at, s.call, "APRS",
          std::string(")AID-1") + mark + LatText(la) + "E" + LonText(lo) + "0" + "First aid tent");
    }
  }

  void ChatterReport(Station& s, double at) {
    // Messages to the demo callsign with IDs of letters and digits, and the station's own place.
    static const char* texts[] = {"Hi from a current-form station", "Are you QRV on 2m?",
                                  "Net starts at 19:00"};
    if (s.counter % 3 == 0) {
      EmitCurrent(
          at, s.call, "APRS",
          "!" + LatText(s.lat) + "/" + LonText(s.lon) + s.symbol + "PHG2360 Messages welcome");
      return;
    }
    char id[8];
    std::snprintf(id, sizeof id, "A%02d", s.counter % 100);
    EmitCurrent(at, s.call, "APRS", std::string(":N0CALL   :") + texts[s.counter % 3] + "{" + id);
  }

  void GateReport(Station& s, double at) {
    EmitCurrent(at, "K0IGT", "APRS",
                "}" + s.call + ">APRS,TCPIP,K0IGT*:!" + LatText(s.lat) + "/" + LonText(s.lon) +
                    s.symbol + s.comment);
  }

  void TelemetryReport(Station& s, double at) {
    if (s.counter % 2 == 0) {
      EmitCurrent(at, s.call, "APRS",
                  "/" + Stamp(at) + "z" + LatText(s.lat) + "/" + LonText(s.lon) + s.symbol +
                      s.comment + " /A=012000");
      return;
    }
    char t[64];
    std::snprintf(t, sizeof t, "T#%03d,%d,%d,%d,%d,%d,%s", s.counter % 1000, 100 + s.counter % 50,
                  200 - s.counter % 30, 12, 7, 255, s.counter % 4 ? "10100000" : "01010000");
    EmitCurrent(at, s.call, "APRS", t);
  }

  // Lines a real channel carries that are no proper packet, quoted from the kinds of fault seen.
  void Malformed(double at) {
    switch (rnd_.Int(0, 5)) {
      case 0:
        Push(at, "N0BAD>APRS,RELAY*");
        break;  // header with no information field
      case 1:
        Push(at, "AB>APRS:!3945.00N/10459.00W-Short call");
        break;  // 2-character source
      case 2:
        Push(at, "KD0LNG>APRS:" + std::string(130, 'x'));
        break;  // longer than 128
      case 3:
        Push(at, "KF0CTL>APRS:Embedded\x01\x02 control");
        break;
      case 4:
        Push(at, "@2217z3945.00N/10459.0");
        break;  // a fragment without a header
      default:
        Push(at, "KB0TST>APRS:!39XX.00N/104YY.00W-Bad digits");
        break;
    }
  }

  double NextDue() const {
    double t = st_[0].next;
    for (const Station& s : st_) t = std::min(t, s.next);
    return t;
  }

  // Advances the stream: the station due next reports.
  void Step() {
    Station* due = &st_[0];
    for (Station& s : st_)
      if (s.next < due->next) due = &s;
    double at = due->next;
    Report(*due, at);
    if (due->current) {
      due->next = at + due->period * cur_.Range(0.8, 1.2);
      return;
    }
    due->next = at + due->period * rnd_.Range(0.8, 1.2);
    if (++steps_ % 29 == 0) Malformed(at + rnd_.Range(0.5, 2.0));
  }

  Random rnd_;
  Random cur_;  // today's stations' own draws
  double lat0_, lon0_, epoch_;
  double spread_;  // view range / layout range
  std::vector<Station> st_;
  std::vector<Event> pending_;  // sorted by time
  long steps_ = 0;
};

}  // namespace trafficgen
