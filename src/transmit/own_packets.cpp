#include "transmit/own_packets.h"

void BTextEntry() {
  // TODO: edit the beacon text
}

void KillObject(int) {
  // TODO: mark the object killed and redraw
}

void MoveObject(int) {
  // TODO: move the station to the cursor and run the object entry dialog
}

void AddObject() {
  // TODO: ask the name, build the object record at the cursor and run the object entry dialog
}

void OwnPosEntry() {
  // TODO: ask the own latitude and longitude and run the object entry dialog for record 0
}

void SaveOwnPos(bool) {
  // TODO: store the own position as a new record
}

void SendPing() {
  // TODO: send the Ping test packet
}

void QueryCmd() {
  // TODO: ask the query radius or callsign and schedule the query
}
