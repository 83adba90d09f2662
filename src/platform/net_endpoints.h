// The endpoints that are not a text TNC themselves but act as one: a KISS modem ("kiss:tcp:HOST:
// PORT", "kiss:DEVICE[:BAUD]", "kiss:pty"), the APRS-IS network ("aprsis:HOST:PORT"), and gpsd
// for the device port ("gpsd:HOST:PORT"). The line readers are here so the tests and fuzz targets
// reach them without a connection.
#pragma once

#include <string>
#include <string_view>

// What the APRS-IS login needs from the station: its callsign and where it is (latitude north,
// longitude EAST); `known` false while the own position is unset (the map centre is given then).
struct StationIdentity {
  std::string call;
  double lat = 0, lonEast = 0;
};
// Returns the source it replaces.
using StationIdentitySource = StationIdentity (*)();
StationIdentitySource SetStationIdentitySource(StationIdentitySource source);

// "r/LAT/LON/100" with the longitude east positive, one decimal place is enough for 100 km.
std::string AprsIsDefaultFilter(double lat, double lonEast);
// "user CALL pass PASSCODE vers VELT <version> filter FILTER" (no line end); no filter part when
// the filter is empty.
std::string AprsIsLogin(const std::string& call, const std::string& passcode,
                        const std::string& filter);

// One line from an APRS-IS server (without its line end). Packets come back in *packet with the
// q-construct and what follows it in the path removed; server lines ("#") give nothing, except the
// login answer and errors, which come back in *note; *verified tells whether a logresp line
// verified `call`.
struct AprsIsLineResult {
  std::string packet;
  std::string note;
  bool logresp = false;
  bool verified = false;
};
AprsIsLineResult ReadAprsIsLine(std::string_view line, const std::string& call);

// True while an APRS-IS endpoint is the TNC and the server has not verified the login (passcode
// -1 included): nothing may be sent then.
bool AprsIsReceiveOnly();
// The text shown while that holds.
inline const std::string kReceiveOnlyNote = " APRS-IS: receive only ";
// A note an endpoint wants on the message row (the APRS-IS login answer, server errors), once.
std::string TakeEndpointNote();
// KISS frames dropped because they were not UI, too short or badly escaped, since start.
int KissBadFrames();
// The TNC endpoint text names a KISS modem or APRS-IS: no TNC beacon, nothing to hand back.
bool IsEmulatedTnc(std::string_view endpoint);
bool IsAprsIsEndpoint(std::string_view endpoint);
