// Station symbols: drawing one P-List record on the map (symbol, course vector, label, PHG and DF
// decorations), the symbol pictures, the display filters, the symbol menus and chart, and the
// default symbol by SSID. Where a station lands on the screen is the projection's (geometry.h).
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>

// PHG plot modes.
constexpr int kPhgOff = 0;
constexpr int kPhgOn = 1;       // the PwrHtGn plot: a circle for every station
constexpr int kPhgDfFill = 2;   // the DF signal plot while it draws: filled discs, no symbols
constexpr int kPhgDfAfter = 3;  // after the DF signal plot: circles, none for DFS stations

struct SymbolState {
  std::string Filter;    // "" none, "DoL" latest, "DoM" mobiles, "DoW" weather, or one symbol code
  float ShowAll = -1;    // -1: every station drawn; 0: the filter applies
  int PhgMode = kPhgOff;
  // The course vector of the latest DrwUnit (a station without one stores its pixel twice).
  float VecX1 = 0, VecY1 = 0, VecX2 = 0, VecY2 = 0;
  std::string SsidSyms = "aBfbYX's>SOjRkv";  // default symbol of SSID -1 .. -15
  float LastAge = 0;  // age in hours DrwUnit computed for the latest station (0: none)
  // The HeardTag each station (by key) was last drawn with: its erase redraws it as of that
  // time, so a dead-reckoned position or a faded label comes off where it was drawn.
  std::map<std::string, std::string> DrawnTag;
  // The stations (by key) last drawn after a new report (in the update colour), so that what an
  // erase uncovers of them is drawn again in the same colour.
  std::set<std::string> DrawnUpdated;
  bool VecGone = false;  // the last course vector was taken off with its station already
  // Where each station (by key) stands as drawn, for placing its label again when a label of a
  // higher rank displaces it or room comes free: the pixel, the symbol's box, the label text
  // (already cut) and colour, its first spot (right of the symbol) and its rank.
  struct Placed {
    int x = 0, y = 0, sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
    std::string text, full;  // the label cut for the right-hand spot, and whole
    int colour = 15, row = 0, col = 0, rank = 1;
    bool label = false;  // it wants a label at all
  };
  std::map<std::string, Placed> Where;
  // Pixel extent of each symbol picture about its pixel, measured once (x1, y1, x2, y2).
  std::map<std::string, std::array<int, 4>> Extent;
};
extern SymbolState syms;

// The mobile set (first 27) and the weather set (the rest, plus the double quote).
inline constexpr std::string_view kMobileSyms = "'=>abvfjksABCDEFGHIJOPSUXY^";
inline constexpr std::string_view kWeatherSyms = "$(*:<@QT_egptw{W\"";

// Draws one P-List record. update: true when redrawn after a new report (the previous course
// vector is erased first); on return it carries the PHG range in miles. mode: 0 normal, 1 DX
// colouring, 2 fixed blue. colour: the colour index 0-9 of the DF-fill discs.
void DrwUnit(float& update, std::string& rec, float marked, const std::string& filter, int colour,
             int mode);
// Takes a station's symbol, course vector and label off the map at the position its record gives.
void EraseUnit(const std::string& rec);
// What lies in a pixel box is drawn again after something was taken off there: the map's lines,
// the place labels waiting for those cells, and the stations whose symbol or label meets it.
void RestoreArea(int x1, int y1, int x2, int y2);
// A station just hooked or tracked: its label is placed again at its new rank, displacing lower
// ones if it must.
void LabelFirst(int index);
// Every P-List station by DrwUnit (the full redraw).
void DrawStations();
// The colour DrwUnit gives a record before the update and dead-reckoning changes (steps 2-6).
int UnitColour(const std::string& rec, int mode);
// One symbol picture at (x, y). Area objects ("l") carry their corner in course (y2) and speed
// (x2) and their type and colour in colour (type + 10 x colour).
void DrawSymbol(const std::string& sym, float course, float speed, float x, float y, int colour,
                float width);
bool SymFilter(const std::string& sym, const std::string& filter);
// The symbol menus; a symbol code, or "" when none was picked.
std::string PickSym();
// The "SHOW JUST" menu of the J command.
void ShowJustMenu();
// The # and * keys: the map redrawn with the show-all flag cleared, so after # only marked
// stations and those passing the filter are drawn (after * every station, labels on marked ones).
void RedrawJust();
// The banner naming the active filter, on text row 1.
void ShowJust(const std::string& filter);
// One symbol as a sample (chart, filter banner), course 0; an area object as a small box.
void SampleSymbol(const std::string& sym, float x, float y, int colour);
// The chart of all symbols in character order.
void SymChart();
// Age in hours of an 8-character stamp field (type, DDHHMM, zone) against the present HeardTag,
// 0 to 48.
float StampAge(std::string_view field);
// Age in hours of a position record's report: its stamp (columns 18-25), or for a report that
// came without one ("!******/") its reception time (columns 11-16).
float ReportAge(std::string_view rec);
// The symbol of a position that arrived without one: by the callsign's SSID, "/" without one.
std::string SsidSymbol(std::string_view callsign);
// A text "!APRS1<" + 17 characters replaces the SSID symbol string; true when it did.
bool SetSsidSymbols(std::string_view text);
// Start-up: the default SSID symbol string (the pictures themselves are constant tables).
void SymbolInit();
