// Help screens and the text-file viewer.
#pragma once

#include <string_view>

// Builds the on-screen help box (start-up).
void HelpBox();

// F1 and ?: the help menu.
void HelpMenu();
// Shows a text file of the station directory (dir "SYSTEM" or "README").
void TextView(std::string_view file, std::string_view dir);
