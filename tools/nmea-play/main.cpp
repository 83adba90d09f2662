// nmea-play: a GPS receiver on a terminal for the station's tests and for trying the station
// without a receiver. It replays a log of NMEA sentences (raw receiver output, the station's own
// NMEA log, or "SECONDS sentence" lines) with the log's timing, each byte at the pace of the
// serial line (4800 baud unless told otherwise), and reads what the station sends back (its NMEA
// output), logging it when asked.
//
//   nmea-play [--tty PATH] [--baud N] [--speed F] [--loop] [--max-gap S] [--log FILE]
//             [--link PATH] [--quit-after S] FILE
//
// Without --tty it opens a pseudo-terminal itself and prints "nmea-play is /dev/pts/N"; the
// station then names that path as its device port (velt.ini [ports] COM2 = /dev/pts/N).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../common/terminal.h"
#include "../traffic-gen/options.h"
#include "schedule.h"

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct Options {
  std::string tty, file, log, link;
  double baud = 4800, speed = 1, maxGap = 10, quitAfter = -1;
  bool loop = false;
};

void Usage(std::FILE* f) {
  std::fprintf(f,
               "usage: nmea-play [--tty PATH] [--baud N] [--speed F] [--loop] [--max-gap S]\n"
               "                 [--log FILE] [--link PATH] [--quit-after S] FILE\n"
               "  FILE         NMEA sentences, the station's NMEA log, or \"SECONDS sentence\" "
               "lines\n"
               "  --tty PATH   send on this terminal (e.g. the station's device pseudo-terminal)\n"
               "  --baud N     line speed that paces every byte (default 4800)\n"
               "  --speed F    play the log's timing F times faster (bytes keep the line's pace)\n"
               "  --loop       start again at the end\n"
               "  --max-gap S  longest pause between two seconds of the log (default 10)\n"
               "  --log FILE   append what the station sends back\n"
               "  --link PATH  also make PATH a symbolic link to the pseudo-terminal\n"
               "  --quit-after S  stop after S seconds\n");
}

std::vector<std::string> ReadLines(const std::string& path, bool& ok) {
  std::ifstream in(path, std::ios::binary);
  ok = static_cast<bool>(in);
  std::vector<std::string> lines;
  std::string l;
  while (std::getline(in, l)) lines.push_back(l);
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  trafficgen::ArgList args(argc, argv);
  std::string opt, val;
  auto bad = [&](const char* what) {
    std::fprintf(stderr, "nmea-play: %s \"%s\"\n", what, opt.c_str());
    Usage(stderr);
    return 2;
  };
  while (args.Next(opt, val)) {
    if (opt == "--help") {
      Usage(stdout);
      return 0;
    } else if (opt == "--loop") {
      o.loop = true;
    } else if (opt.rfind("--", 0) != 0) {
      if (!o.file.empty()) return bad("more than one file:");
      o.file = opt;
    } else if (!args.Value(opt, val)) {
      return bad("missing value for");
    } else if (opt == "--tty") {
      o.tty = val;
    } else if (opt == "--baud") {
      o.baud = std::atof(val.c_str());
      if (o.baud < 300) return bad("bad baud rate for");
    } else if (opt == "--speed") {
      o.speed = std::atof(val.c_str());
      if (o.speed <= 0) return bad("bad speed for");
    } else if (opt == "--max-gap") {
      o.maxGap = std::atof(val.c_str());
      if (o.maxGap < 0) return bad("bad gap for");
    } else if (opt == "--log") {
      o.log = val;
    } else if (opt == "--link") {
      o.link = val;
    } else if (opt == "--quit-after") {
      o.quitAfter = std::atof(val.c_str());
    } else {
      return bad("unknown option");
    }
  }
  if (o.file.empty()) {
    std::fprintf(stderr, "nmea-play: no log file given\n");
    Usage(stderr);
    return 2;
  }
  bool ok = false;
  std::vector<nmeaplay::Event> events = nmeaplay::Schedule(ReadLines(o.file, ok), o.maxGap);
  if (!ok) {
    std::fprintf(stderr, "nmea-play: cannot read %s: %s\n", o.file.c_str(), std::strerror(errno));
    return 1;
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& a, const auto& b) { return a.at < b.at; });

  simterm::CatchStopSignals();
  int keepSlave = -1;
  const int fd = simterm::OpenTerminal("nmea-play", o.tty, o.link, o.baud, keepSlave);
  if (fd < 0) return 1;
  std::FILE* log = o.log.empty() ? nullptr : std::fopen(o.log.c_str(), "ab");

  const double byteTime = 10.0 / o.baud;  // start bit, 8 data bits, stop bit
  const double t0 = Now();
  double offset = 0;  // where the current pass of the log starts (--loop)
  size_t next = 0;
  std::string wire;    // bytes due on the line, in order
  double wireAt = t0;  // when the next byte of `wire` is due
  const double span = events.empty() ? 0 : events.back().at + 1;

  while (!simterm::gStop) {
    double now = Now();
    if (o.quitAfter >= 0 && now - t0 >= o.quitAfter) break;
    // Sentences whose time has come join the line.
    while (next < events.size() && t0 + (offset + events[next].at) / o.speed <= now) {
      if (wire.empty()) wireAt = std::max(wireAt, now);
      wire += events[next].sentence + "\r\n";
      if (++next == events.size() && o.loop && span > 0) {
        next = 0;
        offset += span;
      }
    }
    if (next >= events.size() && wire.empty()) break;
    // Bytes at the line's pace.
    size_t due = 0;
    while (due < wire.size() && wireAt + due * byteTime <= now) ++due;
    if (due > 0) {
      ssize_t n = write(fd, wire.data(), due);
      // The station's terminal is gone (it quit): nobody will listen again.
      if (n < 0 && errno == EIO && !o.tty.empty()) break;
      // A receiver does not wait for a listener: what the terminal does not take is lost.
      size_t gone = n > 0 ? static_cast<size_t>(n) : due;
      wire.erase(0, gone);
      wireAt += gone * byteTime;
    }
    double wake = wire.empty() ? (next < events.size() ? t0 + (offset + events[next].at) / o.speed
                                                       : now + 0.1)
                               : wireAt + std::max(byteTime, 0.01);
    if (o.quitAfter >= 0) wake = std::min(wake, t0 + o.quitAfter);
    int timeout = static_cast<int>(std::clamp((wake - now) * 1000, 0.0, 200.0));
    pollfd p{fd, POLLIN, 0};
    int r = poll(&p, 1, timeout);
    if (r > 0 && (p.revents & POLLIN)) {
      char buf[512];
      ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0 && log) {
        std::fwrite(buf, 1, static_cast<size_t>(n), log);
        std::fflush(log);
      }
    }
  }
  // At the log's end the last bytes still go out; told to stop, nothing waits for a listener.
  if (!simterm::gStop) tcdrain(fd);
  if (log) std::fclose(log);
  if (!o.link.empty() && o.tty.empty()) unlink(o.link.c_str());
  if (keepSlave >= 0) close(keepSlave);
  close(fd);
  return 0;
}
