// Start-up: everything the station sets up once, in order, before the main loop: the flags and
// tables, the display, the error handler, the defaults and the command line, the configuration
// (or the first-run values), the map catalogue, the optional backup reload, the own position,
// the serial channels and the TNC, the start banner.
#pragma once

#include <string>

struct StartState {
  bool LoadBackupAtStart = false;  // "/B"
  bool FirstRunDone = false;       // no configuration file was found
};
extern StartState start;

// Runs steps 1 to 13; the caller then enters the main loop.
void Startup();
// N0CALL with a TAPR TNC on COM1 at 9600 baud and no device port: the demo station builds on it.
void DefaultStation();
// The map view a station starts with before any catalogue: centred at range 64 in view slot 1,
// and view slot 3 the same centre at range 8.
void StartView(float lat, float lonWest);
// The version text ("VELT " and the version number).
std::string VersionText();
