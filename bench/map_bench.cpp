// Figures for the map screen: a full redraw of the busiest shipped map (clear, its ~3000 vector
// records, place labels, 78 stations, cursor and frame) and reading a map file into a slot.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/files.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// A station directory with the shipped data, the world catalogue read and the busiest map chosen.
void Station() {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/velt-map-bench-XXXXXX";
    dir = mkdtemp(tmpl);
    CopyMissingFiles(VELT_SOURCE_DATA, dir);
  }
  ResetWorld();
  SetStationDir(dir);
  InitGeometry();
  cfg.MapList = "MAPLIST.WLD";
  ReadList();
  int best = 1, most = -1;
  for (int i = 1; i <= maps.Count; ++i) {
    MapSlot s;
    ParseMap(ReadTextLines(MapPath(maps.Name[size_t(i)])), s, 1);
    if (s.Points > most) most = s.Points, best = i;
  }
  maps.Chosen = best;
  cfg.MapLat = maps.Lat[size_t(best)], cfg.MapLon = maps.Lon[size_t(best)];
  cfg.MapRange = RoundRange(maps.Range[size_t(best)]);
  timetags.HeardTag = "011200 ";
  // 78 stations spread over the view.
  for (int i = 1; i <= kMaxEntries; ++i) {
    std::string lat, lon;
    FmtPos(cfg.MapLat + float(i % 9 - 4) * cfg.MapRange / 400,
           cfg.MapLon + float(i / 9 - 4) * cfg.MapRange / 300, lat, lon);
    const std::string key = StationKey("K" + std::to_string(i) + "AB");
    AddP(key);
    tables.PList[size_t(tables.PIdx)] =
        Pad(key + "011200 @011200z" + lat + "/" + lon + ">090/030moving", kPListWidth);
  }
}

void BM_FullRedraw(benchmark::State& state) {
  Station();
  FindMap();  // loads it
  state.SetLabel(maps.Slots[maps.Slot].Name + " " + std::to_string(maps.Slots[maps.Slot].Points) +
                 " records, " + std::to_string(maps.Slots[maps.Slot].Labels) + " labels");
  for (auto _ : state) FindMap();
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// One station of the busy map moves (the path of every position report on the map screen): it is
// erased, the map lines, place labels and neighbours it uncovered are drawn again, and it is drawn
// at its new place with its label.
void BM_StationMoves(benchmark::State& state) {
  Station();
  disp.ScreenMode = "MAP";
  FindMap();
  const int idx = kMaxEntries / 2;
  std::string a = tables.PList[size_t(idx)], b = a;
  std::string lat, lon;
  FmtPos(cfg.MapLat + cfg.MapRange / 900, cfg.MapLon - cfg.MapRange / 700, lat, lon);
  b.replace(25, 8, lat);
  b.replace(34, 9, lon);
  bool flip = false;
  for (auto _ : state) {
    tables.PIdx = idx;
    ApplyPosit((flip = !flip) ? b : a);
  }
}
BENCHMARK(BM_StationMoves)->Unit(benchmark::kMicrosecond);

void BM_LoadMap(benchmark::State& state) {
  Station();
  for (auto _ : state) {
    for (auto& s : maps.Slots) s.Name.clear();
    LoadMap();
  }
  state.SetLabel(maps.Slots[maps.Slot].Name);
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
