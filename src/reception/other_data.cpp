#include "reception/other_data.h"

void AmtorRewrite(std::string& line, int& n) {
  // TODO: rebuild the header and the position text of an AMTOR-form "APRS DE" line.
  n = static_cast<int>(line.size());
}

void RcvQuery(const std::string&) {
  // TODO: answer "?APRS?" and "?WX?", replace the SSID symbols from "!APRS1<", sound the ping.
}

bool DxMail(const std::string&, int) {
  // TODO: append a cluster mail-list line to the DX mail list.
  return false;
}

void DxLine(std::string&, int, const std::string&, const std::string&) {
  // TODO: turn DX spots, talk, user and location lines into stations, list lines and objects.
}

void parseGdSq(const std::string&, int, const std::string&, std::string& position, int& ambiguity,
               std::string& rest) {
  // TODO: decode a four- or six-character locator into a position text with its spread.
  position.clear();
  ambiguity = 0;
  rest = "c";
}

void DXall() {
  // TODO: write the DX prefixes on the map
}

void DxFilter() {
  // TODO: ask the DX-spot band filter
}
