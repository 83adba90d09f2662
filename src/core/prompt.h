// The prompts that wait for the user: the one-key menu prompt on the bottom row (OneKey/GetKey,
// 20-second time-out, Enter answers empty) and the typed-line input on the prompt row. While any
// of them waits nothing else runs: received packets wait in the serial buffers; the idle routine
// keeps the window responsive and the screen presented.
#pragma once

#include <string>
#include <string_view>

constexpr double kKeyTimeout = 20;  // seconds a one-key prompt waits

// Waits for one key for at most 20 s; the key upper-cased, Enter or the time-out as "".
// A serial mouse on the device port may supply the key. Sets LastKey to the answer.
void GetKey(std::string& answer);
std::string GetKey();
// Bottom row: " " + prompt + " ? _" in a yellow box, GetKey, then the bottom row blanked.
void OneKey(std::string& answer, std::string_view prompt);
std::string OneKey(std::string_view prompt);

// One typed line on the prompt row: PromptRow, the prompt at column 2, then the characters typed
// (Backspace deletes, Esc clears the line) until Enter; the prompt row is erased afterwards.
// Returns the line as typed (no upper-casing). maxLen limits the answer's length; timeout > 0
// gives up after that many seconds without a key and returns what was typed.
std::string InputLine(std::string_view prompt, int maxLen = 250, double timeout = 0);
// The same typed line in place, from (row, col) to the end of the row; what the row shows stays
// until the first key, and the answer stays shown afterwards.
std::string InputAt(int row, int col, int maxLen = 250, double timeout = 0);

struct PromptState {
  std::string LastTyped;  // the last line typed (shown by the crash report)
};
extern PromptState prompts;
