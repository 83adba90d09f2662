#include "transmit/schedule.h"

#include "core/world.h"

Schedule sched;
VELT_RESET_HOOK(sched = Schedule{};);

void XmtDue() {
  // TODO: midnight correction, then SendBeacon, SendPosit, SendObjects and SendMsgs when due.
}

void XmtPanel() {
  // TODO: countdowns, digipeat watch and mode label on the top row.
}

void ChanLoad(float&, float&) {
  // TODO: load = packets x 200 / elapsed, shown on the bottom row above 30%.
}

void NetCycle() {
  // TODO: offer the next stored-position record when NetCon is on and its period has passed.
}

void MeteorBurst() {
  // TODO: the meteor-scatter bursts while XmtOn.
}

void OwnHeardBack() {
  // TODO: LastHeardBack := now; in space mode the congratulation, tones and MaxPeriod periods.
}

void SatWatch(const std::string&) {
  // TODO: SatHeard := now when the key names the satellite of LastPath.
}

void XmtCmd() {
  // TODO: the XMT menu
}

void NetConKey() {
  // TODO: switch net-control cycling on or off
}

void NetConCaution() {
  // TODO: show the NETCON caution line while cycling is on
}

void QueryReply(float, const std::string&) {
  // TODO: radius check, then the posit, beacon, objects and message lines due within the spread.
}
