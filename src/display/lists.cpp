#include "display/lists.h"

void ListScreen(char) {
  // TODO: clear the page and draw the list named by its key.
}

void PosRow(int) {
  // TODO: rewrite the entry's row of the positions list.
}

void LHookInfo(int) {
  // TODO: show the station's latest packet, header and heard counts under the map.
}

void StationBeacons(int) {
  // TODO: list the AllList records of the station.
}

void ClampLStart(int) {
  // TODO: clamp the L-List screens' page start to the count.
}

void LatestRow(int) {
  // TODO: rewrite the entry's row of the latest-packets list.
}

void PickOnMap() {
  // TODO: hook the station nearest the cursor
}

int RowEntry() {
  // TODO: the entry index at the hooking circle
  return -2;
}

void HookCursor(int) {
  // TODO: move the hooking circle one text row
}

void ListPaging(int) {
  // TODO: page the shown list and redraw it
}

void FindCall() {
  // TODO: find a station by callsign or grid square
}
