#include "df/df.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/channels.h"
#include "core/prompt.h"
#include "core/world.h"
#include "display/geometry.h"
#include "display/mapdraw.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"

DfState df;
VELT_RESET_HOOK(df = DfState{};);

void ExtFields(const std::string& rec, const std::string& sym, ExtData& out) {
  out = ExtData{};
  const std::string c45 = Mid(rec, 45, 3);
  const std::string c48 = Mid(rec, 48, 1);
  // A power digit of 1 ("PHG1130/", "DFS1230/", "Pwr1130") is no course/speed form.
  const bool phgField = c45 == "PHG" || c45 == "DFS" || c45 == "Pwr";
  if (c48 == "/" || c48 == "@" || (c48 == "1" && !phgField)) {
    // Course/speed: ccc/sss (or ccc@sss, or ccc1sss for speeds from 1000).
    out.CseText = Mid(rec, 45, 3);
    out.SpdText = Mid(rec, 49, 3);
    out.Cse = out.CseText.find('%') != std::string::npos ? 0 : float(Val(out.CseText));
    out.Spd = out.SpdText.find('%') != std::string::npos ? 0 : float(Val(out.SpdText));
    if (c48 == "1") out.Spd += 1000;
    out.Comment = 53;
    out.Phg = "PHG3020";
  } else {
    out.Cse = 0, out.Spd = 0;
    out.Comment = 45;
    out.Phg = "PHG3130";
  }
  if (sym != "\\") {
    if (sym == "_" || sym == "W") out.Phg = "PHG3130";
    if (c45 == "Pwr") {
      out.Phg = "PHG" + Mid(rec, 48, 4);
      out.Comment = 53;
    } else if (c45 == "PHG" || c45 == "DFS") {
      // A signal report stands where the PHG field would; an omni report keeps the station's
      // own symbol, and the signal plot sizes its disc from these digits.
      out.Phg = Mid(rec, 45, 7);
      out.Comment = 53;
    }
  } else {
    out.BrgText = Mid(rec, 53, 3);
    out.NrqText = Mid(rec, 57, 3);
    out.Comment = 53;
    out.Phg = c45 == "DFS" ? Mid(rec, 45, 7) : "PHG5230";
  }
  if (out.Cse == 0) out.CseText = "000";
  if (out.Spd == 0) out.SpdText = "000";
}

ExtData ExtFields(const std::string& rec, const std::string& sym) {
  ExtData d;
  ExtFields(rec, sym, d);
  return d;
}

void TrueBrg(const std::string& brg, std::string& out) {
  const std::string t = RTrim(brg);
  const char kind = t.empty() ? ' ' : char(std::toupper(static_cast<unsigned char>(t.back())));
  double v = Val(t);
  double tr;
  if (kind == 'R') {
    if (nav.VehHeading != 0) {
      tr = nav.VehHeading + v;
    } else {
      tr = 0;
      Beep();
      ShowNote("Current Vehicle HEADING is ZERO!  Use INPUT-HEADING command first!", 12);
    }
  } else if (kind == 'M') {
    tr = v + cfg.MagVar;
  } else {
    tr = v;
  }
  // Into 0-360 (360 stays north), however far out the typed value was.
  if (!std::isfinite(tr)) tr = 0;
  if (tr > 360 || tr < 0) tr = std::fmod(tr, 360.0);
  if (tr < 0) tr += 360;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", int(Int(tr)) % 1000);
  out = buf;
}

std::string TrueBrg(const std::string& brg) {
  std::string out;
  TrueBrg(brg, out);
  return out;
}

void DfsPlot(int levels) {
  // Weak signals are the large discs, drawn first; strong ones on top; "not heard" last, in dark
  // grey, blanking where the transmitter cannot be.
  syms.PhgMode = kPhgDfFill;
  static const int kOrder[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  for (int level : kOrder) {
    if (levels == 1 && level == 0) continue;
    if (levels == 2 && level != 0) continue;
    for (int i = 0; i <= tables.PCount && i < kListSlots; ++i) {
      std::string& rec = tables.PList[i];
      if (Mid(rec, 45, 3) != "DFS" || Mid(rec, 48, 1) != std::to_string(level)) continue;
      float update = 0;
      DrwUnit(update, rec, tables.Marked[i], syms.Filter, level, 0);
    }
  }
  syms.PhgMode = kPhgDfAfter;
}

void DfPlotsOff() {
  syms.PhgMode = kPhgOff;
  mapdraw.DfPlot = false;
}

void BeamHourCheck() {
  if (df.BeamTime == 0 || std::fabs(DaySeconds() - df.BeamTime) <= 10800) return;
  df.BeamTime = 0;
  // Only a typed bearing still standing is cancelled: one replaced since (a unit reading, an omni
  // report, a new position) is not overwritten. Through the table update, so the line goes.
  std::string rec = Pad(tables.PList[0], kPListWidth);
  if (Mid(rec, 44, 1) != "\\" || Mid(rec, 60, 9) != "/BRG/QAL/") return;
  SetMid(rec, 45, "Beam heading canceled after 3 hours");
  const int saved = tables.PIdx;
  tables.PIdx = 0;
  ApplyPosit(rec);
  tables.PIdx = saved;
}

// ---------------------------------------------------------------------------------------------
// The DF unit.

namespace {

// The unit's bytes: port 2 the device channel, port 1 the TNC channel it shares (text the TNC
// reader has taken in but not yet handed on comes first).
int UnitWaiting(int port) {
  if (port == 2) return DeviceWaiting();
  return int(chan.TncBuffer.size()) + TncWaiting();
}

std::string UnitRead(int port, int n) {
  if (port == 2) return DeviceRead(n);
  std::string out = chan.TncBuffer.substr(0, size_t(std::max(n, 0)));
  chan.TncBuffer.erase(0, out.size());
  if (int(out.size()) < n && chan.Tnc) out += chan.Tnc->Read(n - int(out.size()));
  return out;
}

std::string UnitReadAll(int port) {
  std::string all;
  for (int w = UnitWaiting(port); w > 0; w = UnitWaiting(port)) {
    std::string got = UnitRead(port, w);
    if (got.empty()) break;
    all += got;
  }
  return all;
}

// The bearings of one poll as a sum of unit vectors (angles 90 - bearing, 57.3 degrees to the
// radian as the unit's arithmetic has it).
struct BrgSum {
  float S = 0, C = 0;
  int n = 0;
  void Add(double relBrg) {
    const float a = float((90 - relBrg) / 57.3);
    S += std::sin(a);
    C += std::cos(a);
    ++n;
  }
};

// Doppler Systems: numbers separated by commas or line ends, each from 0 to below 361 a bearing
// relative to the vehicle. A value whose end has not arrived waits for the next poll.
void ReadDoppler(int port, BrgSum& sum) {
  std::string text = df.UnitTail + UnitReadAll(port);
  df.UnitTail.clear();
  size_t from = 0;
  for (;;) {
    const size_t end = text.find_first_of(",\r\n", from);
    if (end == std::string::npos) break;
    const std::string item = Trim(text.substr(from, end - from));
    from = end + 1;
    // A number or nothing: line noise ("\x00\x7f", a stray word) is no bearing of 0.
    const char first = item.empty() ? ' ' : item[0];
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '+' && first != '.') continue;
    const double v = Val(item);
    if (v >= 0 && v < 361) sum.Add(v);
  }
  // A tail longer than any number is noise, not the start of one.
  df.UnitTail = text.substr(from);
  if (df.UnitTail.size() > 16) df.UnitTail.clear();
}

// DFKIT design: "@" to "O" are 0 to 337.5 degrees clockwise in 22.5-degree steps, the grave
// accent to "o" the same counter-clockwise from 360; anything else is ignored.
void ReadDfkit(int port, BrgSum& sum) {
  for (unsigned char ch : UnitReadAll(port)) {
    if (ch >= 64 && ch <= 79)
      sum.Add((ch - 64) * 22.5);
    else if (ch >= 96 && ch <= 111)
      sum.Add((112 - ch) * 22.5);
  }
}

}  // namespace

void GetDfUnit(std::string& rec, float elapsed, int port) {
  rec = Pad(rec, kPListWidth);
  while (UnitWaiting(port) >= 254) UnitRead(port, 80);
  if (UnitWaiting(port) < 8) Wait(1);
  if (nav.VehHeading == 0) {
    Beep();
    PromptRow();
    PrintAt(disp.N - 2, 2, "No Vehicle Heading. DF fix IGNORED.", TextFg(), TextBg());
    // Bearings relative to a heading not known are of no use later either.
    UnitReadAll(port);
    df.UnitTail.clear();
    return;
  }
  const bool doppler = cfg.DfUnit == 99;
  BrgSum sum;
  if (doppler)
    ReadDoppler(port, sum);
  else
    ReadDfkit(port, sum);
  if (sum.n == 0) return;  // "none": the record stays as it was
  const float refresh = cfg.RefreshPeriod > 0 ? cfg.RefreshPeriod : 1;
  const int hits = std::min(8, int(Int(doppler ? sum.n * 4 / refresh : sum.n / refresh)));
  // Mean bearing; a zero cosine sum is the quarter turn either way.
  double angle;
  if (sum.C != 0)
    angle = std::atan(sum.S / sum.C);
  else
    angle = sum.S > 0 ? 1.5706806 : sum.S < 0 ? -1.5706806 : 0;
  double brg = sum.C >= 0 ? 90 - angle * 57.3 : 270 - angle * 57.3;
  // Whole degrees. 57.3 to the radian against the true half turn of the arc tangent leaves a
  // whole-number mean up to 0.017 degrees short; the allowance keeps it from truncating to one
  // less.
  brg = Int(Int(brg + 0.02) + nav.VehHeading);
  while (brg > 360) brg -= 360;
  while (brg < 0) brg += 360;
  if (brg == 0) brg = 1;
  // All bearings alike give 8; the small allowance keeps rounding from making that a 7.
  const double spread = (double(sum.S) * sum.S + double(sum.C) * sum.C) / (double(sum.n) * sum.n);
  const int quality = std::min(8, int(Int(spread * 8 + 1e-4)));
  char buf[32];
  std::snprintf(buf, sizeof buf, "%03d/%d0%d", int(brg) % 1000, hits, quality);
  const std::string result = buf;
  SetMid(rec, 44, "\\");
  if (Mid(rec, 48, 1) != "/") SetMid(rec, 45, "000/000");
  SetMid(rec, 52, Pad("/" + result + (doppler ? "/DSInc DF" : "/DFKIT DF"), 29));
  PrintAt(1, 17, Space(34), TextFg(), TextBg());
  PrintAt(1, 17, " DF Bearing/Hits-Quality = " + result, TextFg(), TextBg());
  Line(16 * 8, disp.h - 1, 50 * 8 - 1, disp.h - 1, 13);
  if (elapsed > cfg.OwnPeriod) sched.PositNext = DaySeconds() - 1;
}

// ---------------------------------------------------------------------------------------------
// Hand entry.

char PhgDigit(char kind, double value) {
  double d = 0;
  switch (kind) {
    case 'p':
      d = value > 0 ? Int(std::sqrt(value)) : 0;
      break;
    case 'h':
      d = value >= 10 / std::sqrt(2.0) ? Int(std::log2(value / 10) + 0.5) : 0;
      break;
    case 'd':
      d = value >= 1 ? Int(value / 45 + 0.5) : 0;
      d = std::min(d, 8.0);  // 360 is north; there is no ninth direction
      break;
    default:  // 's', 'g'
      d = value >= 1 ? Int(value) : 0;
      break;
  }
  return char('0' + int(std::clamp(d, 0.0, 9.0)));
}

void PhgEntry(std::string_view mode, std::string& rec) {
  rec = Pad(rec, kPListWidth);
  const bool dfs = mode == "DFS";
  std::string digits = "3130";  // 10 W, 20 ft, 3 dB, omni
  const std::string a1 =
      Trim(dfs ? InputLine("Enter relative signal strength 0-9 (0 means not heard)")
               : InputLine("Enter your transmitter power in watts (10)"));
  if (!a1.empty()) digits[0] = PhgDigit(dfs ? 's' : 'p', Val(a1));
  const std::string a2 =
      Trim(InputLine("Enter your antenna Height-Above-Average-Terrain in feet (20)"));
  if (!a2.empty()) digits[1] = PhgDigit('h', Val(a2));
  const std::string a3 = Trim(InputLine("Enter your antenna GAIN in dB (3)"));
  if (!a3.empty()) digits[2] = PhgDigit('g', Val(a3));
  const std::string a4 =
      Trim(InputLine("Enter the direction of your best horizon (0=omni, 360=north, etc)"));
  if (!a4.empty()) digits[3] = PhgDigit('d', Val(a4));
  if (Mid(rec, 44, 1) == "l") return;
  const std::string c45 = Mid(rec, 45, 3);
  if (c45 != "PHG" && c45 != "DFS" && Mid(rec, 48, 1) != "/")
    SetMid(rec, 53, Pad(Mid(rec, 45), 28));
  SetMid(rec, 45, (dfs ? "DFS" : "PHG") + digits + "/");
}

void DfEntry(std::string& rec) {
  rec = Pad(rec, kPListWidth);
  const std::string a =
      Trim(InputLine("DF Bearing (0=OMNI, 360=N. End with R if Relative, M if Mag)"));
  if (a.empty()) return;
  if (a == "0") {
    // An omni signal report: the bearing and NRQ fields cleared, the comment after them.
    PhgEntry("DFS", rec);
    const std::string comment = Mid(rec, 53);
    SetMid(rec, 52, "/       /");
    SetMid(rec, 61, Pad(RTrim(comment), 20));
    return;
  }
  const std::string brg = TrueBrg(a);
  if (brg != "000") {
    std::string q = OneKey("Enter Quality (1 to 8) [8]");
    if (q.empty()) q = "8";
    const std::string nrq = q.size() == 1 && q[0] >= '1' && q[0] <= '8' ? "90" + q : "000";
    SetMid(rec, 44, "\\");
    // A bearing report carries a course/speed before it; a fixed station's is 000/000.
    if (Mid(rec, 48, 1) != "/") SetMid(rec, 45, "000/000");
    SetMid(rec, 52, Pad("/" + brg + "/" + nrq + "/BRG/QAL/", 29));
    // The timer cancels the own station's bearing; an object's bearing stays until edited.
    const bool own = Left(rec, 10) == Left(Pad(tables.PList[0], 10), 10);
    if (OneKey("(P)ermanent  or  (T)emporary (canceled after 3 hrs)(T)") != "P" && own) {
      df.BeamTime = DaySeconds();
      if (df.BeamTime == 0) df.BeamTime = 0.01f;  // midnight itself still runs the timer
    }
    sched.PositNext = DaySeconds();
    sched.PositPeriod = 5;
    const std::string f = Trim(InputLine("What frequency"));
    if (!f.empty()) SetMid(rec, 70, " on " + f);
  }
  if (On(cfg.WxStation)) {
    cfg.WxStation = kFalse;
    Beep();
    ShowNote("Your WX reporting is NOW OFF.  You must ReSTART VELT to resume WX reporting...", 12);
    Beep();
  }
}

// ---------------------------------------------------------------------------------------------
// Fade points.

void FadePoint(const std::string& cursorText, std::string& rec) {
  rec.clear();
  if (OneKey("New pass configuration (Y/N)?  (N)") == "Y") {
    df.Pass += 1;
    df.Point = 0;
    if (df.Pass > 26) df.Pass = 1;
  }
  df.Point += 1;
  if (df.Point > 9) df.Point = 0;
  // The three characters of the own call before its SSID, or before its end.
  const std::string call = Pad(Left(tables.PList[0], 10), 10);
  const int dash = Instr(call, "-");
  int end = dash >= 5 && dash <= 7 ? dash : Instr(4, call, " ");
  if (end < 4) end = 11;
  const std::string who = Mid(call, end - 3, 3);
  const std::string name = "(" + who + ")" + std::string(1, char(65 + df.Pass)) +
                           std::string(1, char('0' + df.Point)) + "   ";
  rec = Pad(name + timetags.HeardTag + "+" + Mid(timetags.TimeTag, 2) + cursorText + "oFade point",
            kPListWidth);
}

void FadePlot() {
  // Every fade point in a white ring; each pair of one caller's pass joined, its midpoint ringed,
  // and its perpendicular bisector drawn both ways. The bisector is perpendicular on the ground:
  // pixels are 1.3714286 / v times as wide as they are high, so the bisectors of a pass meet
  // where the transmitter is.
  constexpr float kAspect = 1.3714286f;
  const float v = disp.v > 0 ? disp.v : 1;
  const bool marker = HideMarker();
  for (int i = 0; i <= tables.PCount && i < kListSlots; ++i) {
    const std::string& a = tables.PList[i];
    if (Mid(a, 1, 1) != "(" || Mid(a, 5, 1) != ")") continue;
    float la1, lo1;
    std::string t, c;
    GetPos(a, la1, lo1, t, c);
    const float x1 = LonToX(lo1), y1 = LatToY(la1);
    Circle(PixelOf(x1), PixelOf(y1), 8, 15);
    for (int j = i + 1; j <= tables.PCount && j < kListSlots; ++j) {
      const std::string& b = tables.PList[j];
      if (Left(b, 6) != Left(a, 6)) continue;
      float la2, lo2;
      GetPos(b, la2, lo2, t, c);
      const float x2 = LonToX(lo2), y2 = LatToY(la2);
      Line(PixelOf(x1), PixelOf(y1), PixelOf(x2), PixelOf(y2), 9);
      const float mx = (x1 + x2) / 2, my = (y1 + y2) / 2;
      Circle(PixelOf(mx), PixelOf(my), 4, 10);
      float gx = (x2 - x1) / kAspect, gy = (y2 - y1) / v;
      if (gx == 0) gx = 0.001f;
      const float len = std::hypot(gx, gy);
      const float dx = -gy / len * 200 * kAspect, dy = gx / len * 200 * v;
      for (int side : {1, -1}) {
        screen.styleBit = 0;  // both halves dashed alike from the midpoint out
        Line(PixelOf(mx), PixelOf(my), PixelOf(mx + side * dx), PixelOf(my + side * dy), 15,
             0x0FF0);
      }
    }
  }
  if (marker) ShowMarker();
}
