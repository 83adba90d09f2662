// National Weather Service files: SYSTEM\NWSposns.dat (one site a line: identifier, latitude ddmm,
// longitude dddmm, place) makes weather-site entries around the map cursor, and an observation
// file (NWSDATA.TXT) fills their weather fields.
#pragma once

#include <string>

// G: every site of the position file within the window about the cursor goes into the P-List and
// the L-List (a site already there is renewed in place).
void NwsSites();
// The window NwsSites uses, in ddmm (latitude) and dddmm (longitude, west) as the position file
// writes them; the range is held to 32..256 miles.
struct NwsWindow {
  int latLo, latHi, lonLo, lonHi;
};
NwsWindow NwsSiteWindow(float lat, float lonWest, float range, float cosFactor);
// L: reads the observation file the user names (NWSDATA.TXT) into the sites' records.
void NwsData();
// The weather fields (from column 45) of one observation line: "270/010/T052/D040/B999/NWS data",
// or "NWS Wx garbled..." and 19 blanks when its groups cannot be read.
std::string NwsFields(const std::string& line);
