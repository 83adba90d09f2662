#include "files/backup.h"

#include "core/errors.h"
#include "platform/files.h"

void TrackHist() {
  // TODO: write "HSTS\TK<DDHHMM>.HST" from the track memory and re-seed it from the P-List.
}

bool BeaconLogged(const std::string&) {
  // TODO: compare with the last record written to the beacon log (true before the first log).
  return true;
}

void SetRestoreMark(const std::string&) {
  // TODO: keep the backup-restore marker.
}

void BkRead(const std::string& file) {
  errs.FileName = file;
  TextFile in(file, FileMode::Input);
  // TODO: read the backup items into the tables.
}

void BkSave(const std::string&) {
  // TODO: write every table to the backup file.
}

void BeaconLog() {
  // TODO: append the oldest AllList beacon to the beacon log.
}

void FileCmds() {
  // TODO: the FILE CMDs menu
}

void ReplayPick() {
  // TODO: pick a station and replay its track history
}
