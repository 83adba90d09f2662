// The keyboard: a non-blocking read of one key as a key text: empty (no key), one character, or
// NUL followed by the scan-code character for extended keys (Up is "\0H", F1 "\0;").
#pragma once

#include <deque>
#include <string>
#include <string_view>

std::string InKey();
// A key pressed while a long drawing runs, or empty: a key script hands out only keys it has
// already queued here, so its snapshots and waits never run in the middle of a drawing.
std::string PollKey();

// Scan codes of the extended keys the commands use.
namespace scan {
constexpr int Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80, PgDn = 81,
              Insert = 82, F1 = 59, F10 = 68, ShiftF3 = 86, CtrlPgDn = 118, CtrlPgUp = 132,
              AltF1 = 104, AltF10 = 113, CtrlPrtSc = 114, AltA = 30, AltB = 48, AltE = 18,
              AltF = 33, AltG = 34, AltS = 31, AltT = 20, AltX = 45;
}
inline std::string ExtKey(int scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}

// Where keys come from: the window, a key script, or a test's queue.
struct KeySource {
  virtual ~KeySource() = default;
  virtual std::string Next() = 0;                // one key text or empty
  virtual std::string Poll() { return Next(); }  // PollKey's read
};
void UseKeySource(KeySource* source);

// A queue of key texts, for tests and for the key script: Next() hands out one key at a time.
struct KeyQueue : KeySource {
  std::deque<std::string> keys;
  std::string Next() override;
  void Push(std::string key) { keys.push_back(std::move(key)); }
  void Type(std::string_view chars);  // each character as one key
};
