// The keyboard command dispatcher: one key per main-loop pass, routed by the key tables to the
// command routines of the subsystems, and the bookkeeping after each key. Owns PendingKey, LastKey
// and LastKeyTime.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct KeyState {
  std::string PendingKey;  // a key made by another routine (mouse, map drawing); taken first
  std::string LastKey;     // the key being handled, upper-cased; cleared after each key
  float LastKeyTime = 0;   // day-clock time of the last handled key
  int WxNext = 0;          // N: the P-List record the next weather-station search starts at
};
extern KeyState keys;

// Looks for one key and runs its command; true when there was a key.
bool Dispatch();
// Routes one key text (already taken from the keyboard) as Dispatch does, with the bookkeeping.
void DispatchKey(std::string key);

// Test seam: when set, every command the dispatcher reaches is reported by its name and
// arguments ("Quit", "Zoom .5", "MoveCursor -20,0", "InputsMenu", ...) and not run; the INPUTS
// and OPERATIONS menus are still asked and their answers reported the same way. The bookkeeping
// after the key is reduced to LastKey and LastKeyTime.
using CommandRecorder = void (*)(const std::string& command);
void SetCommandRecorder(CommandRecorder recorder);

// Every key text the dispatcher routes to a command (the key help names each of them).
std::vector<std::string> HandledKeys();
