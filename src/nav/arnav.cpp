#include "nav/arnav.h"

#include "core/channels.h"
#include "core/prompt.h"
#include "df/df.h"
#include "display/screens.h"
#include "nav/nmea.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/pause.h"
#include "transmit/timetags.h"

namespace {

// "AN 39 1050": hemisphere at 2, degrees at 4-5, minutes at 7-8, hundredths at 9-10.
std::string ArnavLat(const std::string& r) {
  return Mid(r, 4, 2) + Mid(r, 7, 2) + "." + Mid(r, 9, 2) + Mid(r, 2, 1);
}
// "BW 076 3025": hemisphere at 2, degrees at 4-6, minutes at 8-9, hundredths at 10-11.
std::string ArnavLon(const std::string& r) {
  return Mid(r, 4, 3) + Mid(r, 8, 2) + "." + Mid(r, 10, 2) + Mid(r, 2, 1);
}
// Course and speed records: characters 2-4, a "-" anywhere (no value) gives "000".
std::string ArnavNum(const std::string& r) {
  return r.find('-') != std::string::npos ? "000" : Mid(r, 2, 3);
}

struct Burst {
  std::string lat = "0000.00N", lon = "00000.00W", course = "000", speed = "000", alt;
};

void ApplyRecord(const std::string& r, Burst& b) {
  switch (At(r, 1)) {
    case 'A':  // latitude
      b.lat = ArnavLat(r);
      break;
    case 'B':  // longitude
      b.lon = ArnavLon(r);
      break;
    case 'C':  // course, degrees
      b.course = ArnavNum(r);
      break;
    case 'D':  // speed, knots
      b.speed = ArnavNum(r);
      break;
    case 'W':  // a waypoint: "WHOME1 N 39 1050 W 076 3025"
      if (r.size() > 25) {
        std::string name = RTrim(Mid(r, 2, 5));
        std::string lat = Mid(r, 10, 2) + Mid(r, 13, 2) + "." + Mid(r, 15, 2) + Mid(r, 8, 1);
        std::string lon = Mid(r, 20, 3) + Mid(r, 24, 2) + "." + Mid(r, 26, 2) + Mid(r, 18, 1);
        if (!name.empty())
          nav.Waypoints.push_back(name + ">APRS:!" + lat + "/" + lon + "oWayPoint");
      }
      break;
    case '@':  // altitude in feet, when the record is "@b"
      if (At(r, 2) == 'b') b.alt = "/A=0" + Mid(r, 4, 5);
      break;
    default:  // anything else the receiver sends is not used
      break;
  }
}

}  // namespace

void ArnavParse(std::string& line, int k, std::string& next) {
  next.clear();
  if (!framing.NoScreen) ShowStatus(" PARSING ARNAV DATA", 11);
  // The symbol of the sender, its "/" made the aircraft.
  int gt = InstrChar(1, line, '>');
  std::string sym = StnSymbol(StationKey(Left(line, gt > 0 ? gt - 1 : 0)));
  if (sym == "/") sym = "'";
  if (!framing.NoScreen) Wait(0.2f);
  Burst b;
  // The first line may carry the latitude right after the STX.
  if (At(line, k + 2) == 'A') b.lat = ArnavLat(Mid(line, k + 2));
  // The rest of the burst follows on the TNC port, one record a line.
  // (Bytes waiting count the text the TNC reader already holds past the last line.)
  auto waiting = [] { return TncWaiting() + static_cast<int>(chan.TncBuffer.size()); };
  while (waiting() >= 4) {
    std::string r = TncRead(1);
    if (!r.empty() && r[0] == '\n') r.erase(0, 1);
    ApplyRecord(r, b);
  }
  if (chan.Tnc) {
    Wait(0.3f);
    for (int n = TncWaiting(); n > 0; n = TncWaiting()) chan.Tnc->Read(n < 200 ? n : 200);
    chan.TncBuffer.clear();
  }
  std::string rpt = timetags.TimeTag + b.lat + "/" + b.lon + sym + b.course + "/" + b.speed +
                    (b.alt.empty() ? "/ARNAV" : b.alt);
  line = Left(line, k) + rpt + "/ARNAV data";
  if (!nav.Waypoints.empty()) {
    next = nav.Waypoints.front();
    nav.Waypoints.pop_front();
  }
}

void HeadingEntry() {
  std::string a = InputLine("Your Vehicle heading (End with M for magnetic)", 8);
  if (Trim(a).empty()) return;
  std::string h = TrueBrg(a);
  auto& t = tables;
  std::string rec = Pad(t.PList[0], kPListWidth);
  if (At(rec, 48) == '/') {
    SetMid(rec, 45, h);
  } else {
    // No course/speed yet: the heading comes in front of the comment ("-Home" becomes
    // "-120/000Home") instead of over its first three letters.
    rec = Left(rec.insert(44, h + "/000"), kPListWidth);
  }
  nav.VehHeading = static_cast<float>(Val(h));
  // Through the table update, so the own station is redrawn with its new course.
  t.PIdx = 0;
  ApplyPosit(rec);
}
