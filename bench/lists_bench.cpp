// Cost of the list screens on full tables (78 stations, 23 heard-log hours, a full AllList): one
// whole page drawn per list, and the busy-channel case of the latest list shown while packets
// rewrite its rows in place.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tools/traffic-gen/generator.h"
#include "core/world.h"
#include "display/lists.h"
#include "display/screens.h"
#include "reception/decode.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

void FullTables() {
  ResetWorld();
  DetectDisplay();
  timetags.HeardTag = "011230 ";
  timetags.TimeTag = "@011230z";
  DefaultOwnStation();
  for (int h = 0; h < 23; ++h) HourTick();
  for (int i = 1; i <= 78; ++i) {
    const std::string key = StationKey("K" + std::to_string(i) + "ABC");
    AddP(key);
    tables.PList[tables.PIdx] = Pad(key + "011230 @011230z3945.00N/10459.00W>090/030moving", 80);
    AddL(key);
    tables.LList[tables.LIdx] = Pad(key + "011230 >status text of the station", 120);
    tables.RawHdr[tables.LIdx] = Pad("*" + key + ">APRS,WIDE2-1:", 80);
    for (int c = 1; c <= tables.Hcols; ++c) tables.Heard[tables.LIdx][c] = int16_t(i % 40);
    AddAll(tables.LList[tables.LIdx]);
  }
}

void BM_ListPage(benchmark::State& state) {
  FullTables();
  const char key = "PLHDA"[state.range(0)];
  lists.PStart = lists.LStart = lists.AStart = 32;
  for (auto _ : state) ListScreen(key);
  state.SetLabel(std::string(1, key));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListPage)->DenseRange(0, 4);

// Packets of the traffic generator's mix while the latest list is on screen.
void BM_PacketWithLatestShown(benchmark::State& state) {
  FullTables();
  framing.NoScreen = true;
  ListScreen('L');
  std::vector<std::string> lines;
  trafficgen::Generator gen(7, 39.75, 104.99, 1798761600.0);
  for (int i = 0; i < 5000; ++i) lines.push_back(gen.Next().line);
  size_t i = 0;
  std::string line, rec, second;
  for (auto _ : state) {
    line = lines[i];
    DoRcvPkt(line, rec, second);
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PacketWithLatestShown);

}  // namespace

BENCHMARK_MAIN();
