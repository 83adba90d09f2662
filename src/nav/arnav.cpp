#include "nav/arnav.h"

void ArnavParse(std::string&, int, std::string& next) {
  // TODO: read the burst's records from the TNC port and build the report and waypoint packets.
  next.clear();
}

void HeadingEntry() {
  // TODO: ask the vehicle heading and set the own course
}
