#include "display/geometry.h"

void GetPos(const std::string&, float& lat, float& lon, std::string& symTable,
            std::string& symCode) {
  // TODO: read latitude, longitude and the symbol from columns 26-44 of the record.
  lat = 0;
  lon = 0;
  symTable.clear();
  symCode.clear();
}

float LonToX(float) {
  // TODO: project a longitude onto the screen.
  return 0;
}

float LatToY(float) {
  // TODO: project a latitude onto the screen.
  return 0;
}

std::string PlotCur() {
  // TODO: redraw the cursor marker and readout and return the cursor position text.
  return {};
}

bool OnScreen(float, float) {
  // TODO: true when the position lies inside the current view.
  return true;
}

void PickMap() {
  // TODO: choose the map for the current view and redraw the screen.
}

void Recentre() {
  // TODO: move the map centre to the cursor and redraw.
}

void SetCursor(float, float) {
  // TODO: put the map cursor on the position.
}

void CursorToCentre() {
  // TODO: put the map cursor on the map centre.
}
