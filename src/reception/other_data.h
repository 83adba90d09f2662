// Other received data: the old HF "APRS DE" form, queries, pings and the symbol-table update,
// grid-square positions and the DX-cluster lines. The packet reader decides which line goes where;
// these routines do the work.
#pragma once

#include <string>

// Rewrites an "APRS DE" line into a normal monitor line; n := its new length.
void AmtorRewrite(std::string& line, int& n);
// A query or test packet ("?APRS?", "?WX?", "!APRS1<", "Ping! "); info is the information field.
void RcvQuery(const std::string& info);
// Offers a DX-cluster line to the DX mail list (k: position before its text); true when taken.
bool DxMail(const std::string& line, int k);
// One line in DX-cluster mode: mail-list, talk, user and location lines, spots and announcements.
// A station placed on the map leaves its record in newRec (PIdx and the report-ready flag set).
void DxLine(std::string& line, int k, const std::string& info, const std::string& sender,
            std::string& newRec);
// The DX prefix table (read on first use) searched for a prefix ("JA1ABC", "#4" a US district,
// "*3" a Canadian area): "/DD00   N/DDD00   W" spread by a few degrees, or empty when unknown.
std::string DxLookup(const std::string& prefix);
// Maidenhead locator at text position start (the character before it): position text
// "/DDMM.mmN/DDDMM.mmW" or empty, ambiguity digits and the rest of the report.
void parseGdSq(const std::string& text, int start, const std::string& call, std::string& position,
               int& ambiguity, std::string& rest);
// The middle of the square or subsquare of a locator typed as "[FM18]" or "[EM12KX]" (longitude
// WEST); false when it is no locator.
bool GridCentre(const std::string& text, float& lat, float& lon);

// Alt-A: writes every DX call-area prefix at its place on the map.
void DXall();
// Alt-F: the DX-spot band filter.
void DxFilter();
