// What the NMEA part writes: the NMEA log, GGA/VTG sentences of the hooked station to the device
// port, the street-atlas file; also the check of the GPS against the surveyed position.
#include <cmath>
#include <cstdio>

#include "core/channels.h"
#include "core/errors.h"
#include "display/geometry.h"
#include "display/screens.h"
#include "files/settings.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/timetags.h"

namespace {

// A number as PRINT puts it in a 14-column print zone.
std::string Zone(double v) {
  std::string s = PrintedNum(v);
  return s.size() < 14 ? Pad(s, 14) : s;
}

}  // namespace

void NmeaLogKey() {
  if (On(cfg.NmeaLog) && !nav.LogName.empty()) {
    std::string name = nav.LogName;
    CloseNmeaLog();
    GpsNote(" CLOSING FILE " + name, 10);
  } else {
    const std::string& h = timetags.HeardTag;  // DDHHMM
    std::string name = "LOGS\\NMEA" + Mid(h, 3, 4) + "." + Mid(h, 1, 2);
    errs.FileName = name;
    if (!DirExists("LOGS")) MakeDir("LOGS");
    WriteFileReplace(name, "");  // a new log replaces an older one of the same minute
    nav.LogName = name;
    cfg.NmeaLog = kTrue;
    GpsNote("OPENING NMEA FILE: " + name, 10);
  }
  Beep();
}

void CloseNmeaLog() {
  // Lines are appended as they come, so there is nothing left to write.
  cfg.NmeaLog = kFalse;
  nav.LogName.clear();
}

void NmeaOut(int index) {
  if (!On(cfg.NmeaOutDev) || index < 0 || index >= kListSlots) return;
  const std::string rec = Pad(tables.PList[static_cast<size_t>(index)], kPListWidth);
  // UTC time of day: the PC clock less the zone (local minus UTC), or the clock itself on UTC.
  LocalTime now = LocalTimeOf(CurrentClock().LocalEpoch());
  long mins = now.hour * 60L + now.minute;
  if (!On(cfg.UtcClock)) mins -= std::lround(cfg.TimeZone * 60.0f);
  mins = ((mins % 1440) + 1440) % 1440;
  char hms[16];
  std::snprintf(hms, sizeof hms, "%02ld%02ld%02d", mins / 60, mins % 60, now.second);
  // Altitude: the six digits of feet after "/A=" beyond the symbol, sent in metres.
  std::string alt;
  int a = Instr(45, rec, "/A=");
  if (a > 0) {
    char m[24];
    std::snprintf(m, sizeof m, "%.1f", Val(Mid(rec, a + 3, 6)) / 3.2804);
    alt = m;
  }
  // The station's own hemispheres, so a station south or east is sent where it is.
  std::string gga = "$GPGGA," + std::string(hms) + "," + Mid(rec, 26, 7) + "," + Mid(rec, 33, 1) +
                    "," + Mid(rec, 35, 8) + "," + Mid(rec, 43, 1) + ",1,,," + alt + ",M,,,,";
  DeviceWrite(gga + NmeaSum(gga) + "\r\n\n");
  if (At(rec, 48) == '/' && At(rec, 52) == '/') {
    Wait(0.2f);
    std::string vtg = "$GPVTG," + Mid(rec, 45, 3) + ",T,,M," + Mid(rec, 49, 3) + ",N,,K";
    DeviceWrite(vtg + NmeaSum(vtg) + "\r\n\n");
  }
}

void StreetsOut() {
  auto& t = tables;
  GpsNote("  *** outputing STREETS.GPS *** ", 3);
  std::string out;
  int first = t.PCount > 49 ? t.PCount - 49 : 0;
  for (int i = first; i <= t.PCount && i < kListSlots; ++i) {
    const std::string& rec = t.PList[static_cast<size_t>(i)];
    if (rec.size() < 44) continue;
    float lat = 0, lon = 0;
    std::string table, code;
    GetPos(rec, lat, lon, table, code);
    if (lat == 0 || lon == 0) continue;
    out += Zone(lat) + Zone(-lon) + " Type" + code + " " + Left(rec, 9) + "\r\n";
  }
  // The street-atlas program reads STREETS.GPS whenever it likes: it only ever sees a whole file.
  errs.FileName = "temp.pos";
  WriteFileReplace("temp.pos", out);
  errs.FileName = "STREETS.GPS";
  RenameFile("temp.pos", "STREETS.GPS");
}

void GpsErrChk(std::string& rpt) {
  auto& t = tables;
  float lat = 0, lon = 0;
  std::string table, code;
  GetPos(rpt, lat, lon, table, code);
  if (t.PIdx == 0 && cfg.RefLat != 0 && cfg.RefLon != 0) {
    // At the surveyed site: the GPS error, averaged with factor 1/2.
    nav.LatErr = nav.LatErr / 2 + (cfg.RefLat - lat) / 2;
    nav.LonErr = nav.LonErr / 2 + (cfg.RefLon - lon) / 2;
    float cosf = view.CosFactor != 0 ? view.CosFactor : 1;
    if (std::fabs(nav.LatErr) > 0.0008f || std::fabs(nav.LonErr) > 0.0008f / cosf) {
      GpsNote("     WARNING!  GPS err > 100 YDS", 14);
      Tone(1200, 4);
      Tone(2200, 5);
      Tone(700, 4);
      if (std::fabs(nav.LatErr) > 0.002f) nav.LatErr = 0;
      if (std::fabs(nav.LonErr) > 0.002f) nav.LonErr = 0;
    }
    if (disp.ScreenMode == "MAP") {
      PrintAt(1, 17, "PDC ", TextFg(), TextBg());
      int ey = static_cast<int>(nav.LatErr / 0.00016f);
      int ex = static_cast<int>(nav.LonErr / 0.00016f);
      // The numbers stand in six blanked columns, so a shorter one or none leaves no old digits.
      bool big = std::abs(ey) > 10 || std::abs(ex) > 10;
      PrintAt(2, 17, Pad(big ? Str(-ey) : "", 6), TextFg(), TextBg());
      PrintAt(3, 17, Pad(big ? Str(-ex) : "", 6), TextFg(), TextBg());
      if (!big) PSet(139, 28, 10);  // a good fix
    }
    return;
  }
  // Any other report is shifted by the error last measured at the site.
  if (disp.ScreenMode == "MAP" && (lat != 0 || lon != 0))
    Circle(PixelOf(LonToX(lon)), PixelOf(LatToY(lat)), 2, 4);
  if (nav.LatErr == 0 && nav.LonErr == 0) return;
  std::string latText, lonText;
  FmtPos(lat + nav.LatErr, lon + nav.LonErr, latText, lonText);
  SetMid(rpt, 26, latText);
  SetMid(rpt, 35, lonText);
}
