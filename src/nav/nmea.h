// NMEA input and the own-position update: sentences from the GPS on the device port, from a GPS
// sharing the TNC port and inside received packets become position reports in the station-record
// layout. Also the NMEA log, the NMEA output of the hooked station, the street-atlas file and the
// check of the GPS against the surveyed position. The pending own report and the last-fix time
// are shared with the main loop, the TNC reader and HSP switching.
#pragma once

#include <deque>
#include <string>
#include <string_view>

struct NavState {
  float LastFix = 0;          // day clock of the last good fix (also reset by HSP and StreetsOut)
  float PendTime = 0;         // day clock when the pending report was taken, 0 when none
  std::string PendLine;       // the pending report line (its station is tables.PendIdx)
  float FixTaken = 0;         // -1 once a GGA or GLL gave a fix in this cycle
  float FixDone = 0;          // -1 once a VTG (after a fix) or an RMC completed it
  int Displaced = -1;         // station whose pending report a newer one displaced, -1 none
  std::string DisplacedLine;  // its report line
  float VtgDone = 0;          // -1 when a VTG sentence completed the pending report
  float DevicePoll = 0;       // day clock of the last weather or DF device poll
  float VehHeading = 0;       // the own vehicle's heading, degrees true; 0 = not known
  float LatErr = 0;           // GPS error at the surveyed site, degrees (exponential average)
  float LonErr = 0;
  std::string LogName;  // the open NMEA log ("LOGS\NMEAhhmm.dd"), empty when closed
  std::string DevText;  // device-port text read but not yet ended by CR or LF
  // The raw NMEA file replay keeps the last time stamp, position and course/speed it read.
  std::string RpStamp, RpPos, RpCs = "NUL/NUL";
  std::deque<std::string> Waypoints;  // ARNAV waypoint packets still to be handled
};
extern NavState nav;

// The device-port read loop: NMEA lines for at most 3 s, until a fix is complete.
void GetNmeaFix();
// Between reads: a GPS streams all the time, so all but the newest text on the device port is
// dropped (more than 500 bytes waiting: 250 go), keeping the next fix fresh.
void SkimNmea();
// The pending report goes to the station table now, and the pending state is cleared.
void HandOnPending();
// After a sentence or a packet: a displaced report goes on first, then the pending one once a
// VTG (or RMC) completed it.
void HandOnReports();
// Writes STREETS.GPS for the street-atlas program (through temp.pos and a rename).
void StreetsOut();
// Last-fix time := now.
void MarkFix();
// GPS OPTNS N: opens the NMEA log "LOGS\NMEA" + hhmm + "." + dd (replacing an older one) or,
// when one is open, closes it. Says so at row 1, column 17 (the menus redraw the bottom rows)
// and beeps.
void NmeaLogKey();
// Closes the NMEA log when it is open (quit, backup save).
void CloseNmeaLog();

// One NMEA sentence ("$" at offset + 1 of line) for the station `key`: a report in the
// station-record layout goes to newRec and becomes the pending report (GGA, GLL) or the ready one
// (RMC: tables.ReportReady set). A sentence whose "*hh" checksum does not match is dropped.
void NMEA(std::string& line, int offset, const std::string& key, std::string& newRec);
// The position after the next comma at or after p; err := -1 when there is none or the field
// after it is empty (err is never cleared). A p outside the text resets p to 1 with an error.
void NextComma(const std::string& s, int& p, float& err);
// The "@DDHHMMz" stamp of the time field after p (p left on its first character); "*******/"
// without a time. Sets the PC minutes and seconds when Timesync is armed.
void GpsTime(const std::string& s, int& p, std::string& stamp);
// Latitude, N/S, longitude and E/W after p as "ddmm.mmN/dddmm.mmW"; p is left on the E/W letter.
void GpsLatLon(const std::string& s, int& p, std::string& pos, float& err);
// The symbol code for a station whose report carries none (a compressed position): the own
// station's chosen symbol; else "{x}" at columns 18-20 of its latest packet; else the default
// symbol of its SSID 1-15; else "/".
std::string StnSymbol(const std::string& key);
// The surveyed-position check of a report line (P-List index PIdx): measures the own GPS error
// at a surveyed site, or corrects another station's report by the error last measured.
void GpsErrChk(std::string& rpt);

// The GPS notes (bad position, clock set, NMEA log, error warning, street-atlas output): row 1
// from column 17, in one boxed field of kGpsNoteWidth columns that each note fills.
constexpr int kGpsNoteWidth = 37;
void GpsNote(std::string_view text, int colour);

// True when the sentence (from its "$") has no "*hh" or a matching one.
bool NmeaSumOk(std::string_view sentence);
// "*HH": the checksum of the text between "$" and "*".
std::string NmeaSum(std::string_view body);

// GGA and VTG sentences of a station to the device port (with an NMEA output device set).
void NmeaOut(int index);
// One line of a raw NMEA text file becomes a report line (10 blanks, HeardTag, stamp, position,
// "/" and course/speed); a line that gives none stays as it was.
void NmeaToRpt(std::string& line);
// F8: forgets the time of the last fix, so the next fix is taken at once.
void ForgetFix();
