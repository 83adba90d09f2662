#include "core/dispatch.h"

#include "core/world.h"

KeyState keys;
VELT_RESET_HOOK(keys = KeyState{};);

namespace {
CommandRecorder recorder = nullptr;
}

void SetCommandRecorder(CommandRecorder r) { recorder = r; }
void Dispatch() {}  // TODO: read a key and route it
void DispatchKey(std::string) {}  // TODO: route one key by the key tables
