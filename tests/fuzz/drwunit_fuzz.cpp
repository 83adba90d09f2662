// Station records of any bytes drawn on the map: the first input byte picks the plot mode, the
// perspective view, dead reckoning and the range; the rest is the record. Drawing and erasing
// must stay inside the page and the text grid whatever the record holds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/world.h"
#include "display/geometry.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static VirtualClock clock;
  UseClock(&clock);
  ResetWorld();
  if (size == 0) return 0;
  const uint8_t o = data[0];
  syms.PhgMode = o & 3;
  view.Perspective = (o & 4) ? -1 : 0;
  cfg.DR = (o & 8) ? -1 : 0;
  cfg.MapRange = (o & 16) ? 0.03125f : 64;
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f;
  InitGeometry();
  ViewFactors();
  std::string rec(reinterpret_cast<const char*>(data + 1), size - 1);
  float update = (o & 32) ? -1 : 0;
  DrwUnit(update, rec, (o & 64) ? -1 : 0, (o & 128) ? "DoL" : "", o % 10, 0);
  EraseUnit(rec);
  DrawSymbol(rec.substr(0, 1), float(o) * 3, float(o), 320, 175, o & 15, float(o % 7));
  return 0;
}
