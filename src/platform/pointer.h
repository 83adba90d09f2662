// The pointer of the window (or of a key script): moves to a canvas pixel, the two buttons and
// the wheel, queued in arrival order until the core takes them. Canvas pixels are those of the
// 640x350 page, whatever size the window has.
#pragma once

struct PointerEvent {
  enum Kind { Move, Left, Right, WheelForward, WheelBack } kind = Move;
  int x = 0, y = 0;  // Move: canvas pixel
};

// Queues an event; a move right after a move replaces it (only the latest place counts), and a
// queue nobody reads keeps at most a few dozen events.
void PushPointer(const PointerEvent& e);
// Takes the oldest event; false when none waits.
bool NextPointer(PointerEvent& e);
bool PointerWaiting();
void ClearPointer();
