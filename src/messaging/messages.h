// Messages, acknowledgements and bulletins received and sent.
#pragma once

#include <string>

// A received message, bulletin or acknowledgement (character k + 10 is ":"); sender: its key.
void RcvMsg(std::string& line, int k, const std::string& sender);

// S: enter a message or bulletin.
void MsgEntry();
// E: erase an outgoing line.
void EraseLine();
// K without a hooked station: kill the oldest incoming line.
void KillLine();
// The new-bulletin alert shown after each key.
void BulletinAlert();
