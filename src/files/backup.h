// Backup files, the beacon log and the track-history files.
#pragma once

#include <string>

// Writes the track memory to a track-history file (when logging is on) and re-seeds it with the
// current P-List.
void TrackHist();
// True when no beacon log was written yet or `rec` is the last record written to it.
bool BeaconLogged(const std::string& rec);
// Sets the marker that says how the lists were last restored ("L" after ZeroMem).
void SetRestoreMark(const std::string& mark);
// Reads a backup file into the tables.
void BkRead(const std::string& file);
// Writes every table to a backup file (the exit-time backup is "BACKUP.BK").
void BkSave(const std::string& defaultName);
// Appends the AllList's oldest beacon to the beacon log.
void BeaconLog();

// F: the FILE CMDs menu.
void FileCmds();
// FILE CMDs L (mode "L", Load) and A (mode "A", Append): choose a backup file and read it.
void BkLoad(const std::string& mode);
// FILE CMDs R and OPERATIONS R: replay the track history of one station.
void ReplayPick();
