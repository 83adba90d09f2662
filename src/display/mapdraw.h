// Map drawing: the map screen's page, frame, scale bar and gauges, the feature switches and the
// redraw mode. The map's own lines and labels come from the resident map (mapfiles.h); the
// stations are drawn afterwards (symbols.h).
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
  bool DfPlot = false;  // the DF signal plot is drawn after every redraw
  int DfSelect = 0;     // its levels: 0 all, 1 heard (1-9), 2 not heard (0)
  std::string KeyAbort;  // a key pressed while the polylines were drawn
};
extern MapDraw mapdraw;

// Paints the map screen for the current slot in the current redraw mode.
void PltLines();
// The "Features OFF" indicator on text row 1.
void FeatOff();
