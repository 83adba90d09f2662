#include "messaging/messages.h"

void RcvMsg(std::string&, int, const std::string&) {
  // TODO: store the message or bulletin, check duplicates, acknowledge, match acks.
}

void MsgEntry() {
  // TODO: enter a message or bulletin
}

void EraseLine() {
  // TODO: erase an outgoing message line
}

void KillLine() {
  // TODO: kill the oldest incoming message line
}

void BulletinAlert() {
  // TODO: show the new-bulletin alert
}
