// The program: the command line, the station directory and port map, the front end (window or
// headless), then start-up and the main loop. "velt decode" runs the packet path on text lines.
#include <cstdio>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/cmdline.h"
#include "core/demo.h"
#include "core/errors.h"
#include "core/mainloop.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/ini.h"
#include "platform/serial.h"
#include "platform/velt_error.h"
#include "reception/decode.h"
#include "reception/station_tables.h"

namespace {
// The port map: velt.ini [ports] first, then --port for this run.
void SetUpPorts() {
  IniFile ini = ReadStationIni();
  for (int n = 1; n <= 4; ++n) {
    std::string v = IniValue(ini, "ports", "COM" + std::to_string(n));
    if (!v.empty()) SetPortEndpoint(n, v);
  }
  for (const auto& [n, endpoint] : opts.ports) SetPortEndpoint(n, endpoint);
}

// The station table size: velt.ini [tables] stations, set once before anything is stored.
void SetUpTables() {
  const std::string v = IniValue(ReadStationIni(), "tables", "stations");
  int n = kClassicStations;
  if (!v.empty() && !ParseStations(v, n))
    throw VeltError(5,
                    "velt.ini [tables] stations wants a number from 78 to 10000, not \"" + v + "\"",
                    "velt.ini");
  SetTableSize(n);
}
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (!ParseCommandLine(args, opts, error)) {
    std::fprintf(stderr, "velt: %s\n", error.c_str());
    return 2;
  }
  if (opts.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (opts.version) {
    std::printf("%s\n", VersionText().c_str());
    return 0;
  }
  if (opts.decode) {
    SetTableSize(opts.stations);
    return DecodeMain(opts.decodeFile);
  }

  FrontEndOptions fe;
  fe.headless = opts.headless;
  fe.keysFile = opts.keys;
  fe.snapshotOnExit = opts.snapshotOnExit;
  try {
    if (!opts.screenTest) {
      std::string dir = opts.dir.empty() ? DefaultStationDir() : opts.dir;
      // The demo keeps to a directory of its own and brings its own TNC.
      if (opts.demo) dir = DemoDir(dir);
      SetStationDir(dir);
      if (!opts.data.empty()) SetDataDir(opts.data);
      PrepareStationDir();
      SetUpTables();
      if (opts.demo)
        StartDemo();
      else
        SetUpPorts();
    }
    StartFrontEnd(fe);
  } catch (const VeltError& e) {
    std::fprintf(stderr, "velt: %s\n", e.what());
    return 1;
  }
  // The channels close before the platform's own statics go at exit.
  AddExitHook([] {
    chan.Tnc.reset();
    chan.Device.reset();
  });
  if (opts.screenTest) {
    RunScreenTest();
    ExitProgram(0);
  }
  // An error that reaches no boundary ends in the crash report (out of memory with its own text);
  // either way the exit path runs: snapshot, the demo's child ended, the channels closed.
  if (opts.headless && !opts.quiet) {
    // Nobody sees a headless screen: say how it ends and where its picture goes.
    std::string snap = opts.snapshotOnExit.empty()
                           ? "no exit snapshot (--snapshot-on-exit NAME writes one)"
                           : "the screen at exit goes to " + opts.snapshotOnExit + ".png and " +
                                 opts.snapshotOnExit + ".txt";
    std::fprintf(stderr, "velt: running headless; stop it with Ctrl-C%s; %s\n",
                 opts.keys.empty() ? "" : " or at the end of the key script", snap.c_str());
    std::fflush(stderr);
    loop.Progress = true;
  }
  try {
    CrashBoundary([] {
      Startup();
      BeginKeyScript();
      MainLoop();
    });
  } catch (const ProgramExit& e) {
    ExitProgram(e.code);
  }
  ExitProgram(0);
}
