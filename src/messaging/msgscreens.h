// The message, bulletin and mail screens.
#pragma once

// R: the messages screen.
void MsgScreen();
// B: the bulletin page.
void BulletinPage();
// T: the mail screen.
void MailScreen();
// Alt-E on the bulletin page: erases every bulletin.
void EraseBulletins();
