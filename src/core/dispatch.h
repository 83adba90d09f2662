// The keyboard command dispatcher: one key per main-loop pass, routed by the key tables to the
// command routines of the subsystems, and the bookkeeping after each key. Owns PendingKey, LastKey
// and LastKeyTime.
#pragma once

#include <string>
#include <string_view>

struct KeyState {
  std::string PendingKey;  // a key made by another routine (mouse, map drawing); taken first
  std::string LastKey;     // the key being handled, upper-cased; cleared after each key
  float LastKeyTime = 0;   // day-clock time of the last handled key
};
extern KeyState keys;

// Looks for one key and runs its command.
void Dispatch();
// Routes one key text (already taken from the keyboard) as Dispatch does, with the bookkeeping.
void DispatchKey(std::string key);

// Test seam: when set, every command the dispatcher reaches is reported by its name ("Quit",
// "ZoomIn", "InputsMenu", ...) and not run; menus are still asked.
using CommandRecorder = void (*)(std::string_view command);
void SetCommandRecorder(CommandRecorder recorder);
