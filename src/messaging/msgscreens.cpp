#include "messaging/msgscreens.h"

void MsgScreen() {
  // TODO: draw the messages screen
}

void BulletinPage() {
  // TODO: draw the bulletin page
}

void MailScreen() {
  // TODO: draw the mail screen
}

void EraseBulletins() {
  // TODO: erase all bulletins and redraw the page
}
