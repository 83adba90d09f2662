// Own position, object and one-off packets, and the entry dialogs for them. The own position is
// P-List record 0, the own beacon L-List record 0, own objects are P-List records marked in
// column 18 ("+" live, "_" killed, "*" a stored position). When each goes out is the
// scheduler's (transmit/schedule.h); these routines build and write the packets.
#pragma once

#include <string>

struct OwnPackets {
  std::string LastPosit;  // text of the last posit built ("" at start: the first one is news)
  std::string PendingBT;  // "BT /..." for the TNC's own beacon, sent with the next beacon
  std::string QueryText = "?APRS?";  // pending query packet
  float QueryCount = 0;              // how many more times it goes out
  float GameMove = 0;                // the own move counter of game mode
  float SaveCount = 0;               // the running number of Save-my and Up-my names
};
extern OwnPackets own;

// The posit: built from record 0 and sent when due (or forced) outside slave mode; its schedule
// restarts when the text changed and grows otherwise.
void SendPosit(std::string& LastPosit, std::string& PendingBT);
// The beacon with its TNC command-mode exchange (MYCALL, the pending BT, UNPROTO).
void SendBeacon();
// Every own object that is due (or all of them while forced).
void SendObjects();
// One object, kind "+" (sent with "*") or "_" (killed), when due or forced.
void SendObject(const std::string& kind, int i);

// The position text dialog: latitude and longitude prompts over an 18-character text
// DDMM.mmN/DDDMM.mmW, repeated until the text has that form.
void PosEntry(std::string& text);
// The object and position entry dialog on a work copy of a record: symbol, course and speed (or
// area or DF fields), comment and time; answer "Y" when the record was stored, else "N".
void ObjEntry(std::string& record, std::string& answer);

// Alt-B: edit the beacon text.
void BTextEntry();
// K with a hooked station: kill it as an own object and redraw.
void KillObject(int index);
// Insert with a hooked station: move it to the cursor and edit its course and speed.
void MoveObject(int index);
// INPUTS A: add an object at the cursor.
void AddObject();
// INPUTS M: enter the own position.
void OwnPosEntry();
// INPUTS S and U: the own position as a stored record, or (uplink) as an own object.
void SaveOwnPos(bool uplink);
// OPERATIONS P: the Ping test packet.
void SendPing();
// OPERATIONS Q: query other stations.
void QueryCmd();
