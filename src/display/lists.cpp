#include "display/lists.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/dispatch.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/dx.h"
#include "reception/other_data.h"
#include "reception/station_tables.h"
#include "text/text.h"

ListState lists;
VELT_RESET_HOOK(lists = ListState{};);

namespace {

constexpr int kPageRows = 16;     // a page moves 16 entries; it shows 17 (rows 6 to 22)
constexpr int kFirstRow = 6;      // text row of the first entry
constexpr int kLastRow = 22;      // text row of the last entry of a full page
constexpr int kHookXWide = 131;   // latest, positions (and the other lists)
constexpr int kHookXNarrow = 76;  // heard log and digipeaters

void Put(int row, std::string_view text) {
  PrintAt(row, 1, text, TextFg(), TextBg());
}

// An entry row written again while the list is shown: the whole row, and the hooking circle
// again when it stands on it.
void PutRow(int row, std::string_view text) {
  Put(row, Pad(text, 80));
  const int y = static_cast<int>(lists.HookY);
  if (lists.HookDrawn && y / disp.h + 1 == row) Circle(lists.HookX, y, 4, 14);
}

// The frame every list shares: page 0 cleared and shown, the mode name and the title band.
void Frame(const char* mode, int colour) {
  ListPage();
  disp.ScreenMode = mode;
  lists.OneStation.clear();
  lists.RowsMapped = false;
  lists.MappedRows = 0;
  FillBox(0, 0, kScreenW - 1, static_cast<int>(2.3 * disp.h), colour);
}

// What every list does once its rows are written: the tall-mode outline and the hooking circle
// waiting on the rule under the headings.
void FrameEnd(int colour, int hookX) {
  if (disp.N == 43) Box(0, 0, kScreenW - 1, static_cast<int>(22.5 * disp.h), colour);
  lists.HookX = hookX;
  lists.HookY = 4.5f * disp.h;
  lists.HookDrawn = false;
  HookCursor(0);
}

// The page start of the list shown.
int& StartOf(const std::string& mode) {
  if (Left(mode, 6) == "POSITS") return lists.PStart;
  if (mode == "DXmsgs") return lists.DxStart;
  if (mode == "ALL") return lists.AStart;
  return lists.LStart;
}

// Whether P-List entry i is on the positions page shown, and its text row.
bool PosOnPage(int i, int& row) {
  if (disp.ScreenMode != "POSITS") return false;
  const int start = lists.PStart, end = std::min(start + kPageRows, tables.PCount);
  if (i < start || i > end || i < 0) return false;
  row = kFirstRow + i - start;
  return true;
}

// Positions entry: the first 9 columns, the mark, then columns 11-80.
std::string PosLine(int i) {
  const auto& t = tables;
  char mark = On(t.Marked[i]) ? '#' : ' ';
  if (i == t.AlarmIdx) mark = 'A';
  if (i == t.TrackIdx) mark = 'T';
  std::string s = Pad(Left(t.PList[i], 9), 9);
  s += mark;
  s += Pad(Mid(t.PList[i], 11, 70), 70);
  return s;
}

// Heard-log columns shown: newest first, at most 23.
int OldestHeardCol() {
  return std::max(1, tables.Hcols - (kMaxHcols - 1));
}

std::string HeardLine(int i) {
  const auto& t = tables;
  std::string s = Pad(Left(t.LList[i], 10), 10);
  for (int c = t.Hcols; c >= OldestHeardCol(); --c) {
    const int n = t.Heard[i][c];
    s += n > 0 ? Right(Str(n), 2) + " " : " . ";
  }
  return s;
}

std::string DigiLine(int i) {
  const std::string& raw = tables.RawHdr[i];
  const int gt = InstrChar(1, raw, '>');
  if (gt == 0) return {};
  return Pad(Left(raw, gt - 1), 10) + RTrim(Mid(raw, gt, 70));
}

std::string LatestLine(int i) {
  return Left(tables.LList[i], 80);
}

// The row of L-List entry i on the L-List screen shown, as that screen writes it.
std::string LScreenLine(char screenKey, int i) {
  if (screenKey == 'H') return HeardLine(i);
  if (screenKey == 'D') return DigiLine(i);
  return LatestLine(i);
}

// Track-memory gauge of the bottom row, as on the map.
void TrackGauge() {
  const int n = disp.N, h = disp.h;
  Put(n, Space(80));
  PrintAt(n, 54, "Track Memory is" + Str(TrackPercent()) + " % full.", TextFg(), TextBg());
  Box(416, h * (n - 1), kScreenW - 1, h * n - 1, 4);
}

// The positions heading: title band, grid-square banner, headings and rule.
void PosHeader() {
  const bool fine = !On(cfg.Pfl80);  // the 30-foot filter
  const int colour = fine ? 1 : 3;
  Frame("POSITS", colour);
  PrintAt(2, 3,
          fine ? " P-Filter=30 ft and all WX/DF data will be saved "
               : " POSITIONS  (80 yard Pos filter is on)  ",
          TextFg(), TextBg());
  PrintAt(2, 54, " Hook with cursr & Enter ", TextFg(), TextBg());
  if (On(cfg.GridMode)) {
    const float v = disp.v;
    FillBox(1, static_cast<int>(8 * v), 190, static_cast<int>(32 * v), 12);
    FillBox(0, static_cast<int>(32 * v), kScreenW - 1, static_cast<int>(38 * v), 12);
    PrintAt(2, 2, "  POSIT VIA GRIDSQUARE  (", 15, 12);
  }
  Put(4, "UNIT      RECVED ENTERED   LAT      LONG    CSE SPD Comments ");
  Put(5, "--------- ------ ------- ------------------$--- --- ----------------------------");
}

void PosLegend() {
  const int n = disp.N, h = disp.h;
  Put(n - 2, " ! fixed site,   @/z Local/Zulu time,    # Markd for spcl dsply  |  T Tracking ");
  Put(n - 1, " * objs(violet), +   Your UPLINKs(yel),  / TNC only    - Killed  |  A Alarm set");
  Box(0, h * (n - 3), kScreenW - 1, h * (n - 1) - 1, 11);
  TrackGauge();
}

void Positions() {
  PosHeader();
  const int end = PageBox(lists.PStart, tables.PCount);
  int row = kFirstRow;
  for (int i = lists.PStart; i <= end; ++i) Put(row++, PosLine(i));
  if (end == tables.PCount) Put(row, Space(80));
  PosLegend();
  FrameEnd(On(cfg.Pfl80) ? 3 : 1, kHookXWide);
}

// SHOW JUST with a symbol filter: every station passing it, without paging.
void FilteredPositions() {
  PosHeader();
  disp.ScreenMode = "POSITS-J";
  lists.RowsMapped = true;
  if (syms.Filter == "DoL") {
    Put(kFirstRow, "Feature not yet implemented");
  } else {
    int row = kFirstRow;
    for (int i = 0; i <= tables.PCount && row < disp.N - 1; ++i)
      if (SymFilter(Mid(tables.PList[i], 44, 1), syms.Filter)) {
        lists.RowIdx[static_cast<size_t>(row - kFirstRow)] = i;
        Put(row++, PosLine(i));
      }
    lists.MappedRows = row - kFirstRow;
  }
  ShowNote(" Just the selected station or object types are shown...", 14);
  FrameEnd(On(cfg.Pfl80) ? 3 : 1, kHookXWide);
}

void Latest() {
  const bool dxMode = On(cfg.DxMode);
  Frame("LSL", 2);
  PrintAt(
      2, 5,
      dxMode ? " LATEST  packet  from  each  station  " : " LATEST BCNS time of latest receipt ",
      TextFg(), TextBg());
  PrintAt(2, 54, " Hook with cursr & Enter ", TextFg(), TextBg());
  Put(4, "UNIT      RECVED BEACON  TEXT               (Use > key to see full length lines)");
  Put(5, "--------  ------ ---------------------------------------------------------------");
  const int end = PageBox(lists.LStart, tables.LCount);
  lists.LongLines = keys.LastKey == ">";
  if (lists.LongLines) {
    // Whole records: a long one runs on into the next row; the page holds those that fit in the
    // rows the circle reaches (the others show again in the short form of any other key).
    lists.RowsMapped = true;
    int row = kFirstRow, i = lists.LStart;
    for (; i <= end; ++i) {
      const std::string text = RTrim(tables.LList[i]);
      const int rows = std::max(1, (static_cast<int>(text.size()) + 79) / 80);
      if (row + rows - 1 > kLastRow) break;
      for (int r = 0; r < rows; ++r, ++row) {
        lists.RowIdx[static_cast<size_t>(row - kFirstRow)] = i;
        Put(row, Mid(text, 1 + 80 * r, 80));
      }
    }
    lists.MappedRows = row - kFirstRow;
    if (i > tables.LCount && row <= kLastRow) Put(row, Space(80));
  } else {
    int row = kFirstRow;
    for (int i = lists.LStart; i <= end; ++i) Put(row++, LatestLine(i));
    if (end == tables.LCount) Put(row, Space(80));
  }
  FrameEnd(2, kHookXWide);
}

void HeardLog() {
  Frame("LSH", 4);
  PrintAt(2, 5, " HEARD LOG (per hour for last 24 hrs) ", TextFg(), TextBg());
  PrintAt(2, 60, " Use F1 for HELP ", TextFg(), TextBg());
  std::string head = "Time(Hrs) ";
  for (int c = tables.Hcols; c >= OldestHeardCol(); --c)
    head += Right(Str(tables.Heard[0][c]), 2) + " ";
  Put(4, head);
  Put(5, "--------- ----------------------------------------------------------------------");
  const int end = PageBox(lists.LStart, tables.LCount);
  // Entry 0 (the own station) keeps its row empty, so rows stay at their entry positions.
  for (int i = lists.LStart; i <= end; ++i)
    if (i > 0) Put(kFirstRow + i - lists.LStart, HeardLine(i));
  FrameEnd(4, kHookXNarrow);
}

void Digipeaters() {
  Frame("LSD", 6);
  PrintAt(2, 5, " DIGIPEATERS USED (raw packet headers) ", TextFg(), TextBg());
  Put(4, "*FROM     >TO..,DIGI-1,DIGI-2*,DIGI-3....:   (* shows last digi heard by you)");
  Put(5, StringOf(80, '-'));
  const int end = PageBox(lists.LStart, tables.LCount);
  for (int i = lists.LStart; i <= end; ++i) Put(kFirstRow + i - lists.LStart, DigiLine(i));
  ControlsLine();
  FrameEnd(6, kHookXNarrow);
}

void DxMail() {
  Frame("DXmsgs", 6);
  PrintAt(2, 5, " DX Active MAIL MESSAGES accumulated  ", TextFg(), TextBg());
  Put(4, "MSG     SIZE      TO        FROM  DATE   TIME  SUBJECT    ");
  Put(5, StringOf(80, '-'));
  const int count = std::clamp(dx.MailCount, 0, kListSlots - 1);
  const int end = PageBox(lists.DxStart, count);
  for (int i = lists.DxStart; i <= end; ++i)
    Put(kFirstRow + i - lists.DxStart, RTrim(Left(tables.RawHdr[i], 80)));
  FrameEnd(6, kHookXWide);
}

// The all-beacons heading (or the DX spots one).
void AllHeader() {
  Frame("ALL", 12);
  if (On(cfg.DxMode)) {
    PrintAt(2, 3, " ALL DX SPOTS, ANNOUNCEMENTS & WEATHER  ", TextFg(), TextBg());
    if (cfg.DxSpots == 1 || cfg.DxSpots == 2)
      PrintAt(2, 60, std::string(cfg.DxSpots == 1 ? " HF " : " VHF") + " spots only! ", TextFg(),
              TextBg());
    Put(4, "DX de SPOTTER    FREQ     DX STATION   COMMENTS                       TIME       ");
    Put(5, "---------------  -------  ------------ ------------------------------ -----      ");
  } else {
    PrintAt(2, 4, " ALL BEACONS, SHOWN AT TIME OF FIRST RECEIPT ", TextFg(), TextBg());
    Put(4, "STATION   RECVED BEACON TEXT                      ");
    Put(5, "--------  ------ ---------------------------------------------------------------");
  }
  // Beacons go into the log only while the GdSq or Other/BCNS filter is on.
  if (!On(cfg.DxMode) && !On(cfg.GdSq) && !On(cfg.OtherFilter))
    PrintAt(3, 30, "[*** While OTHERpkts is on, LOG is not updated ***]", TextFg(), TextBg());
}

// Every AllList record of one station (by the first 9 columns of its key), without paging.
void OneStationRows() {
  int row = kFirstRow;
  for (int i = 1; i <= tables.AllCount && row < disp.N; ++i)
    if (Left(tables.AllList[i], 9) == lists.OneStation) PutRow(row++, Left(tables.AllList[i], 80));
  if (row <= disp.N) PutRow(row, "");
}

void OneStationBeacons(std::string_view key9, std::string_view title9) {
  AllHeader();
  lists.OneStation = key9;
  const float v = disp.v;
  FillBox(136, static_cast<int>(28 * v), 384, static_cast<int>(28 * v) + 4, 10);
  PrintAt(2, 18, "ONLY FROM THE STATION " + std::string(title9), TextFg(), TextBg());
  OneStationRows();
  FrameEnd(12, kHookXWide);
}

}  // namespace

bool ListShown() {
  const std::string& m = disp.ScreenMode;
  return Left(m, 2) == "LS" || Left(m, 6) == "POSITS" || m == "ALL" || m == "DXmsgs";
}

int PageBox(int& start, int count) {
  if (start > count || start < 0) start = 0;
  const int end = std::min(start + kPageRows, count);
  if (count > kPageRows) {
    const int page = (start + 14) / kPageRows + 1, pages = count / kPageRows + 1;
    std::string text = "Pg" + PrintedNum(page) + "of" + PrintedNum(pages);
    // A large table has page numbers of several digits: without the blanks the indicator still
    // ends at column 80.
    if (text.size() > 10) text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    PrintAt(5, 71, Left(text, 10), TextFg(), TextBg());
  }
  return end;
}

void ListScreen(char key) {
  switch (key) {
    case 'P':
      if (!On(syms.ShowAll) && !syms.Filter.empty())
        FilteredPositions();
      else
        Positions();
      break;
    case 'L':
      Latest();
      break;
    case 'H':
      HeardLog();
      break;
    case 'D':
      if (On(cfg.DxMode))
        DxMail();
      else
        Digipeaters();
      break;
    case 'A':
      AllListScreen(true);
      break;
    default:
      break;
  }
}

void AllListScreen(bool header) {
  const auto& t = tables;
  // A station hooked on the map: only its beacons.
  if (t.HookIdx >= 0 && t.HookIdx <= t.PCount) {
    const std::string key9 = Left(t.PList[t.HookIdx], 9);
    const int l = FindL(Left(t.PList[t.HookIdx], 10));
    OneStationBeacons(key9, l >= 0 ? Left(t.LList[l], 9) : key9);
    return;
  }
  if (header || disp.ScreenMode != "ALL") {
    AllHeader();
  } else {
    SetActivePage(0);
    // The one-station form stays one station's.
    if (!lists.OneStation.empty()) return OneStationRows();
  }
  const int end = PageBox(lists.AStart, t.AllCount);
  int row = kFirstRow;
  for (int i = lists.AStart; i <= end; ++i) PutRow(row++, Left(t.AllList[i], 80));
  PutRow(row, "");
  if (header) FrameEnd(12, kHookXWide);
}

void StationBeacons(int lidx) {
  if (lidx < 0 || lidx > tables.LCount) return;
  const std::string key9 = Left(tables.LList[lidx], 9);
  OneStationBeacons(key9, key9);
}

void PosRow(int index) {
  int row = 0;
  if (!PosOnPage(index, row)) return;
  const int was = screen.active;
  SetActivePage(0);
  PutRow(row, PosLine(index));
  SetActivePage(was);
}

void LatestRow(int lidx) {
  const std::string& m = disp.ScreenMode;
  if (Left(m, 2) != "LS" || m.size() != 3) return;
  // The long form runs records into the next rows: those rows are not where a redraw would put
  // them, so they wait for the next paging.
  if (m == "LSL" && lists.LongLines) return;
  const int start = lists.LStart, end = std::min(start + kPageRows, tables.LCount);
  if (lidx < start || lidx > end || lidx < 0) return;
  if (lidx == 0 && m == "LSH") return;
  const int was = screen.active;
  SetActivePage(0);
  PutRow(kFirstRow + lidx - start, LScreenLine(m[2], lidx));
  SetActivePage(was);
}

void ClampLStart(int count) {
  lists.LStart = std::min(lists.LStart, std::max(count, 0));
}

void LHookInfo(int lidx) {
  const auto& t = tables;
  if (lidx < 0 || lidx > t.LCount) return;
  const int n = disp.N;
  // The latest packet over the controls line; the path it came by and the hours heard above the
  // station's name.
  Put(n - 1, Pad(" Bcn:" + Mid(t.LList[lidx], 18, 75), 80));
  const std::string& raw = t.RawHdr[lidx];
  const int gt = InstrChar(1, raw, '>');
  std::string via = gt > 0 ? RTrim(Mid(raw, gt + 1, 44)) : std::string();
  std::string line = " Via:" + Pad(via, 45);
  // Heard-log row 0 holds the hours of the columns: the own station has no counts.
  if (lidx > 0) {
    line += " Heard/hr:";
    for (int c = t.Hcols; c >= std::max(1, t.Hcols - 5); --c) line += Str(t.Heard[lidx][c]);
  }
  Put(n - 4, Pad(line, 80));
}

namespace {

// Takes the hooking circle off. Drawing it in colour 0 also takes pixels off the characters
// under it, so those cells are printed again from the text grid.
void EraseHookCircle() {
  if (!lists.HookDrawn) return;
  lists.HookDrawn = false;
  const int x = lists.HookX, y = static_cast<int>(lists.HookY);
  Circle(x, y, 4, 0);
  const int row = y / disp.h + 1;
  if (row < 1 || row > disp.N) return;
  const Page& page = screen.pages[static_cast<size_t>(screen.active)];
  for (int col = std::max(1, (x - 4) / 8 + 1); col <= std::min(kTextCols, (x + 4) / 8 + 1); ++col) {
    const TextCell c = page.grid[static_cast<size_t>((row - 1) * kTextCols + col - 1)];
    PrintAt(row, col, std::string(1, static_cast<char>(c.ch)), c.fg, c.bg);
  }
}

}  // namespace

int RowEntry() {
  const int h = disp.h;
  if (lists.RowsMapped) {
    const int row = static_cast<int>(std::floor((lists.HookY - 4.5f * h + 2) / h));  // 1 = first
    return row >= 1 && row <= lists.MappedRows ? lists.RowIdx[static_cast<size_t>(row - 1)] : -2;
  }
  const int start = StartOf(disp.ScreenMode);
  const int index = start - 1 + static_cast<int>(std::floor((lists.HookY - 4.5f * h + 2) / h));
  const int row = index - start + kFirstRow;
  if (row < kFirstRow || row > kLastRow) return -2;
  return index;
}

void HookCursor(int direction) {
  const int h = disp.h;
  const int x = lists.HookX;
  EraseHookCircle();
  lists.HookY += static_cast<float>(direction * h);
  if (lists.HookY > 22.0f * h) return ListPaging(kPageRows);
  if (lists.HookY < 4.5f * h) return ListPaging(-kPageRows);
  Circle(x, static_cast<int>(lists.HookY), 4, 14);
  lists.HookDrawn = true;
}

void HookRow(int row) {
  if (row < kFirstRow - 1 || row > kLastRow) return;
  const float y = (row - 0.5f) * disp.h;
  if (lists.HookDrawn && y == lists.HookY) return;
  EraseHookCircle();
  lists.HookY = y;
  HookCursor(0);
}

namespace {

// The command key that draws the list shown.
char ListKey(const std::string& mode) {
  if (Left(mode, 2) == "LS") return mode.back();
  if (mode == "DXmsgs") return 'D';
  if (mode == "ALL") return 'A';
  return 'P';
}

}  // namespace

void RedrawList() {
  // The filtered positions list is drawn once, by the SHOW JUST menu.
  if (!ListShown() || disp.ScreenMode == "POSITS-J") return;
  const float y = lists.HookY;
  const bool drawn = lists.HookDrawn;
  ListScreen(ListKey(disp.ScreenMode));
  if (drawn) HookRow(static_cast<int>(std::floor(y / disp.h)) + 1);
}

void ListPaging(int delta) {
  const std::string mode = disp.ScreenMode;
  if (!ListShown()) return;
  StartOf(mode) += delta;
  ListScreen(ListKey(mode));
}

namespace {

// The P-List station within R x 0.0008 degrees of the cursor, the last one first; -1 when none.
int NearestStation() {
  const float reach = cfg.MapRange * 0.0008f;
  for (int i = tables.PCount; i >= 0; --i) {
    float lat = 0, lon = 0;
    std::string table, code;
    GetPos(tables.PList[i], lat, lon, table, code);
    if (std::fabs(lat - view.CurLat) < reach && std::fabs(lon - view.CurLon) < reach) return i;
  }
  return -1;
}

void NothingFound() {
  const int n = disp.N, h = disp.h;
  // As wide as the hooked-station label it replaces, so no tail of it stays.
  Put(n - 3, Pad("Nothing found...", 41));
  Box(0, h * (n - 4), 128, h * (n - 3) - 1, 10);
  tables.HookIdx = -1;
  Put(n, Space(80));
}

void Pick(bool redraw) {
  const int i = NearestStation();
  if (i < 0) return NothingFound();
  if (tables.HookIdx == i && !redraw)
    tables.HookIdx = -1;
  else
    tables.HookIdx = i;
  HookShow(i);
}

}  // namespace

void PickOnMap() {
  Pick(false);
}
void RepickOnMap() {
  Pick(true);
}

namespace {

// The last entry 1..count whose first n characters, upper-cased, are the answer; -1 when none.
int LastMatch(const KeyedRing& list, int count, const std::string& want) {
  const int n = static_cast<int>(want.size());
  for (int i = std::min(count, kListSlots - 1); i >= 1; --i)
    if (UCase(Left(list[i], n)) == want) return i;
  return -1;
}

// A grid square typed as "[FM18" or "[EM12KX": the map centred on it.
void FindGrid(const std::string& answer) {
  float lat = 0, lon = 0;
  if (!GridCentre(answer + "]", lat, lon)) {
    lists.FindResult = 0;
    PromptRow();
    PrintAt(disp.N - 2, 2, "GRID SQUARE " + answer + "] NOT VALID!", TextFg(), TextBg());
    Beep();
    Box(0, YPos(3) - 1, kScreenW - 1, YPos(2), 12);
    return;
  }
  lists.FindResult = 3;
  cfg.MapLat = lat;
  cfg.MapLon = lon;
  if (cfg.MapRange < 128) cfg.MapRange = 64;
  if (cfg.MapRange > 512) cfg.MapRange = 512;
  mapdraw.Plot = 'G';  // the grid-square plot, drawn with the map
  PickMap();
}

// Opens the list holding the found entry at its page, outlines the row, puts the hooking circle
// on it and opens the hooked-station commands.
void FoundOnList(char key, int index) {
  int& start = key == 'P' ? lists.PStart : lists.LStart;
  start = kPageRows * (index / kPageRows);
  ListScreen(key);
  int row = index - start + 5;
  if (row < 4 || row > 24) row = 4;
  lists.FindRow = row;
  const int h = disp.h;
  Box(0, row * h, kScreenW - 1, (row + 1) * h, 14);
  HookRow(row + 1);
  if (key == 'P')
    HookCmds(index);
  else
    LHookCmds(index);
}

}  // namespace

void FindCall() {
  const std::string answer = UCase(Trim(InputLine("Enter CALLSIGN or [GridSquare", 20)));
  lists.FindResult = 0;
  if (answer.empty()) return;
  if (answer[0] == '[' && answer.size() > 3) return FindGrid(answer);
  const auto& t = tables;
  const int l = LastMatch(t.LList, t.LCount, answer);
  const int p = LastMatch(t.PList, t.PCount, answer);
  if (l < 0 && p < 0) {
    PromptRow();
    PrintAt(disp.N - 2, 2, "STATION " + answer + " NOT FOUND!", TextFg(), TextBg());
    Beep();
    Box(0, YPos(3) - 1, kScreenW - 1, YPos(2), 12);
    return;
  }
  lists.FindResult = p >= 0 ? 1 : 2;
  if (disp.ScreenMode == "MAP") {
    if (p >= 0) {
      tables.HookIdx = p;
      HookShow(p);
    } else {
      Put(disp.N - 3, " CALL:  " + Left(t.LList[l], 9) + Space(24));
      ErasePromptRow();
      LHookInfo(l);
    }
    return;
  }
  if (p >= 0 && (Left(disp.ScreenMode, 6) == "POSITS" || l < 0)) return FoundOnList('P', p);
  lists.FindResult = 2;
  char key = 'L';
  if (disp.ScreenMode == "LSH") key = 'H';
  if (disp.ScreenMode == "LSD") key = 'D';
  FoundOnList(key, l);
}
