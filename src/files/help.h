// Help screens and the text-file viewer: the pager for the help texts of the station directory
// (README\*.TXT for the user's documents, SYSTEM\*.sys for the program's own), the key-summary
// screen, the new-user help, the help menu, and the on-screen key list box at the right edge of
// the map that Up and Down scroll and any other key closes.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "platform/screen.h"

struct HelpState {
  std::array<std::string, 36> HelpText;   // the on-screen key list, 16 characters an entry
  bool ListShown = false;                 // the key list box is on the screen
  int ListTop = 0;                        // the entry shown on the box's first row
  int ListPage = 0;                       // the page the box was drawn on
  Image Under;                            // the pixels the box covers
  Image Drawn;                            // the box as last drawn
  bool Overdrawn = false;                 // something was drawn over the box meanwhile
  std::array<std::string, 43> UnderText;  // the text cells the box covers
  std::deque<std::string> PageBuf;        // the viewer's last 46 lines
  int PageLines = 0;                      // lines shown on the viewer's current page (at most 23)
  double LastKeyAt = 0;                   // when the viewer last had a key
};
extern HelpState help;

constexpr double kViewIdle = 75;  // seconds the viewer waits without a key

// Fills the on-screen key list (start-up).
void HelpBox();
// F1 and ?: the help menu.
void HelpMenu();
// The two-column key summary (help menu H).
void KeyHelp();
// The new-user help (help menu N).
void NewHelp();
// Pages a text file of the station directory (dir "README" or "SYSTEM").
void TextView(std::string_view file, std::string_view dir);

// The key list box: shown from row 5 to row N - 4, columns 63-80.
void ShowKeyList();
// A key while the box is shown: Up and Down scroll it (true: the key is used up); any other key
// closes it, restoring what it covered, and is then handled as usual (false).
bool KeyListKey(const std::string& key);
void CloseKeyList();
// After a main-loop pass: a box that stations or labels were drawn over is drawn again on top.
void KeyListRefresh();

// " Memory:" and the process's resident size and the machine's free memory, in KB.
std::string MemoryText();
