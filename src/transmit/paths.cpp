#include "transmit/paths.h"

void PathCmd() {
  // TODO: show and change the UNPROTO path
}

void PathMenu() {
  // TODO: the saved-paths menu
}
