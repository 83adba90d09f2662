// Map drawing: the map screen's page, the resident map's polylines and place labels, the frame
// (scale bar, feature and lock indicators, track-memory gauge), the FEATURES and PLOTS menus and
// the overlays (range rings, Maidenhead grid, CAP charts). The map itself comes from mapfiles.h;
// the stations are drawn afterwards (symbols.h).
#pragma once

#include <string>

constexpr int kRedrawFull = 0;      // clear the page first
constexpr int kRedrawStations = 1;  // overlay: no clearing, no polylines (plots and stations)
constexpr int kRedrawMap = 2;       // overlay: no clearing, polylines drawn (the Overlay command)

struct MapDraw {
  // Feature switches (true = shown).
  bool All = true, Borders = true, Calls = true, Dim = false, Headings = true, Labels = true,
       Roads = true, Water = true;
  int RedrawMode = kRedrawFull;
  bool DfPlot = false;   // the DF signal plot is drawn after every redraw
  int DfSelect = 0;      // its levels: 0 all, 1 heard (1-9), 2 not heard (0)
  char Plot = 0;         // overlay drawn after every redraw: 'C' CAP, 'G' grid, 'R' rings, 0 none
  std::string KeyAbort;  // a key pressed while the polylines were drawn
  int CapChart = -1;     // the CAP chart the cursor was in at the last CAP plot
};
extern MapDraw mapdraw;

// Paints the map screen for the current slot in the current redraw mode.
void PltLines();
// The resident map's place labels that the range shows.
void MapLabels();
// A label as text ending just left of (x, y), `rowOffset` text rows up; "$" + symbol code +
// colour digit (0-9, A-F) first draws that symbol at the point.
void PutLabel(float x, float y, const std::string& text, float rowOffset);
// The FEATURES menu; redraws what the answer changed.
void Features();
// The "Features OFF" indicator on text row 1.
void FeatOff();
// The PLOTS menu.
void Plots();
// Space: every overlay off.
void PlotsOff();
// The overlay chosen last, again (after a redraw).
void RedrawPlot();
void RngRngs();  // range rings about the screen centre with the bearing/range readout
void GridSq();   // the Maidenhead grid and the cursor's locator
void CapGrid();  // the CAP sectional charts and their quarter-degree cells
// The 6-character Maidenhead locator of a position (lon WEST).
std::string Locator(float lat, float lon);
// The resident map's polylines drawn again inside a pixel box (corners included), clipped to it:
// what an erased station or label uncovers.
void PltLinesIn(int x1, int y1, int x2, int y2);
