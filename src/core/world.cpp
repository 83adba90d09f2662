/*
 * Collects reset functions and runs them in registration order.
 */
#include "core/world.h"

#include <vector>

namespace {
std::vector<void (*)()>& Hooks() {
  // Built on first use, so static initialisation order cannot matter.
  static std::vector<void (*)()> hooks;
  return hooks;
}
}  // namespace

world_detail::ResetHook::ResetHook(void (*fn)()) { Hooks().push_back(fn); }

void ResetWorld() {
  for (auto fn : Hooks()) fn();
}
