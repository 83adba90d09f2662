// Figures for the station-table routines on full lists: the lookup every received packet makes,
// applying a position report, and the exchange sort of OrderLists.
#include <benchmark/benchmark.h>

#include <string>

#include "core/world.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// Slot 0 gets the own station's records and the loop adds the rest. AddP and AddL leave the slot
// they chose in PIdx and LIdx, so each SetMid must directly follow its own add.
void FillLists() {
  ResetWorld();
  timetags.HeardTag = "011200 ";
  tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", 80);
  tables.LList[0] = Pad("N0CALL    011200 @011200/VELT", 120);
  for (int i = 1; i <= kMaxEntries; ++i) {
    std::string key = StationKey("K" + std::to_string(i) + "AB");
    AddP(key);
    // Scatters the entries over the values 1 to 31 out of order: i = 1 gives 7, i = 2 gives 13, i
    // = 31 gives 1. Padding keeps the field two characters wide.
    std::string t = Pad(std::to_string((i * 37) % 31 + 1), 2);
    SetMid(tables.PList[tables.PIdx], 11, t);
    AddL(key);
    SetMid(tables.LList[tables.LIdx], 11, t);
  }
}

void BM_FindLastStation(benchmark::State& state) {
  FillLists();
  const std::string key = StationKey("K78AB");
  for (auto _ : state) benchmark::DoNotOptimize(FindP(key) + FindL(key));
}
BENCHMARK(BM_FindLastStation);

void BM_ApplyPosit(benchmark::State& state) {
  FillLists();
  const std::string a = StationKey("K40AB") + "011200 @011200z3900.00N/10500.00W>090/030moving";
  const std::string b = StationKey("K40AB") + "011201 @011201z3900.10N/10500.00W>090/030moving";
  bool flip = false;
  for (auto _ : state) {
    // ApplyPosit works on the current slot, so it is set again before each call. The two records
    // differ in time and latitude, so consecutive calls always carry a changed position.
    tables.PIdx = 40;
    ApplyPosit((flip = !flip) ? a : b);
  }
}
BENCHMARK(BM_ApplyPosit);

void BM_OrderLists(benchmark::State& state) {
  for (auto _ : state) {
    // The lists are refilled with the clock stopped; otherwise every iteration after the first
    // would time lists already in order.
    state.PauseTiming();
    FillLists();
    state.ResumeTiming();
    OrderLists();
  }
}
BENCHMARK(BM_OrderLists);

}  // namespace

BENCHMARK_MAIN();
