#include "nav/nmea.h"

#include <cmath>
#include <cstdio>

#include "core/channels.h"
#include "core/errors.h"
#include "core/world.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/timetags.h"

NavState nav;
VELT_RESET_HOOK(nav = NavState{};);

namespace {

float Since(float t) {
  return std::fabs(DaySeconds() - t);
}

// velt decode runs the packet path with no screen and no time to wait.
bool Quiet() {
  return framing.NoScreen;
}

void Status(std::string_view text, int colour) {
  if (!Quiet()) ShowStatus(text, colour);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The text of the field starting at p, up to the next comma or "*" (or the end).
std::string Field(const std::string& s, int p) {
  if (p < 1 || p > static_cast<int>(s.size())) return {};
  size_t e = s.find_first_of(",*", static_cast<size_t>(p - 1));
  if (e == std::string::npos) e = s.size();
  return s.substr(static_cast<size_t>(p - 1), e - static_cast<size_t>(p - 1));
}

// A course or speed field as the record's three digits: its first three characters, or a whole
// part shorter than that zero-filled ("5" -> "005", "54.7" -> "054", "4.5" -> "004"), so the
// record keeps its columns and digits.
std::string Three(const std::string& f) {
  std::string whole = f.substr(0, f.find('.'));
  if (whole.size() >= 3) return Left(f, 3);
  while (whole.size() < 3) whole.insert(whole.begin(), '0');
  return whole;
}

// Latitude or longitude minutes cut to the record's width; a receiver that sends fewer decimals
// gets zeros, so no comma of the sentence lands in the position text.
std::string Coord(const std::string& f, int width) {
  std::string t = Left(f, width);
  if (t.size() < static_cast<size_t>(width) && t.find('.') == std::string::npos) t += '.';
  while (t.size() < static_cast<size_t>(width)) t += '0';
  return t;
}

// Altitude in feet as "/A=" + 6 digits of whole feet; the sign is lost.
std::string AltText(double feet) {
  double f = std::fabs(feet);
  if (!(f < 999999)) f = 999999;
  char b[16];
  std::snprintf(b, sizeof b, "/A=%06d", static_cast<int>(f));
  return b;
}

// The position after the n-th comma at or after p, 0 when the text has fewer.
int AfterCommas(const std::string& s, int p, int n) {
  for (int i = 0; i < n; ++i) {
    int c = InstrChar(p, s, ',');
    if (c == 0) return 0;
    p = c + 1;
  }
  return p;
}

// The UTC day of month for a sentence time of hour h: the date of the PC clock turned to UTC,
// moved a day when the sentence's hour lies more than 12 hours from the PC's (a PC clock a little
// off either side of midnight still gives the receiver's date).
int UtcDay(int h) {
  double e = CurrentClock().LocalEpoch();
  if (!On(cfg.UtcClock)) e -= static_cast<double>(cfg.TimeZone) * 3600.0;
  int pcHour = LocalTimeOf(e).hour;
  if (h - pcHour > 12) e -= 86400;
  if (pcHour - h > 12) e += 86400;
  return LocalTimeOf(e).day;
}

// Timesync: the PC clock takes the receiver's minutes and seconds. The hour stays the PC's own,
// taken as the one nearest the PC time, so 10:59:58 with a receiver at :00:05 becomes 11:00:05.
void TimeSync(int mm, int ss) {
  cfg.Timesync = kFalse;
  LocalTime now = LocalTimeOf(CurrentClock().LocalEpoch());
  int pc = now.minute * 60 + now.second, gps = mm * 60 + ss;
  int hour = now.hour;
  if (gps - pc > 1800) hour -= 1;
  if (pc - gps > 1800) hour += 1;
  hour = (hour + 24) % 24;
  if (SetLocalClock(hour, mm, ss)) {
    GpsNote(" * PC now locked to GPS mins *", 10);
  } else {
    // Only velt.ini may allow setting the machine's clock.
    GpsNote(" * PC clock not set (velt.ini) *", 12);
  }
  if (!Quiet()) Beep();
}

void LogSentence(const std::string& key, const std::string& text) {
  if (!On(cfg.NmeaLog) || nav.LogName.empty()) return;
  // A log that cannot be written (a full disk) shows its file note; the fix goes on.
  errs.FileName = nav.LogName;
  Guarded([&] { AppendTextLine(nav.LogName, Pad(key, 10) + text); });
}

bool OwnStation() {
  return tables.PIdx == 0;
}

// The pending report belongs to station i and is young enough to be completed (2.2 s).
bool PendingFor(int i) {
  return i >= 0 && tables.PendIdx == i && nav.PendTime != 0 && Since(nav.PendTime) < 2.2f;
}

// Course/speed into columns 45-51 of the pending report, which is then complete.
void CompletePending(const std::string& cs) {
  std::string v = cs;
  if (OwnStation() && On(cfg.Qrt)) v = Left(v, 4) + "QRT";
  if (nav.PendLine.size() < kPListWidth) nav.PendLine = Pad(nav.PendLine, kPListWidth);
  SetMid(nav.PendLine, 45, v);
  nav.VtgDone = kTrue;
}

// The course/speed of a VTG or RMC fields, and the own vehicle heading from them (DF active,
// moving faster than 4 knots: "4.5" counts, "004" does not).
std::string CourseSpeed(const std::string& course, const std::string& speed) {
  if (OwnStation() && DfActive() && Val(speed) > 4)
    nav.VehHeading = static_cast<float>(Val(course));
  return Three(course) + "/" + Three(speed);
}

// The altitude-only sentences (Garmin $PGRMZ, and GLB three characters further on): /A= into
// column 70 of the station's record.
void AltitudeOnly(const std::string& s, int k, int p) {
  float err = 0;
  p += 1;
  NextComma(s, p, err);
  if (On(err) || p - 1 <= k + 8) return;  // no comma, or an empty altitude
  double alt = Val(Mid(s, k + 8, p - 1 - (k + 8)));
  if (UCase(Mid(s, p, 1)) == "M") alt *= 3.2804;
  if (tables.PIdx >= 0 && tables.PIdx < kListSlots) {
    std::string& rec = tables.PList[tables.PIdx];
    if (rec.size() < kPListWidth) rec = Pad(rec, kPListWidth);
    SetMid(rec, 70, AltText(alt));
  }
}

// RMC after its time field: the status ("V" is the receiver's warning: no valid fix), the
// position, then speed (knots) and course (degrees true), empty when missing.
void RmcFields(const std::string& s, int& p, std::string& pos, std::string& speed,
               std::string& course, float& err) {
  NextComma(s, p, err);
  if (At(s, p) == 'V') err = kTrue;
  GpsLatLon(s, p, pos, err);
  int sp = AfterCommas(s, p, 1);
  int co = sp ? AfterCommas(s, sp, 1) : 0;
  speed = sp ? Field(s, sp) : std::string();
  course = co ? Field(s, co) : std::string();
}

// VTG from the comma after its name: course (field 1, degrees true) and speed (field 5, knots);
// false when either is missing.
bool VtgFields(const std::string& s, int p, std::string& course, std::string& speed) {
  float e = 0;
  NextComma(s, p, e);
  int sp = AfterCommas(s, p, 4);
  course = Field(s, p);
  speed = sp ? Field(s, sp) : std::string();
  return !course.empty() && !speed.empty();
}

}  // namespace

void GpsNote(std::string_view text, int colour) {
  if (Quiet()) return;
  // One field for every note, each blanking the last, so no tail of a longer one stays.
  PrintAt(1, 17, Pad(Left(text, kGpsNoteWidth), kGpsNoteWidth), TextFg(), TextBg());
  Box(16 * 8 - 2, 0, (16 + kGpsNoteWidth) * 8 + 1, RowHeight(), colour);
}

bool NmeaSumOk(std::string_view s) {
  size_t star = s.find('*');
  if (star == std::string_view::npos) return true;  // older receivers and many packets send none
  if (star + 3 > s.size()) return false;            // cut off in the middle of its checksum
  int hi = HexDigit(s[star + 1]), lo = HexDigit(s[star + 2]);
  if (hi < 0 || lo < 0) return false;
  unsigned sum = 0;
  for (size_t i = (!s.empty() && s[0] == '$') ? 1 : 0; i < star; ++i)
    sum ^= static_cast<unsigned char>(s[i]);
  return static_cast<int>(sum) == hi * 16 + lo;
}

std::string NmeaSum(std::string_view body) {
  unsigned sum = 0;
  for (size_t i = (!body.empty() && body[0] == '$') ? 1 : 0; i < body.size(); ++i) {
    if (body[i] == '*') break;
    sum ^= static_cast<unsigned char>(body[i]);
  }
  char b[8];
  std::snprintf(b, sizeof b, "*%02X", sum & 0xFF);
  return b;
}

void NextComma(const std::string& s, int& p, float& err) {
  // A position outside the text (a sentence cut short, a bad offset) finds no comma.
  if (p < 1 || p > static_cast<int>(s.size()) + 1) {
    Status(" Can't find comma ", 12);
    err = kTrue;
    p = 1;
    return;
  }
  int c = InstrChar(p, s, ',');
  if (c == 0)
    err = kTrue;
  else
    p = c + 1;
  if (At(s, p) == ',') err = kTrue;
}

void GpsTime(const std::string& s, int& p, std::string& stamp) {
  stamp = "*******/";
  int c = p >= 1 ? InstrChar(p, s, ',') : 0;
  if (c == 0) return;
  p = c + 1;
  std::string t = Left(Field(s, p), 6);
  bool digits = t.size() >= 4;
  for (size_t i = 0; i < t.size() && digits; ++i) digits = t[i] >= '0' && t[i] <= '9';
  if (!digits) return;  // an empty or garbled time field: no time
  int hh = static_cast<int>(Val(Left(t, 2)));
  char day[4];
  std::snprintf(day, sizeof day, "%02d", UtcDay(hh) % 100);
  stamp = "@" + std::string(day) + Left(t, 4) + "z";
  if (On(cfg.Timesync) && t.size() >= 6)
    TimeSync(static_cast<int>(Val(Mid(t, 3, 2))), static_cast<int>(Val(Mid(t, 5, 2))));
}

void GpsLatLon(const std::string& s, int& p, std::string& pos, float& err) {
  NextComma(s, p, err);
  std::string lat = Coord(Field(s, p), 7);
  NextComma(s, p, err);
  std::string ns = Mid(s, p, 1);
  NextComma(s, p, err);
  std::string lon = Coord(Field(s, p), 8);
  NextComma(s, p, err);
  std::string ew = Mid(s, p, 1);
  if (ns != "N" && ns != "S") err = kTrue;
  if (ew != "E" && ew != "W") err = kTrue;
  for (char c : lat + lon)
    if ((c < '0' || c > '9') && c != '.') err = kTrue;
  // A garbled digit that passed (a sentence without a checksum) must not put the station off
  // the globe.
  if (Val(Left(lat, 2)) > 90 || Val(Mid(lat, 3)) >= 60 || Val(Left(lon, 3)) > 180 ||
      Val(Mid(lon, 4)) >= 60)
    err = kTrue;
  pos = lat + Pad(ns, 1) + "/" + lon + Pad(ew, 1);
  if (On(err) && OwnStation()) GpsNote(" BAD NMEA L/L: " + Pad(Left(Mid(s, 1), 19), 19), 12);
}

void NMEA(std::string& line, int k, const std::string& key, std::string& newRec) {
  auto& t = tables;
  const std::string& s = line;
  // 1. Where the sentence came from.
  const std::string source = k > 4 ? "/raw*" : "/VELT";
  // A GPS streams between reads, so sentences spliced from two halves do arrive: their checksum
  // tells.
  if (!NmeaSumOk(std::string_view(s).substr(std::min(s.size(), static_cast<size_t>(k))))) {
    SetText(t.Tag, "Chk?");
    if (k <= 4) Status(" NMEA checksum bad", 12);
    return;
  }
  // 2. The station.
  if (FindP(key) < 0) AddP(key);
  // 3. Symbol, type, the comma after the sentence name.
  const std::string sym = StnSymbol(key);
  std::string type = Mid(s, k + 4, 3);
  int p = k + 7;
  if (t.Tag != "LN2:") t.Tag = type + ":";
  const bool own = OwnStation();

  bool making = false;
  float err = 0;
  std::string stamp, pos, cs, status, alt;
  // 4. One branch per sentence type.
  if (type == "RMZ" || type == "GLB") {
    if (type == "GLB") {
      k += 3;
      p += 3;
    }
    AltitudeOnly(s, k, p);
    return;
  } else if (type == "GGA" && (On(cfg.GgaOnly) || !On(nav.FixTaken))) {
    if (own) nav.VehHeading = 0;
    nav.FixTaken = kTrue;
    making = true;
    if (!Quiet()) Wait(0.2f);
    cs = "GGA/NUL";
    if (On(cfg.GgaOnly) && !Quiet()) {
      std::string shown = Pad(" GGA DATA:  " + Mid(s, k + 8), 80);
      PrintAt(disp.N - 2, 1, shown, TextFg(), TextBg());
      Box(0, YPos(3), 639, YPos(2) - 1, 15);
    }
    GpsTime(s, p, stamp);
    GpsLatLon(s, p, pos, err);
    if (On(err)) {
      nav.FixTaken = 0;
      status = "/Bad Lat/Long";
    } else {
      status = At(s, p + 2) == '1' ? "/good GGA FIX" : "/Last gps fix";
      // Quality, satellites and HDOP, then the altitude and its unit. A receiver that stops
      // before them (the PACCOMM tracker) still gives the fix.
      int hdop = AfterCommas(s, p, 3);
      if (hdop == 0 || hdop > static_cast<int>(s.size())) {
        status = "/PACCOMM  3.1";
      } else {
        int a = AfterCommas(s, hdop, 1);
        int unit = a ? AfterCommas(s, a, 1) : 0;
        std::string f = a ? Field(s, a) : std::string();
        if (!f.empty() && unit) {
          double v = Val(f);
          if (UCase(Mid(s, unit, 1)) == "M") v *= 3.2804;
          alt = AltText(v);
        }
      }
      LogSentence(key, s);
    }
  } else if (type == "GLL" && !On(nav.FixTaken) && !On(cfg.GgaOnly)) {
    if (own) nav.VehHeading = 0;
    nav.FixTaken = kTrue;
    making = true;
    if (!Quiet()) Wait(0.2f);
    status = "/Last GLL fix";
    stamp = timetags.TimeTag;
    cs = "GLL/NUL";
    GpsLatLon(s, p, pos, err);
    if (Mid(s, k + 2, 2) == "LC") {
      status = "/Last LOR fix";
      SetText(t.Tag, "LOR:");
    }
    if (On(err)) nav.FixTaken = 0;
  } else if (type == "VTG" && On(nav.FixTaken)) {
    nav.FixDone = kTrue;
    std::string course, speed;
    if (PendingFor(t.PIdx))
      CompletePending(VtgFields(s, p, course, speed) ? CourseSpeed(course, speed) : "VTG/ERR");
  } else if (type == "RMC" && !On(cfg.GgaOnly)) {
    making = true;
    nav.FixDone = kTrue;
    GpsTime(s, p, stamp);
    std::string speed, course;
    RmcFields(s, p, pos, speed, course, err);  // either of speed and course missing: NUL/NUL
    status = "/good RMC Fix";
    cs = speed.empty() || course.empty() ? "NUL/NUL" : CourseSpeed(course, speed);
    LogSentence(key, s);
    // A receiver that sends GGA and RMC each second: the RMC completes the GGA report still
    // pending, as a VTG would, rather than making a second report that the older GGA (without
    // course and speed) would overwrite 2.3 s later.
    if (!On(err) && PendingFor(t.PIdx)) {
      making = false;
      CompletePending(cs);
    }
  }

  // 5. The report.
  if (making && !On(err)) {
    if (own && On(cfg.Qrt)) cs = Left(cs, 4) + "QRT";
    // The own report goes out as the posit: without the receiver's time it takes the PC's, as
    // a GLL does, rather than a stamp no listener could read.
    if (own && !stamp.empty() && stamp[0] == '*') stamp = timetags.TimeTag;
    std::string rpt =
        Pad(key, 10) + timetags.HeardTag + stamp + pos + sym + cs + source + status + alt;
    rpt = Pad(Left(rpt, kPListWidth), kPListWidth);
    if (On(cfg.ErrChk)) GpsErrChk(rpt);
    newRec = rpt;
    if (type != "RMC") {
      if (t.PendIdx >= 0 && nav.PendTime != 0) {
        nav.Displaced = t.PendIdx;
        nav.DisplacedLine = nav.PendLine;
      }
      nav.PendLine = rpt;
      float now = DaySeconds();
      nav.PendTime = now != 0 ? now : 0.001f;  // 0 means none
      t.PendIdx = t.PIdx;
    } else {
      t.ReportReady = kTrue;
    }
    // Only the own receiver's fixes count for the next device read (a $GP packet heard does not
    // hold it back) and for the own position being set.
    if (own) {
      nav.LastFix = DaySeconds();
      cfg.QthUnset = kFalse;
    }
    Status(" Got good " + type + " fix...", 10);
  }
  // 6. A GPS sharing the TNC port: the port goes back to the TNC once the fix is complete, and
  // what the TNC side received meanwhile is GPS text, discarded.
  if (On(cfg.Hsp) && On(nav.FixDone) && own) {
    Status(" Got complete " + type + " fix...", 10);
    WriteMcr(ReadMcr() | kDtr | kRts);
    nav.LastFix = DaySeconds();
    FlushTnc();
    chan.TncBuffer.clear();
  }
  // 7. The VIEW screen keeps its status-row box.
  if (!Quiet() && disp.ScreenMode == "VIEW") Box(0, 0, 639, RowHeight(), 3);
}

void GetNmeaFix() {
  auto& t = tables;
  Status(" Getting NMEA fix... ", 10);
  // A flooding port loses 250 bytes at a time.
  while (DeviceWaiting() > 500) DeviceRead(250);
  nav.FixTaken = 0;
  nav.FixDone = 0;
  const float start = DaySeconds();
  const std::string key = Pad(Left(t.PList[0], 10), 10);
  while (Since(start) < 3 && !On(nav.FixDone)) {
    // One whole line: text is gathered until its CR or LF, so a sentence still arriving is
    // never taken in halves.
    size_t end = nav.DevText.find_first_of("\r\n");
    if (end == std::string::npos) {
      int n = DeviceWaiting();
      if (n > 0) {
        nav.DevText += DeviceRead(n);
        continue;
      }
      // The rest of a sentence is on its way: wait for it; otherwise the read is over.
      if (nav.DevText.empty() || !chan.Device) break;
      Idle(0.02);
      continue;
    }
    std::string line = nav.DevText.substr(0, end);
    nav.DevText.erase(0, end + 1);
    if (line.empty() || line[0] != '$') continue;  // a stray line feed, or the tail of a sentence
    t.PIdx = 0;
    t.ReportReady = 0;
    nav.Displaced = -1;
    nav.VtgDone = 0;
    std::string newRec;
    NMEA(line, 0, key, newRec);
    HandOnReports();  // a completed report need not wait for the main loop
    if (On(t.ReportReady)) {
      t.PIdx = 0;
      ApplyPosit(newRec);
    }
  }
  if (nav.DevText.size() > 512) nav.DevText.clear();  // no line end in sight: noise
}

void HandOnPending() {
  auto& t = tables;
  t.PIdx = t.PendIdx;
  t.PendIdx = -1;
  nav.PendTime = 0;
  nav.FixTaken = 0;
  nav.VtgDone = 0;
  ApplyPosit(nav.PendLine);
}

void HandOnReports() {
  if (nav.Displaced >= 0) {
    tables.PIdx = nav.Displaced;
    nav.Displaced = -1;
    ApplyPosit(nav.DisplacedLine);
  }
  if (On(nav.VtgDone)) HandOnPending();
}

void SkimNmea() {
  if (DeviceWaiting() > 500) {
    DeviceRead(DeviceWaiting() - 250);
    nav.DevText.clear();  // what it held no longer joins what is left
  }
}

void NmeaToRpt(std::string& line) {
  if (At(line, 1) != '$' || !NmeaSumOk(line)) return;
  auto& t = tables;
  // A replay neither sets the clock nor speaks for the own receiver.
  const float sync = cfg.Timesync;
  const int pidx = t.PIdx;
  cfg.Timesync = kFalse;
  t.PIdx = -1;
  const std::string type = Mid(line, 4, 3);
  float err = 0;
  int p = 7;
  bool known = true;
  std::string stamp, pos;
  if (type == "GGA") {
    GpsTime(line, p, stamp);
    GpsLatLon(line, p, pos, err);
    if (!On(err)) nav.RpCs = "GGA/NUL";
  } else if (type == "VTG") {
    std::string course, speed;
    if (!VtgFields(line, p, course, speed)) err = kTrue;
    nav.RpCs = On(err) ? "VTG/ERR" : Three(course) + "/" + Three(speed);
    if (nav.RpPos.empty()) err = kTrue;  // nothing to give a course to yet
  } else if (type == "RMC") {
    GpsTime(line, p, stamp);
    std::string speed, course;
    RmcFields(line, p, pos, speed, course, err);
    if (!On(err))
      nav.RpCs = speed.empty() || course.empty() ? "NUL/NUL" : Three(course) + "/" + Three(speed);
  } else {
    known = false;
  }
  cfg.Timesync = sync;
  t.PIdx = pidx;
  if (!known || On(err)) return;
  if (!pos.empty()) {
    nav.RpStamp = stamp;
    nav.RpPos = pos;
  }
  line = Space(10) + timetags.HeardTag + nav.RpStamp + nav.RpPos + "/" + nav.RpCs;
}

void MarkFix() {
  nav.LastFix = DaySeconds();
}

std::string StnSymbol(const std::string& key) {
  const auto& t = tables;
  // The own station shows the symbol the user chose.
  if (!t.PList[0].empty() &&
      std::string_view(t.PList[0]).substr(0, 10) == std::string_view(key).substr(0, 10)) {
    std::string own = Mid(t.PList[0], 44, 1);
    if (!own.empty()) return own;
  }
  char sym = '/';
  // An SSID of 1 to 15 picks its default symbol; a callsign without "-" never does.
  int dash = InstrChar(1, key, '-');
  if (dash > 0) {
    int ssid = 0, digits = 0;
    for (int p = dash + 1; p <= dash + 2 && p <= static_cast<int>(key.size()); ++p) {
      unsigned char ch = static_cast<unsigned char>(key[p - 1]);
      if (ch < '0' || ch > '9') break;
      ssid = ssid * 10 + (ch - '0');
      ++digits;
    }
    if (digits > 0 && ssid >= 1 && ssid <= 15 && ssid <= static_cast<int>(syms.SsidSyms.size()))
      sym = syms.SsidSyms[static_cast<size_t>(ssid - 1)];
  }
  // A "{x}" at the start of the station's latest packet names the symbol outright. The L-List is
  // searched here without moving LIdx: the packet reader has not looked the station up yet.
  for (int i = 0; i <= t.LCount && i < kListSlots && key.size() >= 10; ++i) {
    const std::string& rec = t.LList[i];
    if (SameKey(rec, key)) {
      if (At(rec, 18) == '{' && At(rec, 20) == '}') sym = rec[18];
      break;
    }
  }
  return std::string(1, sym);
}

void ForgetFix() {
  // The last fix now lies a refresh period and a second back, so the next one is due at once.
  nav.LastFix = DaySeconds() - cfg.RefreshPeriod - 1;
}
