#include "messaging/messages.h"

void RcvMsg(std::string&, int, const std::string&) {
  // TODO: store the message or bulletin, check duplicates, acknowledge, match acks.
}
