// Backup files, the beacon log, the track-history files and the replay of saved tracks: the BK
// file format (map view, lists, messages, mail ring, heard log), FILE CMDs Load, Append, Save and
// Replay, the exit-time and crash-time backups. The record layouts are the station tables'.
#pragma once

#include <string>
#include <vector>

struct BackupState {
  std::string FreqFile;     // name of the last FREQ or HF file loaded, without directory
  float ForceWrite = 0;     // -1: a FILE-SAVE asks for the history and log even with logging off
  bool Logged = false;      // a beacon log was written since start-up
  std::string LastLogged;   // the last AllList record written to it
  std::string RestoreMark;  // how the lists were last restored ("L" after ZeroMem)
  bool SaveRow = false;     // TrackHist and BeaconLog continue the "SAVING" row of a FILE-SAVE
};
extern BackupState bak;

enum class BkMode { Load, Append };

// "BAKS", "HSTS" or "LOGS" in front of a name, unless it already names a drive, starts at the
// root ("\") or climbs ("..").
std::string InDir(const std::string& dir, const std::string& name);

// Writes the track memory to a track-history file (when logging is on or a save forces it) and
// re-seeds it with the current P-List.
void TrackHist();
// True when no beacon log was written yet or `rec` is the last record written to it.
bool BeaconLogged(const std::string& rec);
// Sets the marker that says how the lists were last restored ("L" after ZeroMem).
void SetRestoreMark(const std::string& mark);
// Reads a backup file into the tables; Load empties them first, Append adds after them. Returns
// false (with the error handler's note) when the file cannot be opened.
bool BkRead(const std::string& file, BkMode mode = BkMode::Load);
// The same from lines already read (the file reader and the fuzz target).
void BkReadLines(const std::vector<std::string>& lines, BkMode mode);
// The lines of a backup file of the present tables.
std::vector<std::string> BkLines();
// Writes every table to a backup file (replace by rename); false when it could not be written.
bool BkWrite(const std::string& file);
// FILE CMDs S and the exit-time backup (default "BACKUP.BK"): asks for the name and saves.
void BkSave(const std::string& defaultName);
// The default name of a FILE-SAVE: the frequency file loaded last, else "BK" + DDHHMM + ".BK".
std::string BkDefaultName();
// Writes the AllList to a beacon log (when logging is on or a save forces it).
void BeaconLog();
// The fatal report's last act before it shows: every table to BAKS\CRASH.BK (never over
// BACKUP.BK), so nothing heard is lost. Never throws.
void CrashBackup();

// F: the FILE CMDs menu.
void FileCmds();
// FILE CMDs L (Load) and A (Append): list the backup files, ask for one (BkAsk) and read it.
void BkLoad(BkMode mode);
// The reload-name prompt and its name rules; empty when the user gives none.
std::string BkAsk();
// The name rules of the reload prompt on an answer (upper-cased, digits to FREQ/HF, ".BK").
std::string BkName(const std::string& answer);
// FILE CMDs R: choose a track-history, backup or raw NMEA file and replay it.
void ReplayPick();
// Replays a file of kind 'H' (track history), 'B' (backup, from its first "p," line) or 'N' (raw
// NMEA), or with an empty name the track memory (OPERATIONS R), station by station on the map.
void Replay(const std::string& file = "", char kind = 'H');
