// The terminal a device simulator (nmea-play, df-sim) talks on: the station's pseudo-terminal
// named by path, or a pseudo-terminal of the simulator's own whose name it prints. Raw mode, and
// the signals that end the simulator set a flag instead.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace simterm {

inline volatile sig_atomic_t gStop = 0;

// SIGTERM, SIGINT and SIGHUP set gStop; a station gone away does not kill us with SIGPIPE.
inline void CatchStopSignals() {
  struct sigaction sa {};
  sa.sa_handler = [](int) { gStop = 1; };
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

inline bool SetRaw(int fd, double baud) {
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  cfmakeraw(&t);
  speed_t s = baud >= 38400 ? B38400 : baud >= 19200 ? B19200 : baud >= 9600 ? B9600 : B4800;
  cfsetispeed(&t, s);
  cfsetospeed(&t, s);
  return tcsetattr(fd, TCSANOW, &t) == 0;
}

// Opens `tty`, or without one a pseudo-terminal of our own: "<who> is /dev/pts/N" on stdout,
// `link` made a symbolic link to it, and its other side held open in `keepSlave` so a station
// that closes and reopens it never makes us read end-of-file. Non-blocking; -1 after saying why.
inline int OpenTerminal(const char* who, const std::string& tty, const std::string& link,
                        double baud, int& keepSlave) {
  keepSlave = -1;
  int fd = -1;
  if (!tty.empty()) {
    fd = open(tty.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) {
      std::fprintf(stderr, "%s: cannot open %s: %s\n", who, tty.c_str(), std::strerror(errno));
      return -1;
    }
    SetRaw(fd, baud);
  } else {
    fd = posix_openpt(O_RDWR | O_NOCTTY);
    const char* name = fd >= 0 && grantpt(fd) == 0 && unlockpt(fd) == 0 ? ptsname(fd) : nullptr;
    if (!name) {
      std::fprintf(stderr, "%s: cannot open a pseudo-terminal: %s\n", who, std::strerror(errno));
      return -1;
    }
    keepSlave = open(name, O_RDWR | O_NOCTTY);
    if (keepSlave >= 0) SetRaw(keepSlave, baud);
    if (!link.empty()) {
      unlink(link.c_str());
      if (symlink(name, link.c_str()) != 0)
        std::fprintf(stderr, "%s: cannot link %s: %s\n", who, link.c_str(), std::strerror(errno));
    }
    std::printf("%s is %s\n", who, name);
    std::fflush(stdout);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

}  // namespace simterm
