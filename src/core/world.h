// The whole station's state is one struct per subsystem behind a global. ResetWorld() puts every
// one of them back to its defaults; each subsystem registers its own reset with VELT_RESET_HOOK in
// its .cpp, so adding a subsystem never touches this file.
#pragma once

void ResetWorld();

namespace world_detail {
struct ResetHook {
  explicit ResetHook(void (*fn)());
};
}  // namespace world_detail

#define VELT_RESET_CAT2(a, b) a##b
#define VELT_RESET_CAT(a, b) VELT_RESET_CAT2(a, b)
// VELT_RESET_HOOK(tables = StationTables{};)
#define VELT_RESET_HOOK(...)                                                              \
  static const ::world_detail::ResetHook VELT_RESET_CAT(velt_reset_hook_, __LINE__)([] { \
    __VA_ARGS__                                                                           \
  })
