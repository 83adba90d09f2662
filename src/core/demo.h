// The demo station (--demo): its own station directory (<station dir>/demo), an in-memory
// configuration (N0CALL, a TAPR TNC on COM1, the demo map view), and the TNC channel on a
// pseudo-terminal pair VELT creates, with the TNC simulator (tnc-sim) started on the other side
// playing invented traffic. The simulator logs to <demo dir>/tnc-sim.log, dies with VELT and is
// ended at every exit.
#pragma once

#include <cstdint>
#include <string>

struct DemoState {
  bool On = false;  // running as the demo station
  int Child = -1;   // process id of tnc-sim, -1 when none
  int Master = -1;  // our copies of the pseudo-terminal's two sides
  int Slave = -1;
  std::string SlavePath;          // "/dev/pts/N": COM1's endpoint
  std::string Dir;                // the demo's station directory
  std::string LogPath;            // <demo dir>/tnc-sim.log
  uint64_t Seed = 1;              // traffic seed: the same run every time
  double CentreLat = 39.75;       // traffic centre, degrees north
  double CentreLonWest = 104.99;  // degrees WEST
  double ViewRange = 64;          // the starting map range; the traffic is spread over that view
};
extern DemoState demo;

// tnc-sim beside the running executable (the directory of /proc/self/exe), else on PATH; empty
// when there is none.
std::string FindTncSim();
// The demo's station directory below the user's one: <stationDir>/demo.
std::string DemoDir(const std::string& stationDir);
// Creates the pseudo-terminal pair, points COM1 at it and starts tnc-sim on the other side.
// Throws VeltError with a clear message when tnc-sim is missing or cannot be started.
void StartDemo();
// The in-memory demo configuration (instead of the configuration file): N0CALL at the demo
// centre, a TAPR TNC at 9600 baud on COM1, the demo map view.
void DemoConfig();
// Ends tnc-sim (SIGTERM, then SIGKILL after a second) and closes the pseudo-terminal.
void StopDemo();
