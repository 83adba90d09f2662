// The display geometry and the fixed screen areas: graphics pages, the 25- and 43-row text grids
// with their row heights and named pixel positions, the status field, the message row, the prompt
// row, the status and controls lines with their boxes, the start-up banner and the screen saver.
// The canvas and text grid themselves are the platform's (platform/screen.h); the one-key menu
// prompt and typed-line input are core/prompt.h.
#pragma once

#include <string>
#include <string_view>

struct Display {
  std::string VideoType = "VGA";  // "VGA", lowered to "EGA" or "CGA" by the start-up detection
  float v = 1;                    // vertical factor: 1 on 350 lines, 0.5714286 on 200 lines
  int y0 = 175;                   // centre pixel row of the map
  int N = 25;                     // text rows shown: 25 or 43
  int h = 14;                     // text row height, pixels (14 x v or 8 x v)
  int TextRows = 25;              // the taller text mode the display offers: 43, or 25 without it
  bool TwoPages = true;           // a second graphics page exists
  int CurPage = 0;                // 0 lists and text screens, 1 the map
  bool MapPageValid = false;      // page 1 still holds the drawn map (Space may just show it)
  std::string ScreenMode = "OTHR";  // "MAP", the list names, "VIEW", "BLTNS", ...
  bool Saved = false;             // the screen saver blanked the screen
  // Named pixel rows, recomputed by SetRows: Yk[k] = h x (N - k), the top pixel line of text row
  // N - k + 1, for k = 1..7 (every k is filled; the screens use 1, 2, 3, 4, 6 and 7).
  int Yk[8] = {};
  int BottomEdge = 349;           // h x N - 1
};

extern Display disp;

// y(k) of the screen layout: the top pixel line of text row N - k + 1.
inline int YPos(int k) { return disp.Yk[k]; }
// Text colours: white (15) on black (0), or dark grey (8) on white (15) while cfg.Tint is on.
int TextFg();
int TextBg();

// Start-up detection: the 640x350 16-colour mode always exists here; probes the 43-row text mode
// and the second page and sets TextRows and TwoPages. Leaves 25 rows and page 0.
void DetectDisplay();
// Recomputes the named positions for N and h, sets the text grid to 80 x N, reapplies the palette
// change on "VGA", and shows the mode message at row 15.
void SetRows();
// Makes a page active and visible (page 1 falls back to page 0 without a second page).
void UsePage(int page);
// List and text screens: page 0 active, cleared, then shown.
void ListPage();
// The text-row toggle (F7): 25 <-> 43 when the display offers 43 rows and the configuration's
// tall-screen rows are 43; always invalidates the map page.
void ToggleRows();
// The start-up banner on the bottom row (packet processing pauses during yellow prompts).
void SuspendBanner();
// The banner after start-up: "Hit H or ? for Help", "Hit Space Bar to draw MAP".
void StartBanner();

// Fixed areas
void ShowStatus(std::string_view text, int colour);  // row 1, column 60, 20 characters, boxed
void ShowNote(std::string_view text, int colour);    // the message row N - 1, boxed
void PromptRow();       // clears row N - 2 in a yellow box; text cursor at row N - 2, column 2
void ErasePromptRow();  // blanks row N - 2 and its box
void StatusLine();      // row N - 2, then the controls line, boxed in light red
void ControlsLine();    // row N - 1, boxed in light red
// The two texts, as they are printed (80 characters or fewer); StatusLine/ControlsLine print them.
std::string StatusText();
std::string ControlsText();
// The idle blanking check of the periodic service.
void ScrnSaver();
// FILE CMDs D: leaves the graphics, runs the user's shell in the terminal VELT was started from,
// and restores the screen (25 rows, map page no longer valid); without a terminal says so.
void CommandShell();
