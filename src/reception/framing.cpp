#include "reception/framing.h"

void DoRcvPkt(std::string&, std::string& newRec, std::string& second) {
  // TODO: check the header, apply the filters, record the station and decode the information field.
  newRec.clear();
  second.clear();
}
