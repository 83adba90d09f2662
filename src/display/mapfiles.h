// Map files and catalogues: the map catalogue, the on-line map memory, the choice and loading of
// the map for the view and the borders display.
#pragma once

#include <array>
#include <string>

constexpr int kMaxCatalogue = 170;

struct MapFiles {
  // Catalogue entries 1..Count: map file name (12 characters), centre (lat, lon WEST), half-size
  // in nautical miles.
  std::array<std::string, kMaxCatalogue + 1> Name;
  std::array<float, kMaxCatalogue + 1> Lat{}, Lon{}, Range{};
  int Count = 0;
  int Chosen = 1;      // catalogue entry chosen for the view
  int Alternate = 1;   // the one chosen before it
  bool DefaultList = false;  // the catalogue is the distributed default
  float BorderSize = 256;    // borders-display size, miles
  bool ShowBorders = false, Fill = false;
  int Slot = 0;            // the on-line slot drawn
  float SlotScale = 0;     // scale of the resident map (0: none resident)
  std::string SlotName;    // name of the resident map
};
extern MapFiles maps;

// Makes the chosen map resident, applies the range limits and redraws the whole screen.
void FindMap();
// The centre marks of the catalogued maps and, in borders display, their borders and banner.
void ShowBrdrs();
// Reads the map catalogue (at start-up and after the Chng command) and takes its map defaults.
void ReadList();

// Chng (MAPcmds C, FILE CMDs C): asks for another catalogue extension, reads that catalogue and
// redraws the status line.
void ChgMapList();
// M: the map commands menu.
void MAPcmds();
// F3/F4: the range below which map borders are drawn x factor, then the borders redrawn.
void ScaleBorders(float factor);
