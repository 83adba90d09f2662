// df-sim: a direction-finding unit on a terminal, for the station's tests and for trying a fox
// hunt without a unit. Every few seconds it sends a burst of bearings relative to the vehicle in
// one of the two forms the station reads: Doppler Systems (numbers in degrees, one a line) or the
// DFKIT design (one character per 22.5-degree step, "@" ahead, clockwise to "O").
//
//   df-sim [--tty PATH] [--kind doppler|dfkit] [--bearing DEG | --fox LAT,LON --from LAT,LON]
//          [--heading DEG] [--spread DEG] [--every S] [--count N] [--seed N] [--link PATH]
//          [--quit-after S]
//
// With --fox the bearing is the one from --from to the fox, less the vehicle heading. Without
// --tty it opens a pseudo-terminal itself and prints "df-sim is /dev/pts/N".
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "../common/terminal.h"
#include "../traffic-gen/options.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Options {
  std::string tty, link, kind = "dfkit";
  double bearing = 0, heading = 0, spread = 0, every = 2, quitAfter = -1;
  double foxLat = 0, foxLon = 0, fromLat = 0, fromLon = 0;
  bool fox = false, from = false;
  int count = 4;
  unsigned seed = 1;
};

void Usage(std::FILE* f) {
  std::fprintf(
      f,
      "usage: df-sim [--tty PATH] [--kind doppler|dfkit] [--bearing DEG | --fox LAT,LON --from "
      "LAT,LON]\n"
      "              [--heading DEG] [--spread DEG] [--every S] [--count N] [--seed N]\n"
      "              [--link PATH] [--quit-after S]\n"
      "  --kind K       doppler: degrees, one a line; dfkit: one character a 22.5-degree step\n"
      "  --bearing DEG  bearing to the signal relative to the vehicle (default 0, ahead)\n"
      "  --fox, --from  the transmitter and the vehicle (\"39.8,-105.1\" or \"39.8N,105.1W\"):\n"
      "                 the bearing between them, less --heading\n"
      "  --heading DEG  the vehicle heading, degrees true (default 0)\n"
      "  --spread DEG   each bearing off by a random amount up to this either way\n"
      "  --every S      seconds between bursts (default 2)\n"
      "  --count N      bearings in a burst (default 4)\n"
      "  --seed N       the random generator's seed (default 1)\n"
      "  --tty PATH     send on this terminal (the station's device pseudo-terminal)\n"
      "  --link PATH    also make PATH a symbolic link to our own pseudo-terminal\n"
      "  --quit-after S stop after S seconds\n");
}

bool ParsePosition(const std::string& s, double& lat, double& lon) {
  const size_t comma = s.find(',');
  if (comma == std::string::npos) return false;
  return trafficgen::ParseCoordinate(s.substr(0, comma), 'N', 'S', lat) &&
         trafficgen::ParseCoordinate(s.substr(comma + 1), 'E', 'W', lon);
}

// Degrees true from one point to another (east positive longitudes), on a flat map.
double BearingTo(double lat1, double lon1, double lat2, double lon2) {
  const double k = 3.14159265358979 / 180;
  const double east = (lon2 - lon1) * std::cos((lat1 + lat2) / 2 * k), north = lat2 - lat1;
  double b = std::atan2(east, north) / k;
  return b < 0 ? b + 360 : b;
}

// One bearing relative to the vehicle in the unit's form.
std::string Encode(const std::string& kind, double rel) {
  rel = std::fmod(rel, 360);
  if (rel < 0) rel += 360;
  if (kind == "doppler") {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d\r\n", int(std::lround(rel)) % 360);
    return buf;
  }
  const int step = int(std::lround(rel / 22.5)) % 16;
  return std::string(1, char('@' + step));
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  trafficgen::ArgList args(argc, argv);
  std::string opt, val;
  auto bad = [&](const char* what) {
    std::fprintf(stderr, "df-sim: %s \"%s\"\n", what, opt.c_str());
    Usage(stderr);
    return 2;
  };
  auto number = [&](double& out) {
    char* end = nullptr;
    out = std::strtod(val.c_str(), &end);
    return end != val.c_str() && *end == '\0' && std::isfinite(out);
  };
  while (args.Next(opt, val)) {
    double v = 0;
    if (opt == "--help") {
      Usage(stdout);
      return 0;
    } else if (!args.Value(opt, val)) {
      return bad("missing value for");
    } else if (opt == "--tty") {
      o.tty = val;
    } else if (opt == "--link") {
      o.link = val;
    } else if (opt == "--kind") {
      if (val != "doppler" && val != "dfkit") return bad("kind is doppler or dfkit, not");
      o.kind = val;
    } else if (opt == "--bearing") {
      if (!number(o.bearing)) return bad("bad bearing for");
    } else if (opt == "--heading") {
      if (!number(o.heading)) return bad("bad heading for");
    } else if (opt == "--spread") {
      if (!number(o.spread) || o.spread < 0) return bad("bad spread for");
    } else if (opt == "--every") {
      if (!number(o.every) || o.every < 0.05) return bad("bad period for");
    } else if (opt == "--count") {
      if (!number(v) || v < 1 || v > 200) return bad("bad count for");
      o.count = int(v);
    } else if (opt == "--seed") {
      if (!number(v) || v < 0) return bad("bad seed for");
      o.seed = unsigned(v);
    } else if (opt == "--quit-after") {
      if (!number(o.quitAfter)) return bad("bad time for");
    } else if (opt == "--fox") {
      if (!ParsePosition(val, o.foxLat, o.foxLon)) return bad("bad position for");
      o.fox = true;
    } else if (opt == "--from") {
      if (!ParsePosition(val, o.fromLat, o.fromLon)) return bad("bad position for");
      o.from = true;
    } else {
      return bad("unknown option");
    }
  }
  if (o.fox != o.from) {
    std::fprintf(stderr, "df-sim: --fox and --from go together\n");
    return 2;
  }
  const double rel =
      (o.fox ? BearingTo(o.fromLat, o.fromLon, o.foxLat, o.foxLon) : o.bearing) - o.heading;

  simterm::CatchStopSignals();
  int keepSlave = -1;
  const int fd = simterm::OpenTerminal("df-sim", o.tty, o.link, 9600, keepSlave);
  if (fd < 0) return 1;

  std::mt19937 rng(o.seed);
  std::uniform_real_distribution<double> off(-o.spread, o.spread);
  const double t0 = Now();
  double next = t0;
  while (!simterm::gStop) {
    const double now = Now();
    if (o.quitAfter >= 0 && now - t0 >= o.quitAfter) break;
    if (now >= next) {
      std::string burst;
      for (int i = 0; i < o.count; ++i)
        burst += Encode(o.kind, rel + (o.spread > 0 ? off(rng) : 0));
      ssize_t n = write(fd, burst.data(), burst.size());
      // The station's terminal is gone (it quit): nobody will listen again.
      if (n < 0 && errno == EIO && !o.tty.empty()) break;
      next += o.every;
    }
    double wake = next;
    if (o.quitAfter >= 0) wake = std::min(wake, t0 + o.quitAfter);
    const int timeout = int(std::clamp((wake - Now()) * 1000, 0.0, 200.0));
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeout) > 0 && (p.revents & POLLIN)) {
      char buf[256];
      if (read(fd, buf, sizeof buf) < 0 && errno == EIO && !o.tty.empty()) break;
    }
  }
  if (!o.link.empty() && o.tty.empty()) unlink(o.link.c_str());
  if (keepSlave >= 0) close(keepSlave);
  close(fd);
  return 0;
}
