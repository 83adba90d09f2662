/*
 * Runs the timetable of outgoing packets: next-send times in seconds of the day clock, kept in
 * sched, msgs and tables, which the senders called from here test for themselves. XmtDue offers
 * all of them a turn, while XmtCmd sets Forced so that the chosen sender goes out regardless of
 * its time. Query replies, satellite passes and hearing an own packet come back don't send; they
 * move the due times, and a later XmtDue acts on them. The net cycle forces stored positions out
 * one at a time, and the meteor-scatter burst writes straight to the TNC. The status panel shows
 * the countdowns and also sends pending queries.
 */
#include "transmit/schedule.h"

#include <cmath>

#include "core/channels.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/messages.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/net_endpoints.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/own_packets.h"
#include "transmit/paths.h"
#include "transmit/pause.h"
#include "transmit/tnc.h"

Schedule sched;
VELT_RESET_HOOK(sched = Schedule{};);

namespace {

float Now() {
  return DaySeconds();
}

// A box outline around `len` text cells of row `row` from column `col`.
void TextBox(int row, int col, int len, int colour) {
  const int h = RowHeight();
  // Rows and columns count from 1 and a cell is 8 pixels wide. Column 23 with 23 cells gives x
  // from 174 to 361, just outside the text.
  Box((col - 1) * 8 - 2, (row - 1) * h, (col - 1 + len) * 8 + 1, row * h, colour);
}

}  // namespace

// LastNow is the previous call's clock value, so a smaller one now means the day clock restarted.
// Without the reset, a due time such as 86390 left from the evening would hold its packet back for
// almost a whole day.
void XmtDue() {
  const float now = Now();
  if (now < sched.LastNow) {
    // Midnight passed: every stream is due one period after it, as it was before.
    sched.PositNext = sched.PositPeriod;
    sched.BeaconNext = sched.BeaconPeriod;
    for (int j = 1; j <= kOutSlots; ++j) msgs.MsgNext[j] = msgs.MsgPeriod[j];
    for (int i = 1; i <= tables.PCount && i < kListSlots; ++i)
      tables.ObjNext[i] = tables.ObjPeriod[i];
  }
  sched.LastNow = now;
  if (On(sched.Forced) || On(cfg.XmtOn)) {
    SendBeacon();
    SendPosit(own.LastPosit, own.PendingBT);
    SendObjects();
    SendMsgs("");
  }
  // A force lasts for one pass only; left set, it would send everything again on the next call.
  sched.Forced = 0;
}

void XmtCmd() {
  const std::string k =
      OneKey("XMT WHICH PACKET:  All,  Beacon, bUlletin,  Messages,  Posit,  Objects");
  // The absolute difference keeps the lockout from sticking after midnight, when the clock is far
  // below LastXmt.
  const int d = static_cast<int>(std::floor(std::fabs(Now() - sched.LastXmt)));
  if (d <= 8) {
    ShowNote(" XMT aborted.  You are transmitting too rapidly.  (Wait" + Str(8 - d) + " secs)...",
             14);
    return;
  }
  // Set only after the rate check, so the early return above can't leave Forced on.
  sched.Forced = kTrue;
  if (k == "A") {
    if (!On(cfg.GridMode) && !On(cfg.SpaceMode)) XmtDue();
  } else if (k == "B") {
    SendBeacon();
  } else if (k == "M") {
    SendMsgs("M");
  } else if (k == "U") {
    SendMsgs("U");
  } else if (k == "P") {
    SendPosit(own.LastPosit, own.PendingBT);
  } else if (k == "O") {
    SendObjects();
  }
  if (!k.empty()) {
    ShowNote(" Transmitting...", 14);
    Wait(1);
    ShowNote("", TextBg());
  }
  sched.Forced = 0;
  // The lockout restarts even when no key was chosen.
  sched.LastXmt = Now();
}

// Squeezes the seconds left until t into two characters for the panel: 42 gives "42", 75 gives
// "1m", and 600 or more gives ">9".
std::string Togo(float t) {
  const double x = std::floor(double(t) - Now());
  if (x < 60) return Mid(Str(x), 2, 2);
  if (x < 600) return Mid(Str(std::floor(x / 60)), 2, 1) + "m";
  return ">9";
}

void XmtPanel() {
  const float now = Now();
  const bool tncUsed = chan.Tnc != nullptr;
  const int colour = On(cfg.XmtOn) ? 12 : 13;
  if (tncUsed) {
    PrintAt(1, 60, (On(cfg.XmtOn) ? " ToGo:" : " OFF! ") + Space(15), TextFg(), TextBg());
    std::string s = "B" + Togo(sched.BeaconNext) + " P" + Togo(sched.PositNext);
    // Four blanks stand in for an absent entry, so the message countdown keeps its column.
    s += On(sched.ObjsExist) ? " O" + Togo(sched.ObjDue) : Space(4);
    s += msgs.OutCount > 0 && On(msgs.MsgPending) ? " M" + Togo(msgs.MsgDue) : Space(4);
    PrintAt(1, 66, Left(s, 15), TextFg(), TextBg());
    // A query goes out at two Housekeeps in a row.
    if (own.QueryCount > 0) {
      if (MayTransmit()) {
        XmtNotice();
        tnc.XmtPath = cfg.DigiPath;
        SetDigi();
        TncWrite(own.QueryText + "\r");
      }
      // Counted down even when MayTransmit refuses, so a query that can't be sent lapses instead
      // of waiting.
      own.QueryCount -= 1;
    }
  }
  const std::string clock = TimeText();
  PrintAt(1, 52, "At " + Mid(clock, 1, 2) + Mid(clock, 4, 2) + (On(cfg.UtcClock) ? "z" : " "),
          TextFg(), TextBg());
  Box(404, 0, 639, RowHeight(), colour);
  if (tables.TrackIdx >= 0) {
    PrintAt(1, 23, " AUTO-TRACK MODE IS ON ", TextFg(), TextBg());
    TextBox(1, 23, 23, 14);
  }
  if (On(cfg.Timesync)) PrintAt(1, 17, " WAITING FOR NEXT GPS TIME... ", TextFg(), TextBg());
  // Digipeat watch: 12 s after a packet went out through a digipeater, it should have been heard
  // back; one warning per packet. Not on APRS-IS: nothing is digipeated there.
  const std::string& last = tnc.LastPath;
  if (now - sched.LastNotice > 12 && On(cfg.XmtOn) && tncUsed &&
      !IsAprsIsEndpoint(chan.Tnc->Endpoint()) && last.size() >= 8 && Mid(last, 6, 4) != "GATE") {
    // Putting LastNotice 900 s ahead keeps this test false for about 15 minutes, unless XmtNotice
    // stamps a new packet first.
    sched.LastNotice = now + 900;
    // The 18 s reach about 6 s further back than the 12 s above, so a packet heard shortly before
    // the notice still counts.
    if (now - sched.LastHeardBack > 18 && !On(cfg.MeteorScatter)) {
      PrintAt(disp.N, 1, Pad(" VELT did not see a DIGIpeat of your last packet...  ", 80), TextFg(),
              TextBg());
      Box(0, YPos(1), 639, disp.BottomEdge, 12);
    }
  }
  // The mode label: the last that applies.
  std::string label;
  if (On(cfg.DxMode)) label = "DXclustr";
  if (On(cfg.Amtor)) label = "AMTOR   ";
  if (On(cfg.GridMode)) label = "GridSQ  ";
  if (On(cfg.Ignore)) label = "IGNORE  ";
  if (cfg.MasterSlave < 0) label = "SLAVE   ";
  if (cfg.MasterSlave > 0) label = "MASTER  ";
  if (!nav.LogName.empty()) label = "NMEA LOG";
  if (On(cfg.SpaceMode)) label = On(sched.SpaceHeard) ? "SPACE   " : "ARMED ! ";
  if (On(cfg.AltNet)) label = "Alt-NET ";
  if (On(cfg.MeteorScatter)) label = "MScat:" + Mid(clock, 7, 2);
  if (!label.empty()) {
    PrintAt(2, 54, " Mode is set to  " + label, TextFg(), TextBg());
    TextBox(2, 54, 25, 14);
  }
}

void ChanLoad(float& LoadLast, float& LoadCount) {
  const float now = Now();
  const float elapsed = now - LoadLast;
  // An interval of ten minutes or more (or one across midnight) says nothing about the channel.
  if (elapsed > 0 && elapsed < 600) {
    // With 12 counted over 60 s the result is 40, shown in colour 10; 30 counted gives 100 and
    // colour 12. Up to 30 nothing is drawn.
    const int load = static_cast<int>(std::floor(LoadCount * 200 / elapsed));
    int colour = 10;
    if (load > 60) colour = 14;
    if (load > 90) colour = 12;
    if (load > 30) {
      PrintAt(disp.N, 56, Pad(Left(" Channel Load is at" + Str(load) + "%", 25), 25), TextFg(),
              TextBg());
      Box(55 * 8 - 2, YPos(1), 639, disp.BottomEdge, colour);
    }
  }
  // The caller's start time and count restart even after a discarded interval, so the next reading
  // covers only its own span.
  LoadLast = now;
  LoadCount = 0;
}

// NetCon is both the on switch and the record number where the search starts, which is why it
// wraps to 1 and not to 0. After midnight the absolute difference from NetLast is large, so the
// cycle goes on.
void NetCycle() {
  if (!On(sched.NetCon)) return;
  const float now = Now();
  if (std::fabs(now - sched.NetLast) <= sched.NetPeriod) return;
  sched.NetCon += 1;
  if (sched.NetCon > tables.PCount) sched.NetCon = 1;
  for (int i = static_cast<int>(sched.NetCon); i <= tables.PCount && i < kListSlots; ++i) {
    if (Mid(tables.PList[i], 18, 1) != "*") continue;
    // A stored position goes out as a live object, its own schedule untouched.
    const float forced = sched.Forced;
    // SendObject skips an object that isn't due, so Forced is raised for this one call and then
    // put back as it was.
    sched.Forced = kTrue;
    SendObject("+", i);
    sched.Forced = forced;
    break;
  }
  sched.NetLast = now;
}

void NetConKey() {
  if (On(sched.NetCon)) {
    sched.NetCon = 0;
    ShowNote("", TextBg());
    return;
  }
  const std::string answer = Trim(InputLine("Enter cycle period"));
  if (answer.empty()) return;
  sched.NetPeriod = static_cast<float>(Val(answer));
  // The first step wraps round to the first record.
  sched.NetCon = tables.PCount > 0 ? static_cast<float>(tables.PCount) : 1;
  // Makes the first step due as soon as the day clock is past the period, instead of one full
  // period from now.
  sched.NetLast = 0;
}

void NetConCaution() {
  if (!On(sched.NetCon)) return;
  ShowNote(" ***  CAUTION!  NETCON is enabled!  You control ALL POSITS!  (^N to cancel)  ***", 12);
}

// Stations take turns by quarter minute, chosen from the degrees in the own position. Longitude
// above 95 adds 1 and latitude above 38 adds 2, so 39 N 104 W gives 3 and sends in seconds 45 to
// 59. The comparisons are on text and rely on leading zeros.
void MeteorBurst() {
  if (!On(cfg.XmtOn)) return;
  const std::string& rec = tables.PList[0];
  int ownSlot = 0;
  if (Mid(rec, 35, 3) > "095") ownSlot += 1;
  if (Mid(rec, 26, 2) > "38") ownSlot += 2;
  const int sec = static_cast<int>(Val(Mid(TimeText(), 7, 2)));
  const int slot = sec < 15 ? 2 : sec < 30 ? 0 : sec < 45 ? 1 : 3;
  // The burst goes out with a chance of 1 in r. A Duty of 99 gives r = 1, so each call in the slot
  // sends; a Duty of 24 gives 4, capped to 3, so about one in three does.
  float r = 100 / (cfg.Duty + 1);
  if (r > 3) r = 3;
  if (ownSlot != slot || static_cast<int>(std::floor(Rnd() * r)) != 0) return;
  if (!MayTransmit()) return;
  PrintAt(2, 54, " TRANSMITTING MSCATTER", TextFg(), TextBg());
  TextBox(2, 54, 22, 14);
  Beep();
  // The only outgoing line (its text without the "{n"), else the beacon text.
  std::string text;
  if (msgs.OutCount == 1) {
    const std::string& line = msgs.OutLine[1];
    text = RTrim(Mid(line, 14, static_cast<int>(line.size()) - 15));
  } else {
    text = RTrim(Mid(tables.LList[0], 26));
  }
  // Higher Duty also means more copies in a burst: 24 gives 11 lines.
  for (int c = 1; c <= cfg.Duty / 8 + 8; ++c) TncWrite(text + "\r");
}

void SpaceArm() {
  const float now = Now();
  // SatHeard is 0 when nothing was heard, which in the first seconds after midnight would look
  // like a recent pass; the test for now above 10 rules that out. Clearing it below lets one
  // hearing arm the beacon once.
  if (!On(sched.SpaceHeard) && On(cfg.SpaceMode) && std::fabs(now - sched.SatHeard) < 9 &&
      now > 10) {
    // The satellite is overhead: the beacon goes out within 15 s and then often.
    sched.SatHeard = 0;
    sched.BeaconPeriod = 4;
    sched.BeaconNext = now + Rnd() * 15;
  } else if (now > 600 && std::fabs(now - sched.SpaceHeardAt) > 600) {
    sched.SpaceHeard = 0;
  }
}

void OwnHeardBack() {
  const float now = Now();
  sched.LastHeardBack = now;
  if (!On(cfg.SpaceMode)) return;
  sched.SpaceHeard = kTrue;
  sched.SpaceHeardAt = now;
  PrintAt(disp.N - 2, 1,
          " CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO! ",
          TextFg(), TextBg());
  Box(0, YPos(3) - 1, 639, YPos(2), 13);
  for (int i = 0; i < 5; ++i) {
    Tone(800, 3);
    Tone(1600, 3);
  }
  // Once a packet got through, the fast beacon set by SpaceArm is slowed to the longest period.
  // SpaceHeard keeps SpaceArm from speeding it up again until it is cleared, after ten minutes
  // without another.
  sched.PositPeriod = cfg.MaxPeriod;
  sched.PositNext = now + cfg.MaxPeriod;
  sched.BeaconPeriod = cfg.MaxPeriod;
  sched.BeaconNext = now + cfg.MaxPeriod;
}

void SatWatch(const std::string& key) {
  const std::string& last = tnc.LastPath;
  // Leaves out the five characters of " VIA ". For " VIA WIDE" n is 4, and a key starting with
  // "WIDE" counts as heard.
  const int n = static_cast<int>(last.size()) - 5;
  if (n <= 0) return;
  if (Left(key, n) == Mid(last, 6)) sched.SatHeard = Now();
}

void QueryReply(float delayFlag, const std::string& packet) {
  const float now = Now();
  const bool hf = On(cfg.HfBand);
  float radius = 8192;
  // On the VIEW screen the query's row gets its frame.
  if (!framing.NoScreen && disp.ScreenMode == "VIEW") Box(0, YPos(3), 639, YPos(2) - 1, 4);
  if (packet.size() > 19) {
    // "?APRS? 39.75,-104.99, 500": centre (east positive) and radius in miles.
    const float qLat = static_cast<float>(Val(Mid(packet, 7, 6)));
    const float qLonEast = static_cast<float>(Val(Mid(packet, 14, 7)));
    // In the example above, 500 miles at 70 miles to a degree allows a latitude difference of
    // about 7.1 degrees.
    radius = static_cast<float>(Val(Mid(packet, 22, 4)));
    float lat = 0, lonWest = 0;
    std::string table, code;
    GetPos(tables.PList[0], lat, lonWest, table, code);
    if (!(std::fabs(lat - qLat) < radius / 70 &&
          std::fabs(-lonWest - qLonEast) < radius * view.CosFactor / 70))
      return;
  }
  // A query without a centre is meant for every station, wherever it is.
  if (radius < (hf ? 64 : 8)) delayFlag = 0;
  const float bf = sched.BandFactor;
  // Random spreading keeps the stations that heard the query from answering together. With a band
  // factor of 1 and delayFlag 1 the spread is 4 to 63 s, so the posit comes 0 to 59 s from now and
  // the beacon 8 s after it. A zero delayFlag leaves only the fixed part.
  float spread = 4 * bf + std::floor(Rnd() * 60 * bf) * delayFlag;
  sched.PositNext = now + spread - 4;
  sched.BeaconNext = now + spread + 4;
  spread += 8;
  // Objects and messages are only brought forward, never put off, and the index staggers them so
  // that they don't all fall due at once.
  for (int i = 1; i <= tables.PCount && i < kListSlots; ++i)
    if (tables.ObjNext[i] > now + spread) tables.ObjNext[i] = now + spread + i;
  for (int j = 1; j <= msgs.OutCount && j <= kOutSlots; ++j)
    if (msgs.MsgNext[j] > now + spread) msgs.MsgNext[j] = now + spread + 2 * j * bf;
}
