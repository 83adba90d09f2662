#include "core/prompt.h"

#include <algorithm>

#include "core/channels.h"
#include "core/dispatch.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "text/text.h"

PromptState prompts;
VELT_RESET_HOOK(prompts = PromptState{};);

namespace {

constexpr double kIdleStep = 0.05;  // longest single idle while a prompt waits

double Now() {
  return CurrentClock().LocalEpoch();
}

// Lets the platform run (window events, presenting, serial bytes into their buffers) until the
// deadline or for one step; never processes packets.
void IdleUntil(double deadline) {
  double left = deadline - Now();
  Idle(std::clamp(left, 0.0, kIdleStep));
}

}  // namespace

void GetKey(std::string& answer) {
  answer.clear();
  const double deadline = Now() + kKeyTimeout;
  std::string key;
  for (;;) {
    key = InKey();
    if (!key.empty()) break;
    // A button of the serial mouse answers too; its motion is not applied while a prompt waits.
    if (On(cfg.Mouse) && chan.Device && DeviceWaiting() > 2) {
      float dx = 0, dy = 0;
      RdMouse(*chan.Device, key, dx, dy);
      if (!key.empty()) break;
    }
    if (PointerAnswer(key)) break;
    // After the window closed (or a signal) nobody can answer: the prompt ends as on its time-out.
    if (Now() >= deadline || QuitRequested()) break;
    IdleUntil(deadline);
  }
  key = UCase(key);
  answer = key == "\r" ? std::string() : key;
  keys.LastKey = answer;
}

std::string GetKey() {
  std::string a;
  GetKey(a);
  return a;
}

void OneKey(std::string& answer, std::string_view prompt) {
  std::string row = " ";
  row += prompt;
  row += " ? _";
  row += Space(40);
  // Padded to the whole row: a short prompt leaves nothing of what stood there.
  PrintAt(disp.N, 1, Pad(Left(row, 80), 80), TextFg(), TextBg());
  Box(0, YPos(1), 639, disp.BottomEdge, 14);
  GetKey(answer);
  PrintAt(disp.N, 1, Space(80), TextFg(), TextBg());
}

std::string OneKey(std::string_view prompt) {
  std::string a;
  OneKey(a, prompt);
  return a;
}

namespace {

// The typed-line editor: characters typed are shown from (row, col) in `width` columns after the
// lead text (Backspace deletes, Esc clears) until Enter. With showFirst false the row keeps what
// it shows until the first key.
std::string ReadTyped(int row, int col, int width, std::string_view leadText, int maxLen,
                      double timeout, bool showFirst) {
  std::string typed;
  std::string lead(leadText);
  auto show = [&] {
    // When the line no longer fits, its end stays in view.
    std::string line = lead + typed;
    if (static_cast<int>(line.size()) > width - 1) line = Right(line, width - 1);
    PrintAt(row, col, Pad(line, width), TextFg(), TextBg());
    Locate(row, col + static_cast<int>(line.size()));
  };
  if (showFirst)
    show();
  else
    Locate(row, col);
  ShowCursor(true);
  double lastKey = Now();
  for (;;) {
    std::string key = InKey();
    if (key.empty()) PointerAnswer(key);  // a left click ends the line as Enter does
    if (key.empty()) {
      if (timeout > 0 && Now() - lastKey >= timeout) break;
      if (QuitRequested()) break;  // the window closed: nobody can type the rest
      IdleUntil(timeout > 0 ? lastKey + timeout : Now() + kIdleStep);
      continue;
    }
    lastKey = Now();
    if (key.size() != 1) continue;  // extended keys do nothing here
    unsigned char c = static_cast<unsigned char>(key[0]);
    if (c == '\r' || c == '\n') break;
    if (c == 8 || c == 127) {
      if (!typed.empty()) typed.pop_back();
    } else if (c == 27) {
      typed.clear();
    } else if (c >= 32 && static_cast<int>(typed.size()) < maxLen) {
      typed += static_cast<char>(c);
    }
    show();
  }
  ShowCursor(false);
  prompts.LastTyped = typed;
  return typed;
}

}  // namespace

std::string InputLine(std::string_view prompt, int maxLen, double timeout) {
  PromptRow();
  // The answer starts one blank after a prompt that does not end in one.
  std::string lead(prompt);
  if (!lead.empty() && lead.back() != ' ') lead += ' ';
  // Columns 2..79 of the prompt row.
  std::string typed = ReadTyped(disp.N - 2, 2, 78, lead, maxLen, timeout, true);
  ErasePromptRow();
  return typed;
}

std::string InputAt(int row, int col, int maxLen, double timeout) {
  col = std::clamp(col, 1, kTextCols);
  return ReadTyped(row, col, kTextCols - col + 1, "", maxLen, timeout, false);
}
