// Cost of the transmit scheduler at each periodic service on full tables: 78 own objects, none
// due (the usual pass: every object is looked at for its due time), and the transmit panel drawn.
#include <benchmark/benchmark.h>

#include <string>

#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"

namespace {

void OwnObjects() {
  ResetWorld();
  DetectDisplay();
  SetRows();
  TimeTick();
  tables.PList[0] = Pad("KB0ABC    011230 @011230/3945.00N/10459.40W-Home", 80);
  tables.LList[0] = Pad("KB0ABC    011230 @011230/on line", 120);
  const float later = DaySeconds() + 3600;
  for (int i = 1; i <= 78; ++i) {
    const std::string key = StationKey("OBJ" + std::to_string(i));
    AddP(key);
    tables.PList[tables.PIdx] = Pad(key + "011230 +011230/3945.00N/10459.00WOobject", 80);
    tables.ObjNext[tables.PIdx] = later;
    tables.ObjPeriod[tables.PIdx] = 1200;
  }
  sched.PositNext = sched.BeaconNext = later;
}

void BM_XmtDueNothingDue(benchmark::State& state) {
  OwnObjects();
  for (auto _ : state) XmtDue();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XmtDueNothingDue);

void BM_XmtPanel(benchmark::State& state) {
  OwnObjects();
  for (auto _ : state) XmtPanel();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_XmtPanel);

}  // namespace

BENCHMARK_MAIN();
