// The program itself, headless, with its TNC channel on a pseudo-terminal the test talks through:
// the start banner, received lines on the VIEW screen, and Q, Q ending it with code 0.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/known_station.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

Clock::time_point After(double seconds) {
  return Clock::now() + std::chrono::duration_cast<Clock::duration>(
                            std::chrono::duration<double>(seconds));
}

// Waits (at most `limit` seconds) until `p` exists and is complete (ends in a line feed).
bool WaitForFile(const fs::path& p, double limit) {
  auto end = After(limit);
  while (Clock::now() < end) {
    std::error_code ec;
    if (fs::exists(p, ec)) {
      std::string s = Slurp(p);
      if (!s.empty() && s.back() == '\n') return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The headless program with COM1 on a pseudo-terminal and its key script on a pipe.
class Station {
 public:
  explicit Station(const fs::path& dir) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      if (chdir(dir.c_str()) != 0) _exit(99);
      std::string exe = std::string(VELT_BINARY_DIR) + "/velt";
      std::string station = (dir / "station").string();
      execl(exe.c_str(), "velt", "--headless", "--dir", station.c_str(), "--port", "COM1=pty",
            "--keys", "-", static_cast<char*>(nullptr));
      _exit(98);
    }
    close(in[0]);
    close(out[1]);
    keys_ = in[1];
    out_ = out[0];
  }
  ~Station() {
    if (keys_ >= 0) close(keys_);
    if (out_ >= 0) close(out_);
    if (pty_ >= 0) close(pty_);
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  // Reads stdout until the line naming the pseudo-terminal, then opens it.
  bool OpenPty(double limit) {
    std::string seen;
    auto end = After(limit);
    while (Clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char buf[256];
      ssize_t n = read(out_, buf, sizeof buf);
      if (n <= 0) return false;
      seen.append(buf, static_cast<size_t>(n));
      size_t at = seen.find("COM1 is ");
      size_t nl = at == std::string::npos ? at : seen.find('\n', at);
      if (nl != std::string::npos) {
        std::string path = seen.substr(at + 8, nl - at - 8);
        pty_ = open(path.c_str(), O_RDWR | O_NOCTTY);
        return pty_ >= 0;
      }
    }
    return false;
  }
  bool Script(const std::string& lines) {
    return write(keys_, lines.data(), lines.size()) == ssize_t(lines.size());
  }
  bool Tnc(const std::string& bytes) {
    return write(pty_, bytes.data(), bytes.size()) == ssize_t(bytes.size());
  }
  // The exit code, or -1 when it did not end within `limit` seconds. Meanwhile what the station
  // writes to the TNC is read and dropped, as a TNC would take it.
  int Wait(double limit) {
    auto end = After(limit);
    while (Clock::now() < end) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      char buf[512];
      pollfd p{pty_, POLLIN, 0};
      if (poll(&p, 1, 20) > 0 && read(pty_, buf, sizeof buf) < 0) {
      }
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int keys_ = -1, out_ = -1, pty_ = -1;
  bool reaped_ = false;
};

TEST(StationE2E, ReceivedLinesOnTheViewScreenAndQuitWithQQ) {
  std::string tmpl = (fs::temp_directory_path() / "velt-e2e-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(tmpl.data()));
  fs::path dir = tmpl;
  PutKnownStation((dir / "station").string());
  {
    Station st(dir);
    ASSERT_TRUE(st.OpenPty(20)) << "no \"COM1 is /dev/pts/N\" line";
    ASSERT_TRUE(st.Script("snap start\n"));
    ASSERT_TRUE(WaitForFile(dir / "start.txt", 20));
    std::string start = Slurp(dir / "start.txt");
    EXPECT_NE(start.find("*****|    Hit  H  or ?  for Help    |***|    Hit Space Bar to draw MAP   |*****"),
              std::string::npos)
        << start;

    // One packet, then (once it shows) a second one: two lines in one burst would leave the
    // second waiting for the next packet, as the TNC reader does.
    ASSERT_TRUE(st.Tnc("N0ABC>APRS,WIDE2-1:!3945.00N/10459.00W-first line\r\n"));
    ASSERT_TRUE(st.Script("wait 1\nkey V\nsnap view1\n"));
    ASSERT_TRUE(WaitForFile(dir / "view1.txt", 20));
    std::string view = Slurp(dir / "view1.txt");
    EXPECT_NE(view.find(" *** LAST 12 packets in VIEW BUFFER:"), std::string::npos) << view;
    EXPECT_NE(view.find(" N0ABC>APRS,WIDE2-1:!3945.00N/10459.00W-first line"), std::string::npos)
        << view;
    ASSERT_TRUE(st.Tnc("N0DEF>APRS:>second line\r\n"));
    ASSERT_TRUE(st.Script("wait 1\nkey V\nsnap view2\n"));
    ASSERT_TRUE(WaitForFile(dir / "view2.txt", 20));
    view = Slurp(dir / "view2.txt");
    size_t first = view.find(" N0ABC>APRS,WIDE2-1:!3945.00N/10459.00W-first line");
    size_t second = view.find(" N0DEF>APRS:>second line");
    EXPECT_NE(first, std::string::npos) << view;
    EXPECT_NE(second, std::string::npos) << view;
    EXPECT_LT(first, second);  // oldest first

    // Q asks, Q quits; the TNC hand-back asks for the beacon period (Enter keeps 120).
    ASSERT_TRUE(st.Script("key Q\nkey Q\nwait 0.5\nkey Enter\n"));
    EXPECT_EQ(st.Wait(30), 0);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
