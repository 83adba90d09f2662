// Digipeater paths: how the path wanted for the packet about to be sent (tnc.XmtPath) is put into
// the TNC, the notice every sender shows (with its ECHO and GATE warnings), the saved two-letter
// path names, and the U and OPERATIONS D commands that read and change the path. The default path
// itself (DigiPath) is a setting; the path last given to the TNC (LastPath) is the TNC's.
#pragma once

#include <string>

// U and OPERATIONS U: show and change the UNPROTO path.
void PathCmd();
// Asks the TNC for its UNPROTO line ("UN ") and takes its VIA part as DigiPath (empty when it has
// none). A TNC that does not answer leaves DigiPath alone, with a note; false then.
bool ReadUnproto();
// OPERATIONS D: the saved digipeater paths.
void PathMenu();
// Puts tnc.XmtPath into the TNC when it differs from the path it holds: waits until the last
// converse line is 5 s old, then UNPROTO and back to converse mode.
void SetDigi();
// The transmission notice every sender shows once per packet: " Sending to TNC ", a short tone,
// and the warnings about ECHO on HF and GATE in a path. The warnings never stop a packet.
void XmtNotice();
// Selects the saved path named by the first two characters of name (SetDigi); a name that is not
// saved changes nothing. True when the name was found.
bool UsePath(const std::string& name);
