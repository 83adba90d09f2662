// Station list screens: the positions list, the latest-packet, heard-log and digipeater lists and
// all beacons, with their paging and hooking circle.
#pragma once

// Redraws a list by its command key: 'P' positions, 'L' latest, 'H' heard log, 'D' digipeaters,
// 'A' all beacons.
void ListScreen(char key);
// Rewrites the positions-list row of P-List entry `index` when that list is shown.
void PosRow(int index);
// The hooked station's L-List beacon line, raw header and heard counts, below the map.
void LHookInfo(int lidx);
// Lists every AllList record of L-List station `lidx`.
void StationBeacons(int lidx);
// Keeps the first shown entry of the L-List screens within `count`.
void ClampLStart(int count);
// Rewrites the latest-packet row of L-List entry `lidx` when that list is shown.
void LatestRow(int lidx);

// Enter on the map: hooks (or unhooks) the station nearest the cursor.
void PickOnMap();
// The entry index at the hooking circle, or -2.
int RowEntry();
// Moves the hooking circle one row (direction -1, 0 or +1).
void HookCursor(int direction);
// The zoom keys on a list screen: the page start moves by delta (0: stays) and the list is redrawn.
void ListPaging(int delta);
// OPERATIONS Find: a station by callsign or grid square.
void FindCall();
