#include "nav/nmea.h"

#include "core/world.h"
#include "display/symbols.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "reception/station_tables.h"
#include "text/text.h"

NavState nav;
VELT_RESET_HOOK(nav = NavState{};);

void GetNmeaFix() {
  // TODO: read NMEA sentences from the device port for at most 3 s and update the own position.
}

void StreetsOut() {
  // TODO: write one line per P-List station with a position to STREETS.GPS.
}

void MarkFix() {
  nav.LastFix = DaySeconds();
}

void CloseNmeaLog() {
  // TODO: close the NMEA log file when one is open.
}

void NMEA(std::string&, int, const std::string&, std::string&) {
  // TODO: decode GGA, GLL, VTG, RMC and RMZ sentences into the station's report line.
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

void NmeaOut(int) {
  // TODO: write GGA and VTG sentences for the station
}

void ForgetFix() {
  // The last fix now lies a refresh period and a second back, so the next one is due at once.
  nav.LastFix = DaySeconds() - cfg.RefreshPeriod - 1;
}
