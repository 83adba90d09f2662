// The endpoints of the real machine: a serial device through termios, a pseudo-terminal the
// program creates, and a TCP client. All descriptors are non-blocking; the channel above polls them.
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/serial.h"
#include "platform/serial_endpoint.h"

namespace {

constexpr int kWriteWaitMs = 2000;  // longest wait for room to write before giving up

std::string Reason(int err) { return std::strerror(err); }

bool GoneErrno(int err) { return err == EIO || err == ENXIO || err == ENODEV || err == EBADF; }

// Reads what is waiting on a non-blocking descriptor. False when the other end is gone.
bool ReadFd(int fd, std::string& out, size_t max, std::string* why, bool eofIsGone) {
  char buf[4096];
  while (out.size() < max) {
    ssize_t n = ::read(fd, buf, std::min(sizeof buf, max - out.size()));
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) {
      if (!eofIsGone) return true;
      *why = "connection closed";
      return false;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    int err = errno;
    if (GoneErrno(err) || err == ECONNRESET || err == ETIMEDOUT || err == EHOSTUNREACH) {
      *why = Reason(err);
      return false;
    }
    return true;  // a passing error: try again next time
  }
  return true;
}

// Writes everything, waiting (at most kWriteWaitMs in all) for room when the other side is slow.
bool WriteFd(int fd, std::string_view bytes, std::string* why, bool* gone, bool socket) {
  int waited = 0;
  while (!bytes.empty()) {
    ssize_t n = socket ? ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL)
                       : ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (waited >= kWriteWaitMs) {
        *why = "write timed out";
        return false;
      }
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 50);
      waited += 50;
      continue;
    }
    int err = n < 0 ? errno : EIO;
    *why = Reason(err);
    *gone = GoneErrno(err) || err == EPIPE || err == ECONNRESET;
    return false;
  }
  return true;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

speed_t SpeedOf(const std::string& baud, bool* ok) {
  static const struct {
    const char* text;
    speed_t speed;
  } kSpeeds[] = {{"50", B50},       {"75", B75},       {"110", B110},       {"150", B150},
                 {"300", B300},     {"600", B600},     {"1200", B1200},     {"2400", B2400},
                 {"4800", B4800},   {"9600", B9600},   {"19200", B19200},   {"38400", B38400},
                 {"57600", B57600}, {"115200", B115200}, {"230400", B230400}};
  std::string b = baud;
  while (b.size() > 1 && b[0] == '0') b.erase(0, 1);
  for (const auto& s : kSpeeds)
    if (b == s.text) {
      *ok = true;
      return s.speed;
    }
  *ok = false;
  return B9600;
}

// --- a serial device ---------------------------------------------------------------------------
class DeviceEndpoint : public SerialEndpoint {
 public:
  DeviceEndpoint(std::string path, std::string baud) : path_(std::move(path)), baud_(std::move(baud)) {}
  ~DeviceEndpoint() override { Close(); }

  bool Open(std::string* why) override {
    bool speedOk = false;
    speed_t speed = SpeedOf(baud_, &speedOk);
    if (!speedOk) {
      *why = "unsupported baud rate " + baud_;
      return false;
    }
    fd_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
      *why = Reason(errno);
      return false;
    }
    termios t{};
    if (tcgetattr(fd_, &t) != 0) {
      *why = Reason(errno);
      Close();
      return false;
    }
    // 8N1, raw bytes both ways, no flow control of either kind, modem lines not waited for.
    cfmakeraw(&t);
    t.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    t.c_cflag |= CS8 | CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // VMIN 1 with O_NONBLOCK: no data reads as EAGAIN, and only a hung-up line (the device
    // went away) reads as end of file. VMIN 0 would make every empty read look like that.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    cfsetispeed(&t, speed);
    cfsetospeed(&t, speed);
    if (tcsetattr(fd_, TCSANOW, &t) != 0) {
      *why = Reason(errno);
      Close();
      return false;
    }
    int bits = 0;
    lines_ = ioctl(fd_, TIOCMGET, &bits) == 0;
    if (lines_) {
      int raise = TIOCM_DTR | TIOCM_RTS;
      ioctl(fd_, TIOCMBIS, &raise);
    }
    return true;
  }
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const override { return fd_ >= 0; }
  int Fd() const override { return fd_; }
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    // A USB adapter that is pulled out reads as end of file or EIO.
    return ReadFd(fd_, out, max, why, true);
  }
  bool WriteAll(std::string_view bytes, std::string* why, bool* gone) override {
    return WriteFd(fd_, bytes, why, gone, false);
  }
  bool HasModemLines() const override { return lines_; }
  int ModemControl() override {
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return kDtr | kRts;
    return ((bits & TIOCM_DTR) ? kDtr : 0) | ((bits & TIOCM_RTS) ? kRts : 0);
  }
  bool SetModemControl(int want) override {
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return false;
    bits &= ~(TIOCM_DTR | TIOCM_RTS);
    if (want & kDtr) bits |= TIOCM_DTR;
    if (want & kRts) bits |= TIOCM_RTS;
    return ioctl(fd_, TIOCMSET, &bits) == 0;
  }
  int ModemStatus() override {
    int bits = 0;
    if (ioctl(fd_, TIOCMGET, &bits) != 0) return kDsr;
    // The classic status register: CTS 0x10, DSR 0x20, RI 0x40, DCD 0x80.
    return ((bits & TIOCM_CTS) ? 0x10 : 0) | ((bits & TIOCM_DSR) ? kDsr : 0) |
           ((bits & TIOCM_RI) ? 0x40 : 0) | ((bits & TIOCM_CD) ? 0x80 : 0);
  }
  std::string Describe() const override { return path_; }

 private:
  std::string path_, baud_;
  int fd_ = -1;
  bool lines_ = false;
};

// --- a pseudo-terminal ---------------------------------------------------------------------------
// An endpoint without modem lines (pty, TCP): DTR, RTS and DSR read as set, changes are refused.
class LinelessEndpoint : public SerialEndpoint {
 public:
  bool HasModemLines() const override { return false; }
  int ModemControl() override { return kDtr | kRts; }
  bool SetModemControl(int) override { return false; }
  int ModemStatus() override { return kDsr; }
};

class PtyEndpoint : public LinelessEndpoint {
 public:
  explicit PtyEndpoint(int com) : com_(com) {}
  ~PtyEndpoint() override { Close(); }

  bool Open(std::string* why) override {
    char name[256] = {};
    termios raw{};
    cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
      *why = Reason(errno);
      return false;
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    SetNonBlocking(master_);
    // The terminal side stays open here as well, so the other program may come and go without
    // this side ever reading end of file; raw mode means nothing written is echoed back.
    tcsetattr(slave_, TCSANOW, &raw);
    path_ = name;
    std::printf("COM%d is %s\n", com_, path_.c_str());
    std::fflush(stdout);
    return true;
  }
  void Close() override {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
  }
  bool IsOpen() const override { return master_ >= 0; }
  int Fd() const override { return master_; }
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    return ReadFd(master_, out, max, why, false);
  }
  bool WriteAll(std::string_view bytes, std::string* why, bool* gone) override {
    return WriteFd(master_, bytes, why, gone, false);
  }
  std::string Describe() const override { return path_.empty() ? "pty" : "pty " + path_; }

 private:
  int com_;
  int master_ = -1, slave_ = -1;
  std::string path_;
};

// --- a TCP client ------------------------------------------------------------------------------
class TcpEndpoint : public LinelessEndpoint {
 public:
  TcpEndpoint(std::string text, std::string host, std::string port)
      : text_(std::move(text)), host_(std::move(host)), port_(std::move(port)) {}
  ~TcpEndpoint() override { Close(); }

  bool Open(std::string* why) override {
    if (host_.empty() || port_.empty()) {
      *why = "expected tcp:host:port";
      return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (int rc = getaddrinfo(host_.c_str(), port_.c_str(), &hints, &list); rc != 0) {
      *why = gai_strerror(rc);
      return false;
    }
    std::string last = "cannot connect";
    for (addrinfo* a = list; a; a = a->ai_next) {
      int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
      if (fd < 0) {
        last = Reason(errno);
        continue;
      }
      int err = 0;
      if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
        err = errno;
        if (err == EINPROGRESS) {
          // Wait at most 3 s for the connection, so a dead host cannot hang start-up.
          pollfd p{fd, POLLOUT, 0};
          int r;
          do {
            r = ::poll(&p, 1, 3000);
          } while (r < 0 && errno == EINTR);
          socklen_t len = sizeof err;
          if (r == 0) {
            err = ETIMEDOUT;
          } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) {
            err = errno;
          }
        }
      }
      if (err == 0) {
        Connected(fd);
        break;
      }
      last = Reason(err);
      ::close(fd);
    }
    freeaddrinfo(list);
    if (fd_ < 0) *why = last;
    return fd_ >= 0;
  }
  // From the idle routine: a connect that does not finish at once is left pending and checked on
  // the following passes (without waiting), for at most kPendingPasses passes.
  bool Reopen(std::string* why) override {
    if (pending_ < 0) {
      addrinfo hints{};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* list = nullptr;
      if (int rc = getaddrinfo(host_.c_str(), port_.c_str(), &hints, &list); rc != 0) {
        *why = gai_strerror(rc);
        return false;
      }
      int fd = ::socket(list->ai_family, list->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                        list->ai_protocol);
      int rc = fd < 0 ? -1 : ::connect(fd, list->ai_addr, list->ai_addrlen);
      int err = rc == 0 ? 0 : errno;
      freeaddrinfo(list);
      if (fd < 0) {
        *why = Reason(err);
        return false;
      }
      if (rc == 0) return Connected(fd);
      if (err != EINPROGRESS) {
        ::close(fd);
        *why = Reason(err);
        return false;
      }
      pending_ = fd;
      passes_ = 0;
    }
    pollfd p{pending_, POLLOUT, 0};
    if (::poll(&p, 1, 0) == 0) {
      if (++passes_ < kPendingPasses) return false;
      ::close(pending_);  // give up this attempt; the next comes 5 s later
      pending_ = -1;
      *why = Reason(ETIMEDOUT);
      return false;
    }
    int fd = pending_, err = 0;
    pending_ = -1;
    socklen_t len = sizeof err;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
    if (err) {
      ::close(fd);
      *why = Reason(err);
      return false;
    }
    return Connected(fd);
  }
  bool Pending() const override { return pending_ >= 0; }
  void Close() override {
    if (fd_ >= 0) ::close(fd_);
    if (pending_ >= 0) ::close(pending_);
    fd_ = pending_ = -1;
  }
  bool IsOpen() const override { return fd_ >= 0; }
  int Fd() const override { return fd_; }
  bool ReadSome(std::string& out, size_t max, std::string* why) override {
    return ReadFd(fd_, out, max, why, true);
  }
  bool WriteAll(std::string_view bytes, std::string* why, bool* gone) override {
    return WriteFd(fd_, bytes, why, gone, true);
  }
  std::string Describe() const override { return text_; }

 private:
  static constexpr int kPendingPasses = 1000;  // about 5 s of idle passes

  bool Connected(int fd) {
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    fd_ = fd;
    return true;
  }

  std::string text_, host_, port_;
  int fd_ = -1;
  int pending_ = -1;  // a connect in progress (re-open)
  int passes_ = 0;
};

}  // namespace

std::unique_ptr<SerialEndpoint> MakePosixEndpoint(const std::string& endpoint, int com,
                                                  const std::string& baud) {
  std::string lower = endpoint;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (lower == "pty") return std::make_unique<PtyEndpoint>(com);
  if (lower.rfind("kiss:", 0) == 0) {
    // kiss:tcp:host:port, kiss:pty, kiss:/dev/ttyUSB0 or kiss:/dev/ttyUSB0:9600
    std::string rest = endpoint.substr(5), lowRest = lower.substr(5), devBaud = baud;
    bool hardware = lowRest != "pty" && lowRest.rfind("tcp:", 0) != 0;
    if (hardware) {
      size_t colon = rest.rfind(':');
      if (colon != std::string::npos && colon + 1 < rest.size() &&
          rest.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        devBaud = rest.substr(colon + 1);
        rest.resize(colon);
      }
    }
    return MakeKissEndpoint(MakePosixEndpoint(rest, com, devBaud), endpoint, hardware);
  }
  if (lower.rfind("aprsis:", 0) == 0)
    return MakeAprsIsEndpoint(MakePosixEndpoint("tcp:" + endpoint.substr(7), com, baud), endpoint);
  if (lower.rfind("gpsd:", 0) == 0)
    return MakeGpsdEndpoint(MakePosixEndpoint("tcp:" + endpoint.substr(5), com, baud), endpoint);
  if (lower.rfind("tcp:", 0) == 0) {
    // tcp:host:port, the host may be a bracketed IPv6 address: tcp:[::1]:8001
    std::string rest = endpoint.substr(4), host, port;
    size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
      host = rest.substr(0, colon);
      port = rest.substr(colon + 1);
      if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    }
    return std::make_unique<TcpEndpoint>(endpoint, host, port);
  }
  return std::make_unique<DeviceEndpoint>(endpoint, baud);
}
