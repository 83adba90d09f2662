#include "transmit/tnc.h"

#include <cmath>

#include "core/channels.h"
#include "core/demo.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/net_endpoints.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/velt_error.h"
#include "reception/station_tables.h"
#include "text/text.h"

TncState tnc;
VELT_RESET_HOOK(tnc = TncState{};);

namespace {

const char* const kEsc = "\x1b";

bool TncInUse() {
  return chan.Tnc != nullptr;
}
bool Hf() {
  return On(cfg.HfBand);
}
bool Kam() {
  return On(cfg.KamTnc);
}
bool Aea() {
  return On(cfg.AeaTnc);
}
// Bytes as given (no CR): Ctrl-C, the KAM port switches.
void Raw(const std::string& bytes) {
  TncWrite(bytes);
}
// One TNC command line.
void Cmd(const std::string& text) {
  TncWrite(text + "\r");
}
void CmdPaused(const std::string& text) {
  Cmd(text);
  Pause(0.02f);
}
std::string OwnCall() {
  return RTrim(Mid(tables.PList[0], 1, 9));
}
void DropWaiting() {
  if (chan.Tnc) chan.Tnc->Read(chan.Tnc->Waiting());
}
bool StartsWith(const std::string& s, const char* prefix) {
  return s.rfind(prefix, 0) == 0;
}

// The six-character Maidenhead locator of the own station.
std::string OwnLocator() {
  float lat = 0, lonWest = 0;
  std::string table, code;
  GetPos(tables.PList[0], lat, lonWest, table, code);
  double lon = std::fmod(180.0 - lonWest + 720.0, 360.0);  // east of 180 W
  double la = std::fmin(std::fmax(lat + 90.0, 0.0), 179.999);
  std::string g(6, ' ');
  g[0] = static_cast<char>('A' + static_cast<int>(lon / 20));
  g[1] = static_cast<char>('A' + static_cast<int>(la / 10));
  g[2] = static_cast<char>('0' + static_cast<int>(std::fmod(lon, 20) / 2));
  g[3] = static_cast<char>('0' + static_cast<int>(std::fmod(la, 10)));
  g[4] = static_cast<char>('A' + static_cast<int>(std::fmod(lon, 2) * 12));
  g[5] = static_cast<char>('A' + static_cast<int>(std::fmod(la, 1) * 24));
  return g;
}

// The lines of a TNC command file in SYSTEM. A missing file goes to the error handler with the
// file's own name ("initTAPR.tnc-NotFound") and gives no lines.
bool ReadCommandFile(const std::string& name, std::vector<std::string>& lines) {
  errs.FileName = name;
  try {
    lines = ReadTextLines("SYSTEM\\" + name);
    return true;
  } catch (const VeltError& e) {
    lines.clear();
    if (!e.reported) ReportError(VeltError(e.number, e.what(), name));
    return false;
  }
}

// Terminal output: bytes printed at the text cursor; CR or LF (a CR LF pair once) starts a new
// line, backspace steps back.
struct Terminal {
  bool afterCr = false;
  void Put(const std::string& bytes) {
    std::string run;
    auto flush = [&] {
      if (!run.empty()) Print(run);
      run.clear();
    };
    for (char ch : bytes) {
      if (ch == '\r') {
        flush();
        PrintLine("");
        afterCr = true;
        continue;
      }
      if (ch == '\n') {
        flush();
        if (!afterCr) PrintLine("");
        afterCr = false;
        continue;
      }
      afterCr = false;
      if (ch == '\b') {
        flush();
        Locate(screen.curRow, screen.curCol > 1 ? screen.curCol - 1 : 1);
        continue;
      }
      run += ch;
    }
    flush();
  }
};

}  // namespace

bool CallsignUnset() {
  std::string call = UCase(OwnCall());
  std::string base = call.substr(0, call.find('-'));
  return base.size() < 3 || base == "N0CALL" || base == "NOCALL";
}

bool TransmitBlocked() {
  return !demo.On && (CallsignUnset() || AprsIsReceiveOnly());
}

bool MayTransmit() {
  if (!TransmitBlocked()) return true;
  ShowNote(CallsignUnset() ? kNoCallNote : kReceiveOnlyNote, 12);
  return false;
}

namespace {
// The APRS-IS login's callsign and filter centre: the own position, the map centre while that
// is unset.
StationIdentity OwnIdentity() {
  StationIdentity id;
  id.call = UCase(OwnCall());
  float lat = 0, lonWest = 0;
  std::string table, code;
  if (NoPosition(tables.PList[0])) {
    lat = cfg.MapLat;
    lonWest = cfg.MapLon;
  } else {
    GetPos(tables.PList[0], lat, lonWest, table, code);
  }
  id.lat = lat;
  id.lonEast = -lonWest;
  return id;
}
[[maybe_unused]] const bool kIdentityRegistered = (SetStationIdentitySource(&OwnIdentity), true);
}  // namespace

void ChooseUnprotoCmd() {
  std::string u = On(cfg.Ignore) ? "UN SPCL" : "UN APRS";
  if (On(cfg.AltNet)) u = "UN ALTNET";
  if (On(cfg.GridMode)) u = "UN QTH";
  if (On(cfg.MeteorScatter) || On(cfg.SpaceMode)) {
    u = "UN " + OwnLocator();
    // Meteor scatter sends its one message line to the addressee as the destination.
    if (On(cfg.MeteorScatter) && msgs.OutCount > 0) u = "UN " + Mid(msgs.OutLine[1], 4, 6);
  }
  if (On(cfg.GameMode)) u = "UN GAME";
  tnc.UnprotoCmd = u;
}

void TncLine(const std::string& text) {
  if (!MayTransmit()) return;
  Cmd(text);
  Pause(0.02f);
  if (On(cfg.TwoPort)) {
    // The same line on the other port of a dual-port TNC, then back.
    Raw(Hf() ? "|a" : "~a");
    Cmd(text);
    Pause(0.02f);
    Raw(Hf() ? "~a" : "|a");
  }
  tnc.LastLineTime = DaySeconds();
}

void TncFlush() {
  if (!TncInUse()) return;
  Pause(0.02f);
  DropWaiting();
}

void TncInit() {
  ShowStatus(" * Initializing TNC *", 14);
  ChooseUnprotoCmd();
  Raw(kCtrlC + kCtrlC + kCtrlC);
  Wait(1.2f);

  // The user's command file for this TNC type; "*" lines are comments.
  std::vector<std::string> lines;
  const std::string initFile = Aea() ? "initAEA.tnc" : "initTAPR.tnc";
  bool found = ReadCommandFile(initFile, lines);
  for (const std::string& line : lines) {
    if (Left(line, 1) == "*") continue;
    CmdPaused(line);
  }

  CmdPaused(tnc.UnprotoCmd + tnc.LastPath);
  // The TNC is never given a callsign nobody may send under.
  if (MayTransmit()) CmdPaused("MYCALL " + OwnCall());
  if (Hf()) {
    if (Kam()) {
      Raw("~a");
      Pause(0.02f);
    }
    if (Aea()) {
      CmdPaused("HBAUD 300");
      CmdPaused("VHF off");
    }
    CmdPaused("MAX 1");
    CmdPaused("AX25 off");
    CmdPaused("TXD 50");
    // A digipeater alias on HF is the ECHO of the HF net.
    if (cfg.MyAlias != "ECHO/WIDE") cfg.MyAlias = Kam() ? "ECHO/RELAY" : "ECHO";
  } else {
    if (Kam()) {
      Raw("|a");
      Pause(0.02f);
    }
    if (Aea()) {
      CmdPaused("HBAUD 1200");
      CmdPaused("VHF on");
    }
  }
  if (On(cfg.MeteorScatter)) Raw("FULL ON\r\r");
  // Today's channels have no RELAY digipeaters: the alias is not set to it.
  if (!(On(cfg.CurrentAprs) && cfg.MyAlias == "RELAY")) CmdPaused("MYA " + cfg.MyAlias);
  CmdPaused("conv");
  ShowStatus("", 0);
  // The error note of a missing init file (row 1, column 52) runs into the status field, which
  // was just cleared: put it back, so the user sees why the TNC was not set up as usual.
  if (!found) PrintAt(1, 52, initFile + "-NotFound", TextFg(), TextBg());

  // Not a WIDE digipeater any more: the "WIDE" the alias set-up wrote into the own record goes.
  if (cfg.MyAlias == "RELAY" || cfg.MyAlias == "ECHO" || cfg.MyAlias == "ECHO/RELAY") {
    std::string& rec = tables.PList[0];
    if (UCase(Mid(rec, 45, 4)) == "WIDE") SetMid(rec, 45, "....");
    if (UCase(Mid(rec, 53, 4)) == "WIDE") SetMid(rec, 53, "....");
  }
}

void TalkStart(const std::string& note) {
  Raw(kCtrlC);
  Pause(0.1f);
  ListPage();
  ClearPage();
  Locate(1, 1);
  PrintLine(note);
  PrintLine("");
  Locate(3, 1);
  CmdPaused("FLOW on");
  CmdPaused("BK off");
  CmdPaused("Echo ON");
  if (StartsWith(note, "*** CONN")) {
    Pause(0.2f);
    Cmd("K");  // back to converse mode for the connected station
  }
  int row = screen.curRow, col = screen.curCol;
  PrintAt(disp.N, 1,
          "****** VELT monitoring is disabled.      To return to VELT, hit ESCAPE  ******", 14,
          TextBg());
  Locate(row, col);
}

void CommCmd() {
  std::string k = OneKey("COMMunicate with GPS, WX, DF or TNC port");
  if (k == "T" || k.empty())
    TncTalk("T", "Entering CMD: mode...");
  else if ((k == "G" && (On(cfg.Hsp) || On(cfg.Spm))) || (k == "D" && On(cfg.Dfsp)))
    TncTalk(k, "Entering HSP: mode...");
  else
    DeviceTalk();
}

void TncTalk(const std::string& kind, const std::string& note) {
  if (!TncInUse()) return;
  if (kind == "G")
    WriteMcr(ReadMcr() & ~kDtr);  // the port over to the GPS
  else
    WriteMcr(ReadMcr() | kDtr | kRts);
  if (StartsWith(note, "*** CONN")) {
    for (int i = 0; i < 3; ++i) {
      Tone(200, 3);
      Tone(700, 3);
      Tone(1500, 3);
    }
    TalkStart(note);
  } else if (StartsWith(note, "Entering")) {
    TalkStart(note);
  }
  Pause(0.01f);
  DropWaiting();
  if (disp.VideoType != "CGA") ShowCursor(true);

  // Any key restarts the inactivity time-out: 240 s on VHF, 360 s on HF.
  const float timeout = 120 + 120 * (Hf() ? 2 : 1);
  float lastActivity = DaySeconds();
  Locate(1, 1);
  Terminal term;
  bool quiet = false, afterBackspace = false;
  for (;;) {
    int waiting = chan.Tnc ? chan.Tnc->Waiting() : 0;
    if (waiting > 0) {
      std::string got = chan.Tnc->Read(waiting);
      // The TNC answers a backspace with "\" when it does not erase: it is not shown.
      if (!(afterBackspace && got == "\\")) term.Put(got);
      afterBackspace = false;
      continue;
    }
    std::string key = InKey();
    if (key.empty()) {
      // Left alone too long, or the window is being closed: leave as with Esc.
      if (std::fabs(DaySeconds() - lastActivity) > timeout || QuitRequested()) break;
      Idle(0.05);
      continue;
    }
    lastActivity = DaySeconds();
    if (key == ExtKey(scan::AltX)) {
      quiet = true;
      break;
    }
    if (key == kEsc) break;
    Raw(key);
    afterBackspace = false;
    if (key == "\b") {
      int col = screen.curCol > 1 ? screen.curCol - 1 : 1;
      Locate(screen.curRow, col);
      Print(Chr(22));
      Locate(screen.curRow, col);
      afterBackspace = true;
    }
  }
  ShowCursor(false);
  if (!quiet) {
    Raw(kCtrlC);
    Pause(0.02f);
    CmdPaused("Echo OFF");
    CmdPaused("FLOW off");
    CmdPaused("MCON off");
    Cmd("D");
    Cmd("CONV");
  }
  ListPage();
  ClearPage();
  // The prompt row without its yellow box: nothing waits for the user now.
  PrintAt(disp.N - 2, 2, "VELT HAS RESUMED PROCESSING... Enter next VELT command...", TextFg(),
          TextBg());
  if (kind == "G") WriteMcr(ReadMcr() | kDtr | kRts);
}

void DeviceTalk() {
  bool device = chan.Device != nullptr &&
                (On(cfg.GpsOnDevice) || WxActive() || (cfg.DfUnit != 0 && !On(cfg.Dfsp)));
  if (!device) {
    PromptRow();
    PrintAt(disp.N - 2, 2, "COMM port not activated for that device...", TextFg(), TextBg());
    return;
  }
  ListPage();
  ClearPage();
  PrintAt(disp.N, 41, "[ ***  Hit ESC to return to VELT *** ]", 14, TextBg());
  Locate(1, 1);
  Terminal term;
  bool typing = false;
  int col = 1;
  for (;;) {
    std::string key = InKey();
    if (key == kEsc || (key.empty() && QuitRequested())) break;
    if (!key.empty()) {
      if (!typing) {
        PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
        col = 1;
        typing = true;
      }
      DeviceWrite(key);
      if (key == "\r") {
        DeviceWrite("\n");
        typing = false;
      } else if (key.size() == 1) {
        if (col <= 80) PrintAt(disp.N, col++, key, TextFg(), TextBg());
      }
      continue;
    }
    // Between typed lines, what the device sends.
    int waiting = typing ? 0 : DeviceWaiting();
    if (waiting > 0) {
      int row = screen.curRow < disp.N ? screen.curRow : disp.N - 1;
      Locate(row, screen.curCol);
      term.Put(DeviceRead(waiting));
      if (screen.curRow >= disp.N) Locate(disp.N - 1, 1);
      continue;
    }
    Idle(0.05);
  }
  ListPage();
  ClearPage();
  Locate(1, 1);
  PrintLine("Enter next VELT command...");
}

void OpenRestoreTnc() {
  tnc.RestoreOpened = true;
  tnc.RestoreLines.clear();
  // A missing file goes to the error handler like the init files ("RESTORE.TNC-NotFound" and
  // its tones), and is said on the quit screen too.
  tnc.RestoreFound = ReadCommandFile("RESTORE.TNC", tnc.RestoreLines);
  if (!tnc.RestoreFound) {
    PrintAt(disp.N - 3, 1, "File SYSTEM\\RESTORE.TNC not found!...", 14, TextBg());
  }
}

void TncRestore() {
  if (!tnc.RestoreOpened) OpenRestoreTnc();
  // A KISS modem or APRS-IS has no TNC beacon to leave on and no settings to hand back.
  if (TncInUse() && !IsEmulatedTnc(chan.Tnc->Endpoint())) {
    Raw(kCtrlC);
    Beep();
    // Without a callsign the TNC's own beacon stays off: it would go out under N0CALL.
    const bool mayBeacon = MayTransmit();
    // The question takes a whole row; the answer is typed on the prompt row below it (as the
    // prompt of the answer row, the question would scroll out of sight as soon as a key is typed).
    std::string value = "0";
    if (mayBeacon) {
      PrintAt(disp.N - 5, 1,
              "VELT has enabled your TNC BEACON (with your position) every 20 mins (B E 120)", 14,
              TextBg());
      PrintAt(disp.N - 4, 1,
              "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)          ", 14,
              TextBg());
      value = Trim(InputLine("", 20, 120));
      if (value.empty()) value = "120";
      if (Kam() && value == "120") value = "20";
    }
    CmdPaused("B E " + value);
    if (Instr(cfg.DigiPath, "GATE") > 0) Cmd("UN APRS VIA RELAY");
    static const char* const kModified[] = {
        " VELT  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ",
        " HEADERLINE, LFADD, SCRN plus any other ones you add to the SYSTEM\\InitTAPR.TNC ",
        " file.   It will restore the ones that YOU set in the  SYSTEM\\RESTORE.TNC file. ",
        " For AEA TNC's,  use InitAEA.TNC  and be sure to read the  README\\AEA.txt file. "};
    // They take the place of the quit dialog's explanation (rows N - 12 to N - 6), whose "Hit
    // RETURN to go back" no longer holds.
    for (int row = disp.N - 12; row <= disp.N - 6; ++row) PrintAt(row, 1, Space(80), 15, TextBg());
    for (int i = 0; i < 4; ++i) PrintAt(disp.N - 11 + i, 1, kModified[i], 15, TextBg());
    // The first line is the file's title; "*" lines are comments, as in the init files.
    if (tnc.RestoreFound) {
      for (size_t i = 1; i < tnc.RestoreLines.size(); ++i) {
        if (Left(tnc.RestoreLines[i], 1) == "*") continue;
        CmdPaused(tnc.RestoreLines[i]);
      }
    }
    Cmd(Aea() ? "ALFD ON" : "AUTOLF ON");
  }
  tnc.RestoreLines.clear();
  tnc.RestoreOpened = false;
}
