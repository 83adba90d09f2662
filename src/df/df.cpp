#include "df/df.h"

#include <cctype>
#include <cstdio>

#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"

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
  if (tr > 360) tr -= 360;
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

void BeamHourCheck() {
  // TODO: write "Beam heading canceled after 3 hours" into the own record after 10800 s.
}

void GetDfUnit(std::string&, float, int) {
  // TODO: read a bearing from the DF unit into the record.
}

void DfEntry(std::string&) {
  // TODO: enter a DF bearing or signal report
}

void PhgEntry(std::string_view, std::string&) {
  // TODO: enter power, height and gain
}

void FadePlot() {
  // TODO: draw the fade-point bisectors
}

void FadePoint(const std::string&, std::string& rec) {
  // TODO: make a fade-point object record
  rec.clear();
}
