// Key scripts of the headless front end: one command a line (wait SECONDS, key KEY, type TEXT,
// mouse X Y, click left|right, snap NAME, quit; '#' starts a comment line). The script is a key
// source: its lines run in order whenever the program reads the keyboard and no scripted key is
// left. `mouse` and `click` go to the pointer queue, and the next line waits for the next read,
// so the program has taken the pointer's event before any key that follows it.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard.h"
#include "platform/pointer.h"

struct ScriptLine {
  enum Kind { Wait, Keys, Snap, Quit, Pointer } kind = Wait;
  double seconds = 0;             // Wait
  PointerEvent pointer;           // Pointer: a move to a canvas pixel, or a button
  std::vector<std::string> keys;  // Keys: from `key` (one) or `type` (one a character)
  std::string name;               // Snap
};

// One line of a script: nothing for a blank or comment line; `error` says what is wrong with a
// line that is not a command (and nothing is returned).
std::optional<ScriptLine> ParseScriptLine(std::string_view line, std::string* error);

class KeyScript : public KeySource {
 public:
  // A whole script (a file read beforehand), or one read as it arrives from a descriptor (stdin).
  explicit KeyScript(std::vector<std::string> lines);
  explicit KeyScript(int fd);
  std::string Next() override;
  std::string Poll() override;  // a queued key only; the script's lines wait for Next
  bool Ended() const { return ended_; }

  std::function<void(const std::string&)> onSnap;  // a `snap` line
  std::function<void()> onQuit;                    // `quit`, or the end of the script
  std::function<double()> now;                     // seconds of a steady clock (for `wait`)

 private:
  bool NextLine(std::string& line);  // false: none yet, or the script ended (see ended_)

  std::vector<std::string> lines_;
  size_t pos_ = 0;
  int fd_ = -1;
  std::string pending_;  // bytes read from fd_ without a line end yet
  bool eof_ = false;
  int lineNo_ = 0;
  std::deque<std::string> keys_;
  bool waiting_ = false;
  double waitUntil_ = 0;
  bool ended_ = false;
};

// Reads a script file, checking every line; throws VeltError 53 when it cannot be read and
// VeltError 5 naming the first bad line.
std::vector<std::string> ReadKeyScript(const std::string& path);
