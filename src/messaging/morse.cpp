#include "messaging/morse.h"

#include <algorithm>

#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/sound.h"

namespace {

struct MorseChar {
  char c;
  const char* code;
};

// International Morse, with a space as three blanks of silence.
constexpr MorseChar kMorse[] = {
    {' ', "   "},   {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},
    {'E', "."},     {'F', "..-."},   {'G', "--."},    {'H', "...."},   {'I', ".."},
    {'J', ".---"},  {'K', "-.-"},    {'L', ".-.."},   {'M', "--"},     {'N', "-."},
    {'O', "---"},   {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},    {'S', "..."},
    {'T', "-"},     {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},  {'Z', "--.."},   {'.', ".-.-.-"}, {',', "--..--"}, {'=', "-...-"},
    {'/', "-..-."}, {'1', ".----"},  {'2', "..---"},  {'3', "...--"},  {'4', "....-"},
    {'5', "....."}, {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'0', "-----"}, {'?', "..--.."},
};

constexpr float kKeyHz = 800;
constexpr float kSilentHz = 20000;  // above hearing: a rest

// One tone, and the wait while it sounds. The waits run to a deadline kept from the first tone
// on, so the program keeps pace with the sound instead of falling behind a little at each tone.
void Key(double& due, float hz, float ticks) {
  Tone(hz, ticks);
  due += ticks / kTicksPerSecond;
  for (double now; (now = CurrentClock().LocalEpoch()) < due;) Idle(std::min(0.05, due - now));
}

}  // namespace

std::string MorseCode(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (const MorseChar& m : kMorse)
    if (m.c == c) return m.code;
  return "";
}

void SendCW(const std::string& text) {
  ShowStatus(" Paused - Sending CW", 14);
  const float speed = std::max(cfg.CwSpeed, 5.0f);
  const float dot = 15 / speed;  // clock ticks
  double due = CurrentClock().LocalEpoch();
  for (char c : text) {
    std::string code = MorseCode(c);
    if (code.empty()) continue;
    for (char sym : code) {
      if (sym == '.')
        Key(due, kKeyHz, dot);
      else if (sym == '-')
        Key(due, kKeyHz, 3 * dot);
      else
        Key(due, kSilentHz, 3 * dot);
      Key(due, kSilentHz, dot);
    }
    Key(due, kSilentHz, 3 * dot);
  }
}
