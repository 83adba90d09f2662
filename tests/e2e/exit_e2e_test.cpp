// How the program ends when the world around it goes away: the terminal hangs up, or nobody reads
// its standard output any more. Either way it ends as a quit does: exit code 0 and the exit
// snapshot written, not killed half-way. And a window asked for where there is no display is
// refused, not opened where nobody can see it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/known_station.h"
#include "support/temp_station.h"

namespace {

// Its exit code (128 + signal when a signal ended it), or -1 when it is still running after
// `seconds` (it is then killed).
int WaitFor(pid_t pid, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(ExitEndToEnd, HangUpAndAnUnreadOutputEndTheProgramAsAQuit) {
  struct Case {
    const char* what;
    bool hangUp;  // SIGHUP once the loop runs; else stdout is a pipe nobody reads
  } cases[] = {{"hang-up", true}, {"stdout unread", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempStationDir dir;
    PutKnownStation(dir.path() + "/st");
    std::string ready = dir.path() + "/running", last = dir.path() + "/last";
    // The pseudo-terminal port prints "COM1 is /dev/pts/N" on stdout as it opens.
    dir.Put("keys.txt",
            c.hangUp ? "key Space\nwait 1\nsnap " + ready + "\nwait 60\n" : "wait 0.5\nquit\n");
    std::vector<std::string> args = {VELT_BINARY_DIR "/velt", "--headless",
                                     "--dir",                 dir.path() + "/st",
                                     "--port",                "COM1=pty",
                                     "--keys",                dir.path() + "/keys.txt",
                                     "--snapshot-on-exit",    last};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int p[2];
    ASSERT_EQ(pipe(p), 0);
    close(p[0]);  // nobody will ever read what it writes
    pid_t pid = fork();
    if (pid == 0) {
      int out = c.hangUp ? open("/dev/null", O_WRONLY) : p[1];
      dup2(out, 1);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(p[1]);
    ASSERT_GT(pid, 0);
    if (c.hangUp) {
      // The script's snapshot says the loop runs.
      ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(ready + ".txt"); }, 30));
      kill(pid, SIGHUP);
    }
    EXPECT_EQ(WaitFor(pid, 30), 0);
    EXPECT_TRUE(std::filesystem::exists(last + ".txt"));
    // Taken when quitting began: the station as it was, not the quit texts over it.
    if (c.hangUp) {
      std::string shown = ReadWholeFile(last + ".txt");
      EXPECT_EQ(shown.find("Hit RETURN to go back"), std::string::npos) << shown;
      EXPECT_EQ(shown.find("has modified these TNC parameters"), std::string::npos) << shown;
    }
  }
}

// No display at all (no X, no Wayland): SDL would fall back to drawing into memory and the
// program would run on with a window nobody can see or type into.
TEST(ExitEndToEnd, AWindowWithoutADisplayIsRefused) {
  TempStationDir dir;
  ChildProcess velt({"/bin/sh", "-c",
                     "unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER; XDG_RUNTIME_DIR='" +
                         dir.path() + "' exec '" VELT_BINARY_DIR "/velt' --screen-test 2>&1"});
  ASSERT_TRUE(velt.Started());
  std::string said = velt.ReadLine(20);
  EXPECT_EQ(velt.Wait(20), 1);
  EXPECT_NE(said.find("--headless"), std::string::npos) << said;
}

}  // namespace
