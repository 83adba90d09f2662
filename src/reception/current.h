// Today's packet forms on receive: Mic-E, base-91 compressed positions, "=" and "!" with data
// extensions, "h" time stamps, ";" objects and ")" items, "!DAO!" precision, ":ADDRESSEE:"
// messages. Each is rewritten into the classic text the packet reader already handles; the
// station records and everything reading them stay as they are.
#pragma once

#include <string>
#include <string_view>

struct Translation {
  long Count = 0;  // lines rewritten since start (velt decode's summary)
  bool Msg = false;  // the line just read was a message in the ":ADDRESSEE:" form (its ack goes
                     // back in that form)
};

extern Translation translation;

// The destination's six characters decode as a Mic-E latitude (digits, "A"-"L", "P"-"Z" in their
// places).
bool MicEDest(std::string_view dest);

// The information field at k + 1 starts with a Mic-E data-type character.
bool MicEInfo(std::string_view line, int k);

// Rewrites the current form of the information field (the header ends with the ":" at k; the
// destination follows the ">" at gt + 1) into the classic one. Returns 1 when rewritten (k may
// move), 0 when the field is left as it came, -1 for a current-form position that cannot be
// right (out-of-range digits, bad base-91 characters, truncated fields): nothing is to be
// stored from it.
int Translate(std::string& line, int gt, int& k);

// "}" third-party: the line becomes the inner packet, heard as if directly, with the header
// "SOURCE>DEST via GATE" (the gate is framing.Key, the sender of the outer packet): 1. 0, the
// line left alone, for no inner packet; -1 for a nested one, of which nothing is stored.
int ThirdParty(std::string& line, int k);

// A symbol-table character of a position: "/" primary, "\" alternate, or an overlay ("0"-"9",
// "A"-"Z") on the alternate table.
bool SymTableChar(char c);
