// Morse announcements through the PC speaker.
#pragma once

#include <string>

// Sends text in Morse when CW is enabled.
void SendCW(const std::string& text);
