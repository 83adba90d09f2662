// A program the end-to-end tests run beside them (tnc-sim, velt): started with its stdout on a
// pipe, read line by line with a deadline, ended with SIGTERM (SIGKILL when it does not go).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

class ChildProcess {
 public:
  // `withInput`: its stdin is a pipe the test writes with Input() (else it inherits the test's).
  explicit ChildProcess(const std::vector<std::string>& args, bool withInput = false) {
    int p[2], in[2] = {-1, -1};
    if (pipe2(p, O_CLOEXEC) != 0) return;
    if (withInput && pipe2(in, O_CLOEXEC) != 0) return;
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      dup2(p[1], 1);
      if (in[0] >= 0) dup2(in[0], 0);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(p[1]);
    out_ = p[0];
    if (in[0] >= 0) close(in[0]);
    in_ = in[1];
  }
  ~ChildProcess() {
    Stop();
    if (out_ >= 0) close(out_);
    CloseInput();
  }
  // Writes all of `bytes` to its stdin; false when it is gone.
  bool Input(const std::string& bytes) {
    size_t done = 0;
    while (in_ >= 0 && done < bytes.size()) {
      ssize_t n = write(in_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return in_ >= 0;
  }
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // One line of its stdout (without the LF); empty after `seconds` without one.
  std::string ReadLine(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      size_t lf = buf_.find('\n');
      if (lf != std::string::npos) {
        std::string line = buf_.substr(0, lf);
        buf_.erase(0, lf + 1);
        return line;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0 || out_ < 0) return {};
      pollfd pfd{out_, POLLIN, 0};
      if (poll(&pfd, 1, static_cast<int>(left.count())) <= 0) continue;
      char b[512];
      ssize_t n = read(out_, b, sizeof b);
      if (n <= 0) return {};
      buf_.append(b, static_cast<size_t>(n));
    }
  }

  // Waits for it to end by itself; its exit code, or -1 after `seconds`.
  int Wait(double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (pid_ > 0) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      if (std::chrono::steady_clock::now() > end) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    if (Wait(3) == -1 && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  std::string buf_;
};

// The two pseudo-terminals a station prints at start ("COM1 is /dev/pts/N", "COM2 is ..."), read
// from its stdout (at most four lines, ten seconds each); empty when one did not come.
inline void ReadPortNames(ChildProcess& station, std::string& com1, std::string& com2) {
  for (int i = 0; i < 4 && (com1.empty() || com2.empty()); ++i) {
    std::string line = station.ReadLine(10);
    if (line.rfind("COM1 is ", 0) == 0) com1 = line.substr(8);
    if (line.rfind("COM2 is ", 0) == 0) com2 = line.substr(8);
  }
}

// Polls until `ready` holds or `seconds` have passed; true when it held.
inline bool WaitUntil(const std::function<bool()>& ready, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The events of a tnc-sim log: each line without its time of day.
inline std::vector<std::string> SimLogEvents(const std::string& path) {
  std::vector<std::string> events;
  std::string text = ReadWholeFile(path), line;
  for (char c : text) {
    if (c != '\n') {
      line += c;
      continue;
    }
    size_t sp = line.find(' ');
    events.push_back(sp == std::string::npos ? line : line.substr(sp + 1));
    line.clear();
  }
  return events;
}
