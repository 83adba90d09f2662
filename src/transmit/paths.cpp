#include "transmit/paths.h"

#include <cmath>

#include "core/channels.h"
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

void PathCmd() {
  // TODO: show and change the UNPROTO path
}

void PathMenu() {
  // TODO: the saved-paths menu
}
