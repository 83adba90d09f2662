// traffic-gen: writes an invented stream of monitor lines around a centre, one line per packet
// heard: the time in seconds from the start, one blank, the monitor line. tnc-sim --traffic plays
// such a file back with its timing.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "generator.h"
#include "options.h"

// Turns the command line into settings, builds one generator from them and prints its events until
// a line or time limit ends the run. Options are read in a single pass, and the output is opened
// only after they all parse, so a bad option leaves an existing file untouched. Messages about
// errors go to stderr because stdout may carry the traffic itself. Exit status is 2 for bad
// options and 1 for an unwritable file.
static void Usage(FILE* to) {
  std::fprintf(
      to,
      "usage: traffic-gen [--seed N] [--centre LAT,LON] [--range R] [--stations N]\n"
      "                   [--duration SECONDS | --count N] [--start UTC-EPOCH] [--out FILE]\n"
      "  --centre  degrees, north and east positive (39.75,-104.99) or with hemisphere\n"
      "            letters (39.75N,104.99W); default 39.75N,104.99W\n"
      "  --range   the map view (miles across 200 pixels) the stations spread over\n"
      "            (default 64, the demo's starting view)\n"
      "  --duration  seconds of traffic (default 600); --count  number of lines instead\n"
      "  --start   UTC time of the first line, for the time stamps (default now)\n"
      "  --stations  that many more home and weather stations (a busy channel)\n");
}

int main(int argc, char** argv) {
  trafficgen::ArgList args(argc, argv);
  uint64_t seed = 1;
  // Longitude is held as degrees west: ParseCentre turns "39.75,-104.99" into lonWest = 104.99.
  double lat = 39.75, lonWest = 104.99, range = trafficgen::Generator::kViewRange, duration = 600,
         start = static_cast<double>(std::time(nullptr));
  // Negative means no line limit, so duration decides; 0 is a real limit and writes nothing.
  long count = -1;
  int extra = 0;
  std::string out;
  std::string opt, val;
  // Value() must follow the Next() that found its option. When the value is missing it returns
  // false, no later name matches, and the final else reports the option as incomplete.
  while (args.Next(opt, val)) {
    if (opt == "--help") {
      Usage(stdout);
      return 0;
    } else if (opt == "--seed" && args.Value(opt, val)) {
      seed = std::strtoull(val.c_str(), nullptr, 10);
    } else if (opt == "--centre" && args.Value(opt, val)) {
      if (!trafficgen::ParseCentre(val, lat, lonWest)) {
        std::fprintf(stderr, "traffic-gen: bad centre \"%s\"\n", val.c_str());
        return 2;
      }
    } else if (opt == "--range" && args.Value(opt, val)) {
      range = std::atof(val.c_str());
      // Written as a negation so that NaN is refused too, along with the 0 atof gives for text.
      if (!(range > 0)) {
        std::fprintf(stderr, "traffic-gen: bad range \"%s\"\n", val.c_str());
        return 2;
      }
    } else if (opt == "--duration" && args.Value(opt, val)) {
      duration = std::atof(val.c_str());
    } else if (opt == "--count" && args.Value(opt, val)) {
      count = std::atol(val.c_str());
    } else if (opt == "--start" && args.Value(opt, val)) {
      start = std::atof(val.c_str());
    } else if (opt == "--stations" && args.Value(opt, val)) {
      extra = std::atoi(val.c_str());
      if (extra < 0 || extra > 100000) {
        std::fprintf(stderr, "traffic-gen: bad station count \"%s\"\n", val.c_str());
        return 2;
      }
    } else if (opt == "--out" && args.Value(opt, val)) {
      out = val;
    } else {
      std::fprintf(stderr, "traffic-gen: unknown or incomplete option \"%s\"\n", opt.c_str());
      Usage(stderr);
      return 2;
    }
  }
  FILE* f = out.empty() ? stdout : std::fopen(out.c_str(), "w");
  if (!f) {
    std::fprintf(stderr, "traffic-gen: cannot write %s: %s\n", out.c_str(), std::strerror(errno));
    return 1;
  }
  trafficgen::Generator gen(seed, lat, lonWest, start, range, extra);
  for (long n = 0;; ++n) {
    if (count >= 0 && n >= count) break;
    trafficgen::Event e = gen.Next();
    // An event exactly at the duration is still written; the first later one is dropped.
    if (count < 0 && e.at > duration) break;
    std::fprintf(f, "%.2f %s\n", e.at, e.line.c_str());
  }
  if (f != stdout) std::fclose(f);
  return 0;
}
