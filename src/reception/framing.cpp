#include "reception/framing.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/channels.h"
#include "core/errors.h"
#include "core/world.h"
#include "display/lists.h"
#include "display/screens.h"
#include "display/view_screen.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "messaging/morse.h"
#include "nav/arnav.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/current.h"
#include "reception/other_data.h"
#include "reception/positions.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"
#include "weather/telemetry.h"
#include "weather/wx.h"

Framing framing;
VELT_RESET_HOOK(framing = Framing{};);

namespace {

constexpr char kStx = 2;
constexpr char kEtx = 3;

// Destinations (first two characters) of the packets decoded without the GdSq filter.
constexpr const char* kAccepted[] = {"AP", "BE", "MA", "ID", "CQ", "DF", "SK",
                                     "QS", "GP", "WX", "SP", "TE", "DR", "QT"};

bool ViewShown() {
  return std::string_view(disp.ScreenMode) == "VIEW";  // lengths first: no library compare
}

// A frame around the status field (row 1, column 60, 20 characters).
void StatusFrame(int colour) {
  int h = RowHeight();
  Box(59 * 8 - 2, 0, 79 * 8 + 7, h, colour);
}

// The last n characters of s (all of it when shorter; none for n <= 0), as a view.
std::string_view Tail(std::string_view s, int n) {
  if (n <= 0) return {};
  if (static_cast<size_t>(n) >= s.size()) return s;
  return s.substr(s.size() - static_cast<size_t>(n));
}

// The beacon step: the packet's text becomes the station's latest packet, and a changed text is
// added to the AllList.
void BeaconStep(const std::string& key, const std::string& info) {
  auto& t = tables;
  int li = t.LIdx;
  if (li <= 0 || li >= kListSlots) return;
  std::string& rec = t.LList[li];
  // The text as the record holds it: cut at its last column, trailing blanks gone. Compared as
  // the stored text's end, a repeat of a beacon too long for the record is the same text.
  std::string_view held = std::string_view(info).substr(
      0, std::min(info.size(), static_cast<size_t>(kLListWidth - 17)));
  held = held.substr(0, static_cast<size_t>(RTrimLen(held)));
  std::string_view stored(rec.data(), static_cast<size_t>(RTrimLen(rec)));
  bool same = Tail(stored, static_cast<int>(held.size())) == held;
  SetText(t.Tag, "BCN:");
  // The entry keeps its own key: after an object rewrite `key` names the object, while the entry
  // is still the sender's. The record is rebuilt in place (its text is only read above).
  if (rec.size() < 10) rec = Pad(key, 10);
  {
    // Columns 11 on: heard time and text, cut or blank-padded to the record's width.
    rec.resize(kLListWidth, ' ');
    char* d = rec.data();
    std::memset(d + 10, ' ', static_cast<size_t>(kLListWidth) - 10);  // a fixed size: a few stores
    size_t at = 10;
    auto put = [&](std::string_view s) {
      size_t m = std::min(s.size(), static_cast<size_t>(kLListWidth) - at);
      std::memcpy(d + at, s.data(), m);
      at += m;
    };
    put(timetags.HeardTag);
    put(info);
  }
  if ((On(cfg.GdSq) || On(cfg.OtherFilter)) && !On(cfg.DxMode) && !same) {
    AddAll(rec);
    if (disp.ScreenMode == "ALL") AllListScreen(false);  // the new beacon shows at once
    if (On(cfg.CwEnable)) SendCW("de " + Left(rec, 9) + RTrim(Mid(rec, 25)));
    SetText(t.Tag, "New:");
    if (!On(cfg.BeepsOff)) Tone(1200, 3);
  }
  if (!same) LatestRow(li);
  if (At(rec, 18) == 'T' && At(rec, 19) == '#' && disp.ScreenMode == "TLM") TlmScreen(false);
}

// Position of the first "*" in the header (the line up to the ":" at k), 0 when none: a "*" in
// the information field is text, not a digipeater mark.
int HeaderStar(std::string_view line, int k) {
  size_t end = k > 0 ? std::min(line.size(), static_cast<size_t>(k)) : line.size();
  return InstrChar(1, line.substr(0, end), '*');
}

// The raw-header record and the heard count of the station just found or added.
void RecordHeader(const std::string& line, int gt, int k) {
  auto& t = tables;
  int li = t.LIdx;
  if (li < 0 || li >= kListSlots) return;
  if (!On(cfg.DxMode)) {
    std::string& raw = t.RawHdr[li];
    char first = raw.empty() ? ' ' : raw[0];
    // Heard directly: the first "*" of the line (0 when none) lies before the end of the source.
    if (HeaderStar(line, k) < gt) first = '*';
    // Column 1, then the header up to its ":" and blanks, in exactly 80 columns.
    const size_t len =
        std::min(static_cast<size_t>(std::clamp(k, 0, kPListWidth - 1)), line.size());
    raw.resize(kPListWidth);
    raw[0] = first;
    // All 79 columns blanked at once (a fixed size the compiler writes in a few stores), then the
    // header over them.
    std::memset(raw.data() + 1, ' ', static_cast<size_t>(kPListWidth) - 1);
    std::memcpy(raw.data() + 1, line.data(), len);
  }
  if (li > 0) CountHeard();
}

// s begins with the given text (compared as bytes).
template <size_t N>
bool Starts(std::string_view s, const char (&with)[N]) {
  if (s.size() < N - 1) return false;
  for (size_t i = 0; i + 1 < N; ++i) {
    if (s[i] != with[i]) return false;
  }
  return true;
}

// Steps after the line was cleaned and shown: everything that decides what the line is.
void Classify(std::string& line, int& n, std::string& newRec, std::string& second) {
  auto& t = tables;

  // The TNC reports a connection: the user talks to the TNC directly. The note keeps its
  // "*** CONN" start, which makes the terminal ring and go back to converse mode.
  if (Starts(line, "*** CON")) {
    TncTalk("T", line);
    return;
  }
  if (n > 128) {
    SetText(t.Tag, "Long");
    return;
  }
  // A DX-cluster mail-list line (no packet header at all).
  if (At(line, 46) == 'Z' && At(line, 47) == ' ' && DxMail(line, 0)) return;

  // GPS sentences and ARNAV bursts on a TNC port the GPS shares.
  if (On(cfg.Spm) || On(cfg.Hsp)) {
    if (At(line, 1) == '$' && At(line, 7) == ',' && nav.PendTime == 0) {
      t.PIdx = 0;
      nav.FixTaken = 0;
      NMEA(line, 0, Left(t.PList[0], 10), newRec);
      return;
    }
    if (ArnavActive()) {
      int stx = Instr(line, std::string(1, kStx));
      if (stx > 0 && stx < 8 && (stx == 1 || At(line, stx - 1) == kEtx)) {
        t.PIdx = 0;
        line = Pad(Left(t.PList[0], 9), 9) + ">APRS:" + Mid(line, stx);
        int k = 15;
        ArnavParse(line, k, second);
        t.ReportReady = kTrue;
        newRec = Pad(Pad(Left(t.PList[0], 10), 10) + timetags.HeardTag + Mid(line, k + 1),
                     kPListWidth);
        t.Tag = "ARN:" + newRec;
        n = static_cast<int>(line.size());
        return;
      }
    }
  }
  // The second line of a two-line GPS beacon completes the pending report.
  if (nav.PendTime != 0 && t.PendIdx >= 0 && t.PendIdx < kListSlots && n >= 7 &&
      Starts(std::string_view(line).substr(3), "VTG,")) {
    SetText(t.Tag, "LN2:");
    t.PIdx = t.PendIdx;
    NMEA(line, 0, Left(t.PList[t.PendIdx], 10), newRec);
    return;
  }
  if (Starts(line, "APRS DE")) AmtorRewrite(line, n);

  std::string& key = framing.Key;
  std::string dest2;
  int gt = 0, k = 0, accept = 0;
  ParseHdr(line, key, dest2, gt, k, n, accept);
  if (accept == 0) return;
  // A packet a gate passed on is decoded as its source sent it.
  const int third = At(line, k + 1) == '}' ? ThirdParty(line, k) : 0;
  if (third < 0) {
    SetText(t.Tag, "Pos?");
    return;
  }
  if (third > 0) {
    n = static_cast<int>(line.size());
    ParseHdr(line, key, dest2, gt, k, n, accept);
    if (accept == 0) return;
  }

  FindP(key);
  // Today's forms become the classic text; one that cannot be a right position stores nothing.
  if (Translate(line, gt, k) < 0) {
    SetText(t.Tag, "Pos?");
    return;
  }
  n = static_cast<int>(line.size());
  char c1 = At(line, k + 1);
  if (c1 == kStx && ArnavActive()) {
    ArnavParse(line, k, second);
    n = static_cast<int>(line.size());
  }
  if (accept == 99) {
    Caprs(Mid(line, gt + 2, 6), line, k);
    n = static_cast<int>(line.size());
  }

  // Queries and test packets.
  std::string_view info0 = std::string_view(line).substr(std::min<size_t>(k, line.size()));
  if ((info0.size() >= 6 && info0[0] == '?' && info0[5] == '?' &&
       UCase(info0.substr(0, 6)) == "?APRS?") ||
      Starts(info0, "?WX?") || Starts(info0, "Ping! ")) {
    RcvQuery(std::string(info0));
    return;
  }
  if (Starts(info0, "!APRS1<")) {
    RcvQuery(std::string(info0));
    if (info0.size() == 24) return;
  }
  // Weather without a position.
  if (c1 == '#' || (c1 == '*' && info0.size() == 14)) {
    WxRemote(line, k, newRec);
    return;
  }

  if (k - 1 >= gt + 2)
    SetText(framing.Path, std::string_view(line).substr(static_cast<size_t>(gt + 1),
                                                        static_cast<size_t>(k - gt - 2)));
  else
    framing.Path.clear();
  if (On(cfg.SpaceMode)) SatWatch(key);

  char c10 = At(line, k + 10);
  // An object named like the own station would take the place of record 0, the position this
  // station transmits as its own: "N1EVIL>APRS:N0CALL   *092345z1000.00N/02000.00E>x". Nothing of
  // it is stored.
  if ((c10 == '*' || c10 == '_') && SymTableChar(At(line, k + 26)) &&
      SameKey(t.PList[0], Pad(Mid(line, k + 1, 9), 10))) {
    SetText(t.Tag, "My?:");
    t.PIdx = -1;
    return;
  }
  if (c10 == '_') line[static_cast<size_t>(k + 9)] = '-';  // a killed object

  // The sender in the L-List, its raw header and heard count; a kill from a station never heard
  // adds nothing.
  FindL(key);
  bool addedL = false;
  // What the header step changes of a known station, so that a refused position can put it back
  // (a buffer kept from line to line).
  static std::string savedRaw;
  int16_t savedHeard = 0;
  if (!(c10 == '_' && t.LIdx < 0)) {
    if (t.LIdx < 0) {
      AddL(key);
      addedL = true;
    } else if (t.LIdx < kListSlots && t.Hcols >= 0 && t.Hcols < kHeardCols) {
      savedRaw.assign(t.RawHdr[t.LIdx]);
      savedHeard = t.Heard[t.LIdx][t.Hcols];
    }
    RecordHeader(line, gt, k);
  }
  if (std::string_view(dest2) == "ID" && t.LIdx >= 0) {
    const std::string& rec = t.LList[t.LIdx];
    int len = RTrimLen(rec);
    if (len >= 3 && rec.compare(static_cast<size_t>(len - 3), 3, "NEW") == 0) {
      SetText(t.Tag, "ID: ");
      return;
    }
  }
  // "DX de W1A:  14025.0 ...": a node's spot from a three-letter call has its ":" where a
  // message has one.
  if (c10 == ':' && !(On(cfg.DxMode) && Mid(line, k + 1, 6) == "DX de ")) {
    RcvMsg(line, k, key);
    return;
  }
  if (c10 == '*' || c10 == '_') {
    // Only an object with a symbol table at k + 26 is rewritten (and so looked up by its name); a
    // kill of any other one is looked up by its name here, the current index left as it was.
    bool rewritten = SymTableChar(At(line, k + 26));
    ObjConv(line, gt, k, key);
    n = static_cast<int>(line.size());
    bool known = t.PIdx >= 0;
    if (c10 == '_' && !rewritten) {
      int keep = t.PIdx;
      known = FindP(Pad(Mid(line, k + 1, 9), 10)) >= 0;
      t.PIdx = keep;
    }
    if (c10 == '_' && !known) {
      SetText(t.Tag, "Kld:");
      return;
    }
  }

  c1 = At(line, k + 1);
  char c7 = At(line, k + 7);
  if (c7 == ',' || c7 == '.') {
    std::string c1s(1, c1);
    BareGga(line, c1s, k);
    c1 = c1s.empty() ? '\0' : c1s[0];
    n = static_cast<int>(line.size());
  }
  if (c1 == '$') {
    NMEA(line, k, key, newRec);
    return;
  }

  SetText(t.Tag, "APR:");
  // The information field (the position step fills it), in a buffer kept from line to line.
  static std::string info;
  int kHdr = k;
  PositionStep(line, k, gt, key, c1, info, newRec);
  if (std::string_view(t.Tag) == "Pos?") {
    // A position refused changes no table: a station first heard with it is not kept, a known
    // one keeps its raw header and heard count as they were.
    if (addedL && t.LIdx > 0 && t.LIdx == t.LCount) {
      DelL();
    } else if (!addedL && t.LIdx >= 0 && t.LIdx < kListSlots && t.Hcols >= 0 &&
               t.Hcols < kHeardCols) {
      if (!On(cfg.DxMode)) t.RawHdr[t.LIdx].assign(savedRaw);
      t.Heard[t.LIdx][t.Hcols] = savedHeard;
    }
    t.LIdx = -1;
    return;
  }
  if (On(cfg.DxMode)) DxLine(line, kHdr, info, key, newRec);
  if (On(framing.BcnFlag)) BeaconStep(key, info);
}

}  // namespace

void ShowPktLine(int column, const std::string& text) {
  if (framing.NoScreen || tables.HookIdx >= 0 || ViewShown()) return;
  int row = disp.N;
  if (column > 2) PrintAt(row, 1, Space(80), TextFg(), TextBg());
  std::string shown = text;
  if (On(cfg.Junk)) {
    for (unsigned char ch : text) {
      if (ch < 32) {
        shown = "Embedded Ctrl-Chars.  Packet not displayed";
        break;
      }
    }
  }
  PrintAt(row, column, Left(shown, 80 - column), TextFg(), TextBg());
}

void ParseHdr(const std::string& line, std::string& key, std::string& dest2, int& gt, int& k, int n,
              int& accept) {
  auto& t = tables;
  accept = 0;
  SetText(t.Tag, "To?");
  key.clear();
  dest2.clear();
  k = 0;
  gt = InstrChar(4, line, '>') - 1;
  if (gt < 3 || gt > 9) {
    SetText(t.Tag, "No>:");
    return;
  }
  // A TNC may mark the source with "*"; it is not part of the callsign. Heard directly means no
  // "*" after the callsign, so a marked source is not direct (the raw header agrees).
  // Only a "*" in the source matters, unless the Direct filter asks whether one follows it: the
  // rest of the line is searched only then.
  int star = InstrChar(1, std::string_view(line).substr(0, static_cast<size_t>(gt)), '*');
  if (star == 0 && On(cfg.Direct)) star = HeaderStar(line, InstrChar(7, line, ':'));
  if (On(cfg.Direct) && star >= gt) {
    SetText(t.Tag, "Via?");
    return;
  }
  // The source padded with blanks to 10 columns, written into the key's own buffer.
  key.resize(10);
  std::memset(key.data(), ' ', 10);
  std::memcpy(key.data(), line.data(), static_cast<size_t>(star == gt ? gt - 1 : gt));
  if (cfg.MasterSlave == 0 && SameKey(t.PList[0], key)) {
    SetText(t.Tag, "My:");
    framing.HeardBackTime = DaySeconds();
    OwnHeardBack();
    return;
  }
  k = InstrChar(7, line, ':');
  if (k < 7 || (n - k < 3 && !On(cfg.GdSq))) {
    SetText(t.Tag, "Hdr?");
    return;
  }
  if (On(cfg.Gfl) && Instr(gt, line, "GATE") > 0) {
    SetText(t.Tag, "GFL*");
    if (!ViewShown() && !framing.NoScreen) StatusFrame(12);
    return;
  }
  // An AEA TNC prints the path with ">" between its elements: the destination follows the last.
  if (On(cfg.AeaTnc)) {
    int p = gt + 1;
    for (;;) {
      int q = InstrChar(p + 5, line, '>');
      if (q == 0 || q >= k) break;
      p = q;
    }
    gt = p - 1;
  }
  const char d1 = At(line, gt + 2), d2 = At(line, gt + 3);
  if (static_cast<size_t>(gt + 1) < line.size())
    SetText(dest2, std::string_view(line).substr(static_cast<size_t>(gt + 1), 2));
  if (d1 == 'D' && d2 == 'G' && At(line, gt + 4) == 'P' && At(line, gt + 5) == 'S') {
    if (!framing.NoScreen) ShowStatus(" DGPS ACTIVE ON FREQ", 11);
    if (On(cfg.Dgps) && On(cfg.GpsOnDevice)) DeviceWrite(Mid(line, k + 1));
    if (At(line, k + 20) == '.') accept = 1;
  }
  for (const char* d : kAccepted) {
    if (d1 == d[0] && d2 == d[1]) accept = 1;
  }
  // A Mic-E packet carries its latitude in the destination: taken whatever the destination rule.
  if (MicEInfo(line, k) && MicEDest(std::string_view(line).substr(static_cast<size_t>(gt + 1))))
    accept = 1;
  if (On(cfg.GdSq)) accept = 1;
  if (On(cfg.Ignore))
    accept = (Mid(line, gt + 2, 4) == "SPCL" || UCase(Mid(line, k + 10, 4)) == ":ACK" ||
              UCase(Mid(line, k + 11, 4)) == ":ACK")
                 ? 1
                 : 0;
  if (On(cfg.AltNet)) accept = dest2 == "AL" ? 1 : 0;
  if (On(cfg.GameMode)) {
    accept = dest2 == "GA" ? 1 : 0;
    if (accept) {
      framing.HisNum = static_cast<float>(Val(Mid(line, k + 34, 4)));
      if (!framing.NoScreen) {
        std::string his = "His #" + Str(framing.HisNum);
        PrintAt(2, 35, his, TextFg(), TextBg());
        int h = RowHeight();
        Box(34 * 8 - 2, h, (34 + static_cast<int>(his.size())) * 8 + 1, 2 * h, 14);
      }
    }
  }
  if (!On(cfg.OtherFilter)) accept = 1;
  if (At(line, k + 1) == '\x1c' && (n - k == 7 || At(line, k + 8) == '*')) accept = 99;
  if (accept != 0) SetText(t.Tag, "APR");
}

void BareGga(std::string& line, std::string& c1, int k) {
  if (c1 == "$") return;
  int extra = 0;
  int i = Instr(k + 7, line, ",");
  if (k + 6 < i && i < k + 11) extra = i - (k + 7);
  i = Instr(k + 12, line, ",");
  if (i == 0 || i > k + 17 + extra) return;
  std::string ns = Mid(line, i, 3);
  if (ns != ",N," && ns != ",S,") return;
  i = Instr(i + 8, line, ",");
  if (i == 0 || i > k + 30 + extra) return;
  std::string ew = Mid(line, i, 3);
  if (ew != ",W," && ew != ",E,") return;
  c1 = "$";
  line = Left(line, k) + "$GPGGA," + Mid(line, k + 1);
}

void DoRcvPkt(std::string& line, std::string& newRec, std::string& second) {
  auto& t = tables;
  SetText(errs.TraceText, "In DoRcvPkt");
  newRec.clear();
  second.clear();
  framing.Key.clear();
  framing.BcnFlag = 0;
  SetText(t.Tag, "Hrd:");
  // TNC prompts in front of a monitor line.
  if (Starts(line, "pms:")) line.erase(0, 4);
  for (;;) {
    // "cmd:" starting in one of the first five columns (so within the first eight).
    size_t c = 0;
    const size_t last = std::min<size_t>(line.size(), 8);
    while (c + 4 <= last && !(line[c] == 'c' && line[c + 1] == 'm' && line[c + 2] == 'd' &&
                              line[c + 3] == ':'))
      ++c;
    if (c + 4 > last) break;
    line.erase(0, c + 4);
  }
  if (!framing.NoScreen && ViewShown()) ViewAddLine(line);
  int n = static_cast<int>(line.size());
  // With HSP the TNC side of the port is the one with DTR set.
  if (n > 12 && !framing.NoScreen && (ReadMcr() & kDtr)) ShowPktLine(6, line);
  Classify(line, n, newRec, second);
  if (n > 12) ShowPktLine(2, t.Tag);
  SetText(errs.TraceText, "Finished RcvPkt");
}
