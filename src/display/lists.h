// Station list screens: the positions list, the latest-packet, heard-log and digipeater lists, the
// DX mail list and all beacons (or DX spots), with their paging and hooking circle; the Find
// command and Enter on the map (picking the station nearest the cursor).
#pragma once

#include <array>
#include <string>

struct ListState {
  // Page starts (first entry shown), kept between visits.
  int LStart = 0;   // the L-List screens together (latest, heard log, digipeaters)
  int DxStart = 0;  // DX mail
  int PStart = 0;   // positions
  int AStart = 0;   // all beacons
  // Hooking circle: centre in pixels; y = 4.5 rows is "on the rule", row 6 the first entry.
  int HookX = 131;
  float HookY = 0;
  bool HookDrawn = false;
  bool LongLines = false;  // the latest list shows whole records (after the ">" key)
  std::string OneStation;  // the all-beacons list shows only this station (9 columns), or ""
  // Find: 0 nothing found, 1 a P-List station, 2 an L-List station, 3 a grid square.
  int FindResult = 0;
  int FindRow = 0;  // the text row outlined for the found entry (0-based pixel row / row height)
  // Lists whose rows are not one entry each in order (the filtered positions list, the latest
  // list of whole records): the entry shown on each row from row 6.
  bool RowsMapped = false;
  std::array<int, 43> RowIdx{};
  int MappedRows = 0;
};
extern ListState lists;

// Redraws a list by its command key: 'P' positions, 'L' latest, 'H' heard log, 'D' digipeaters
// (the DX mail list in DX mode), 'A' all beacons (DX spots in DX mode).
void ListScreen(char key);
// The all-beacons list; without `header` only its entries are rewritten (beacons arriving while
// it is shown).
void AllListScreen(bool header);
// True while one of the paging list screens is shown (LS..., POSITS, ALL, DXmsgs).
bool ListShown();
// Normalises the page start (0 when past the count or negative) and shows the page indicator;
// returns the last entry of the page.
int PageBox(int& start, int count);
// Rewrites the positions-list row of P-List entry `index` when that list is shown.
void PosRow(int index);
// The hooked station's L-List beacon line, raw header and heard counts, below the map.
void LHookInfo(int lidx);
// Lists every AllList record of L-List station `lidx`.
void StationBeacons(int lidx);
// Keeps the first shown entry of the L-List screens within `count`.
void ClampLStart(int count);
// Rewrites the row of L-List entry `lidx` on the L-List screen that is shown.
void LatestRow(int lidx);

// Enter on the map: hooks (or unhooks) the station nearest the cursor.
void PickOnMap();
// The same after a full map redraw with a hooked station: a hooked station found again stays
// hooked instead of being unhooked.
void RepickOnMap();
// Draws the shown list again with the hooking circle where it was (after the hooked-station
// commands wrote over its lower rows).
void RedrawList();
// The entry index at the hooking circle, or -2.
int RowEntry();
// Moves the hooking circle one row (direction -1, 0 or +1).
void HookCursor(int direction);
// Puts the hooking circle on text row `row` (1-based) of the shown list, when that row holds
// entries (rows 6 to 22); the pointer of the window moves it this way.
void HookRow(int row);
// The zoom keys on a list screen: the page start moves by delta (0: stays) and the list is redrawn.
void ListPaging(int delta);
// OPERATIONS Find: a station by callsign or grid square.
void FindCall();
