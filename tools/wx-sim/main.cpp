// A weather instrument without weather: sends the station's 15-character instrument lines on a
// terminal, one every period, so a weather station can be tried and tested end to end.
//   wx-sim [--tty PATH] [--period S] [--count N] [--dir DEG] [--speed MPH] [--kmh] [--temp F]
//          [--rain N] [--rain-step N] [--temp-step F] [--hello TEXT]
// Without --tty it opens a pseudo-terminal itself and prints "wx-sim is /dev/pts/N". A line is
// "!", "*" (or "#" with --kmh: the speed is then km/h), the compass point (0-F, sixteenths of a
// turn), speed and temperature + 56 in two hexadecimal digits each, four unused "0", and the rain
// counter in four hexadecimal digits, then CR LF. --rain-step adds to the counter and --temp-step
// to the temperature after every line; --count stops after that many lines (0: never); --hello
// sends one other line first, as an instrument's greeting.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Options {
  std::string tty, hello;
  double period = 1, dir = 270, speed = 10, temp = 72, tempStep = 0;
  long rain = 0, rainStep = 0, count = 0;
  bool kmh = false;
};

volatile sig_atomic_t stop = 0;
void OnSignal(int) {
  stop = 1;
}

void Usage() {
  std::fprintf(stderr,
               "usage: wx-sim [--tty PATH] [--period S] [--count N] [--dir DEG] [--speed MPH]\n"
               "              [--kmh] [--temp F] [--rain N] [--rain-step N] [--temp-step F]\n"
               "              [--hello TEXT]\n");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--kmh") {
      o.kmh = true;
      continue;
    }
    if (i + 1 >= argc) return false;
    const char* v = argv[++i];
    if (a == "--tty")
      o.tty = v;
    else if (a == "--hello")
      o.hello = v;
    else if (a == "--period")
      o.period = std::atof(v);
    else if (a == "--count")
      o.count = std::atol(v);
    else if (a == "--dir")
      o.dir = std::atof(v);
    else if (a == "--speed")
      o.speed = std::atof(v);
    else if (a == "--temp")
      o.temp = std::atof(v);
    else if (a == "--temp-step")
      o.tempStep = std::atof(v);
    else if (a == "--rain")
      o.rain = std::atol(v);
    else if (a == "--rain-step")
      o.rainStep = std::atol(v);
    else
      return false;
  }
  return o.period > 0;
}

std::string Line(const Options& o, double temp, long rain) {
  const int point =
      static_cast<int>(std::lround(std::fmod(std::fmod(o.dir, 360) + 360, 360) / 22.5)) % 16;
  const int speed = std::clamp(static_cast<int>(std::lround(o.speed)), 0, 255);
  const int t = std::clamp(static_cast<int>(std::lround(temp)) + 56, 0, 255);
  char buf[32];
  std::snprintf(buf, sizeof buf, "!%c%X%02X%02X0000%04lX\r\n", o.kmh ? '#' : '*', point, speed, t,
                static_cast<unsigned long>(rain) & 0xFFFF);
  return buf;
}

bool WriteAll(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = write(fd, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!Parse(argc, argv, o)) {
    Usage();
    return 2;
  }
  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  signal(SIGPIPE, SIG_IGN);
  int fd = -1;
  if (!o.tty.empty()) {
    fd = open(o.tty.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
      std::fprintf(stderr, "wx-sim: cannot open %s: %s\n", o.tty.c_str(), std::strerror(errno));
      return 1;
    }
  } else {
    fd = posix_openpt(O_RDWR | O_NOCTTY);
    const char* name = fd >= 0 && grantpt(fd) == 0 && unlockpt(fd) == 0 ? ptsname(fd) : nullptr;
    if (!name) {
      std::fprintf(stderr, "wx-sim: cannot open a pseudo-terminal\n");
      return 1;
    }
    std::printf("wx-sim is %s\n", name);
    std::fflush(stdout);
  }
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
  }
  if (!o.hello.empty() && !WriteAll(fd, o.hello + "\r\n")) return 1;
  double temp = o.temp;
  long rain = o.rain;
  for (long n = 0; !stop && (o.count == 0 || n < o.count); ++n) {
    // Without a reader on the pseudo-terminal, writes fail with EIO: wait for one.
    if (!WriteAll(fd, Line(o, temp, rain)) && !o.tty.empty()) break;
    temp += o.tempStep;
    rain += o.rainStep;
    std::this_thread::sleep_for(std::chrono::duration<double>(o.period));
  }
  close(fd);
  return 0;
}
