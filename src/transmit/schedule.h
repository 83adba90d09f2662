// Transmit scheduling: when each own packet stream is due, the XMT command, the transmit panel on
// the top row, the channel-load meter, the net-control cycle and the meteor-scatter bursts. The
// senders themselves build the packets (own packets, messages, weather).
#pragma once

#include <string>

struct Schedule {
  float BeaconNext = 0, BeaconPeriod = 120;  // own status beacon, seconds of the day clock
  float PositNext = 0, PositPeriod = 30;     // own posit
  float Forced = 0;                          // -1 while a transmission is forced
  float BandFactor = 1;                      // 1 on VHF, 2 on HF; recomputed at every Housekeep
  float NetCon = 0, NetPeriod = 0, NetLast = 0;  // net-control cycle (0 = off)
  float Meteor = 0;                          // meteor-scatter mode
  float LoadLast = 0;                        // channel-load meter: time of the last measurement
  float LoadCount = 0;                       // packets received since
};
extern Schedule sched;

// Runs the midnight correction and every due sender.
void XmtDue();
// The transmit panel on the top text row (countdowns, digipeat watch, mode label).
void XmtPanel();
// The channel-load meter (every 15 s).
void ChanLoad(float& LoadLast, float& LoadCount);
// One step of the net-control cycle of stored positions, when its period has passed.
void NetCycle();
// The meteor-scatter bursts.
void MeteorBurst();
// The user's own packet was heard back (normal mode): its time, and in space mode the
// congratulation and the longer periods.
void OwnHeardBack();
// Space mode: a packet from `key` may be the satellite digipeater of the last path used.
void SatWatch(const std::string& key);

// X: the XMT menu.
void XmtCmd();
// Ctrl-N: net-control cycling on (asks the period) or off.
void NetConKey();
// The caution line shown after every key while net-control cycling is on.
void NetConCaution();
// A query from another station: the own packets are rescheduled to answer it (delayFlag 1 adds
// the random spread of a general query, 0 for a query addressed to this station).
void QueryReply(float delayFlag, const std::string& packet);
