// The command line: the classic "/XXX" (configuration extension) and "/B" (reload BACKUP.BK)
// switches, the "--" options of the station directory, data, ports, headless runs, key scripts,
// snapshots, the demo and the screen test, and the "decode" sub-command.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct Options {
  std::string cfgExt = "VLT";          // "/XXX"
  bool loadBackup = false;             // "/B"
  std::string dir;                     // --dir; empty = the default station directory
  std::string data;                    // --data; empty = automatic
  std::vector<std::pair<int, std::string>> ports;  // --port COMn=ENDPOINT, in order
  bool headless = false;               // --headless
  bool quiet = false;                  // --quiet: no progress lines on stderr (headless)
  std::string keys;                    // --keys FILE, or "-" for stdin; empty = none
  std::string snapshotOnExit;          // --snapshot-on-exit NAME
  bool demo = false;                   // --demo
  bool screenTest = false;             // --screen-test
  bool help = false;                   // --help
  bool version = false;                // --version
  bool decode = false;                 // "decode" sub-command
  std::string decodeFile;              // its FILE; empty = stdin
  int stations = 78;                   // decode --stations N: the station table size
};
extern Options opts;

// Parses argv[1..]; false with `error` set (a clear message) on a bad argument.
bool ParseCommandLine(const std::vector<std::string>& args, Options& out, std::string& error);
// A station table size, 78 to 10000, in decimal digits; false (n untouched) otherwise.
bool ParseStations(const std::string& text, int& n);
// The --help text.
std::string UsageText();
