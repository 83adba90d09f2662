// Transmit scheduling: when each own packet stream is due, the XMT command, the transmit panel on
// the top row, the channel-load meter, the net-control cycle and the meteor-scatter bursts. The
// senders themselves build the packets (own packets, messages, weather). Times are seconds of the
// day clock; a stream that does not change goes out with a growing period, a change brings it
// back down.
#pragma once

#include <string>

struct Schedule {
  float BeaconNext = 0, BeaconPeriod = 120;  // own status beacon
  float PositNext = 0, PositPeriod = 30;     // own posit
  float ObjDue = 0;                          // earliest own-object send, for the panel only
  float MsgDue = 0;                          // earliest message-line send, for the panel only
  float ObjsExist = 0;      // -1: a transmittable own object exists (the panel's " O")
  float MsgPending = 0;     // -1: an outgoing line waits to be sent again (the panel's " M")
  float LastXmt = 0;        // time of the last XMT command (the throttle)
  float LastNotice = 1e9f;  // time of the last " Sending to TNC " (1e9: nothing sent yet)
  float LastHeardBack = 0;  // time the own callsign was last heard as a source
  float LastNow = 0;        // the clock at the previous XmtDue (the midnight correction)
  float Forced = 0;         // -1 while a transmission is forced
  float BandFactor = 1;     // 1 on VHF, 2 on HF; recomputed at every Housekeep
  float NetCon = 0, NetPeriod = 0, NetLast = 0;  // net-control cycle (0 = off)
  float SatHeard = 0;      // space mode: time the satellite of the last path was heard
  float SpaceHeard = 0;    // -1: the own packet came back through it
  float SpaceHeardAt = 0;  // and when
  float LoadLast = 0;      // channel-load meter: time of the last measurement
  float LoadCount = 0;     // packets received since
};
extern Schedule sched;

// Runs the midnight correction and every due sender (all of them while a send is forced).
void XmtDue();
// The transmit panel on the top text row (countdowns, pending query, digipeat watch, mode label).
void XmtPanel();
// What the panel shows for a due time t: seconds below a minute, "5m" below ten minutes, ">9".
std::string Togo(float t);
// The channel-load meter (every 15 s).
void ChanLoad(float& LoadLast, float& LoadCount);
// One step of the net-control cycle of stored positions, when its period has passed.
void NetCycle();
// The meteor-scatter bursts.
void MeteorBurst();
// Space mode: a satellite heard makes the beacon due within 15 s; re-armed after ten minutes.
void SpaceArm();
// The user's own packet was heard back (normal mode): its time, and in space mode the
// congratulation and the longer periods.
void OwnHeardBack();
// Space mode: a packet from `key` may be the satellite digipeater of the last path used.
void SatWatch(const std::string& key);
// A query from another station: the own posit and beacon become due soon, objects and message
// lines follow. delayFlag 1 spreads the replies of a general query over a minute (two on HF), 0
// answers a query addressed to this station at once.
void QueryReply(float delayFlag, const std::string& packet);

// X: the XMT menu.
void XmtCmd();
// Ctrl-N: net-control cycling on (asks the period) or off.
void NetConKey();
// The caution line shown after every key while net-control cycling is on.
void NetConCaution();
