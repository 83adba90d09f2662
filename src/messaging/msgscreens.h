// The message, bulletin and mail screens: own outgoing lines with the incoming lines addressed to
// this station, the bulletin page, and the traffic between other stations. The tables they show
// are messaging/messages.h and messaging/mail.h.
#pragma once

#include <string>

struct MsgScreenState {
  int OutTop = 0;  // top pixel row of the outgoing block on the messages screen
};
extern MsgScreenState msgscr;

// R, and after every change to the message tables: the messages screen.
void MsgScreen();
// The box around the outgoing block (yellow 14 while a line is entered, 13 otherwise).
void OutBox(int colour);
// B: the bulletin page.
void BulletinPage();
// T: the mail screen, oldest line first.
void MailScreen();
// The mail screen's note on the message row.
void MailRefresh();
// A new mail line while the mail screen is shown: it comes in under the others.
void MailAdded(const std::string& entry);
// Alt-E on the bulletin page: erases every bulletin.
void EraseBulletins();
// A box outline around `len` text cells from (row, col).
void TextFrame(int row, int col, int len, int colour);
