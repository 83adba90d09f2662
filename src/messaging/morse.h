// Morse (CW) announcements through the sound interface.
#pragma once

#include <string>

// Keys the text in Morse at the configured speed (at least 5 words per minute); everything
// else waits until it is sent.
void SendCW(const std::string& text);
// The Morse code of a character ("" when it has none; a space is three blanks).
std::string MorseCode(char c);
