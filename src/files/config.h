// The configuration file "\CFIG71." + extension: reading it at start-up, writing it at SAVE
// (together with the port lines of velt.ini), the first-run dialog and the SETUP and CONTROLS
// menus with their sub-menus and the POSrate prompts.
#pragma once

#include <string>
#include <vector>

struct ConfigFile {
  std::string LoadReport;  // what was wrong with the file last loaded ("" when nothing)
  // The map view written at the last save (or read at the last load): MODES D comes back to it.
  float SaveLat = 0, SaveLon = 0, SaveRange = 8192;
  // Endpoints answered in the first-run dialog for COM1..COM4 ("" = unchanged), written to
  // velt.ini [ports] at SAVE.
  std::string PortAnswer[4];
  // A note of the setup menus, shown once the menu has redrawn the status lines.
  std::string MenuNote;
  int MenuNoteColour = 12;
};
extern ConfigFile cfgfile;

// The defaults and the command line: the pending keys are dropped, the extension of "/XXX" is
// taken, `reloadBackup` is set by "/B"; returns the file name.
std::string CfgDefaults(bool& reloadBackup);
// The configuration file's name: "\CFIG71." + the extension of the command line.
std::string CfgFileName();
// Reads the configuration file; a missing file leaves LastErr at 53 (first run). Bad lines keep
// their defaults and are named in cfgfile.LoadReport (also written to stderr).
void CfgLoad();
// The 43 lines of the file for the settings now in force.
std::vector<std::string> CfgLines();
// Loads settings from the lines of a file (what CfgLoad does once the file is read).
void CfgApplyLines(const std::vector<std::string>& lines, const std::string& fileName);
// The extension prompt: `name` keeps its stem up to the "." and gets the answer padded to 3;
// false (name unchanged) when the answer is not one to three letters.
bool CfgExt(std::string& name);
// Writes the configuration file (asks for its extension) and the port lines of velt.ini.
void CfgSave();
// Replaces the COMn lines of the [ports] section of an ini text with the given endpoints (empty
// ones are left as they are); every other line and comment stays. A missing section is added.
std::string IniWithPorts(const std::string& ini, const std::string (&ports)[4]);

// The first-run dialog, with the program's version number: callsign, TNC port (and its endpoint),
// baud, band and kind, clock and time zone, the device port, its endpoint and its device.
void FirstRun(const std::string& version);
// velt.ini text with `key = value` set in [section] (the line replaced, or added to the section,
// or a new section at the end).
std::string IniWithValue(const std::string& ini, const std::string& section, const std::string& key,
                         const std::string& value);
// The transmit dialect: read from velt.ini ([aprs] dialect = classic|current), written there.
void LoadDialect();
void SaveDialect();
// Record 0 of the P-List and of the L-List as a new station starts: no position yet
// ("0000.00N/00000.00W/NewUser") and "VELT <version> on line.".
void FirstRunRecords(const std::string& version);
// The two period prompts (SETUP P and the end of the first-run device question).
void PosRateEntry();

// C: the CONTROLS menu; returns the last answer given in it.
std::string ControlsMenu();
// Alt-S: the SETUP menu; returns "SAVE" when the file is to be written, "DoPos" for the positions
// list.
std::string SetupMenu();
