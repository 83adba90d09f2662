#include "transmit/tnc.h"

void TncInit() {
  // TODO: the initialisation sequence (Ctrl-C, the init file, UNPROTO, MYCALL, band, alias, conv).
}

void TncRestore() {
  // TODO: the beacon prompt, the RESTORE.TNC lines and AUTOLF ON.
}

void TncLine(const std::string&) {
  // TODO: text + CR to the TNC (twice with 2PORT), paced, and LastLineTime.
}
