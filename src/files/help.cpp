#include "files/help.h"

void HelpBox() {
  // TODO: build the on-screen help box texts.
}

void HelpMenu() {
  // TODO: the help menu
}

void TextView(std::string_view, std::string_view) {
  // TODO: show the text file page by page
}
