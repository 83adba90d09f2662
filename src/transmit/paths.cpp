#include "transmit/paths.h"

#include <cmath>

#include "core/channels.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/schedule.h"
#include "transmit/tnc.h"

namespace {

// A red warning box over the map from (120, top rows) to (right, bottom rows), with its lines
// written from column 17, row 7 on.
void Warning(int right, float bottomRows, const char* const* lines, int count) {
  Beep();
  const int h = RowHeight();
  Box(120, static_cast<int>(5.5f * h), right, static_cast<int>(bottomRows * h), 12);
  for (int i = 0; i < count; ++i) PrintAt(7 + i, 17, lines[i], TextFg(), TextBg());
  Beep();
}

const char* const kEchoLines[] = {
    " You have  ECHO  included in your HF path!  Every ",
    " single packet from your station will be REPEATED ",
    " by EVERY other station on frequency  Nationwide! ",
    " On a good day YOU ARE TOTALLY BLOCKING THE FREQ ",
    " FOR EVERYONE ELSE!  Is your EGO that BIG ?????? ",
};

const char* const kGateLines[] = {
    " You have GATE included in your VHF path!  Every ",
    " single packet from your station is being forced ",
    " to HF via the local GATE.  HF is 4 times slower ",
    " and VHF users with GATE set, will tie up the HF ",
    " net nationwide!  GATE was designed for HF boats ",
    " and mobiles to relay their  movements back home ",
    " onto VHF.  The net will choke if VHFers use it. ",
};

}  // namespace

void SetDigi() {
  if (tnc.XmtPath == tnc.LastPath) return;
  // A path change between two packets waits until the last line has been on the air for 5 s,
  // so that the TNC does not send it with the new path.
  while (std::fabs(DaySeconds() - tnc.LastLineTime) <= 5) {
    ShowStatus("Pause, changing DIGI ", 9);
    Wait(0.1f);
  }
  ShowStatus("", 12);
  TncWrite(kCtrlC);
  Pause(0.1f);
  TncWrite(tnc.UnprotoCmd + tnc.XmtPath + "\r");
  Pause(0.1f);
  Pause(static_cast<float>(tnc.XmtPath.size()) * 0.005f);  // a short wait: Pause stretches it
  TncWrite("conv\r");
  Pause(0.1f);
  tnc.LastPath = tnc.XmtPath;
  Pause(0.1f);
  TncFlush();
  // The controls line ends with the path; it is only on screen over the map.
  if (disp.ScreenMode == "MAP") ControlsLine();
}

void XmtNotice() {
  sched.LastNotice = DaySeconds();
  ShowStatus(" Sending to TNC ", 14);
  if (!On(cfg.BeepsOff)) Tone(3000, 1);
  Wait(0.2f);
  const int e = Instr(cfg.DigiPath, "ECHO");
  const int g = Instr(cfg.DigiPath, "GATE");
  const bool hf = On(cfg.HfBand);
  if (hf && e > 0) {
    Warning(532, 11.5f, kEchoLines, 5);
  } else if (hf && g > 9) {
    Beep();
    // A notice, not a question: the prompt row without its yellow box.
    PrintAt(
        disp.N - 2, 1,
        Pad("  Do you realy need to digipeat on HF?.  This cuts channel capacity in HALF! ", 80),
        TextFg(), TextBg());
  } else if (!hf && ((g > 9 && !On(cfg.KamTnc)) || g > 22)) {
    Warning(526, 13.5f, kGateLines, 7);
  }
}

bool UsePath(const std::string& name) {
  const std::string want = Left(name, 2);
  for (const std::string& slot : cfg.SavedPaths) {
    // A free slot ("*") holds no path, whatever name is asked for.
    if (slot == "*" || slot.size() < 2 || Left(slot, 2) != want) continue;
    tnc.XmtPath = RTrim(Mid(slot, 3));
    SetDigi();
    return true;
  }
  return false;
}

namespace {

// An UNPROTO answer of the TNC: "UNPROTO APRS VIA RELAY,WIDE" (a TAPR TNC), "Unproto APRS via
// RELAY" (an AEA one), possibly behind the echo of the command and a "cmd:" prompt.
bool UnprotoAnswer(const std::string& line) {
  return Instr(UCase(line), "UNPROTO") > 0;
}

}  // namespace

bool ReadUnproto() {
  TncFlush();
  if (!chan.Tnc) return false;
  TncWrite("UN \r");
  // The echo of "UN " and a monitor line heard meanwhile come first; a TNC that does not answer
  // leaves the path as it was rather than wiping it.
  std::string line;
  bool answered = false;
  for (int i = 0; i < 4 && !answered; ++i) {
    line = TncRead(1);
    if (line.empty() && TncWaiting() == 0) break;
    answered = static_cast<int>(line.size()) >= 8 && UnprotoAnswer(line);
  }
  if (!answered) {
    ShowNote(" TNC not responding - digipeater path not read ", 12);
    return false;
  }
  const int c = Instr(7, UCase(line), "VIA") - 1;
  cfg.DigiPath = c > 11 && c < 21 ? RTrim(Mid(line, c)) : "";
  return true;
}

void PathCmd() {
  SetText(errs.TraceText, "In PathCmd");
  TncWrite(kCtrlC);
  StatusLine();
  ReadUnproto();
  ShowNote(" Current digipeater path is" + cfg.DigiPath, 14);
  const std::string answer = RTrim(InputLine("Enter a new path, or NONE? ", 60));
  // A typed CR or Ctrl-C would end the command early or start another one.
  std::string path;
  for (char ch : answer) path += static_cast<unsigned char>(ch) < 32 ? ' ' : ch;
  const bool none = UCase(path) == "NONE" || On(cfg.MeteorScatter);
  if (!path.empty() && !chan.Tnc) {
    // No TNC to ask: the path is kept for the next start.
    cfg.DigiPath = none ? "" : " VIA " + UCase(path);
    tnc.LastPath = cfg.DigiPath;
  } else if (!path.empty()) {
    if (none)
      TncWrite(tnc.UnprotoCmd + "\r");
    else
      TncWrite(tnc.UnprotoCmd + " VIA " + path + "\r");
    Pause(0.2f);
    Pause(static_cast<float>(path.size()) * 0.003f);
    ReadUnproto();
    // The TNC holds the path it answered with: the next packet needs no change.
    tnc.LastPath = cfg.DigiPath;
  }
  Pause(0.02f);
  TncWrite("conv\r");
  StatusLine();
  TncFlush();
}

namespace {

// The saved-paths list: " DIGIPEATER PATHS SAVED " and the 12 slots from row 4.
void PathList() {
  ListPage();
  disp.ScreenMode = "DIGipath";
  const int h = RowHeight();
  Line(0, static_cast<int>(2.5f * h), 639, static_cast<int>(2.5f * h), 14);
  PrintAt(2, 3, " DIGIPEATER PATHS SAVED ", TextFg(), TextBg());
  for (int i = 0; i < 12; ++i)
    PrintAt(4 + i, 3, Pad(cfg.SavedPaths[static_cast<size_t>(i)], 64), TextFg(), TextBg());
}

// Stores a typed "NA VIA DIGI,DIGI": over the slot of that name, else in the last free slot,
// else in slot 12.
void SavePath(const std::string& entry) {
  int slot = -1;
  for (int i = 0; i < 12 && slot < 0; ++i)
    if (Left(cfg.SavedPaths[static_cast<size_t>(i)], 2) == Left(entry, 2)) slot = i;
  for (int i = 0; i < 12 && slot < 0; ++i)
    if (cfg.SavedPaths[static_cast<size_t>(11 - i)] == "*") slot = 11 - i;
  if (slot < 0) slot = 11;
  cfg.SavedPaths[static_cast<size_t>(slot)] = Left(entry, 64);
}

}  // namespace

void PathMenu() {
  SetText(errs.TraceText, "In PathMenu");
  std::string prompt = "SELECT:  [Lst/Sav/Del/Alt],";
  for (int i = 0; i < 12; ++i)
    prompt += " " + Left(cfg.SavedPaths[static_cast<size_t>(i)], 2) + (i < 11 ? "," : "");
  const std::string k = UCase(RTrim(InputLine(prompt, 20)));
  bool list = k == "L";
  if (k == "A") {
    tnc.AltPath = UCase(RTrim(InputLine("Select Alternate Beacon/Pos path", 2)));
  } else if (k == "D") {
    const std::string name = UCase(RTrim(InputLine(" Delete which TWO letter path name?", 2)));
    if (!name.empty())
      for (std::string& slot : cfg.SavedPaths)
        if (slot != "*" && Left(slot, 2) == Left(name, 2)) slot = "*";
    list = true;
  } else if (k == "S") {
    ShowNote(" Enter TWO letter path NAME followed by  VIA  and then DIGI LIST (with commas)", 14);
    std::string entry = UCase(RTrim(InputLine("Path NAME, VIA and DIGIs? ", 64)));
    for (char& ch : entry)
      if (static_cast<unsigned char>(ch) < 32) ch = ' ';
    // "*" marks a free slot: a path named so could never be chosen or told apart.
    if (entry.size() > 4 && entry[0] != '*') SavePath(entry);
    list = true;
  } else if (!k.empty() && k != "L") {
    if (UsePath(k))
      cfg.DigiPath = tnc.LastPath;
    else
      PrintAt(disp.N - 2, 1,
              Pad(" NO Digipath saved under that name.  Use OPS-DIGI-S to save a Digipath.", 80),
              TextFg(), TextBg());
  }
  if (list) PathList();
  ControlsLine();
}
