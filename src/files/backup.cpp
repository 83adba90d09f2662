#include "files/backup.h"

#include <algorithm>
#include <exception>

#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/dx.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/timetags.h"

BackupState bak;
VELT_RESET_HOOK(bak = BackupState{};);

namespace {

constexpr int kMailLines = 23;    // lines of the mail ring
constexpr int kOutReload = 8;     // outgoing message lines a reload keeps
constexpr int kInReload = 22;     // received message lines a reload keeps
constexpr int kHeardReload = 22;  // heard-log columns a reload keeps
constexpr float kHeardEnd = 990;  // a heard-log row ends at the first number this big

std::string Stamp() {
  return Left(timetags.HeardTag, 6);
}

// Creates the directory of a file about to be written, so a station directory that lost BAKS,
// HSTS or LOGS still gets its backup. Quiet when it cannot: the write then reports the error.
void MakeDirOf(const std::string& file) {
  size_t slash = file.find_last_of('\\');
  if (slash == std::string::npos || slash == 0) return;
  try {
    MakeDir(file.substr(0, slash));
  } catch (const VeltError&) {
  }
}

// Writes lines to a file by replace-and-rename, through the error handler: false when the
// directory or the disk refused it (the old file is then left as it was).
bool WriteLines(const std::string& file, const std::vector<std::string>& lines) {
  errs.FileName = file;
  MakeDirOf(file);
  try {
    WriteTextLines(file, lines);
    return true;
  } catch (const VeltError& e) {
    errs.LastErr = e.number;
    if (!e.reported) HandleError(e);
    return false;
  }
}

// The heard-log columns as a backup line: each count printed with its blanks, then the end mark.
std::string HeardLine(const std::string& key, int row) {
  std::string s = "h," + key + ",";
  for (int c = 1; c <= tables.Hcols && c < kHeardCols; ++c) s += PrintedNum(tables.Heard[row][c]);
  return s + ", 999";
}

// Text after "SAVING name" on the save row, or a note when no save is in progress (the track
// memory filled while packets came in).
void SaveRowText(const std::string& text) {
  if (bak.SaveRow)
    Print(text);
  else
    ShowNote(text, 14);
}

// The tag of a backup line and what follows its comma.
bool SplitTag(const std::string& line, std::string& tag, std::string& rest) {
  size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  tag = line.substr(0, comma);
  rest = line.substr(comma + 1);
  return true;
}

// Numbers of a printed list ("c, 39.75 , 104.99 , 64 "): each item between commas, or blank
// separated within an item, read with Val.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    if (i >= text.size()) break;
    size_t j = i;
    while (j < text.size() && text[j] != ' ' && text[j] != ',') ++j;
    out.push_back(Val(text.substr(i, j - i)));
    i = j;
  }
  return out;
}

// Load mode empties every table the file refills.
void EmptyTables() {
  auto& t = tables;
  for (int i = 1; i < kListSlots; ++i) {
    t.LList[i].clear();
    t.PList[i].clear();
    t.AllList[i].clear();
    t.RawHdr[i] = " ";
    t.Marked[i] = t.ObjNext[i] = t.ObjPeriod[i] = 0;
    for (auto& c : t.Heard[i]) c = 0;
  }
  for (auto& c : t.Heard[0]) c = 0;
  t.LCount = t.PCount = t.AllCount = 0;
  t.Hcols = 0;
  dx.MailCount = 0;
  ClearMailRing();
  for (int j = 1; j <= kOutSlots; ++j) {
    msgs.OutLine[j].clear();
    msgs.MsgNext[j] = msgs.MsgPeriod[j] = 0;
  }
  msgs.OutCount = 0;
  msgs.MsgPending = 0;
  for (int i = 1; i <= kSharedLines; ++i) {
    msgs.InLine[i].clear();
    msgs.DupCount[i] = 0;
  }
  msgs.InCount = 0;
  t.HookIdx = t.TrackIdx = t.AlarmIdx = t.PendIdx = -1;
  t.PIdx = t.LIdx = -1;
  t.NoteIdx = 0;
}

// The next entry of a list that keeps `cap` entries: the count grows to the cap, and lines
// beyond it go to the slot after the last counted one, which is not shown or saved.
// AllList entries a reload keeps: 48 for the classic 78 stations, in proportion for a larger
// table.
int AllReload() {
  return std::max(1, 48 * kMaxEntries / kClassicStations);
}

int NextSlot(int& count, int cap) {
  if (count < cap) return ++count;
  return cap + 1;
}

}  // namespace

std::string InDir(const std::string& dir, const std::string& name) {
  if (At(name, 2) == ':' || At(name, 1) == '\\' || Left(name, 2) == "..") return name;
  return dir + "\\" + name;
}

// ---------------------------------------------------------------------------------------------
// Writing

std::vector<std::string> BkLines() {
  const auto& t = tables;
  std::vector<std::string> out;
  out.push_back("c," + PrintedNum(cfg.MapLat) + "," + PrintedNum(cfg.MapLon) + "," +
                PrintedNum(cfg.MapRange));
  for (int i = 0; i <= t.LCount && i < kListSlots; ++i) out.push_back("l," + RTrim(t.LList[i]));
  for (int j = 1; j <= msgs.OutCount && j <= kOutSlots; ++j)
    out.push_back("s," + RTrim(msgs.OutLine[j]));
  for (int i = 1; i <= msgs.InCount && i <= kSharedLines; ++i)
    out.push_back("t," + RTrim(msgs.InLine[i]));
  for (int i = 1; i <= t.PCount && i < kListSlots; ++i) out.push_back("p," + RTrim(t.PList[i]));
  for (int i = 1; i <= t.AllCount && i < kListSlots; ++i) out.push_back("a," + RTrim(t.AllList[i]));
  // The mail ring oldest first: from the line after the newest, wrapping from 23 to 1.
  for (int k = 1; k <= kMailLines; ++k) {
    int i = (mail.Idx + k - 1) % kMailLines + 1;
    out.push_back("r," + RTrim(mail.Lines[i]));
  }
  out.push_back(HeardLine("TIME      ", 0));
  for (int i = 1; i <= t.LCount && i < kListSlots; ++i)
    out.push_back(HeardLine(Pad(Left(t.LList[i], 10), 10), i));
  return out;
}

bool BkWrite(const std::string& file) {
  bool ok = WriteLines(file, BkLines());
  Beep();
  Box(404, 0, 639, disp.h, 14);
  return ok;
}

std::string BkDefaultName() {
  return bak.FreqFile.empty() ? "BK" + Stamp() + ".BK" : bak.FreqFile;
}

void BkSave(const std::string& defaultName) {
  const int n = disp.N;
  PrintAt(n, 1, Space(80), TextFg(), TextBg());
  ShowNote(" Consider using FREQ-xxx.xx or HF-xxxxx.xx for saving stations on this freq.", 14);
  std::string name = defaultName;
  std::string answer = UCase(Trim(
      InputLine("Enter NONE or filename if other than (" + defaultName + ")", 250, kKeyTimeout)));
  if (!answer.empty()) {
    name = answer;
    if (Instr(3, name, ".") == 0) name += ".BK";
  }
  ShowNote("", 14);
  if (name != "NONE.BK") {
    PrintAt(n - 2, 1, Space(79), TextFg(), TextBg());
    Locate(n - 2, 2);
    Print("SAVING " + name);
  }
  const std::string file = InDir("BAKS", name);
  if (file != "BAKS\\NONE.BK") {
    if (BkWrite(file) && !(name.size() >= 9 && Right(name, 9) == "BACKUP.BK")) {
      bak.SaveRow = true;
      bak.ForceWrite = kTrue;
      TrackHist();
      bak.ForceWrite = kTrue;
      BeaconLog();
      bak.SaveRow = false;
    }
  }
  CloseNmeaLog();
}

void TrackHist() {
  auto& t = tables;
  if (t.TrackCount < 1) return;
  if (On(cfg.Log) || On(bak.ForceWrite)) {
    const std::string name = "TK" + Stamp() + ".HST";
    SaveRowText(" | TRACK-HISTORY=" + name);
    bak.ForceWrite = 0;
    std::vector<std::string> lines;
    for (int i = 1; i <= t.TrackCount && i < kTrackSlots; ++i)
      lines.push_back(RTrim(t.TrackMem[i]));
    if (!WriteLines("HSTS\\" + name, lines)) return;  // the memory stays for the next try
  }
  // Re-seed with the stations as they stand now.
  int n = std::min(t.PCount, kTrackSlots - 1);
  for (int i = 1; i <= n; ++i) t.TrackMem[i] = t.PList[i];
  for (int i = n + 1; i < kTrackSlots; ++i) t.TrackMem[i].clear();
  t.TrackCount = n;
  Beep();
}

bool BeaconLogged(const std::string& rec) {
  return !bak.Logged || rec == bak.LastLogged;
}

void SetRestoreMark(const std::string& mark) {
  bak.RestoreMark = mark;
}

void BeaconLog() {
  auto& t = tables;
  const int n = std::min(t.AllCount, kListSlots - 1);
  if (n < 1) return;
  if (On(cfg.Log) || On(bak.ForceWrite)) {
    const std::string name = (On(cfg.DxMode) ? "DX" : "BL") + Stamp() + ".LOG";
    SaveRowText(" | BEACON-LOG=" + name);
    bak.ForceWrite = 0;
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back(RTrim(t.AllList[i]));
    if (!WriteLines("LOGS\\" + name, lines)) return;
    bak.Logged = true;
    bak.LastLogged = t.AllList[n];
    if (n > 1) t.AllList[n - 1] = Space(kLListWidth);
  }
  Beep();
}

void CrashBackup() {
  try {
    MakeDirOf("BAKS\\CRASH.BK");
    WriteTextLines("BAKS\\CRASH.BK", BkLines());
  } catch (...) {
    // The crash report goes on whatever happens here.
  }
}

// ---------------------------------------------------------------------------------------------
// Reading

void BkReadLines(const std::vector<std::string>& lines, BkMode mode) {
  auto& t = tables;
  if (t.PCount < 1 || t.LCount < 1) mode = BkMode::Load;  // Append to nothing is a Load
  const bool load = mode == BkMode::Load;
  if (load) EmptyTables();
  bool sameStation = false, firstL = true;
  int ring = 0, heardRow = 0;
  for (const std::string& raw : lines) {
    std::string tag, rest;
    if (!SplitTag(raw, tag, rest)) continue;
    if (tag == "c") {
      std::vector<double> v = Numbers(rest);
      if (v.size() >= 3 && v[0] >= -90 && v[0] <= 90 && v[1] >= -180 && v[1] <= 180 && v[2] > 0) {
        cfg.MapLat = float(v[0]);
        cfg.MapLon = float(v[1]);
        cfg.MapRange = std::clamp(float(v[2]), 1.0f / 32, 8192.0f);
      }
    } else if (tag == "l") {
      if (load && firstL && Left(rest, 9) == Left(t.LList[0], 9) && rest.size() >= 9) {
        sameStation = true;  // the own line stays as configured
      } else {
        int i = NextSlot(t.LCount, kMaxEntries);
        t.LList[i] = Pad(rest, kLListWidth);
        t.RawHdr[i] = " ";
        for (auto& c : t.Heard[i]) c = 0;
      }
      firstL = false;
    } else if (tag == "p") {
      int i = NextSlot(t.PCount, kMaxEntries);
      std::string rec = Pad(rest, kPListWidth);
      // An own object of the saved station is stored, not transmitted, until made own again.
      if (At(rec, 18) == '+') SetMid(rec, 18, "*");
      t.PList[i] = rec;
      t.Marked[i] = t.ObjNext[i] = t.ObjPeriod[i] = 0;
    } else if (tag == "a") {
      int i = NextSlot(t.AllCount, AllReload());
      t.AllList[i] = Pad(rest, kLListWidth);
    } else if (!load) {
      continue;  // the rest is restored by Load only
    } else if (tag == "r") {
      if (ring < kMailLines) mail.Lines[++ring] = Left(rest, 80);
    } else if (tag == "s") {
      if (sameStation && msgs.OutCount < kOutReload) {
        int j = ++msgs.OutCount;
        msgs.OutLine[j] = rest;
        msgs.MsgNext[j] = DaySeconds();
        msgs.MsgPeriod[j] = 0;
      }
    } else if (tag == "t") {
      if (sameStation && msgs.InCount < kInReload && msgs.OutCount + msgs.InCount < kSharedLines)
        msgs.InLine[++msgs.InCount] = rest;
    } else if (tag == "h") {
      // The key, then the counts up to the end mark.
      size_t comma = rest.find(',');
      if (comma == std::string::npos || heardRow >= kListSlots) continue;
      std::vector<double> v = Numbers(rest.substr(comma + 1));
      int cols = 0;
      for (double x : v) {
        if (x >= kHeardEnd || cols >= kHeardReload) break;
        ++cols;
        // Row 0 holds hours, the others counts of at most 99.
        t.Heard[heardRow][cols] = static_cast<int16_t>(std::clamp(x, 0.0, heardRow ? 99.0 : 23.0));
      }
      if (heardRow == 0) t.Hcols = cols;
      ++heardRow;
    }
  }
  if (load) mail.Idx = ring;
  disp.MapPageValid = false;
}

bool BkRead(const std::string& file, BkMode mode) {
  errs.FileName = file;
  std::vector<std::string> lines;
  try {
    lines = ReadTextLines(file);
  } catch (const VeltError& e) {
    errs.LastErr = e.number;
    if (!e.reported) HandleError(e);
    return false;
  }
  BkReadLines(lines, mode);
  return true;
}

std::string BkName(const std::string& answer) {
  std::string name = UCase(Trim(answer));
  if (name.empty()) return name;
  if (name == "B") return "BACKUP.BK";
  const bool digits =
      std::all_of(name.begin(), name.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
  if (digits) {
    if (!On(cfg.HfBand) && name.size() < 5) name = "FREQ" + name;
    if (On(cfg.HfBand) && name.size() < 7) name = "HF" + name;
  }
  if (Instr(2, name, ".") == 0) name += ".BK";
  return name;
}

std::string BkAsk() {
  std::string answer = InputLine("Enter file for reload (B for BACKUP or CR for none):");
  if (Trim(answer).empty()) {
    PrintAt(disp.N - 2, 2, "VELT HAS RESUMED PROCESSING... Enter next VELT command...", TextFg(),
            TextBg());
    ShowNote("load aborted... ", 14);
    return "";
  }
  return BkName(answer);
}

namespace {

// A directory listing below a text screen's explanation, several names a row.
void ListDir(const std::string& pattern) {
  std::vector<std::string> names = ListFiles(pattern, true);
  std::string row;
  for (const std::string& nm : names) {
    std::string cell = Pad(nm, 16);
    if (row.size() + cell.size() > 80) {
      PrintLine(row);
      row.clear();
    }
    row += cell;
  }
  if (!row.empty()) PrintLine(row);
}

void TextScreen(const std::vector<const char*>& lines) {
  ListPage();
  SetTextColour(TextFg(), TextBg());
  Locate(1, 1);
  for (const char* l : lines) PrintLine(l);
}

}  // namespace

void BkLoad(BkMode mode) {
  TextScreen({"", "The following backup files are available.  Typically you save files for special",
              "events and for each frequency you monitor.  To facilitate reloading frequency ",
              "files, you only need to type the numeric digits (for the band you are on).", ""});
  ListDir("BAKS\\*.*");
  std::string name = BkAsk();
  if (name.empty()) return;
  if (Left(name, 4) == "FREQ" || Left(name, 2) == "HF") bak.FreqFile = name;
  const std::string file = InDir("BAKS", name);
  if (!BkRead(file, mode)) return;  // the error handler has named the file
  if (UCase(file) != "BAKS\\BACKUP.BK") {
    // Stations from an older file are not greyed at once.
    cfg.Fade = kFalse;
    cfg.FadeTime = DaySeconds();
  }
  ListScreen('L');
}

// ---------------------------------------------------------------------------------------------
// Replay

void ReplayPick() {
  TextScreen({"Track history files are automatically saved when ever a FILES-SAVE is performed,",
              "or periodically whenever 100 position reports have been logged.  Track history",
              "files are named TKddhhmm.HST where ddhhmm is the day, hour and minute that the",
              "file was saved.  If several files result from one event, they can be joined",
              "together using any editor and renamed for easy recall.  Note also, that you",
              "can REPLAY backup files with the .BK extension.  And now you can replay raw",
              "NMEA DOS text files by giving the path and .DOS", "",
              "The following TRACK HISTORY files are in this directory:", ""});
  ListDir("HSTS\\*.*");
  std::string name = UCase(Trim(InputLine("Enter Filename desired")));
  if (name.empty()) return;
  if (Instr(2, name, ".") == 0) name += ".HST";
  char kind = 'H';
  std::string file;
  if (Right(name, 2) == "BK") {
    kind = 'B';
    file = InDir("BAKS", name);
  } else if (Right(name, 3) == "DOS") {
    kind = 'N';
    file = name;
  } else {
    file = InDir("HSTS", name);
  }
  Replay(file, kind);
}

namespace {

// The source of replayed records: a file's lines or the track memory.
struct ReplaySource {
  std::vector<std::string> lines;
  size_t next = 0;
  char kind = 0;  // 0 the track memory, 'H', 'B', 'N'
  // The next record, false at the end (for a backup file: the first line after the "p," lines).
  bool Next(std::string& rec) {
    if (kind == 0) {
      if (int(next) + 1 > tables.TrackCount || int(next) + 1 >= kTrackSlots) return false;
      rec = tables.TrackMem[++next];
      return true;
    }
    while (next < lines.size()) {
      rec = lines[next++];
      if (kind == 'B') {
        if (Left(rec, 2) != "p,") return false;
        rec = rec.substr(2);
      } else if (kind == 'N') {
        NmeaToRpt(rec);
        if (rec.empty()) continue;
      }
      if (RTrim(rec).empty()) continue;
      rec = Pad(rec, kPListWidth);
      return true;
    }
    return false;
  }
};

}  // namespace

void Replay(const std::string& file, char kind) {
  ReplaySource src;
  if (!file.empty()) {
    PlotsOff();
    errs.FileName = file;
    try {
      src.lines = ReadTextLines(file);
    } catch (const VeltError& e) {
      errs.LastErr = e.number;
      PromptRow();
      Print("FILE ERROR!");
      return;
    }
    src.kind = kind;
    if (kind == 'B') {
      while (src.next < src.lines.size() && Left(src.lines[src.next], 2) != "p,") ++src.next;
    }
  }
  const std::string filter =
      UCase(Trim(InputLine("Enter one callsign to AUTOTRACK, or hit ENTER to see all")));
  const float dr = cfg.DR;
  cfg.DR = kFalse;
  errs.LastErr = 0;
  PickMap();
  float delay = 0.4f;
  bool paused = false;
  const int n = disp.N;
  PrintAt(1, 51, " **** REPLAYING TRACKS *** ", TextFg(), TextBg());
  ShowNote(" REPLAY COMMANDS: PgUp/Dn, HOME, Calls, Grid, Fast, Med, Slow, Pause, Quit ", 11);
  std::string rec;
  for (;;) {
    if (QuitRequested()) break;
    if (errs.LastErr != 0) PrintAt(n - 10, 40, "MAP not FOUND!", TextFg(), TextBg());
    std::string k;
    if (paused) {
      PrintAt(1, 51, " PAUSE!  Hit (P) to continue ", TextFg(), TextBg());
      k = UCase(InKey());
      if (k.empty()) Wait(0.05f);
    } else {
      if (!src.Next(rec)) break;
      if (Left(rec, filter.size()) != filter) continue;
      PrintAt(n, 1, Pad(Left(rec, 79), 79), TextFg(), TextBg());
      float lat = 0, lon = 0;
      std::string st, sc;
      GetPos(rec, lat, lon, st, sc);
      if (filter.size() > 1 && !OnScreen(lat, lon)) {
        SetCursor(lat, lon);
        Recentre();
      }
      float update = 0;
      DrwUnit(update, rec, 0, "", 0, 0);
      k = UCase(InKey());
      if (k.size() == 2 && k[0] == '\0') {
        SetCursor(lat, lon);
        ZoomKey(static_cast<unsigned char>(k[1]));
      }
    }
    if (k == "Q") break;
    if (k == "P") {
      paused = !paused;
      if (!paused) PrintAt(1, 51, " **** REPLAYING TRACKS *** ", TextFg(), TextBg());
    } else if (k == "C") {
      mapdraw.Calls = !mapdraw.Calls;
    } else if (k == "G") {
      CapGrid();
    } else if (k == "F") {
      delay = 0.1f;
    } else if (k == "M") {
      delay = 0.4f;
    } else if (k == "S") {
      delay = 1.6f;
    } else if (k == " ") {
      PickMap();
    }
    if (!paused) Wait(delay);
  }
  ShowNote("", 14);
  CursorToCentre();
  cfg.DR = dr;
}

// ---------------------------------------------------------------------------------------------
// FILE CMDs

namespace {

struct FileKey {
  char key;
  void (*run)();
};

// FILE CMDs answers, in menu order.
const FileKey kFileKeys[] = {
    {'A', [] { BkLoad(BkMode::Append); }},
    {'C', ChgMapList},
    {'D', CommandShell},
    {'L', [] { BkLoad(BkMode::Load); }},
    {'O', OrderLists},
    {'R', ReplayPick},
    {'S', [] { BkSave(BkDefaultName()); }},
    {'Z',
     [] {
       ZeroMem();
       ListScreen('L');
     }},
};

}  // namespace

void FileCmds() {
  std::string k =
      OneKey("FILE CMDs: Append, ChgMpLst, DOS, Load, OrderLsts, Replay, Save, ZeroMem");
  if (k.size() != 1) return;
  for (const auto& f : kFileKeys)
    if (f.key == k[0]) return f.run();
}
