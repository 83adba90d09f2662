#include "files/backup.h"

#include "core/errors.h"
#include "core/prompt.h"
#include "display/lists.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"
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

namespace {

struct FileKey {
  char key;
  void (*run)();
};

// FILE CMDs answers, in menu order.
const FileKey kFileKeys[] = {
    {'A', [] { BkLoad("A"); }},
    {'C', ChgMapList},
    {'D', CommandShell},
    {'L', [] { BkLoad("L"); }},
    {'O', OrderLists},
    {'R', ReplayPick},
    // Until frequency files can be loaded the default name is always the time-stamped one.
    {'S', [] { BkSave("BK" + Left(timetags.HeardTag, 6) + ".BK"); }},
    {'Z',
     [] {
       ZeroMem();
       ListScreen('L');
     }},
};

}  // namespace

void FileCmds() {
  std::string k = OneKey("FILE CMDs: Append, ChgMpLst, DOS, Load, OrderLsts, Replay, Save, ZeroMem");
  if (k.size() != 1) return;
  for (const auto& f : kFileKeys)
    if (f.key == k[0]) return f.run();
}

void BkLoad(const std::string&) {
  // TODO: list the backup files, ask for one (BkAsk) and read it in Load or Append mode
}

void ReplayPick() {
  // TODO: pick a station and replay its track history
}
