#include "transmit/paths.h"

void PathCmd() {
  // TODO: show and change the UNPROTO path
}

void PathMenu() {
  // TODO: the saved-paths menu
}

void SetDigi() {
  // TODO: change the TNC's UNPROTO path to XmtPath when it differs from LastPath
}

void XmtNotice() {
  // TODO: the " Sending to TNC " notice and the ECHO and GATE warnings
}

void UsePath(const std::string&) {
  // TODO: XmtPath := the saved path of that name, then SetDigi
}
