// The known station: a configuration file (CFIG71.VLT) and a velt.ini written into a temporary
// station directory before the program starts there, so it starts as that station instead of in
// the first-run dialog. Callsign N0CALL (which never transmits outside the demo: give another
// callsign to see own packets), a TAPR TNC on COM1 at 9600 baud, no device port, the map at
// 39.75 N 104.99 W range 64, the own position there. velt.ini maps COM1 and COM2 to pty.
// The files themselves are tests/support/station/ (bench and shell scripts copy them with
// tests/support/known_station.sh DIR).
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

struct KnownStation {
  std::string callsign = "N0CALL";   // written into columns 1-9 of lines 1 and 2
  std::map<int, std::string> lines;  // configuration line number (1-43) -> its text instead
  std::string ini;                   // velt.ini bytes instead of the known ones (when not empty)
};

inline std::string KnownStationFile(const std::string& name) {
  std::ifstream in(std::string(VELT_TEST_DIR) + "/support/station/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The 43 lines of the known configuration (without their CR LF), as `s` changes them.
inline std::vector<std::string> KnownCfigLines(const KnownStation& s = {}) {
  std::vector<std::string> lines;
  std::string text = KnownStationFile("CFIG71.VLT"), line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  std::string call = (s.callsign + "         ").substr(0, 9);
  for (size_t i = 0; i < 2 && i < lines.size(); ++i) lines[i].replace(0, 9, call);
  for (const auto& [n, t] : s.lines)
    if (n >= 1 && n <= static_cast<int>(lines.size())) lines[static_cast<size_t>(n - 1)] = t;
  return lines;
}

// Writes CFIG71.VLT and velt.ini into `dir` (created when missing).
inline void PutKnownStation(const std::string& dir, const KnownStation& s = {}) {
  std::filesystem::create_directories(dir);
  std::string cfig;
  for (const std::string& l : KnownCfigLines(s)) cfig += l + "\r\n";
  std::ofstream(std::filesystem::path(dir) / "CFIG71.VLT", std::ios::binary) << cfig;
  std::ofstream(std::filesystem::path(dir) / "velt.ini", std::ios::binary)
      << (s.ini.empty() ? KnownStationFile("velt.ini") : s.ini);
}
