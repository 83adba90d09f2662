// Helpers of the serial-channel tests: reading what a channel wrote to a descriptor, and pumping
// the idle routine until a channel holds what came in (real descriptors deliver asynchronously).
#pragma once

#include <poll.h>
#include <unistd.h>

#include <string>

#include "platform/clock.h"
#include "platform/serial.h"

// Reads from a descriptor until `n` bytes came or nothing more arrives for 2 s.
inline std::string ReadFdBytes(int fd, size_t n) {
  std::string out;
  char buf[512];
  while (out.size() < n) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    ssize_t got = read(fd, buf, sizeof buf);
    if (got <= 0) break;
    out.append(buf, static_cast<size_t>(got));
  }
  return out;
}

// Runs the idle routine until the port holds `n` bytes (at most about 2 s).
inline void PumpUntil(SerialPort& port, int n) {
  for (int i = 0; i < 2000 && port.Waiting() < n; ++i) {
    Idle(0);
    usleep(1000);
  }
}
