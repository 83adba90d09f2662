// Per-line cost of the packet path: invented monitor lines (the traffic generator's mix) through
// DoRcvPkt and ApplyPosit as velt decode runs them, with and without the decode output, and the
// header check alone.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tools/traffic-gen/generator.h"
#include "core/world.h"
#include "reception/decode.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "transmit/timetags.h"

namespace {

// The static lambda runs once, on the first call, and the benchmarks share its 20000 lines.
// Callers take the reference before their timed loop, so generating the text isn't part of any
// figure, and the fixed seed gives all three benchmarks the same traffic.
const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> v;
    trafficgen::Generator gen(7, 39.75, 104.99, 1798761600.0);
    for (int i = 0; i < 20000; ++i) v.push_back(gen.Next().line);
    return v;
  }();
  return lines;
}

// The reset comes first, so the tags and own station set after it are what the run starts with,
// whatever an earlier benchmark left behind.
void Fresh() {
  ResetWorld();
  timetags.HeardTag = "011230 ";
  timetags.TimeTag = "@011230z";
  DefaultOwnStation();
  framing.NoScreen = true;
  HourTick();
}

void BM_DecodeLine(benchmark::State& state) {
  Fresh();
  const auto& lines = Corpus();
  size_t i = 0;
  std::string out, line;
  for (auto _ : state) {
    out.clear();
    // The corpus is const and shared, so each pass works on a copy; reusing the string outside the
    // loop lets it keep its storage.
    line = lines[i];
    DecodeLineTo(line, out);
    benchmark::DoNotOptimize(out.data());
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecodeLine);

void BM_DoRcvPktApply(benchmark::State& state) {
  Fresh();
  const auto& lines = Corpus();
  size_t i = 0;
  for (auto _ : state) {
    std::string line = lines[i], newRec, second;
    // Cleared before each line, as PollTnc does: a value left from the previous packet would send
    // a record to ApplyPosit for a line that reported nothing.
    tables.ReportReady = 0;
    DoRcvPkt(line, newRec, second);
    if (tables.ReportReady != 0) ApplyPosit(newRec);
    benchmark::DoNotOptimize(newRec.data());
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoRcvPktApply);

void BM_ParseHdr(benchmark::State& state) {
  Fresh();
  const auto& lines = Corpus();
  size_t i = 0;
  std::string key, dest2;
  int gt, k, accept;
  for (auto _ : state) {
    const std::string& line = lines[i];
    ParseHdr(line, key, dest2, gt, k, static_cast<int>(line.size()), accept);
    benchmark::DoNotOptimize(accept);
    if (++i == lines.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseHdr);

}  // namespace

BENCHMARK_MAIN();
