// The label map of the map screen: which text cells hold a label (a station's callsign, a map
// place name) and which are covered by a station symbol, so that no label is printed over another
// label or over a symbol. It always describes the map page as drawn: the full redraw clears it,
// every station drawn, moved or erased takes or frees its cells. A label of a higher rank
// displaces lower ones; a map place label that cannot be printed waits and comes back when its
// cells are free again.
#pragma once

#include <string>
#include <vector>

// Ranks of labels: a higher rank displaces a lower one from the cells it needs.
constexpr int kRankPlace = 0;    // the map's place labels: they yield to every station label
constexpr int kRankStation = 1;  // station callsign labels
constexpr int kRankFirst = 2;    // the own, hooked and tracked stations' labels

// A box of text cells, 1-based rows and columns, both ends included.
struct CellBox {
  int row1 = 1, col1 = 1, row2 = 0, col2 = 0;  // empty
  bool Empty() const { return row2 < row1 || col2 < col1; }
  bool Meets(const CellBox& o) const {
    return !Empty() && !o.Empty() && row1 <= o.row2 && o.row1 <= row2 && col1 <= o.col2 &&
           o.col1 <= col2;
  }
};
// The cells of a text of `len` characters written at (row, col).
CellBox TextCells(int row, int col, int len);
// The cells a pixel box (corners included, in any order) touches, in the present row height.
CellBox PixelCells(int x1, int y1, int x2, int y2);
// The pixel box of a cell box: x1, y1, x2, y2.
void CellPixels(const CellBox& b, int& x1, int& y1, int& x2, int& y2);

enum class Held : char {
  Symbol,   // a station symbol's box: no label may cover it
  Label,    // a label printed at (row, col)
  Waiting,  // a place label left out for want of room, printed again once its cells are free
  Wanted,   // the spots a station label could take but found no room in (holds nothing)
};

struct LabelEntry {
  std::string owner;  // the station's key (callsign, 10 columns), or the map's own name for a place
  Held held = Held::Label;
  int rank = kRankStation;
  CellBox box;
  // Labels: the text and its colours as printed, so a label can be printed again or taken off.
  int row = 0, col = 0;
  std::string text;
  int fg = 15, bg = 0;
};

struct LabelMap {
  std::vector<LabelEntry> Entries;
};
extern LabelMap labelmap;

// The map page was cleared: nothing holds any cell.
void ClearLabelMap();

// Rows and columns no label may use: row 1, the cursor readout (rows 2-4, columns 1-16), and the
// status, controls and packet rows at the bottom.
bool ReservedCells(const CellBox& b);
// True when a label of `rank` may take the box: inside the screen, clear of the reserved cells and
// of every symbol box, and meeting no label of the same or a higher rank, nor standing right
// beside one on its row (a blank column stays between two labels).
bool LabelFits(const CellBox& b, int rank);
// The owners of labels below `rank` that the box meets or stands beside (those a label of `rank`
// displaces).
std::vector<std::string> LabelsBelow(const CellBox& b, int rank);

// A map place label (rank kRankPlace) at (row, col): printed when its cells are free, otherwise it
// waits and is printed once they are. `owner` names it (for instance "MAP:" + its number).
void PutPlaceLabel(const std::string& owner, int row, int col, const std::string& text, int fg,
                   int bg);

// A station's symbol box (pixels around the symbol).
void TakeSymbolCells(const std::string& owner, int x1, int y1, int x2, int y2);
// A label printed at (row, col) by its owner.
void TakeLabelCells(const std::string& owner, int rank, int row, int col, const std::string& text,
                    int fg, int bg);
// The spots a station label found no room in.
void WantCells(const std::string& owner, const CellBox& b);
// The owner's label, if it holds one (nullptr otherwise).
const LabelEntry* LabelOf(const std::string& owner);
// Everything the owner holds is given up (nothing is drawn or blanked).
void FreeCells(const std::string& owner);
// Takes a label off the screen: its cells are blanked and freed, and what lay under them comes
// back (the map's lines; waiting place labels). Returns false when the owner held no label.
bool TakeOffLabel(const std::string& owner);
// The owners (other than `except`) whose symbol, label or wanted spots meet the box, in the order
// they took them.
std::vector<std::string> OwnersMeeting(const CellBox& b, const std::string& except);
// Waiting place labels whose cells meet the box and are free now are printed.
void RetryPlaceLabels(const CellBox& b);
