#include "files/backup.h"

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
