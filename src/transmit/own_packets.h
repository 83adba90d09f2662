// Own position, object and one-off packets, and the entry dialogs for them.
#pragma once

#include <string>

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
