#include "messaging/morse.h"

void SendCW(const std::string&) {
  // TODO: key the text as Morse tones at the configured speed.
}
