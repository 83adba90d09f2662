#include "messaging/messages.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "messaging/morse.h"
#include "messaging/msgscreens.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/current.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/paths.h"
#include "transmit/schedule.h"
#include "transmit/tnc.h"

MsgTables msgs;
VELT_RESET_HOOK(msgs = MsgTables{};);

namespace {

bool BeepsOn() {
  return !On(cfg.BeepsOff);
}
bool Slave() {
  return cfg.MasterSlave == -1;
}
bool Cga() {
  return disp.VideoType == "CGA";
}
// The own callsign as the tables hold it: P-List record 0, columns 1-9, trimmed.
std::string OwnCall() {
  return RTrim(Left(tables.PList[0], 9));
}
std::string Number(int n) {
  return LTrim(Str(n));
}

bool IsBulletinLine(const std::string& line) {
  return Mid(line, 4, 3) == "BLN";
}

// Deletes outgoing line j: the later lines move down with their schedules.
void DeleteOut(int j) {
  auto& m = msgs;
  for (int i = j; i < m.OutCount; ++i) {
    m.OutLine[i] = m.OutLine[i + 1];
    m.MsgNext[i] = m.MsgNext[i + 1];
    m.MsgPeriod[i] = m.MsgPeriod[i + 1];
  }
  m.OutLine[m.OutCount].clear();
  m.MsgNext[m.OutCount] = 0;
  m.MsgPeriod[m.OutCount] = 0;
  --m.OutCount;
}

// Deletes the first acknowledged outgoing line; false when there is none.
bool EraseAcked() {
  for (int j = 1; j <= msgs.OutCount; ++j)
    if (IsAcked(msgs.OutLine[j])) {
      DeleteOut(j);
      return true;
    }
  return false;
}

// The screen row that fell free after a line was deleted from either table.
void BlankFreedRow() {
  int row = disp.N - 2 - msgs.InCount - msgs.OutCount;
  if (row >= 1) PrintAt(row, 1, Space(80), TextFg(), TextBg());
}

// The messages screen acts only while it is shown (or anywhere on a CGA display).
bool OnMsgScreen() {
  return disp.ScreenMode == "MSGS" || Cga();
}

// Puts a bulletin body (":" + text) into the list under its header.
void StoreBulletin(const std::string& header, const std::string& body) {
  auto& m = msgs;
  std::string entry = Left(header + body, 80);
  for (int i = 1; i <= m.BltnCount; ++i) {
    if (m.Bulletin[i] == entry) return;  // heard again: nothing changes
    if (Left(m.Bulletin[i], 12) == header) {
      m.Bulletin[i] = entry;
      m.NewBulletin = kTrue;
      return;
    }
  }
  int at = 1;
  while (at <= m.BltnCount && m.Bulletin[at] < entry) ++at;
  int last = std::min(m.BltnCount, kBulletinLines - 1);  // a full list drops its last line
  for (int i = last; i >= at; --i) m.Bulletin[i + 1] = m.Bulletin[i];
  if (at <= kBulletinLines) m.Bulletin[at] = entry;
  m.BltnCount = std::min(m.BltnCount + 1, kBulletinLines);
  m.NewBulletin = kTrue;
}

// The bulletin header: sender > (B for a long sender) + the end of the addressee, 12 characters.
std::string BulletinHeader(const std::string& sender, const std::string& addressee) {
  std::string from = RTrim(sender);
  int len = static_cast<int>(from.size());
  return Left(from + ">" + (len > 6 ? "B" : " ") + Right(addressee, 10 - len) + Space(7), 12);
}

// The text of a message line from its ":" up to its line number ("{" and what follows).
std::string WithoutNumber(std::string_view text) {
  size_t brace = text.rfind('{');
  return std::string(brace == std::string_view::npos ? text : text.substr(0, brace));
}

// A sender an ack can be addressed to: a callsign of letters, digits and "-". The ack goes to
// the TNC as a converse line, so a byte such as Ctrl-C in a malformed sender (a KISS frame or a
// network line can carry one) would put the TNC into command mode with the rest as a command.
bool Answerable(const std::string& sender) {
  std::string call = RTrim(Left(sender, 9));
  if (call.empty()) return false;
  for (unsigned char c : call)
    if (!std::isalnum(c) && c != '-') return false;
  return true;
}

// A new message stored: announced in Morse while CW identification is on.
void AnnounceMessage(const std::string& record) {
  if (!On(cfg.CwEnable)) return;
  ShowPktLine(6, record);
  SendCW("de " + Left(record, 9) + RTrim(Mid(record, 10)));
}

void StoreIncoming(const std::string& s) {
  auto& m = msgs;
  m.InCount += 1;
  m.InLine[m.InCount] = s;
  m.DupCount[m.InCount] = 0;
  if (!framing.NoScreen) MsgScreen();
  // Its AllList record: the sender's key and the text without its line number.
  std::string record = Left(s, 9) + " " + WithoutNumber(Mid(s, 10));
  if (!On(cfg.DxMode)) AddAll(record);
  AnnounceMessage(record);
  if (BeepsOn()) Tone(1000, 3);
}

// A message addressed to this station: stored (or refused when the tables are full) and answered.
void OwnMessage(const std::string& line, int k, const std::string& sender) {
  auto& m = msgs;
  std::string s = Left(sender, 9) + Left(Mid(line, k + 10), kMsgTextMax);
  int n = static_cast<int>(line.size());
  std::string number = (n >= 2 && line[static_cast<size_t>(n - 2)] == '{') ? Right(line, 1) : "";
  std::string reply = ":ack" + number;
  std::string repliedTo;  // a reply-ack "{MM}AA" acknowledges our line AA
  if (translation.Msg) {
    // ":ADDRESSEE:text{ID": an ID of up to 5 letters or digits, acknowledged in the same form.
    number.clear();
    const size_t at = line.rfind('{');
    const int brace = at == std::string::npos ? 0 : static_cast<int>(at) + 1;
    if (brace > k + 10) {
      std::string id = Mid(line, brace + 1);
      const size_t close = id.find('}');
      if (close != std::string::npos) {
        repliedTo = id.substr(close + 1);
        id.resize(close);
      }
      bool ok = !id.empty() && id.size() <= 5;
      for (char c : id) ok = ok && std::isalnum(static_cast<unsigned char>(c));
      if (ok) number = id;
    }
    reply = ":ack" + number;
  }

  int dup = 0;
  for (int i = 1; i <= m.InCount; ++i)
    if (m.InLine[i] == s) {
      dup = i;
      break;
    }
  if (dup > 0) {
    int count = ++m.DupCount[dup];
    tables.Tag = "DUPE[" + Number(count) + "] " + Left(line, 70);
    if (count > 3) {
      if (BeepsOn()) Tone(500, kBeepTicks);
      ShowNote(" Your ACKS to " + RTrim(sender) +
                   "may not be routed correctly.  Check your digipeater path",
               12);
      if (BeepsOn()) Tone(500, kBeepTicks);
    }
  } else if (m.InCount + 1 > kSharedLines - m.OutCount) {
    reply = ":rej" + number;
  } else {
    StoreIncoming(s);
  }
  // Every copy is answered, at once and through the path the TNC holds now.
  if (!Slave() && Answerable(sender))
    TncLine((translation.Msg ? ":" : "") + Left(sender, 9) + reply);
  if (!repliedTo.empty()) AckArrived(sender, Right(repliedTo, 1));
}

}  // namespace

bool IsAcked(const std::string& line) {
  return UCase(Mid(line, 14, 6)) == "*ACK* ";
}

void RcvMsg(std::string& line, int k, const std::string& sender) {
  SetText(errs.TraceText, "In RcvMsg");
  SetText(tables.Tag, "Msg:");
  std::string addressee = Mid(line, k + 1, 9);
  int space = Instr(k + 3, line, " ");
  if (space > 0 && space <= k + 9) addressee = Mid(line, k + 1, space - k - 1);
  addressee = UCase(addressee);

  if (addressee != OwnCall()) {
    if (Mid(line, k + 1, 3) == "BLN")
      BulletinStore(line, k, sender, addressee);
    else
      MailStore(line, k, sender, addressee);
    if (!framing.NoScreen && disp.ScreenMode == "VIEW") Box(0, YPos(3), 639, YPos(2) - 1, 5);
    return;
  }

  std::string t = UCase(Mid(line, k + 11, 3));
  if (t == "?AP") {
    QueryReply(0, Mid(line, k + 11));
    if (static_cast<int>(line.size()) < k + 17) return;
  } else if (t == "ACK") {
    AckArrived(sender, Mid(line, k + 14, 1));
    return;
  } else if (t == "REJ") {
    if (BeepsOn()) {
      Tone(800, 2);
      Tone(1900, 2);
      Tone(500, 2);
    }
    return;
  }
  OwnMessage(line, k, sender);
}

void AckArrived(const std::string& sender, const std::string& n) {
  auto& m = msgs;
  const std::string to = Left(sender, 9);
  for (int j = 1; j <= m.OutCount; ++j) {
    std::string& line = m.OutLine[j];
    if (Mid(line, 4, 9) != to || Right(line, 1) != n || Mid(line, 18, 2) == "* ") continue;
    SetMid(line, 14, "*ACK* ");
    if (!framing.NoScreen) MsgScreen();
    if (BeepsOn()) Tone(500, 2);
    // The next line to him goes out at once.
    const float now = DaySeconds();
    for (int i = j + 1; i <= m.OutCount; ++i)
      if (Mid(m.OutLine[i], 4, 9) == to) {
        m.MsgNext[i] = now - 1;
        m.MsgPeriod[i] = 8;
      }
    SendMsgs("");
    return;
  }
}

void SendMsgs(const std::string& kind) {
  const bool forced = On(sched.Forced);
  if (!forced && !On(cfg.XmtOn)) return;
  SetText(errs.TraceText, "In SendMsgs");
  auto& m = msgs;
  const float now = DaySeconds();
  m.MsgDue = now + 750;
  m.MsgPending = kFalse;
  std::vector<std::string> seen;
  for (int j = 1; j <= m.OutCount; ++j) {
    const std::string line = m.OutLine[j];
    if (IsAcked(line)) continue;
    // Only the first unacknowledged line to each addressee is ever sent.
    std::string to = Mid(line, 4, 9);
    if (std::find(seen.begin(), seen.end(), to) != seen.end()) continue;
    m.MsgPending = kTrue;
    float d = m.MsgNext[j] - now;
    if (d > 0 && d < m.MsgDue - now) m.MsgDue = now + d;
    const bool bulletin = IsBulletinLine(line);
    bool send = m.MsgNext[j] < now || forced;
    if ((bulletin && kind == "M") || (!bulletin && kind == "U")) send = false;
    // Without a callsign nothing goes out, and the line stays due.
    if (send && MayTransmit()) {
      if (Left(line, 3) != "To ") {
        UsePath(Left(line, 2));
      } else {
        tnc.XmtPath = cfg.DigiPath;
        SetDigi();
      }
      // Today's form puts a ":" before the addressee.
      TncLine((On(cfg.CurrentAprs) ? ":" : "") + Mid(line, 4));
      XmtNotice();
      if (!forced) {
        m.MsgPeriod[j] = std::min(1.5f * m.MsgPeriod[j] + 2, cfg.MaxPeriod);
        m.MsgNext[j] = now + m.MsgPeriod[j];
        m.MsgDue = m.MsgNext[j];
      }
    }
    if (bulletin) StoreBulletin(BulletinHeader(OwnCall(), RTrim(to)), WithoutNumber(Mid(line, 13)));
    seen.push_back(to);
  }
}

void BulletinStore(const std::string& line, int k, const std::string& sender,
                   const std::string& addressee) {
  StoreBulletin(BulletinHeader(sender, addressee), WithoutNumber(Mid(line, k + 10)));
}

void MailStore(const std::string& line, int k, const std::string& sender,
               const std::string& addressee) {
  if (UCase(Mid(line, k + 10, 4)) == ":ACK") return;
  const std::string text = Mid(line, k + 10, 68);
  for (int i = 1; i <= 23; ++i)
    if (Mid(RTrim(mail.Lines[i]), 12, 68) == text) return;
  std::string from = RTrim(sender);
  int len = std::min(static_cast<int>(from.size()), 9);
  std::string entry = Left(from + ">" + Right(addressee, 10 - len) + Space(4), 11);
  entry = Left(entry + Mid(line, k + 10, 71), 80);  // the ring's lines are 80 wide
  mail.Idx = mail.Idx >= 23 ? 1 : mail.Idx + 1;
  mail.Lines[mail.Idx] = entry;
  if (!framing.NoScreen && disp.ScreenMode == "MAIL") MailAdded(entry);
}

void MsgEntry() {
  auto& m = msgs;
  SetText(errs.TraceText, "In MsgEntry");
  bool room = m.OutCount < 9;
  if (!room && EraseAcked()) {
    room = true;
    BlankFreedRow();
  }
  if (!room || m.OutCount + m.InCount > 21) {
    Beep();
    ShowNote(" *** Outgoing MSG buffer full!   ", 12);
    return;
  }
  m.OutCount += 1;
  const int j = m.OutCount;
  m.OutLine[j].clear();

  // The default addressee: the hooked station, the previous line's, or the newest sender's.
  std::string to;
  if (tables.HookIdx >= 0) {
    to = Left(tables.PList[tables.HookIdx], 9);
    tables.HookIdx = -1;
  } else if (j > 1) {
    to = Mid(m.OutLine[j - 1], 4, 9);
  }
  if (RTrim(to).empty() && m.InCount > 0) to = Left(m.InLine[m.InCount], 9);
  to = Pad(to, 9);
  if (Left(to, 3) == "BLN") to[3] = to[3] >= '9' ? '0' : static_cast<char>(to[3] + 1);

  MsgScreen();
  const int row = disp.N - 2 - m.InCount;
  auto cancel = [&] {
    m.OutLine[j].clear();
    m.OutCount -= 1;
    BlankFreedRow();
    MsgScreen();
  };

  PrintAt(row, 1, Pad("To:" + to, 80), TextFg(), TextBg());
  OutBox(14);
  std::string answer = InputAt(row, 4, 76);
  if (Left(answer, 1) == " ") answer.erase(0, 1);
  std::string prefix = "To ";
  int slash = Instr(answer, "/");
  if (slash > 0) {
    prefix = UCase(Mid(answer, slash + 1, 2)) + " ";
    prefix = Pad(prefix, 3);
    answer = Left(answer, slash - 1);
  }
  // An answer with only a path name keeps the default addressee.
  if (!answer.empty()) to = Pad(UCase(answer), 9);
  if (RTrim(to).empty()) {
    cancel();
    ShowNote(" No addressee: nothing sent ", 12);
    return;
  }

  PrintAt(row, 1, Pad("Entr MsgText:           ", 80), TextFg(), TextBg());
  OutBox(14);
  std::string text = InputAt(row, 14, kMsgTextMax);

  if (to == "LOG      ") {
    // A note for the log instead of a message.
    if (!text.empty()) AddAll(">" + to + ":" + text);
    cancel();
    return;
  }
  if (text.empty() || (Slave() && Left(to, 3) != "BLN")) {
    cancel();
    return;
  }
  if (text.size() < 6) text += Space(4);
  m.MsgLineNo = m.MsgLineNo >= 9 ? 1 : m.MsgLineNo + 1;
  m.OutLine[j] = prefix + to + ":" + Left(text, kMsgTextMax) + "{" + Number(m.MsgLineNo);
  m.MsgNext[j] = DaySeconds() - 1;
  m.MsgPeriod[j] = 8;
  SendMsgs("");
  if (!On(cfg.DxMode)) AddAll(">" + Mid(m.OutLine[j], 4));
  if (On(cfg.MeteorScatter)) {
    // Meteor scatter keeps one line, the one just entered; its addressee becomes the UNPROTO
    // destination.
    if (j > 1) {
      m.OutLine[1] = m.OutLine[j];
      m.MsgNext[1] = m.MsgNext[j];
      m.MsgPeriod[1] = m.MsgPeriod[j];
    }
    for (int i = 2; i <= m.OutCount; ++i) m.OutLine[i].clear();
    m.OutCount = 1;
    TncInit();
  }
  MsgScreen();
}

void EraseLine() {
  auto& m = msgs;
  if (!OnMsgScreen()) return;
  bool done = EraseAcked();
  if (!done)
    for (int j = 1; j <= m.OutCount; ++j)
      if (!IsBulletinLine(m.OutLine[j])) {
        DeleteOut(j);
        done = true;
        break;
      }
  if (!done && m.OutCount > 0) {
    // Only bulletins are left: the first goes, and the next one is sent at once.
    DeleteOut(1);
    done = true;
    if (m.OutCount > 0) {
      m.MsgNext[1] = DaySeconds() - 1;
      m.MsgPeriod[1] = 8;
    }
    SendMsgs("");
  }
  if (!done) return;
  BlankFreedRow();
  if (On(cfg.MeteorScatter)) TncInit();
  MsgScreen();
}

void KillLine() {
  auto& m = msgs;
  if (!OnMsgScreen()) return;
  if (m.InCount > 0) {
    for (int i = 1; i < m.InCount; ++i) {
      m.InLine[i] = m.InLine[i + 1];
      m.DupCount[i] = m.DupCount[i + 1];
    }
    m.InLine[m.InCount].clear();
    m.DupCount[m.InCount] = 0;
    m.InCount -= 1;
    BlankFreedRow();
  }
  MsgScreen();
}

void BulletinAlert() {
  auto& m = msgs;
  if (!On(m.NewBulletin)) return;
  const float now = DaySeconds();
  if (std::fabs(now - m.LastBltnAlert) <= 10) return;
  m.LastBltnAlert = now;
  const std::string note = " NEW BULLETIN! CK B-PAGE ";
  PrintAt(1, 18, note, TextFg(), TextBg());
  TextFrame(1, 18, static_cast<int>(note.size()), 13);
  if (BeepsOn()) {
    Tone(200, 3);
    Tone(700, 3);
    Tone(1500, 3);
  }
}
