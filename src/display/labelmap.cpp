/*
 * Keeps a list of screen boxes, each with an owner, and decides from it whether a text label may
 * be printed at a given place. A caller asks LabelFits, clears the lower-ranked labels named by
 * LabelsBelow with TakeOffLabel, then records its own cells. Place labels stay in the list while
 * they wait, so a later RetryPlaceLabels can print them from their stored text and colours.
 * Queries scan the list in the order entries were added.
 */
#include "display/labelmap.h"

#include <algorithm>

#include "core/world.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "platform/screen.h"
#include "text/text.h"

LabelMap labelmap;
VELT_RESET_HOOK(labelmap = LabelMap{};);

namespace {

bool Blocks(const LabelEntry& e) {
  return e.held == Held::Symbol || e.held == Held::Label;
}

// Prints a waiting place label when its cells have come free.
bool TryPrint(LabelEntry& e) {
  // At the lowest rank, a label of any rank blocks it, so a place label never displaces another.
  // The entry itself is still waiting here and cannot block itself.
  if (!LabelFits(e.box, kRankPlace)) return false;
  PrintAt(e.row, e.col, e.text, e.fg, e.bg);
  e.held = Held::Label;
  return true;
}

}  // namespace

CellBox TextCells(int row, int col, int len) {
  // A length of 0 gives col2 = col1 - 1, an empty box, which ReservedCells refuses.
  return CellBox{row, col, row, col + len - 1};
}

CellBox PixelCells(int x1, int y1, int x2, int y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const int h = std::max(1, disp.h);
  // Floor division, so a box left of or above the screen lands in column or row 0 and below.
  auto cell = [](int v, int size) { return (v >= 0 ? v / size : -((-v + size - 1) / size)) + 1; };
  // With size 8, pixel 7 gives column 1 and pixel 8 column 2; -1 and -8 give 0, -9 gives -1.
  return CellBox{cell(y1, h), cell(x1, 8), cell(y2, h), cell(x2, 8)};
}

void CellPixels(const CellBox& b, int& x1, int& y1, int& x2, int& y2) {
  x1 = (b.col1 - 1) * 8, x2 = b.col2 * 8 - 1;
  y1 = (b.row1 - 1) * disp.h, y2 = b.row2 * disp.h - 1;
}

void ClearLabelMap() {
  labelmap.Entries.clear();
}

bool ReservedCells(const CellBox& b) {
  if (b.Empty()) return true;
  if (b.row1 < 2 || b.row2 > disp.N - 3 || b.col1 < 1 || b.col2 > kTextCols) return true;
  return b.Meets(CellBox{2, 1, 4, 16});
}

bool LabelFits(const CellBox& b, int rank) {
  if (ReservedCells(b)) return false;
  // Two labels side by side on a row would read as one name: a blank column stays between them.
  const CellBox spaced{b.row1, b.col1 - 1, b.row2, b.col2 + 1};
  for (const LabelEntry& e : labelmap.Entries) {
    // Symbols are tested against the bare box, labels against the widened one: a label ending in
    // column 14 blocks a new one starting at 15, but not at 16.
    if (!Blocks(e) || !e.box.Meets(e.held == Held::Label ? spaced : b)) continue;
    if (e.held == Held::Symbol || e.rank >= rank) return false;
  }
  return true;
}

std::vector<std::string> LabelsBelow(const CellBox& b, int rank) {
  const CellBox spaced{b.row1, b.col1 - 1, b.row2, b.col2 + 1};
  std::vector<std::string> out;
  for (const LabelEntry& e : labelmap.Entries)
    if (e.held == Held::Label && e.rank < rank && e.box.Meets(spaced)) out.push_back(e.owner);
  return out;
}

void PutPlaceLabel(const std::string& owner, int row, int col, const std::string& text, int fg,
                   int bg) {
  LabelEntry e{owner, Held::Waiting, kRankPlace, TextCells(row, col, int(text.size())),
               row,   col,           text,       fg,
               bg};
  if (text.empty()) return;
  TryPrint(e);
  labelmap.Entries.push_back(std::move(e));
}

void TakeSymbolCells(const std::string& owner, int x1, int y1, int x2, int y2) {
  LabelEntry e;
  e.owner = owner;
  e.held = Held::Symbol;
  e.box = PixelCells(x1, y1, x2, y2);
  labelmap.Entries.push_back(std::move(e));
}

void TakeLabelCells(const std::string& owner, int rank, int row, int col, const std::string& text,
                    int fg, int bg) {
  labelmap.Entries.push_back(LabelEntry{
      owner, Held::Label, rank, TextCells(row, col, int(text.size())), row, col, text, fg, bg});
}

void WantCells(const std::string& owner, const CellBox& b) {
  LabelEntry e;
  e.owner = owner;
  e.held = Held::Wanted;
  e.box = b;
  labelmap.Entries.push_back(std::move(e));
}

// The pointer leads into the vector, so use it before entries are added or removed.
const LabelEntry* LabelOf(const std::string& owner) {
  for (const LabelEntry& e : labelmap.Entries)
    if (e.held == Held::Label && e.owner == owner) return &e;
  return nullptr;
}

void FreeCells(const std::string& owner) {
  auto& v = labelmap.Entries;
  v.erase(std::remove_if(v.begin(), v.end(), [&](const LabelEntry& e) { return e.owner == owner; }),
          v.end());
}

bool TakeOffLabel(const std::string& owner) {
  auto& v = labelmap.Entries;
  auto it = std::find_if(v.begin(), v.end(), [&](const LabelEntry& e) {
    return e.held == Held::Label && e.owner == owner;
  });
  if (it == v.end()) return false;
  // Copied because the erase below invalidates the iterator, while the text and box are still
  // needed.
  const LabelEntry gone = *it;
  if (gone.rank == kRankPlace) {
    // Record the displacing label before calling RetryPlaceLabels here, or this one is printed
    // again.
    it->held = Held::Waiting;  // it comes back when the cells are free again
  } else {
    v.erase(it);
  }
  // Blanks go first; printed after the map lines they would wipe them out.
  PrintAt(gone.row, gone.col, Space(int(gone.text.size())), gone.fg, gone.bg);
  int x1, y1, x2, y2;
  CellPixels(gone.box, x1, y1, x2, y2);
  PltLinesIn(x1, y1, x2, y2);
  return true;
}

std::vector<std::string> OwnersMeeting(const CellBox& b, const std::string& except) {
  std::vector<std::string> out;
  for (const LabelEntry& e : labelmap.Entries) {
    // Wanted spots count here though they block nothing, so a station left without a label is
    // found when room appears.
    if (e.held == Held::Waiting || e.owner == except || !e.box.Meets(b)) continue;
    if (std::find(out.begin(), out.end(), e.owner) == out.end()) out.push_back(e.owner);
  }
  return out;
}

void RetryPlaceLabels(const CellBox& b) {
  // Each label printed blocks later ones in the same pass, so the earliest entry wins contested
  // cells.
  for (LabelEntry& e : labelmap.Entries)
    if (e.held == Held::Waiting && e.box.Meets(b)) TryPrint(e);
}
