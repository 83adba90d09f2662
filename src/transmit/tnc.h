// TNC initialisation and command mode: everything written to the TNC that is not packet text (the
// start-up sequence, the direct terminal modes with the TNC and the device port, the hand-back at
// quit), and TncLine, the one converse-line writer every sender uses. The channels themselves are
// core/channels.h; the waits that pace the writes are transmit/pause.h.
#pragma once

#include <string>
#include <vector>

#include "transmit/pause.h"

struct TncState {
  std::string UnprotoCmd = "UN APRS";   // UNPROTO command and destination, chosen at every init
  std::string LastPath = " VIA RELAY";  // path last given to the TNC; start-up sets it to DigiPath
  std::string XmtPath;                  // path wanted for the packet about to be sent
  float LastLineTime = 0;               // day clock when the last converse line was written
  std::string AltPath;  // two-letter name of an alternate beacon/position path (kept, not used)
  // SYSTEM\RESTORE.TNC, read before the quit dialog (OpenRestoreTnc).
  bool RestoreOpened = false;
  bool RestoreFound = false;
  std::vector<std::string> RestoreLines;
};
extern TncState tnc;

// The transmit gate. Outside the demo nothing goes on the air under a callsign nobody may send
// under: N0CALL or NOCALL (any SSID) or a base call shorter than 3 characters, as P-List record 0
// columns 1-9 give it. Every sender asks MayTransmit() before it writes a packet or a MYCALL to
// the TNC and sends nothing when it says no; TncLine asks too, so a converse line never slips out.
// The note every refusal shows on the message row.
inline const std::string kNoCallNote = " No callsign set - not transmitting (Alt-S, SETUP) ";
// The own callsign is one nobody may transmit under (the demo's N0CALL included).
bool CallsignUnset();
// The same outside the demo: what the controls line shows as " xmt " (no note).
bool TransmitBlocked();
// True when the station may transmit now (the demo always may). False shows kNoCallNote on the
// message row, light red; the caller then sends nothing.
bool MayTransmit();

// Ctrl-C, the byte that puts a TNC into command mode.
inline const std::string kCtrlC = "\x03";

// Chooses UnprotoCmd for the modes now on (IGNORE, altNet, grid square, meteor scatter or space,
// game; later rules win).
void ChooseUnprotoCmd();
// Writes text + CR to the TNC (a second time on the other port with 2PORT), paced; LastLineTime.
// Nothing is written when MayTransmit() says no.
void TncLine(const std::string& text);
// When the TNC port is in use: Pause 0.02 and drop the bytes waiting.
void TncFlush();
// The initialisation sequence: wake-up, the init file of the TNC type, UNPROTO, MYCALL, the band
// settings, the digipeater alias, back to converse mode.
void TncInit();
// OPERATIONS C: "COMMunicate with GPS, WX, DF or TNC port"; T or Enter talks to the TNC, G (a
// GPS on the TNC port) or D (a DF unit on it) through HSP switching, anything else the device port.
void CommCmd();
// The direct terminal mode with the TNC: kind "T" the TNC, "G" a GPS or "D" a DF unit reached by
// HSP switching; note is the first line shown ("Entering CMD: mode...", "*** CONNECTED to ...").
// Ends on Esc, Alt-X (quiet: no exit commands) or the inactivity time-out.
void TncTalk(const std::string& kind, const std::string& note);
// Terminal set-up: command mode, the note, FLOW on, BK off, Echo ON; for a connection back to
// converse mode.
void TalkStart(const std::string& note);
// The terminal mode with the device port (GPS, weather station or DF unit); ends on Esc.
void DeviceTalk();
// Reads SYSTEM\RESTORE.TNC (before the quit dialog); a missing file is reported on the fourth row
// from the bottom.
void OpenRestoreTnc();
// The quit-time hand-back: the TNC's own beacon, the RESTORE.TNC commands, line feeds back on.
void TncRestore();
