/*
 * Keeps pointer events in one shared first-in, first-out queue, filled by PushPointer and emptied
 * by NextPointer.
 */
#include "platform/pointer.h"

#include <cstddef>
#include <deque>

namespace {
constexpr size_t kMaxEvents = 32;
std::deque<PointerEvent> events;
}  // namespace

void PushPointer(const PointerEvent& e) {
  if (e.kind == PointerEvent::Move && !events.empty() && events.back().kind == PointerEvent::Move) {
    events.back() = e;
    return;
  }
  // With 32 events waiting the oldest gives way, so the newest input is kept.
  if (events.size() >= kMaxEvents) events.pop_front();
  events.push_back(e);
}

bool NextPointer(PointerEvent& e) {
  if (events.empty()) return false;
  e = events.front();
  events.pop_front();
  return true;
}

bool PointerWaiting() {
  return !events.empty();
}
void ClearPointer() {
  events.clear();
}
