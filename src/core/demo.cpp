#include "core/demo.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/startup.h"
#include "display/geometry.h"
#include "files/settings.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/serial.h"
#include "platform/velt_error.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"

DemoState demo;

namespace {

bool Executable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void StopAtExit() {
  StopDemo();
}

}  // namespace

std::string FindTncSim() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) {
    std::string self(buf, static_cast<size_t>(n));
    size_t slash = self.rfind('/');
    if (slash != std::string::npos) {
      std::string beside = self.substr(0, slash + 1) + "tnc-sim";
      if (Executable(beside)) return beside;
    }
  }
  const char* path = getenv("PATH");
  std::string dirs = path ? path : "";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir =
        dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && Executable(dir + "/tnc-sim")) return dir + "/tnc-sim";
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

std::string DemoDir(const std::string& stationDir) {
  std::string d = stationDir;
  while (d.size() > 1 && d.back() == '/') d.pop_back();
  return d + "/demo";
}

void StartDemo() {
  demo.On = true;
  if (demo.Dir.empty()) demo.Dir = StationDir();
  std::string sim = FindTncSim();
  if (sim.empty())
    throw VeltError(53,
                    "the demo needs the TNC simulator tnc-sim, found neither beside velt nor on "
                    "PATH (it is built with the project: cmake --build build)",
                    "tnc-sim");

  // The pseudo-terminal: COM1 opens its slave side as a serial device; tnc-sim gets the master.
  // We keep both sides open as well, so neither ever reads end-of-file while we run.
  demo.Master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (demo.Master < 0 || grantpt(demo.Master) != 0 || unlockpt(demo.Master) != 0)
    throw VeltError(57,
                    std::string("the demo cannot open a pseudo-terminal: ") + std::strerror(errno));
  const char* name = ptsname(demo.Master);
  if (!name) throw VeltError(57, "the demo's pseudo-terminal has no name");
  demo.SlavePath = name;
  demo.Slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (demo.Slave >= 0) {
    termios t{};
    if (tcgetattr(demo.Slave, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(demo.Slave, TCSANOW, &t);
    }
  }
  SetPortEndpoint(1, demo.SlavePath);

  // The simulator's log (and anything it prints) goes to <demo dir>/tnc-sim.log, fresh each run.
  demo.LogPath = demo.Dir + "/tnc-sim.log";
  int logFd = open(demo.LogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (logFd < 0)
    throw VeltError(57, "the demo cannot write " + demo.LogPath + ": " + std::strerror(errno),
                    demo.LogPath);

  char centre[64];
  std::snprintf(centre, sizeof centre, "%.4f,%.4f", demo.CentreLat, -demo.CentreLonWest);
  std::string seed = std::to_string(demo.Seed);
  // KC0MSG, who sends the welcome message, also answers the messages sent to it.
  char range[32];
  std::snprintf(range, sizeof range, "%g", demo.ViewRange);
  std::vector<std::string> args = {"tnc-sim", "--fd",     "3",          "--generate", "--seed",
                                   seed,      "--centre", centre,       "--range",    range,
                                   "--echo",  "--log",    demo.LogPath, "--station",  "KC0MSG"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t parent = getpid();
  pid_t pid = fork();
  if (pid < 0) {
    close(logFd);
    throw VeltError(57, std::string("the demo cannot start tnc-sim: ") + std::strerror(errno));
  }
  if (pid == 0) {
    // The child: dies with us, talks on descriptor 3, writes only to its log.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    // Its own process group: a Ctrl-C in the terminal reaches VELT, which quits in order (the
    // TNC hand-back still reaches the simulator) and then ends it.
    setpgid(0, 0);
    signal(SIGPIPE, SIG_DFL);  // an ignored signal would carry over to the simulator
    int devnull = open("/dev/null", O_RDONLY);
    if (devnull >= 0) dup2(devnull, 0);
    dup2(logFd, 1);
    dup2(logFd, 2);
    if (demo.Master == 3)
      fcntl(3, F_SETFD, 0);
    else
      dup2(demo.Master, 3);
    for (int fd = 4; fd < 1024; ++fd) close(fd);
    execv(sim.c_str(), argv.data());
    std::fprintf(stderr, "velt: cannot run %s: %s\n", sim.c_str(), std::strerror(errno));
    _exit(127);
  }
  close(logFd);
  demo.Child = pid;
  AddExitHook(&StopAtExit);
}

void DemoConfig() {
  DefaultStation();
  cfg.HfBand = kFalse;
  cfg.DigiPath = " VIA RELAY";
  // The traffic is stamped in UTC and the PC clock keeps local time: the zone is the machine's
  // own, so the age of a report (fade, dead reckoning) is its real age and not hours off.
  cfg.UtcClock = kFalse;
  const time_t now = std::time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local)) cfg.TimeZone = static_cast<float>(local.tm_gmtoff / 3600.0);
  tnc.LastPath = cfg.DigiPath;
  // The own station sits at the demo centre.
  std::string lat, lon;
  FmtPos(static_cast<float>(demo.CentreLat), static_cast<float>(demo.CentreLonWest), lat, lon);
  tables.PList[0] = Pad(cfg.Callsign + " " + timetags.HeardTag + timetags.TimeTag + lat + "/" +
                            lon + "-VELT demo station",
                        kPListWidth);
  tables.LList[0] =
      Pad(cfg.Callsign + " " + timetags.HeardTag + timetags.TimeTag + "VELT demo station on line.",
          kLListWidth);
  StartView(static_cast<float>(demo.CentreLat), static_cast<float>(demo.CentreLonWest));
  cfg.MapRange = cfg.ViewRange[1] = static_cast<float>(demo.ViewRange);
}

void StopDemo() {
  if (demo.Child > 0) {
    kill(demo.Child, SIGTERM);
    // A second to finish its log, then it is made to stop.
    for (int i = 0; i < 100; ++i) {
      if (waitpid(demo.Child, nullptr, WNOHANG) != 0) {
        demo.Child = -1;
        break;
      }
      usleep(10000);
    }
    if (demo.Child > 0) {
      kill(demo.Child, SIGKILL);
      waitpid(demo.Child, nullptr, 0);
      demo.Child = -1;
    }
  }
  CloseFd(demo.Master);
  CloseFd(demo.Slave);
}
