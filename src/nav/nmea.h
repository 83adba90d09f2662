// NMEA input and the own-position update, the street-atlas output. The pending own report and
// the last-fix time are shared with the main loop, the TNC reader and HSP switching.
#pragma once

#include <string>

struct NavState {
  float LastFix = 0;          // day clock of the last good fix (also reset by HSP and StreetsOut)
  float PendTime = 0;         // day clock when the pending own report was taken, 0 when none
  std::string PendLine;       // the pending own report line
  float FixTaken = 0;         // -1 while a fix was taken since the last packets
  int Displaced = -1;         // station whose pending report a packet displaced, -1 none
  std::string DisplacedLine;  // its report line
  float VtgDone = 0;          // -1 when a VTG sentence completed the pending report
  float DevicePoll = 0;       // day clock of the last weather or DF device poll
  float VehHeading = 0;       // the own vehicle's heading, degrees true; 0 = not known
};
extern NavState nav;

// The device-port read loop: NMEA lines for at most 3 s.
void GetNmeaFix();
// Writes STREETS.GPS for the street-atlas program.
void StreetsOut();
// Last-fix time := now.
void MarkFix();
// Closes the NMEA log when it is open (quit).
void CloseNmeaLog();
// One NMEA sentence (from offset + 1 of line) for the station `key`: a GPS report in the
// station-record layout goes to newRec (and becomes the pending or the ready report).
void NMEA(std::string& line, int offset, const std::string& key, std::string& newRec);
// The symbol code for a station whose report carries none (a compressed position): the own
// station's chosen symbol; else "{x}" at columns 18-20 of its latest packet; else the default
// symbol of its SSID 1-15; else "/".
std::string StnSymbol(const std::string& key);

// GGA and VTG sentences of a station to the device port.
void NmeaOut(int index);
// F8: forgets the time of the last fix, so the next fix is taken at once.
void ForgetFix();
