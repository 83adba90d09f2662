// A small APRS-IS server for the tests: it listens on a free loopback port, greets a client with
// its banner, reads the login line, answers "# logresp CALL verified" when the passcode is the
// one it knows (else unverified), then sends what the test gives it and collects what comes.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

class AprsIsServer {
 public:
  explicit AprsIsServer(std::string passcode) : passcode_(std::move(passcode)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(listener_, 2);
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
  }
  ~AprsIsServer() {
    Drop();
    close(listener_);
  }
  int Port() const { return port_; }
  bool ClientWaiting() {
    pollfd p{listener_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  // Takes the client and greets it.
  bool Accept() {
    client_ = accept(listener_, nullptr, nullptr);
    return client_ >= 0 && Send("# aprsc 2.1.4 test server\r\n");
  }
  // The login line (without its line end); the logresp is sent when `answer`.
  std::string Login(bool answer = true) {
    std::string line = Line();
    if (!answer) return line;
    // "user CALL pass CODE ..."
    std::string call, code;
    size_t u = line.find("user "), p = line.find(" pass ");
    if (u == 0 && p != std::string::npos) {
      call = line.substr(5, p - 5);
      code = line.substr(p + 6, line.find(' ', p + 6) - p - 6);
    }
    Send("# logresp " + call + (code == passcode_ ? " verified" : " unverified") +
         ", server TEST\r\n");
    return line;
  }
  bool Send(const std::string& text) {
    return client_ >= 0 && send(client_, text.data(), text.size(), MSG_NOSIGNAL) ==
                               static_cast<ssize_t>(text.size());
  }
  // One line from the client, without its line end; empty after 2 s without one.
  std::string Line() {
    for (;;) {
      size_t nl = in_.find('\n');
      if (nl != std::string::npos) {
        std::string line = in_.substr(0, nl);
        in_.erase(0, nl + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      pollfd p{client_, POLLIN, 0};
      if (client_ < 0 || poll(&p, 1, 2000) <= 0) return {};
      char buf[512];
      ssize_t n = read(client_, buf, sizeof buf);
      if (n <= 0) return {};
      in_.append(buf, static_cast<size_t>(n));
    }
  }
  // Whether the client sent anything (waits `ms`).
  bool Quiet(int ms) {
    pollfd p{client_, POLLIN, 0};
    return in_.empty() && poll(&p, 1, ms) == 0;
  }
  void Drop() {
    if (client_ >= 0) close(client_);
    client_ = -1;
    in_.clear();
  }

 private:
  std::string passcode_;
  int listener_ = -1, client_ = -1, port_ = 0;
  std::string in_;
};
