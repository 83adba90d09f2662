// Messages, acknowledgements and bulletins: the outgoing lines with their retry schedule, the
// incoming lines addressed to this station, the bulletin list, and the routines that send,
// receive, acknowledge, erase and kill them. Traffic between other stations goes to the mail ring
// (messaging/mail.h); the screens that show these tables are messaging/msgscreens.h.
#pragma once

#include <array>
#include <string>

constexpr int kOutSlots = 10;     // outgoing lines 1..10 (entry allows at most 9)
constexpr int kSharedLines = 22;  // outgoing and incoming lines together
constexpr int kBulletinLines = 23;
constexpr int kMsgTextMax = 67;  // characters of text a line keeps

struct MsgTables {
  // Outgoing lines 1..OutCount: "To " or a saved path name + " " (1-3), the addressee padded to 9
  // (4-12), ":" (13), the text, "{" and the line number; 14-19 become "*ACK* " once acknowledged.
  std::array<std::string, kOutSlots + 1> OutLine;
  int OutCount = 0;
  std::array<float, kOutSlots + 1> MsgNext{};    // next send of line j, day-clock seconds
  std::array<float, kOutSlots + 1> MsgPeriod{};  // its retry period, seconds
  int MsgLineNo = 0;     // number of the newest line, 1..9 (0 before the first)
  float MsgDue = 0;      // earliest pending send (for the transmit panel)
  float MsgPending = 0;  // -1 while an unacknowledged line waits to be sent again

  // Incoming lines 1..InCount: the sender's 9-character callsign field + the text from the ":"
  // after the addressee (at most 67 characters).
  std::array<std::string, kSharedLines + 1> InLine;
  int InCount = 0;
  std::array<int, kSharedLines + 1> DupCount{};  // repeated receptions of line i

  // Bulletins 1..BltnCount in text order: a 12-character header, ":" and the text.
  std::array<std::string, kBulletinLines + 1> Bulletin;
  int BltnCount = 0;
  float NewBulletin = 0;    // -1 when a bulletin was added since the page was last shown
  float LastBltnAlert = 0;  // day clock of the last new-bulletin alert
  int BltnSeps = 0;         // blank separator rows the bulletin page used last time
};

extern MsgTables msgs;

// A received message, bulletin or acknowledgement (character k + 10 is ":"); sender: its key.
void RcvMsg(std::string& line, int k, const std::string& sender);
// The acknowledgement numbered n from sender: marks the line and releases the next one to him.
void AckArrived(const std::string& sender, const std::string& n);
// True when an outgoing line carries the "*ACK* " mark of its acknowledgement.
bool IsAcked(const std::string& line);
// Sends the due outgoing lines: kind "" both sorts, "M" messages only, "U" bulletins only.
void SendMsgs(const std::string& kind);
// A bulletin into the list (sender: the callsign key, addressee: "BLN" + number).
void BulletinStore(const std::string& line, int k, const std::string& sender,
                   const std::string& addressee);
// Traffic between two other stations into the mail ring.
void MailStore(const std::string& line, int k, const std::string& sender,
               const std::string& addressee);

// S: enter a message or bulletin.
void MsgEntry();
// E: erase an outgoing line.
void EraseLine();
// K without a hooked station: kill the oldest incoming line.
void KillLine();
// The new-bulletin alert shown after each key.
void BulletinAlert();
