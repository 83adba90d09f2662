// The configuration file "\CFIG71." + extension: reading it at start-up, the first-run dialog
// that writes it, the setup menus.
#pragma once

#include <string>

// The configuration file's name: "\CFIG71." + the extension of the command line.
std::string CfgFileName();
// Reads the configuration file; a missing file leaves LastErr at 53 (first run).
void CfgLoad();
// The first-run dialog, with the program's version text.
void FirstRun(const std::string& version);

// C: the CONTROLS menu; returns the last answer given in it.
std::string ControlsMenu();
// Alt-S: the SETUP menu; returns "SAVE" when the file is to be written, "DoPos" for the positions list.
std::string SetupMenu();
// Writes the configuration file (asks for its extension).
void CfgSave();
