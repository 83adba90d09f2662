// Received-packet framing: one TNC monitor line cleaned, checked, filtered, recorded in the L-List,
// the raw-header list and the heard log, and handed to the decoder for its kind. The tag of what
// was made of it ("Pos:", "BCN:", "No>:", ...) is tables.Tag, shown on the bottom row.
// Positions and objects are reception/positions; the other kinds belong to their own subsystems.
#pragma once

#include <string>

struct Framing {
  float BcnFlag = 0;        // -1: the packet's text is stored as the station's beacon (L-List)
  std::string Key;          // key of the station the packet was taken for (an object's own name
                            // once rewritten), empty when the header was not taken
  std::string Path;         // the header between ">" and ":" of the last accepted packet
  float HeardBackTime = 0;  // day clock when the user's own packet was last heard back
  float HisNum = 0;         // game mode: the other player's last move number
  bool NoScreen = false;    // packet lines are not printed (velt decode: no screen at all)
};

extern Framing framing;

// Processes one line. newRec: an 80-column P-List record for the current index when a position
// was decoded (applied by the caller when the report-ready flag is set); second: a further line
// to process next (ARNAV), empty when none.
void DoRcvPkt(std::string& line, std::string& newRec, std::string& second);

// The header check. key: source padded to 10; dest2: the destination's first two characters;
// gt: position of the source's ">" minus 1; k: position of the header's ":"; n: the line's length.
// accept: 0 drop, 1 decode, 99 compressed position.
void ParseHdr(const std::string& line, std::string& key, std::string& dest2, int& gt, int& k, int n,
              int& accept);

// Prints text on the bottom row from `column`, cut at column 80 (nothing while a station is
// hooked or the VIEW screen is up; the junk filter hides control characters).
void ShowPktLine(int column, const std::string& text);

// An information field that holds a bare GGA body (time, latitude, N/S, longitude, E/W, ...)
// becomes an NMEA sentence: c1 := "$" and "$GPGGA," goes in front of the field.
void BareGga(std::string& line, std::string& c1, int k);
