// The PC key texts: one character, or NUL and the scan code the PC BIOS gives an extended key.
#include "platform/keymap.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "platform/keyboard.h"

namespace {

// Scan codes of the letters, as Alt-letter reports them (Alt-A 30 ... Alt-Z 44).
constexpr int kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// One navigation key with its keypad twin. `plain` and `ctrl` are the scan codes without and with
// Ctrl, and `name` is what KeyByName matches, so the window and key scripts share this table.
struct NavKey {
  SDL_Keycode key, keypad;
  int plain, ctrl;
  char shifted;  // what the keypad key gives with Shift (NumLock off); 0: the plain key
  const char* name;
};
constexpr NavKey kNav[] = {
    {SDLK_HOME, SDLK_KP_7, 71, 119, '7', "Home"},      {SDLK_UP, SDLK_KP_8, 72, 141, '8', "Up"},
    {SDLK_PAGEUP, SDLK_KP_9, 73, 132, '9', "PgUp"},    {SDLK_LEFT, SDLK_KP_4, 75, 115, '4', "Left"},
    {SDLK_RIGHT, SDLK_KP_6, 77, 116, '6', "Right"},    {SDLK_END, SDLK_KP_1, 79, 117, '1', "End"},
    {SDLK_DOWN, SDLK_KP_2, 80, 145, '2', "Down"},      {SDLK_PAGEDOWN, SDLK_KP_3, 81, 118, '3', "PgDn"},
    {SDLK_INSERT, SDLK_KP_0, 82, 146, 0, "Insert"},    {SDLK_DELETE, SDLK_KP_PERIOD, 83, 147, 0, "Delete"},
};

// F1-F10 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113; F11 and F12 from 133.
int FunctionScan(int n, bool shift, bool ctrl, bool alt) {
  // Shift-F3 gives 84 + 3 - 1 = 86. With several modifiers held, Alt wins over Ctrl and Ctrl over
  // Shift.
  if (n <= 10) return (alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n - 1;
  // F11 and F12 do not continue the ranges above and have pairs of their own: Ctrl-F12 gives 137 +
  // 12 - 11 = 138.
  return (alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n - 11;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SdlKeyText(int sdlKey, int sdlMod) {
  const bool shift = sdlMod & KMOD_SHIFT, ctrl = sdlMod & KMOD_CTRL, alt = sdlMod & KMOD_ALT;
  const bool numLock = sdlMod & KMOD_NUM;
  for (const NavKey& k : kNav) {
    const bool keypad = sdlKey == k.keypad;
    if (sdlKey != k.key && !keypad) continue;
    // This comes before the modifier tests, so with NumLock on a keypad key gives no key text even
    // when Ctrl or Shift is held.
    if (keypad && numLock) return {};  // the digit comes as text input
    // Ctrl is tested before Shift, so Ctrl-Shift-Up gives 141, the same as Ctrl-Up.
    if (ctrl) return ExtKey(k.ctrl);
    // Shift with an arrow (or any keypad key) gives the keypad digit, the fast cursor move; the
    // dedicated PgUp, PgDn, Home and End keys stay what they are.
    const bool arrow = k.plain == 72 || k.plain == 75 || k.plain == 77 || k.plain == 80;
    // Insert and Delete have no shifted character and fall through to their plain code.
    if (shift && k.shifted && (keypad || arrow)) return std::string(1, k.shifted);
    return ExtKey(k.plain);
  }
  if (sdlKey >= SDLK_F1 && sdlKey <= SDLK_F12) {
    // Relies on SDL numbering F1 to F12 in one unbroken run.
    return ExtKey(FunctionScan(sdlKey - SDLK_F1 + 1, shift, ctrl, alt));
  }
  switch (sdlKey) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? "\n" : "\r";
    case SDLK_ESCAPE: return "\x1b";
    case SDLK_TAB: return shift ? ExtKey(15) : "\t";
    case SDLK_BACKSPACE: return "\b";
    case SDLK_PRINTSCREEN: return ctrl ? ExtKey(114) : std::string();
    default: break;
  }
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
    // Alt is tested before Ctrl, so a letter with both held is an Alt key. Without either the
    // result is empty, as the character arrives as text input.
    if (alt) return ExtKey(kAltLetter[sdlKey - SDLK_a]);
    if (ctrl) return std::string(1, char(sdlKey - SDLK_a + 1));  // Ctrl-N is 14
    return {};
  }
  if (alt && sdlKey >= SDLK_0 && sdlKey <= SDLK_9) {
    // The codes follow the order of the keyboard's top row, where 0 comes after 9: Alt-1 is 120,
    // Alt-9 is 128 and Alt-0 is 129.
    return ExtKey(sdlKey == SDLK_0 ? 129 : 120 + (sdlKey - SDLK_1));
  }
  if (alt && sdlKey == SDLK_MINUS) return ExtKey(130);
  if (alt && sdlKey == SDLK_EQUALS) return ExtKey(131);
  return {};
}

bool SdlKeySwallowsText(int sdlMod) { return sdlMod & (KMOD_CTRL | KMOD_ALT); }

std::string KeyByName(std::string_view name) {
  // Returned as it stands, so the case of a letter is kept here although names ignore it.
  if (name.size() == 1) return std::string(name);
  struct Named {
    const char* name;
    const char* text;
  };
  // These texts can be plain C strings because none holds a NUL; extended keys start with one and
  // must be built by ExtKey.
  static const Named kPlain[] = {{"Enter", "\r"},   {"Esc", "\x1b"}, {"Tab", "\t"},
                                 {"Space", " "},    {"Backspace", "\b"}};
  for (const Named& n : kPlain) {
    if (EqualNoCase(name, n.name)) return n.text;
  }
  for (const NavKey& k : kNav) {
    if (EqualNoCase(name, k.name)) return ExtKey(k.plain);
    if (name.size() > 5 && EqualNoCase(name.substr(0, 5), "Ctrl-") &&
        EqualNoCase(name.substr(5), k.name)) {
      return ExtKey(k.ctrl);
    }
  }
  if (EqualNoCase(name, "Shift-Tab")) return ExtKey(15);
  if (EqualNoCase(name, "Ctrl-PrtSc")) return ExtKey(114);
  // Function keys, plain or with one modifier.
  std::string_view rest = name;
  bool shift = false, ctrl = false, alt = false;
  // Only one modifier is taken off. "Ctrl-Alt-F1" leaves "Alt-F1", which fits no branch below and
  // gives an empty text.
  if (rest.size() > 6 && EqualNoCase(rest.substr(0, 6), "Shift-")) shift = true, rest.remove_prefix(6);
  else if (rest.size() > 5 && EqualNoCase(rest.substr(0, 5), "Ctrl-")) ctrl = true, rest.remove_prefix(5);
  else if (rest.size() > 4 && EqualNoCase(rest.substr(0, 4), "Alt-")) alt = true, rest.remove_prefix(4);
  // The length test lets "Alt-F" through to the letter branch, since only "F" is left of it.
  if (rest.size() >= 2 && rest.size() <= 3 && (rest[0] == 'F' || rest[0] == 'f')) {
    int n = 0;
    for (char c : rest.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return {};
      n = n * 10 + (c - '0');
    }
    if (n >= 1 && n <= 12) return ExtKey(FunctionScan(n, shift, ctrl, alt));
    return {};
  }
  // A bare character has already returned at the top, so a single one left here had a modifier,
  // and without Shift that is Alt or Ctrl. Ctrl-N gives 78 - 64 = 14.
  if (rest.size() == 1 && !shift) {
    const char c = char(std::toupper(static_cast<unsigned char>(rest[0])));
    if (c >= 'A' && c <= 'Z') return alt ? ExtKey(kAltLetter[c - 'A']) : std::string(1, char(c - 64));
    if (alt && c >= '0' && c <= '9') return ExtKey(c == '0' ? 129 : 120 + (c - '1'));
  }
  return {};
}
