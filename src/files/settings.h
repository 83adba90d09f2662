// The station's settings: every value the configuration file keeps, with its default, and the
// switches the menus and the status and controls lines name. Numbers and flags are 32-bit floats
// (true = -1, false = 0, any non-zero counts as on). Reading and writing the configuration file
// belong to the configuration routines; everything else only reads these or sets them through
// its own commands.
#pragma once

#include <array>
#include <string>

constexpr float kTrue = -1;
constexpr float kFalse = 0;
inline bool On(float flag) { return flag != 0; }

struct Settings {
  // --- kept in the configuration file, in file order ---
  std::string Callsign;                 // 9 characters, upper case, blank-padded
  std::string MapList = "MAPLIST.USA";  // map catalogue name
  std::string TncPort;                  // "COM1:".."COM4:" or "NONE"
  std::string TncKind = "TNC";          // kind word shown at start-up
  float AeaTnc = kFalse;
  float KamTnc = kFalse;
  float TncPresent = kFalse;
  std::string TncBaud = "9600";
  float Pos600 = kFalse;  // 600-baud position device on the device port
  float MapLat = 0;       // saved map centre, degrees north
  float MapLon = 0;       // saved map centre, degrees WEST
  float MapRange = 8192;  // saved map range, miles
  float MaxPeriod = 1200;               // longest time between own packets, seconds
  std::string DigiPath = " VIA RELAY";  // UNPROTO VIA path, with its leading blank
  float HfBand = kFalse;
  float GpsOnDevice = kFalse;  // GPS or LORAN on the device port
  std::string DevicePort = "NONE";
  float Spm = kFalse;  // GPS on the TNC port, single-port mode
  float Hsp = kFalse;  // GPS sharing the TNC port, switched by DTR
  std::string DeviceBaud = "4800";
  float WxStation = kFalse;
  float RainGauge = 0;  // 100, 10 or 0
  float DfUnit = 0;     // -1 DFKIT design, 99 Doppler Systems, 0 none
  float Dfsp = kFalse;  // DF unit sharing the TNC port
  float Klynas = kFalse;      // street-atlas output
  float NmeaOutDev = kFalse;  // NMEA output device
  float GridMode = kFalse;
  float SpaceMode = kFalse;
  float RefreshPeriod = 30;  // device refresh period, seconds
  float OwnPeriod = 540;     // own packet period, seconds
  float Dgps = kFalse;
  float ArnavSel = kFalse;
  float TimeZone = -5;         // local minus UTC, hours
  float UtcClock = kFalse;     // the PC clock keeps UTC
  float OtherFilter = kTrue;   // Other/BCNS filter
  float BeepsOff = kFalse;
  float ScreenSaver = kFalse;
  float DxMode = kFalse;
  float CwSpeed = 15;  // words per minute
  float CwDx = kFalse;  // CW on the DX frequency (the FREQ mark of the controls line)
  float DxSpots = 0;    // DX-spot filter: 0 all, 1 HF, 2 VHF
  float Amtor = kFalse;
  float MagVar = 0;       // degrees, west negative
  float GroundLevel = 0;  // average ground level, feet
  float WxHigh = 999;
  float WxLow = -99;
  float WxRain = 99;
  float WxWind = 99;
  float WxMetric = kFalse;
  float WxRange = 1024;
  std::string DigiWord = "RELAY";  // digipeater mode word: "WIDE", "RELAY" or "ECHO"
  float TallRows = 43;             // 25, or 43 on EGA/VGA (every display here offers 43)
  float Mouse = kFalse;            // serial mouse on the device port
  float RefLat = 0;                // reference position from a hand-entered own position
  float RefLon = 0;
  std::array<std::string, 12> SavedPaths = {"*", "*", "*", "*", "*", "*",
                                            "*", "*", "*", "*", "*", "*"};
  std::array<float, 10> ViewLat{};  // saved map views; slots 3, 5, 7 and 9 are kept in the file
  std::array<float, 10> ViewLon{};
  std::array<float, 10> ViewRange{};

  // --- chosen on the command line ---
  std::string CfgExt = "VLT";

  // --- switches of the menus and the status and controls lines (not in the file) ---
  float Direct = kFalse;    // only stations heard direct
  float Junk = kFalse;      // show junk packets
  float Gfl = kFalse;       // GFL: the HF-gateway filter
  float Uplinks = kTrue;    // own objects are sent (on at start)
  float DR = kTrue;         // dead reckoning (on at start)
  float Fade = kTrue;       // fade-to-grey of old stations (on at start)
  float FadeTime = 0;       // day clock when Fade was last switched off (on again 9999 s later)
  float CwEnable = kFalse;  // CW identification
  float Log = kTrue;        // beacon logging (on at start; the first-run setup turns it off)
  float TwoPort = kFalse;   // second TNC port in use (2PORT)
  float Tint = kFalse;      // tinted text background
  float Qrt = kFalse;
  float XmtOn = kTrue;      // transmitting enabled
  // Position filter (FILTERS PosFltr): false = PosFltr on, moves of 30 feet count and all WX/DF
  // reports are kept; true = PosFltr off, the 80-yard filter (the start value).
  float Pfl80 = kTrue;
  float MasterSlave = 0;    // MODES Master/slaVe: 0 normal, -1 slave, 1 master
  float Ignore = kFalse;    // Ignore (special) mode
  float GdSq = kFalse;      // FILTERS GdSq: grid-square reports from any destination
  float OffGps = kFalse;    // GPS switched off
  float AltNet = kFalse;    // MODES altNet: UNPROTO ALTNET, only "AL" destinations accepted
  float MeteorScatter = kFalse;  // MODES mscaT: meteor-scatter mode
  float Duty = 33;                // meteor scatter: XMT duty cycle in percent
  float GameMode = kFalse;  // game mode: UNPROTO GAME, only "GA" destinations accepted
  std::string MyAlias = "RELAY";  // the TNC's alias
  float CurrentAprs = kFalse;     // own packets in today's forms (velt.ini [aprs] dialect)
  float Metric = kFalse;    // K/m: distances in kilometres
  float QthUnset = kFalse;  // the own position has not been set since the first-run setup
  // GPS options of the setup menu (not in the file).
  float GgaOnly = kFalse;   // GPS OPTNS GGA: fixes from GGA sentences only
  float Timesync = kFalse;  // GPS OPTNS Timesync: the next GPS time sets the PC minutes (one-shot)
  float NmeaLog = kFalse;   // the NMEA log file is open (GPS OPTNS NMEAlog)
  float ErrChk = kFalse;    // the GPS error check against the surveyed position ("PDC")
};

extern Settings cfg;

// Device activity, derived from the settings whenever asked.
bool GpsActive();
bool DfActive();
bool WxActive();
bool StreetsActive();
bool ArnavActive();
