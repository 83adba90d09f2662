// The map readers on any bytes: a catalogue and a map file (both are the user's own files), then
// the map drawn at a range where every record counts. A slot never holds more than it has room
// for, and drawing stays on the page.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/mapfiles.h"
#include "files/settings.h"
#include "platform/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = false;
  if (!once) {
    ResetWorld();
    InitGeometry();
    once = true;
  }
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const auto lines = SplitTextLines(in);
  maps.Count = 0;
  const int n = ParseList(lines);
  if (n < 0 || n > kMaxCatalogue) __builtin_trap();
  MapSlot& s = maps.Slots[0];
  ParseMap(lines, s, 0.5714286f);
  if (s.Points > kMaxPoints || s.Labels > kMaxLabels) __builtin_trap();
  maps.Slot = 0;
  cfg.MapLat = s.Lat, cfg.MapLon = s.Lon, cfg.MapRange = 1;
  PltLines();
  return 0;
}
