// Key texts from the keys of the window (SDL key codes and modifiers) and from the key names of
// key scripts. Printable characters of the window come from its text input instead, so that the
// keyboard layout is the user's own.
#pragma once

#include <string>
#include <string_view>

// The key text of a key pressed in the window; empty when the key gives none or its character
// arrives as text input. Shifted arrows and Home/End/PgUp/PgDn give the digits of the keypad with
// NumLock off ("8" for Shift-Up), as on the PC keyboard.
std::string SdlKeyText(int sdlKey, int sdlMod);
// True when a key press (with these modifiers) produced a key text whose typed character, which
// may still come as text input, must be dropped (Alt-A is the key "\0\x1e", not "a").
bool SdlKeySwallowsText(int sdlMod);
// A key of a key script: one character is itself; otherwise a name (Enter, Esc, Tab, Space,
// Backspace, Up, Down, Left, Right, PgUp, PgDn, Home, End, Insert, Delete, F1..F10, Shift-F1..,
// Ctrl-F1.., Alt-F1.., Ctrl-PgUp, Ctrl-PgDn, Ctrl-A..Ctrl-Z, Ctrl-PrtSc, Alt-A..Alt-Z, Alt-0..9,
// Shift-Tab), case ignored. Empty for an unknown name.
std::string KeyByName(std::string_view name);
