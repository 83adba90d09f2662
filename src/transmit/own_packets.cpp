#include "transmit/own_packets.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/channels.h"
#include "core/prompt.h"
#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/paths.h"
#include "transmit/pause.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"

OwnPackets own;
VELT_RESET_HOOK(own = OwnPackets{};);

namespace {

float Now() {
  return DaySeconds();
}
bool Forced() {
  return On(sched.Forced);
}
bool Slave() {
  return cfg.MasterSlave < 0;
}
bool MapShown() {
  return disp.ScreenMode == "MAP";
}

// A stream runs when it is due and transmitting is on, or when the send is forced.
bool Due(float next) {
  return (next < Now() && On(cfg.XmtOn)) || Forced();
}

std::string OwnCall() {
  return RTrim(Left(tables.PList[0], 9));
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool AllDigits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two digits with a leading zero.
std::string Two(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

// Writes t over s from position pos, growing s when t runs past its end.
void Overwrite(std::string& s, int pos, const std::string& t) {
  s = Left(s, pos - 1) + t + Mid(s, pos + static_cast<int>(t.size()));
}

// The map cursor's position text, DDMM.mmN/DDDMM.mmW.
std::string CursorText() {
  std::string la, lo;
  FmtPos(view.CurLat, view.CurLon, la, lo);
  return la + "/" + lo;
}

// The posit period after a change: a GPS, DF unit or weather station reports at the user's rate.
float ChangedPositPeriod() {
  const bool device = On(cfg.GpsOnDevice) || On(cfg.Hsp) || On(cfg.Spm) || cfg.DfUnit != 0 ||
                      On(cfg.Dfsp) || On(cfg.WxStation) || On(cfg.Pos600);
  return device ? cfg.OwnPeriod : 8;
}

// Stores a hand-made record in P-List entry i and moves its symbol on the map.
void StoreOwn(int i, const std::string& rec) {
  std::string& cur = tables.PList[i];
  if (MapShown()) {
    if (!cur.empty()) EraseUnit(cur);
    cur = rec;
    const int saved = tables.PIdx;
    tables.PIdx = i;
    float update = 0;
    DrwUnit(update, cur, tables.Marked[i], syms.Filter, 0, 0);
    tables.PIdx = saved;
  } else {
    cur = rec;
    disp.MapPageValid = false;  // the map held behind the list no longer shows it right
    if (disp.ScreenMode == "POSITS") PosRow(i);
  }
}

// An own object just added or moved goes out at once and then on its decaying schedule.
void ObjectNews(int i) {
  tables.ObjPeriod[i] = 5;
  tables.ObjNext[i] = Now();
}

void ShowWork(const std::string& work) {
  ShowNote(" POS: " + Left(work, 74), 11);
}

// The command-mode exchange before the beacon: MYCALL, the pending BT text, the UNPROTO path.
void BeaconExchange(const std::string& beacon) {
  if (!chan.Tnc) return;  // no TNC to talk to (its port did not open): no answers to wait for
  TncWrite(kCtrlC);
  Pause(0.02f);
  XmtNotice();
  std::string line = TncRead(1);
  // Packets heard just before the Ctrl-C come ahead of the prompt on a busy channel: they are
  // read past (for at most a second) rather than taken for a TNC that does not answer.
  const float start = Now();
  while (!line.empty() && !EndsWith(line, "cmd:") && std::fabs(Now() - start) < 1)
    line = TncRead(1);
  if (line.empty()) {
    TncWrite("\r");
    Pause(0.02f);
    line = TncRead(1);
  }
  if (!EndsWith(line, "cmd:")) ShowStatus(" TNC not responding ", 12);
  TncWrite("MYCALL " + OwnCall() + "\r");
  TncRead(1);
  TncWrite("D\r");
  Pause(0.02f);
  TncRead(1);
  if (!own.PendingBT.empty()) {
    TncWrite(own.PendingBT + "\r");
    own.PendingBT.clear();
    TncRead(1);
  }
  TncWrite(tnc.UnprotoCmd + cfg.DigiPath + "\r");
  Pause(0.05f);
  tnc.LastPath = cfg.DigiPath;
  TncWrite("conv\r");
  Pause(0.1f);
  TncLine(RTrim(Mid(beacon, 18)));
}

// The callsign as the AMTOR form carries it: six columns and the SSID digit ("KB0AB 9"); an SSID
// of two digits has no room and goes blank rather than wrong.
std::string AmtorCall(const std::string& rec) {
  const std::string call = RTrim(Left(rec, 9));
  const size_t dash = call.find('-');
  const std::string ssid = dash == std::string::npos ? "" : call.substr(dash + 1);
  return Pad(Left(call, static_cast<int>(std::min(dash, size_t{6}))), 6) +
         (ssid.size() == 1 ? ssid : " ");
}

// The AMTOR form of a report: "APRS DE " + the callsign columns, the text, then the end of the
// transmission (no CR after the text).
void AmtorSend(const std::string& body) {
  TncWrite("\r");
  TncWrite(body);
  TncWrite(kCtrlC + "T" + kCtrlC + "E");
}

// A position text DDMM.mmN/DDDMM.mmW (blanks allowed for the minute digits of an ambiguous
// position) that lies on the globe.
bool PositionText(const std::string& t) {
  if (t.size() != 18 || Val(Mid(t, 10, 1)) >= 2) return false;
  auto digit = [&](int pos, bool blank) {
    const char c = t[static_cast<size_t>(pos - 1)];
    return (c >= '0' && c <= '9') || (blank && c == ' ');
  };
  for (int p : {1, 2, 10, 11, 12})
    if (!digit(p, false)) return false;
  for (int p : {3, 4, 6, 7, 13, 14, 16, 17})
    if (!digit(p, true)) return false;
  if (t[4] != '.' || t[14] != '.') return false;
  if (t[7] != 'N' && t[7] != 'S') return false;
  if (t[17] != 'E' && t[17] != 'W') return false;
  const double latDeg = Val(Mid(t, 1, 2)), latMin = Val(Mid(t, 3, 5));
  const double lonDeg = Val(Mid(t, 10, 3)), lonMin = Val(Mid(t, 13, 5));
  if (latMin >= 60 || lonMin >= 60) return false;
  if (latDeg + latMin / 60 > 90 || lonDeg + lonMin / 60 > 180) return false;
  return true;
}

// A number of up to three digits typed for a course or a speed; empty keeps the present one.
std::string AskThree(const std::string& prompt) {
  for (;;) {
    const std::string a = Trim(InputLine(prompt));
    if (a.empty() || (AllDigits(a) && a.size() <= 3)) return a;
    Beep();
    ShowNote(" Please enter up to three digits, or just ENTER to keep it ", 12);
  }
}

// Course and speed of an object or the own station; returns the comment column.
int CourseSpeed(std::string& work, const ExtData& ext) {
  const std::string cse = AskThree("Enter new COURSE (" + ext.CseText + ")");
  if (!cse.empty()) SetMid(work, 45, Right("000" + cse, 3) + "/");
  ShowWork(work);
  const std::string spd = AskThree("Enter new SPEED  (" + ext.SpdText + ")");
  if (!spd.empty()) SetMid(work, 48, "/" + Right("000" + spd, 3) + "/");
  if (cse.empty() && spd.empty()) return ext.Comment;
  // One of the two typed: the other keeps its present value, so the field stays ccc/sss/.
  if (cse.empty()) SetMid(work, 45, ext.CseText);
  if (spd.empty()) SetMid(work, 48, "/" + ext.SpdText + "/");
  return 53;
}

// An area object spanning from the map centre to the cursor: type, size and colour in columns
// 45-51; returns the comment column.
int AreaEntry(std::string& work) {
  auto size = [](float a, float b) {
    return std::min(99, static_cast<int>(std::floor(std::sqrt(std::fabs(a - b) * 1500 + 1))));
  };
  const int latSize = size(cfg.MapLat, view.CurLat), lonSize = size(cfg.MapLon, view.CurLon);
  if (latSize >= 99 || lonSize >= 99) {
    ShowNote("WARNING:  Size truncated to 400 miles. ", 14);
    Beep();
  }
  const std::string t = OneKey("Type of AREA:  Box, Circle, Line, or Triangle");
  int type = 4;  // a box unless another type was named
  if (t == "C") type = 0;
  if (t == "L") type = 1;
  if (t == "T") type = 3;
  std::string fill;
  if (type != 1) fill = OneKey("Fill it with color? (Y/N) (N)");
  if (type == 1) {
    if (view.CurLon > cfg.MapLon) type = 6;  // a line drawn to the west of the centre
  } else if (fill == "Y") {
    type += 5;
  }
  std::string colour = Trim(InputLine("Select color.  (0 to 8 are dim, 9 to 15 are bright)"));
  if (colour.empty()) colour = "5";
  if (colour.size() == 1) colour = "/" + colour;
  SetMid(work, 45, std::to_string(type) + Two(latSize) + Left(colour, 2) + Two(lonSize));
  return 53;
}

// Game mode: every entry is the next move.
void GameMove(std::string& work) {
  own.GameMove += 1;
  work = Left(Left(work, 44) + "Move #" + Str(own.GameMove) + Space(kPListWidth), kPListWidth);
  for (int i = 1; i <= tables.PCount && i < kListSlots; ++i)
    if (Mid(tables.PList[i], 18, 1) == "+") SetMid(tables.PList[i], 18, "*");
  PrintAt(2, 17, "My Move #" + Str(own.GameMove), TextFg(), TextBg());
  PrintAt(2, 35, "His #" + Str(framing.HisNum), TextFg(), TextBg());
}

// The time stamp of the entry: now, the same, or a typed DDHHMM (z for UTC).
void StampEntry(std::string& work) {
  for (;;) {
    const std::string a =
        Trim(InputLine("Enter DAY-TIME (DDHHMM). ENTER if now, S if SAME, (end with z if ZULU)? "));
    if (a.empty()) {
      SetMid(work, 19, Mid(timetags.TimeTag, 2));
      return;
    }
    if (UCase(a) == "S") return;
    const bool zulu = a.back() == 'z' || a.back() == 'Z';
    const std::string digits = zulu ? a.substr(0, a.size() - 1) : a;
    if (AllDigits(digits) && digits.size() <= 6) {
      if (zulu)
        SetMid(work, 19, Right("000000" + digits, 6) + a.back());
      else
        SetMid(work, 19, Right("000000" + digits, 6));
      return;
    }
    Beep();
    ShowNote(" DAY-TIME is up to six digits DDHHMM (end with z if ZULU) ", 12);
  }
}

// The stored record of an Insert or My-pos: the position moves there and the dialog runs.
void MoveEntry(int i, const std::string& pos) {
  std::string work = Pad(tables.PList[i], kPListWidth);
  // The position replaces columns 26-43; the record keeps its own symbol table.
  const std::string table = Mid(work, 34, 1);
  SetMid(work, 26, pos);
  if (table != " ") SetMid(work, 34, table);
  std::string answer;
  ObjEntry(work, answer);
  if (answer != "Y") return;
  if (i > 0) SetMid(work, 18, "+");  // a moved station becomes an own object
  StoreOwn(i, work);
  // The hooking circle and the hooked-station rows follow the station.
  if (MapShown() && tables.HookIdx == i) HookShow(i);
  if (i > 0) {
    ObjectNews(i);
    return;
  }
  sched.PositPeriod = 5;
  sched.PositNext = Now();
  cfg.QthUnset = kFalse;
  std::string t, c;
  GetPos(tables.PList[0], cfg.RefLat, cfg.RefLon, t, c);
}

}  // namespace

void SendPosit(std::string& LastPosit, std::string& PendingBT) {
  if (Slave() || !Due(sched.PositNext)) return;
  const float now = Now();
  std::string& rec = tables.PList[0];
  if (rec.size() < kPListWidth) rec = Pad(rec, kPListWidth);
  tnc.XmtPath = cfg.DigiPath;
  SetDigi();
  float speed = 0;
  if (Mid(rec, 48, 1) == "/" && Instr(Mid(rec, 49, 3), "%") == 0)
    speed = static_cast<float>(Val(Mid(rec, 49, 3)));
  if (Mid(rec, 45, 1) == "P") speed = 0;
  if (!GpsActive() && !On(cfg.GridMode)) {
    // A position typed by hand is stamped with the time it goes out.
    const std::string code = Mid(rec, 44, 1);
    if (EndsWith(RTrim(rec), "(auto)") || (speed == 0 && code != "_" && code != "W")) {
      SetMid(rec, 11, Mid(timetags.TimeTag, 2, 6));
      SetMid(rec, 18, timetags.TimeTag);
    }
  }
  std::string text = RTrim(Mid(rec, 18));
  // Without a time stamp today's form is a plain "!" (or "=": a station that takes messages).
  if (On(cfg.CurrentAprs) && Left(text, 8) == "!******/") text = "=" + Mid(text, 9);
  if (On(cfg.GridMode)) text = Mid(rec, 18, 8) + RTrim(Mid(rec, 45));
  // No position yet: nothing goes out, but the schedule runs on.
  if (Mid(rec, 26, 7) != "0000.00" && MayTransmit()) {
    XmtNotice();
    if (On(cfg.Amtor)) {
      AmtorSend("APRS DE " + AmtorCall(rec) + "/" + Mid(rec, 19, 6) + "/" + Mid(rec, 26, 7) +
                (Mid(rec, 33, 1) == "N" ? "'" : ",") + Mid(rec, 35, 8) +
                (Mid(rec, 43, 1) == "W" ? "(" : ")") + RTrim(Mid(rec, 44)));
    } else {
      TncLine(text);
    }
  }
  // The time stamp (characters 2-7) and characters 42-52 do not make a posit news.
  const bool changed =
      Mid(text, 8, 34) != Mid(LastPosit, 8, 34) || Mid(text, 53) != Mid(LastPosit, 53);
  if (changed) {
    PendingBT = "BT /" + RTrim(Mid(text, 2));
    sched.PositPeriod = ChangedPositPeriod();
  } else if (!Forced()) {
    sched.PositPeriod = std::min(2 * sched.PositPeriod + 2, cfg.MaxPeriod);
  }
  LastPosit = text;
  sched.PositNext = now + sched.PositPeriod;
}

void SendBeacon() {
  if (!Due(sched.BeaconNext)) return;
  const float now = Now();
  std::string& b = tables.LList[0];
  if (b.size() < kLListWidth) b = Pad(b, kLListWidth);
  if (On(cfg.Amtor)) {
    if (MayTransmit())
      AmtorSend("APRS DE " + AmtorCall(b) + "/" + Mid(b, 19, 6) + " " + RTrim(Mid(b, 26)) + "\r");
  } else if (Slave()) {
    // A slave station leaves the beacon to its master.
  } else if (On(cfg.SpaceMode)) {
    if (MayTransmit()) TncWrite(Mid(b, 26) + "\r");
  } else if (MayTransmit()) {
    BeaconExchange(b);
  }
  if (!Forced()) {
    sched.BeaconPeriod = std::min(2 * sched.BeaconPeriod + 2, 2 * cfg.MaxPeriod);
    sched.BeaconNext = now + sched.BeaconPeriod;
  }
}

void SendObjects() {
  sched.ObjDue = Now() + 600;
  sched.ObjsExist = 0;
  for (int i = 1; i <= tables.PCount && i < kListSlots; ++i)
    SendObject(Mid(tables.PList[i], 18, 1), i);
}

void SendObject(const std::string& kind, int i) {
  if (!On(cfg.Uplinks) || (kind != "+" && kind != "_")) return;
  if (i < 1 || i >= kListSlots) return;
  sched.ObjsExist = kTrue;
  const float now = Now();
  const float d = tables.ObjNext[i] - now;
  if (d > 0 && d < sched.ObjDue - now) sched.ObjDue = now + d;
  tnc.XmtPath = cfg.DigiPath;
  SetDigi();
  if (!Due(tables.ObjNext[i])) return;
  if (MayTransmit()) {
    XmtNotice();
    Wait(0.4f * sched.BandFactor);
    const std::string& rec = tables.PList[i];
    // The name is exactly nine characters; the tenth tells receivers it is an object.
    // Today's form starts with ";".
    TncLine((On(cfg.CurrentAprs) ? ";" : "") + Pad(Mid(rec, 1, 9), 9) + (kind == "+" ? "*" : kind) +
            RTrim(Mid(rec, 19)));
  }
  if (!Forced()) {
    tables.ObjPeriod[i] = std::min(tables.ObjPeriod[i] * 1.5f + 2, cfg.MaxPeriod);
    tables.ObjNext[i] = now + tables.ObjPeriod[i];
    sched.ObjDue = now + tables.ObjPeriod[i];
  }
}

void PosEntry(std::string& text) {
  for (;;) {
    std::string a = UCase(Trim(InputLine("Latitude (" + Left(text, 8) + ")")));
    if (!a.empty()) {
      Overwrite(text, 1, "0000.00");
      Overwrite(text, 1, a);
    }
    a = UCase(Trim(InputLine("Longitude (" + Mid(text, 10) + ")")));
    if (!a.empty()) {
      Overwrite(text, 10, "00000.00");
      Overwrite(text, 10, a);
    }
    if (PositionText(text)) return;
    Beep();
    ShowNote("BAD FORMAT! Pse include leading zeros...", 12);
    Pause(2);
  }
}

void ObjEntry(std::string& record, std::string& answer) {
  std::string work = Pad(record, kPListWidth);
  answer = "N";
  if (On(cfg.GameMode)) {
    GameMove(work);
    record = work;
    answer = "Y";
    return;
  }
  SetMid(work, 11, timetags.HeardTag);
  ShowWork(work);
  const std::string picked = PickSym();
  if (!picked.empty()) SetMid(work, 44, picked);
  ShowWork(work);
  const std::string sym = Mid(work, 44, 1);
  const ExtData ext = ExtFields(work, sym);
  // The comment as it stands, kept when the comment column moves and no new one is typed.
  const std::string oldComment = RTrim(Mid(work, ext.Comment));
  int commentCol = ext.Comment;
  if (sym == "l")
    commentCol = AreaEntry(work);
  else
    commentCol = CourseSpeed(work, ext);
  ShowWork(work);
  const bool df = sym == "\\";
  if (df) {
    DfEntry(work);
    work = Pad(Left(work, kPListWidth), kPListWidth);
    commentCol = 61;
    ShowWork(work);
  }
  std::string prompt = "Enter new / modified comments ";
  if (df)
    prompt += "for  this  Direction Finder? ";
  else
    prompt += commentCol == 45 ? "(or hit CR)? " : "(or hit CR if same)? ";
  const std::string c = InputLine(prompt);
  int from = commentCol;
  std::string comment = c;
  if (Left(c, 3) == "PHG") {
    from = 45;
  } else if (c.empty()) {
    // A DF object keeps what its bearing entry wrote after the fields (the tag, the frequency).
    comment = df ? RTrim(Mid(work, 61)) : oldComment;
  }
  work = Left(Left(work, from - 1) + comment + Space(37) + Space(kPListWidth), kPListWidth);
  ShowWork(work);
  StampEntry(work);
  ShowWork(work);
  for (;;) {
    const std::string a = UCase(Trim(InputLine("New position report correct and accurate (y/n)")));
    if (a == "Y") {
      record = work;
      answer = "Y";
      return;
    }
    if (a == "N") return;
    Beep();
  }
}

void BTextEntry() {
  std::string& b = tables.LList[0];
  b = Pad(Left(b, kLListWidth), kLListWidth);
  auto show = [&] {
    ShowNote(" Beacon Text is: " + Left(Mid(b, 18), 63), 10);
    PrintAt(disp.N, 1, Pad(Mid(b, 81, 46), 80), TextFg(), TextBg());
    Box(0, YPos(1), 639, disp.BottomEdge, 10);
  };
  show();
  std::string a = InputLine("Enter BText (or NONE) ? ");
  if (a.empty()) return;
  if (UCase(Trim(a)) == "NONE") a.clear();
  SetMid(b, 1, Pad(Left(tables.PList[0], 9), 9) + " " + timetags.HeardTag);
  if (Mid(b, 25, 1) != "]") SetMid(b, 18, timetags.TimeTag);
  b = Left(b, 25) + Pad(Left(a, kLListWidth - 25), kLListWidth - 25);
  if (On(cfg.GridMode)) {
    // The beacon text is the comment of a grid-square posit.
    std::string& rec = tables.PList[0];
    rec = Left(Pad(rec, kPListWidth), 44) + Pad(Left(a, 36), 36);
  }
  show();
  sched.BeaconPeriod = 8;
  sched.BeaconNext = Now();
  AddAll(b);
}

void KillObject(int index) {
  if (index <= 0 || index > tables.PCount) return;
  std::string rec = tables.PList[index];
  if (Mid(rec, 18, 1) != "+") {
    ShowNote(" Only your own objects (+) can be killed ", 14);
    return;
  }
  SetMid(rec, 18, "_");
  StoreOwn(index, rec);
  tables.ObjPeriod[index] = 8;
  tables.ObjNext[index] = Now();
}

void MoveObject(int index) {
  if (index < 0 || index > tables.PCount) return;
  MoveEntry(index, CursorText());
}

void AddObject() {
  if (!MapShown()) return;
  std::string pos = CursorText();
  PosEntry(pos);
  const std::string name = Trim(InputLine("Enter callsign or object name to add"));
  if (name.empty()) {
    PickMap();
    return;
  }
  // An object name is nine characters: the tenth column of the packet is the object mark.
  std::string work =
      Pad(Left(name, 9), 10) + timetags.HeardTag + timetags.TimeTag + pos + "/object";
  work = Pad(work, kPListWidth);
  SetMid(work, 18, "+");
  const std::string key = Left(work, 10);
  if (FindP(key) == 0) {
    Beep();
    ShowNote(" An object cannot carry your own callsign ", 12);
    return;
  }
  std::string answer;
  ObjEntry(work, answer);
  if (answer != "Y") return;
  int i = FindP(key);
  if (i < 0) {
    AddP(key);
    i = tables.PIdx;
  }
  StoreOwn(i, work);
  ObjectNews(i);
}

void OwnPosEntry() {
  std::string pos = CursorText();
  PosEntry(pos);
  MoveEntry(0, pos);
}

void SaveOwnPos(bool uplink) {
  const std::string call = OwnCall();
  const size_t dash = call.find('-');
  const std::string base = dash == std::string::npos ? call : call.substr(0, dash);
  const std::string stem = Right(base, 3);
  std::string name;
  do {
    own.SaveCount += 1;
    name = stem + LTrim(Str(own.SaveCount));
  } while (FindP(StationKey(name)) >= 0);
  AddP(StationKey(name));
  const int i = tables.PIdx;
  std::string rec = Pad(tables.PList[i], kPListWidth);
  rec = Left(rec, 17) + (uplink ? "+" : "*") + Mid(Pad(tables.PList[0], kPListWidth), 19);
  StoreOwn(i, rec);
  if (uplink) ObjectNews(i);
  ShowNote(" Own position " + std::string(uplink ? "uplinked" : "saved") + " as " + name, 10);
}

void SendPing() {
  if (!On(cfg.XmtOn) || !MayTransmit()) return;
  XmtNotice();
  tnc.XmtPath = cfg.DigiPath;
  SetDigi();
  // Straight to the TNC port: a test packet has no copy on a second port.
  TncWrite("Ping! (test pkt" + cfg.DigiPath + ")\r");
}

void QueryCmd() {
  const std::string def = On(cfg.HfBand) ? "4096" : "64";
  const std::string a = Trim(InputLine("Enter Query radius in miles (" + def + ") or Callsign"));
  // A number is a radius; a callsign's letters make it read as less than its length allows.
  const bool radius = a.empty() || 10.0 * static_cast<double>(a.size()) - 10 <= Val(a);
  if (radius) {
    const double r = Val(a.empty() ? def : a);
    // Fixed columns: latitude 7-12, longitude 14-20, radius from 22 (the reply reads them so).
    own.QueryText = "?APRS?" + Pad(Left(Str(view.CurLat), 6), 6) + "," +
                    Pad(Left(Str(-view.CurLon), 7), 7) + "," + Str(r);
  } else {
    own.QueryText = Left(UCase(a) + Space(8), 9) + ":?APRS?";
  }
  own.QueryCount = 2;
}
