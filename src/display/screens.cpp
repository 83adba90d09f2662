#include "display/screens.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "core/dispatch.h"
#include "core/world.h"
#include "display/labelmap.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/screen.h"
#include "platform/velt_error.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/tnc.h"

Display disp;
VELT_RESET_HOOK(disp = Display{};);

namespace {

// Colour 6 shows dark yellow (EGA value 6) instead of brown.
void ApplyPalette() { SetPalette(6, 6); }

// Recomputes the named pixel rows from N and h.
void ComputePositions() {
  for (int k = 0; k < 8; ++k) disp.Yk[k] = disp.h * (disp.N - k);
  disp.BottomEdge = disp.h * disp.N - 1;
}

}  // namespace

int TextFg() { return On(cfg.Tint) ? 8 : 15; }
int TextBg() { return On(cfg.Tint) ? 15 : 0; }

void DetectDisplay() {
  // The 640x350 16-colour surface always exists, so the video type stays "VGA"; the probes that
  // remain are the 43-row text layout and the second page, each refused with error 5.
  disp.VideoType = "VGA";
  disp.v = 1;
  disp.y0 = 175;
  try {
    ApplyPalette();
  } catch (const VeltError&) {
    disp.VideoType = "EGA";
  }
  disp.TextRows = 43;
  try {
    SetTextRows(43);
  } catch (const VeltError&) {
    disp.TextRows = 25;
  }
  try {
    SetTextRows(25);
  } catch (const VeltError&) {
  }
  disp.TwoPages = true;
  try {
    SetActivePage(1);
    SetVisiblePage(1);
  } catch (const VeltError&) {
    disp.TwoPages = false;
  }
  try {
    SetActivePage(0);
    SetVisiblePage(0);
  } catch (const VeltError&) {
  }
  disp.CurPage = 0;
  disp.N = 25;
  disp.h = static_cast<int>(14 * disp.v);
  ComputePositions();
  cfg.TallRows = static_cast<float>(disp.TextRows);
}

void SetRows() {
  ComputePositions();
  SetTextRows(disp.N);
  if (disp.VideoType == "VGA") ApplyPalette();
  if (disp.N == 25)
    PrintAt(15, 10, "LOW res 25 line mode.  Hit any VELT command to continue...", TextFg(), TextBg());
  else
    PrintAt(15, 10, "HIGH RESOLUTION 43 LINE MODE.  Hit any VELT command to continue...", TextFg(),
            TextBg());
}

void UsePage(int page) {
  if (page != 0 && !disp.TwoPages) page = 0;
  SetActivePage(page);
  SetVisiblePage(page);
  disp.CurPage = page;
}

void ListPage() {
  SetActivePage(0);
  ClearPage();
  SetVisiblePage(0);
  disp.CurPage = 0;
}

void ToggleRows() {
  // The taller mode needs the display to offer it and the configuration to choose it.
  if (disp.N == 25 && disp.TextRows == 43 && cfg.TallRows == 43) {
    disp.N = 43;
    disp.h = static_cast<int>(8 * disp.v);
  } else {
    disp.N = 25;
    disp.h = static_cast<int>(14 * disp.v);
  }
  SetRows();
  disp.MapPageValid = false;
}

void SuspendBanner() {
  PrintAt(disp.N, 1, " **|  Packet Processing is SUSPENDED while YELLOW-boxed PROMPTS are visible |**",
          TextFg(), TextBg());
  Box(0, YPos(1), 639, disp.BottomEdge, 12);
}

void StartBanner() {
  PrintAt(disp.N, 1,
          "*****|    Hit  H  or ?  for Help    |***|    Hit Space Bar to draw MAP   |*****",
          TextFg(), TextBg());
}

void ShowStatus(std::string_view text, int colour) {
  PrintAt(1, 60, Pad(text, 20), TextFg(), TextBg());
  Box(404, 0, 639, disp.h, colour);
}

void ShowNote(std::string_view text, int colour) {
  PrintAt(disp.N - 1, 1, Space(80), TextFg(), TextBg());
  PrintAt(disp.N - 1, 1, Left(text, 80), TextFg(), TextBg());
  Box(0, YPos(2), 639, YPos(1) - 1, colour);
}

void PromptRow() {
  PrintAt(disp.N - 2, 1, Space(79), TextFg(), TextBg());
  Box(0, YPos(3) - 1, 639, YPos(2), 14);
  Locate(disp.N - 2, 2);
}

void ErasePromptRow() {
  PrintAt(disp.N - 2, 1, Space(80), TextFg(), TextBg());
  Box(0, YPos(3) - 1, 639, YPos(2), TextBg());
}

std::string StatusText() {
  std::string s = On(cfg.Dfsp) ? " DFS " : "     ";

  // The device on the second port: the last one that applies wins.
  std::string dev = "| TNC ";
  if (On(cfg.WxStation)) dev = "| wx  ";
  if (On(cfg.Mouse)) dev = "| T/M ";
  if (cfg.DfUnit != 0) dev = "| df  ";
  if (On(cfg.Spm)) dev = "| spm ";
  if (On(cfg.Hsp)) dev = "| hsp ";
  if (On(cfg.GpsOnDevice)) dev = "| gps ";
  if (On(cfg.Klynas)) dev = "|strts";
  if (On(cfg.ArnavSel)) dev = "|arnav";
  if (On(cfg.NmeaOutDev)) dev = "|dlrme";
  if (GpsActive() || DfActive() || WxActive() || StreetsActive() || ArnavActive()) dev = UCase(dev);
  if (On(cfg.OffGps)) dev = "| OFF ";
  s += dev;

  s += On(cfg.ScreenSaver) ? "| SCRNSVR " : "| ScrnSvr ";
  s += '|';
  s += Str(cfg.CwSpeed);
  s += ' ';
  s += On(cfg.Gfl) ? "|GFL" : "|gfl";
  if (On(cfg.Direct))
    s += "|DIRECT";
  else
    s += On(cfg.Junk) ? "| JUNK " : "| junk ";
  std::string periods = Str(cfg.RefreshPeriod);
  periods += '/';
  periods += Mid(Str(cfg.OwnPeriod), 2);
  s += '|';
  s += Right(periods, 7);
  s += On(cfg.Dgps) ? "|DGPS" : "|dgps";
  s += "|MYA ";
  s += Pad(cfg.MyAlias, 11);
  s += "| ";
  s += Pad(Mid(cfg.MapList, 9, 4), 4);
  s += On(cfg.BeepsOff) ? "| beeps " : "| BEEPS ";
  return s;
}

std::string ControlsText() {
  // Nothing can be sent without the TNC port.
  if (!On(cfg.TncPresent) || cfg.TncPort == "NONE" || cfg.TncPort.empty()) cfg.XmtOn = kFalse;
  // Nor without a callsign (the switch itself stays as the user set it).
  std::string s = On(cfg.XmtOn) && !TransmitBlocked() ? " XMT " : " xmt ";
  if (On(cfg.Qrt))
    s += "| QRT ";
  else
    s += On(cfg.Log) ? "| LOG " : "| log ";
  s += On(cfg.Uplinks) ? "| UP " : "| up ";
  s += On(cfg.DR) ? "| DR " : "| dr ";
  // FREQ: CW identification on the DX frequency (CW COMMANDS F).
  if (On(cfg.CwDx))
    s += "|FREQ";
  else
    s += On(cfg.CwEnable) ? "| CW " : "| cw ";
  s += On(cfg.Pfl80) ? "|PFL" : "|pfl";
  // The reception mode. "othr": packets to any destination are taken in, i.e. the Other/BCNS
  // filter is off (the all-beacons log then pauses); Ignore mode turns that filter on.
  if (On(cfg.DxMode))
    s += "| *DX* ";
  else if (On(cfg.GridMode))
    s += "| GDSQ ";
  else if (!On(cfg.OtherFilter))
    s += "| othr ";
  else if (On(cfg.Ignore))
    s += "|*SPCL*";
  else
    s += "| BCNS ";
  s += On(cfg.TwoPort) ? "| 2*" : "|   ";
  s += On(cfg.HfBand) ? "HF  " : "VHF ";
  s += On(cfg.Fade) ? "|FADE" : "|fade";
  s += '|';
  // The path is padded to 28 but not cut: a longer one runs on to the end of the row.
  std::string path = Mid(cfg.DigiPath, 2);
  if (path.size() < 28) path = Pad(path, 28);
  s += path;
  return Left(s, 80);
}

void StatusLine() {
  // The whole row, so a shorter line leaves no tail of the last one.
  PrintAt(disp.N - 2, 1, Left(Pad(StatusText(), 80), 80), TextFg(), TextBg());
  ControlsLine();
  Box(0, YPos(3) - 1, 639, YPos(2), 12);
}

void ControlsLine() {
  PrintAt(disp.N - 1, 1, Pad(ControlsText(), 80), TextFg(), TextBg());
  Box(0, YPos(2), 639, YPos(1) - 1, 12);
}

void ScrnSaver() {
  // Cleared again at every call while it is on, so nothing heard since stays on the screen.
  if (!On(cfg.ScreenSaver)) return;
  if (std::fabs(DaySeconds() - keys.LastKeyTime) <= 300) return;
  SetActivePage(screen.visible);
  ClearPage();
  PrintAt(1, 1, "ScrnSaved...", TextFg(), TextBg());
  if (screen.visible == 1) disp.MapPageValid = false;
  if (screen.visible == (disp.TwoPages ? 1 : 0)) ClearLabelMap();  // the map page went blank
  disp.CurPage = screen.visible;
  disp.Saved = true;
}

void CommandShell() {
  // The shell runs in the terminal VELT was started from; the window is hidden meanwhile.
  if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    std::printf("\nTo return to VELT, be sure you are in VELT directory and type EXIT...\n");
    std::fflush(stdout);
  }
  const bool terminal = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  std::string why;
  if (terminal) HideWindow(true);
  bool ran = RunShell(&why);
  if (terminal) HideWindow(false);
  if (!ran) {
    ShowNote(why.empty() ? "No terminal to run a command shell in" : why, 12);
    return;
  }
  // Back to the graphics: 25 rows, the palette again, and the map must be redrawn.
  disp.N = 25;
  disp.h = static_cast<int>(14 * disp.v);
  SetRows();
  XmtPanel();
  disp.MapPageValid = false;
}
