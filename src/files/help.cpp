/*
 * Shows the program's help in two forms: a scrolling key list laid over the current screen, and
 * full-page text drawn on the list page. The key list keeps its state in the shared `help` object,
 * so ShowKeyList must save what lies beneath before it draws, and CloseKeyList puts that back.
 * Between the two, KeyListKey takes the arrow keys and KeyListRefresh repairs the box after other
 * drawing. The full pages either come from a text file through TextView, which runs its own key
 * loop until the end of the text, or are printed from strings in the code. HelpMenu picks among
 * them by one letter.
 */
#include "files/help.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "core/dispatch.h"
#include "core/errors.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/velt_error.h"
#include "text/text.h"

HelpState help;
// A reset wipes the whole state, including the key texts, so HelpBox has to run again straight
// after it.
VELT_RESET_HOOK(help = HelpState{}; HelpBox(););

namespace {

constexpr int kPageRows = 23;    // text rows of one viewer page
// Two viewer pages of 23 rows; the oldest line is dropped once this is exceeded.
constexpr size_t kPageBuf = 46;  // lines the viewer keeps
constexpr int kListCol = 63;     // the key list box: columns 63-80
constexpr int kListTopRow = 5;

double Now() {
  return CurrentClock().LocalEpoch();
}

int ListBottomRow() {
  return disp.N - 4;
}
// With disp.N at 25 the box ends at row 21 and shows 17 entries.
int ListRows() {
  return ListBottomRow() - kListTopRow + 1;
}

// The pixel box of the key list: the text cells of columns 63-80, rows 5 to N - 4.
struct PixBox {
  int x1, y1, x2, y2;
};
// Column 63 starts at pixel 62 * 8 = 496, so the box is 144 pixels wide, which is 18 cells. The
// right and bottom edges are inclusive, hence 639 and the -1.
PixBox ListBox() {
  return {(kListCol - 1) * 8, (kListTopRow - 1) * disp.h, 639, ListBottomRow() * disp.h - 1};
}

void DrawKeyList() {
  const int rows = ListRows();
  const PixBox b = ListBox();
  for (int r = 0; r < rows; ++r) {
    const int i = help.ListTop + r;
    // Rows past the end of the list are printed blank, so the box keeps its full size on a tall
    // screen.
    std::string entry = i < int(help.HelpText.size()) ? help.HelpText[size_t(i)] : "";
    PrintAt(kListTopRow + r, kListCol, " " + Pad(entry, 16) + " ", 15, 1);
  }
  Box(b.x1, b.y1, b.x2, b.y2, 14);
  // The picture is taken after the frame is drawn, since KeyListRefresh compares the screen with
  // it to find out whether something has drawn over the box.
  help.Drawn = GetImage(b.x1, b.y1, b.x2, b.y2);
}

// The bottom row of the viewer and its colour-11 box.
void ViewerFooter() {
  PrintAt(
      disp.N, 1,
      Pad(" F1(HELP)-FILES:   Use Down arrow key and PgDN to scroll.  Q to QUIT.          ", 80),
      TextFg(), TextBg());
  Box(0, YPos(1), 639, disp.BottomEdge, 11);
}

void ClearViewRows() {
  for (int r = 1; r <= kPageRows; ++r) PrintAt(r, 1, Space(80), TextFg(), TextBg());
}

// A frame around the whole text area of the help screens.
void ScreenFrame(int colour) {
  Box(0, 0, 639, disp.BottomEdge, colour);
}

// Waits for a key for at most `seconds`; true when one came.
bool WaitKey(double seconds) {
  const double deadline = Now() + seconds;
  for (;;) {
    if (!InKey().empty()) return true;
    if (Now() >= deadline || QuitRequested()) return false;
    Idle(std::clamp(deadline - Now(), 0.0, 0.05));
  }
}

long ReadKb(const char* file, const char* field) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    // The field must stand at the very start of the line. atol skips the blanks after it and stops
    // at the unit, so "MemFree:  2048 kB" gives 2048; a missing file or field gives 0.
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string_view(field).size());
  }
  return 0;
}

}  // namespace

std::string MemoryText() {
  long rssKb = 0;
  {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    // The second number of statm is the resident size in pages: 2500 pages of 4096 bytes become
    // 10000K. If the read fails the figure stays 0.
    if (statm >> size >> resident) rssKb = resident * (sysconf(_SC_PAGESIZE) / 1024);
  }
  long freeKb = ReadKb("/proc/meminfo", "MemAvailable:");
  // Older kernels have no MemAvailable line, which reads as 0, so the plain free figure stands in.
  if (freeKb == 0) freeKb = ReadKb("/proc/meminfo", "MemFree:");
  return " Memory: " + std::to_string(rssKb) + "K " + std::to_string(freeKb) + "K";
}

void HelpBox() {
  static const char* const kEntries[36] = {
      " ON SCREEN HELP", "  use up/down  ", " arrows to see ", " A ALL BCNS/DX ", " B BULLETINS ",
      " C CONTROLS   ",  " D DIGI's/DXmsg", " E Erase MsgsTO", " F FILES Menu ",  " G Goto me/trak",
      " H Heard log  ",  " I INPUT MENU",   " J Just 1 type",  " K Kill MsgsFM",  " L LATEST list",
      " M MAP Menu",     " N Next WX stn",  " O OPS Menu   ",  " P POSITIONS  ",  " Q Quit   ",
      " R Read Mail  ",  " S Send Traffic", " T Traffic list", " U Unproto Via",  " V VIEW packets",
      " W WX Menu    ",  " X XMT now",      " @B Alter BText", " @S Alter SETUP", " @T TELEMETRY  ",
      "TAB shows setup", " F1 Help menu",   " F9 map all stn", "HOME map to cur", "END map to cfig",
      "+- selects next"};
  // The loop runs to the size of HelpText, not of the table, so HelpText must never hold more than
  // the 36 entries given here.
  for (size_t i = 0; i < help.HelpText.size(); ++i) help.HelpText[i] = Pad(kEntries[i], 16);
}

void ShowKeyList() {
  // An open list is closed first; otherwise the box itself would be saved as the background and
  // come back when the list is closed.
  if (help.ListShown) CloseKeyList();
  const PixBox b = ListBox();
  // The page is remembered because the saved pixels and text belong to it alone; CloseKeyList and
  // KeyListRefresh do nothing to the screen while another page is active.
  help.ListPage = screen.active;
  help.Under = GetImage(b.x1, b.y1, b.x2, b.y2);
  for (int r = kListTopRow; r <= ListBottomRow(); ++r)
    help.UnderText[size_t(r - kListTopRow)] = Mid(TextRow(screen.active, r), kListCol, 18);
  help.ListTop = 0;
  help.ListShown = true;
  help.Overdrawn = false;
  DrawKeyList();
}

void CloseKeyList() {
  if (!help.ListShown) return;
  help.ListShown = false;
  if (screen.active != help.ListPage) return;  // the page it stood on is not the one drawn on now
  const PixBox b = ListBox();
  // The text cells first (their glyphs are overwritten by the pixels below), then the pixels:
  // the box's own image exclusive-or'ed away leaves zero, and the saved image on zero is itself.
  for (int r = kListTopRow; r <= ListBottomRow(); ++r)
    PrintAt(r, kListCol, help.UnderText[size_t(r - kListTopRow)], TextFg(), TextBg());
  PutXor(b.x1, b.y1, GetImage(b.x1, b.y1, b.x2, b.y2));
  PutXor(b.x1, b.y1, help.Under);
  // What was drawn over the box while it stood is not in the saved pixels: the map is drawn anew.
  if (help.Overdrawn && disp.ScreenMode == "MAP") PickMap();
  help.Overdrawn = false;
}

// Redraws the list at its present scroll position if the pixels under it have changed. The saved
// background is then out of date, which Overdrawn records for CloseKeyList.
void KeyListRefresh() {
  if (!help.ListShown || screen.active != help.ListPage) return;
  const PixBox b = ListBox();
  if (GetImage(b.x1, b.y1, b.x2, b.y2).px == help.Drawn.px) return;
  help.Overdrawn = true;
  DrawKeyList();
}

// True means the key was used up by scrolling. Any other key closes the list and returns false, so
// the caller can still act on it.
bool KeyListKey(const std::string& key) {
  if (!help.ListShown) return false;
  if (key.size() == 2 && key[0] == '\0' && (key[1] == scan::Up || key[1] == scan::Down)) {
    // The last full view: 36 entries in 17 rows let ListTop go from 0 to 19. If the entries all
    // fit, it stays at 0.
    const int last = std::max(0, int(help.HelpText.size()) - ListRows());
    help.ListTop = std::clamp(help.ListTop + (key[1] == scan::Up ? -1 : 1), 0, last);
    DrawKeyList();
    return true;
  }
  CloseKeyList();
  return false;
}

void TextView(std::string_view file, std::string_view dir) {
  errs.TraceText = "TextView";
  std::string name(file);
  // Only the last five characters are searched for a dot: "HELPNEW.sys" stays as it is, "NOTES"
  // becomes "NOTES.TXT", and "V1.NOTES" becomes "V1.NOTES.TXT".
  if (Instr(Right(name, 5), ".") == 0) name += ".TXT";
  const std::string path = (UCase(std::string(dir)) == "README" ? "README\\" : "SYSTEM\\") + name;
  std::vector<std::string> lines;
  // Stays true when the file is absent or reading it throws. The loop below then leaves the
  // "Loading" line up until a key or the idle limit, while an empty file that was read ends at
  // once.
  bool missing = true;
  try {
    if (FileExists(path)) {
      lines = ReadTextLines(path);
      missing = false;
    }
  } catch (const VeltError&) {
    lines.clear();
  }
  ListPage();
  PrintAt(1, 1, "Loading " + name + "...", TextFg(), TextBg());
  ViewerFooter();
  help.PageBuf.clear();
  help.PageLines = 0;
  help.LastKeyAt = Now();
  size_t next = 0;
  int row = 1;
  for (;;) {
    // PageLines is the number of lines shown since the last key, not the row on the screen. At 23
    // the filling stops and the loop waits; a key makes room by lowering it.
    while (help.PageLines < kPageRows && next < lines.size()) {
      if (row > kPageRows) {  // one more line in at the bottom: the page moves up a row
        ScrollRows(1, kPageRows);
        row = kPageRows;
      }
      const std::string line = Left(lines[next++], 80);
      PrintAt(row++, 1, Pad(line, 80), TextFg(), TextBg());
      help.PageBuf.push_back(line);
      if (help.PageBuf.size() > kPageBuf) help.PageBuf.pop_front();
      ++help.PageLines;
    }
    // The viewer returns as soon as the last line is printed, without waiting for a key, and
    // leaves that page standing for the caller.
    if (!missing && next >= lines.size()) break;
    std::string key = InKey();
    if (key.empty()) {
      if (Now() - help.LastKeyAt >= kViewIdle || QuitRequested()) break;
      Idle(std::clamp(help.LastKeyAt + kViewIdle - Now(), 0.0, 0.05));
      continue;
    }
    // Every key restarts the idle time, even one that does nothing here.
    help.LastKeyAt = Now();
    const bool ext = key.size() == 2 && key[0] == '\0';
    // An extended key is a zero byte followed by a scan code, which can equal a letter: PgDn is 81
    // on a PC keyboard, the code of 'Q'. The tests on `ext` keep the two apart.
    const char k = ext ? key[1] : char(std::toupper(static_cast<unsigned char>(key[0])));
    if (missing || (!ext && k == 'Q')) break;  // with no file any key ends it
    if ((!ext && (k == '\r' || k == ' ')) || (ext && k == scan::PgDn)) {
      ClearViewRows();
      row = 1;
      help.PageLines = 0;
    } else if (ext && k == scan::Down) {
      // Room for exactly one line: with `row` at 24 the next pass scrolls the page up and prints
      // on row 23.
      help.PageLines = kPageRows - 1;
    }
  }
  // The bottom row and its box go.
  FillBox(0, YPos(1), 639, disp.BottomEdge, 0);
  PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
}

void KeyHelp() {
  errs.TraceText = "KeyHelp";
  ListPage();
  disp.ScreenMode = "HELP";
  const int fg = TextFg(), bg = TextBg();
  ScreenFrame(14);
  PrintAt(1, 3, " HELP vr " + VersionText() + " ", fg, bg);
  const bool gps = On(cfg.GpsOnDevice) || On(cfg.Hsp);
  const std::string lines[] = {
      " DISPLAY SCREENS:    OTHER COMMANDS:       SPECIAL FUNCTIONS:",
      " A - ALL BCNS        G - Goto TRACK        TAB - Shows CONTROLS and SETUP",
      " B - BULLETINS       J - Just one symbol   F1  - HELP menu (or ?)",
      std::string(" D - Digi's used     N - Next WX stn       ") +
          (gps ? "F6  - Speed=0 for mobile" : ""),
      " H - HEARD log       Q - Quit              F7  - Toggle VGA/EGA mode",
      " L - LATEST Bcns     U - Unproto via digi  F8  - Force instant HSP/GPS fix",
      " P - POSITIONS       X - XMT packets       F9  - Center map on all stations",
      " V - VIEW Packets    Y - Yaxis to 3D       DX cluster mode in alt-SETUP menu",
      " MAJOR MENUS:        MSG TRAFFIC CMDS:     ALTERNATE KEYS:      ",
      " C - CONTROLS        E - Erase TO          alt-A ALL DX call areas",
      " F - FILES           K - Kill FROM         alt-B Alter BEACON text",
      " I - INPUT POS/DF    S - Send              alt-S SETUP and CONFIG save",
      " M - MAP FUNCTIONS   R - READ Messages     alt-T TELEMETRY PAGE",
      " O - OPERATIONS      T - Traffic    ",
      " W - WEATHER CMDS        ",
      " SpaceBar # or * - Display MAP (#/* will display only OBJ's marked on P-List) ",
      " White Arrows    - Move cursor (shift moves 5 times faster)    ",
      " Home            - Home screen to cursor.   ESC - Escape cursor to center     ",
      " PgDn/Up  (ctrl) - ZOOM in/out (ctrl zooms by factor of 8)     ",
      " End (or 1,3...9)- Draw Map in Ur configFile or saved in keys 1,3,5,7 and 9 ",
      " ENTER or (+/-)  - Hook/Unhook (select) station. (+/- cycle through all objects)"};
  int row = 3;
  for (const auto& l : lines) PrintAt(row++, 1, Left(l, 80), fg, bg);
  PrintAt(1, 52, MemoryText(), fg, bg);
  // These overprint the table above, whose first line is on row 3, so entry i stands on row i + 3.
  // Inserting or removing a line there means moving these rows too.
  if (On(cfg.DxMode)) {
    PrintAt(4, 2, "A - ALL DX spots", fg, bg);
    PrintAt(6, 2, "D - DX Message List", fg, bg);
    PrintAt(16, 44, "alt-F Filter DX spots", fg, bg);
  }
}

void NewHelp() {
  TextView("HELPNEW.sys", "SYSTEM");
  // The frame comes after TextView, whose closing fill of the bottom row would erase its lower
  // edge.
  ScreenFrame(14);
  PrintAt(2, 3, " SIMPLIFIED HELP FOR NEW USERS ", TextFg(), TextBg());
  disp.ScreenMode = "HELPNEW";
  PrintAt(disp.N, 1, " Hit any key to continue...", TextFg(), TextBg());
  if (WaitKey(kKeyTimeout)) WaitKey(kKeyTimeout);
  PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
}

namespace {

void FilesHelp() {
  ListPage();
  const int fg = TextFg(), bg = TextBg();
  const char* const intro[] = {
      "The following TXT files are available in the VELT\\README directory.  You may",
      "select any of these files to review and use the PageDOWN and the DOWN arrow",
      "keys to scan through the file.  Although you can scan forward at will, you",
      "cannot scan backward but one full page.", ""};
  int row = 1;
  for (const char* l : intro) PrintAt(row++, 1, l, fg, bg);
  std::string listing;
  for (const auto& n : ListFiles("README\\*.*")) {
    // Five names of 16 columns fill a row; the sixth prints the full row first and starts the
    // next.
    if (listing.size() + 16 > 80) {
      PrintAt(row++, 1, listing, fg, bg);
      listing.clear();
    }
    listing += Pad(n, 16);
    // Stops a long directory from running down over the foot of the screen; the names left out can
    // still be typed.
    if (row > disp.N - 4) break;
  }
  if (!listing.empty()) PrintAt(row++, 1, listing, fg, bg);
  std::string answer = RTrim(InputLine("Enter filename (or END)", 40, kKeyTimeout * 3));
  while (!answer.empty() && answer.front() == ' ') answer.erase(0, 1);
  // Blanks are stripped from both ends first, so an answer of spaces only leaves just as an empty
  // one or "end" does.
  if (answer.empty() || UCase(answer) == "END") return;
  // A name inside README only: no directory part, no climbing out of it.
  if (answer.find_first_of("\\/:*?") != std::string::npos ||
      answer.find("..") != std::string::npos) {
    ShowNote(" A README file name has no directory part", 12);
    return;
  }
  TextView(answer, "README");
}

}  // namespace

void HelpMenu() {
  errs.TraceText = "HelpMenu";
  const std::string k = OneKey("HELPs:  Digi, Files, Help, NEW, On-screen, Symbols");
  if (k == "D") {
    disp.ScreenMode = "VIA";
    TextView("UNPROTO.sys", "SYSTEM");
    StatusLine();
  } else if (k == "F") {
    FilesHelp();
  } else if (k == "H") {
    KeyHelp();
  } else if (k == "N") {
    NewHelp();
    TextView("SUMMARY.sys", "SYSTEM");
  } else if (k == "O") {
    // Returns with the list still open over the current screen; later keys reach it through
    // KeyListKey.
    ShowKeyList();
  } else if (k == "S") {
    ListPage();
    disp.ScreenMode = "SYMBOLS";
    SymChart();
  }
}
