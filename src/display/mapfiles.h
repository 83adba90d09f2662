// Map files and catalogues: the map catalogue (MAPLIST), the on-line memory of four decoded maps,
// the choice and loading of the map for the view, the borders display, the map commands menu and
// the CAP chart table. Drawing a resident map is mapdraw.h's.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int kMaxCatalogue = 170;  // entries read from a catalogue
constexpr int kTooManyMaps = 168;   // a catalogue this long is reported
constexpr int kMapSlots = 4;        // maps kept decoded in memory
constexpr int kMaxPoints = 3000;    // vector records a slot holds
constexpr int kMaxLabels = 199;     // place labels a slot holds
constexpr int kCapCharts = 37;      // entries of SYSTEM\CAPGRID.dat

// One decoded map. A point is x = (centre lon - lon) x scale, y = (centre lat - lat) x scale
// (x grows east, y south); x = 0 is a pen-up record whose y is the colour of the polyline that
// starts at the next point.
struct MapSlot {
  std::string Name;                   // catalogue name of the map held; empty = free
  float Lat = 0, Lon = 0, Scale = 0;  // centre (lon WEST) and units per degree
  int Uses = 0;
  int Points = 0, Labels = 0;  // records 1..Points and labels 1..Labels
  std::vector<int16_t> X = std::vector<int16_t>(kMaxPoints + 1), Y = X;
  std::array<std::string, kMaxLabels + 1> LName;
  std::array<float, kMaxLabels + 1> LLat{}, LLon{}, LRange{};  // LRange: largest view range shown
  bool Cut = false;  // the file held more than a slot takes: the first part is kept
};

struct MapFiles {
  // Catalogue entries 1..Count: map file name (right-trimmed), centre (lat, lon WEST), half-size
  // in nautical miles.
  std::array<std::string, kMaxCatalogue + 1> Name;
  std::array<float, kMaxCatalogue + 1> Lat{}, Lon{}, Range{};
  int Count = 0;
  int Chosen = 1;            // catalogue entry chosen for the view
  int Alternate = 1;         // the one chosen before it
  bool DefaultList = false;  // the catalogue is the distributed default
  bool FirstRead = true;     // the next ReadList is the first one
  float BorderSize = 256;    // borders-display size, miles
  bool ShowBorders = false, Fill = false;
  std::array<MapSlot, kMapSlots> Slots;
  int Slot = 0;             // the slot drawn
  int NextSlot = 0;         // the slot the next load goes into
  bool EverLoaded = false;  // a map file has been read at least once
  bool NoLines = false;     // the last load failed other than not-found: no map lines this time
  std::array<std::string, kCapCharts> Cap;  // CAP chart table, 24-character lines
};
extern MapFiles maps;

// Reads the map catalogue cfg.MapList (at start-up and after the Chng command) and takes its map
// defaults.
void ReadList();
// The catalogue read from text lines (as ReadList has them from the file); the count of entries.
int ParseList(const std::vector<std::string>& lines);
// Makes the chosen map resident, applies the range limits and redraws the whole screen.
void FindMap();
// Loads the chosen catalogue map into a slot.
void LoadMap();
// Decodes map-file lines into a slot (header, vector section, labels). v: vertical factor applied
// to the plain form's y.
void ParseMap(const std::vector<std::string>& lines, MapSlot& slot, float v);
// The file a catalogue map name opens: MAPS\name, or the name itself when it carries a drive,
// starts at the root or climbs ("C:\MAPS2\X.MAP", "\X.MAP", "..\X.MAP").
std::string MapPath(std::string_view name);
// The centre mark and, in borders display, the border box and name of one catalogue map.
void MapBrdrs(float lon, float lat, float range, const std::string& name, bool fillPass);
// The centre marks of the catalogued maps and, in borders display, their borders and banner.
void ShowBrdrs();
// Chng (MAPcmds C, FILE CMDs C): asks for another catalogue extension, reads that catalogue and
// redraws the status line.
void ChgMapList();
// M: the map commands menu.
void MAPcmds();
// F3/F4: the range below which map borders are drawn x factor, then the borders redrawn.
void ScaleBorders(float factor);
// Space: the borders display and its fill off.
void BordersOff();
// SYSTEM\CAPGRID.dat into maps.Cap, unless the table is already there.
void ReadCapGrid();
