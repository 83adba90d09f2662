// The station tables: every station heard and every own station or object, as fixed-width text
// records (P-List of positions, L-List of latest packets, raw headers, AllList of beacons), the
// heard log, the track memory and the indexes that point into them. This file owns the record
// layouts and every routine that adds, finds, moves, orders or deletes entries; decoders build
// records and hand them here, the screens and the transmitter only read them.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

constexpr int kListSlots = 80;   // slots 0..79 of the P-List, L-List, raw headers and AllList
constexpr int kMaxEntries = 78;  // received entries a list keeps (1..78; slot 0 is the own station)
constexpr int kTrackSlots = 200;  // track memory slots 0..199
constexpr int kMaxTrack = 198;    // track records kept before the track history is written
constexpr int kHeardCols = 26;    // heard-log columns 0..25 (hour columns 1..Hcols)
constexpr int kMaxHcols = 23;     // hour columns kept
constexpr int kPListWidth = 80;   // P-List, raw-header and track records
constexpr int kLListWidth = 120;  // L-List and AllList records

// What a new P-List record holds after its key and reception time: no time stamp, no position.
inline constexpr std::string_view kNewPosit = "@******/0000.00N/00000.00W/000/000";

// Message shown when the user deletes a live own object instead of killing it.
inline constexpr std::string_view kKillViceDelete =
    "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!";

// P-List record columns (1-based): 1-10 key, 11-16 DDHHMM of the last update, 17 blank, 18 report
// kind ("@" "/" "z" "Z" "!" positions; "*" object or stored/stopped own object; "-" killed object;
// "+" live own object; "_" own object killed; "[" ">" grid-square positions), 19-24 report time
// stamp or "******", 25 stamp kind, 26-32 latitude DDMM.mm, 33 N/S, 34 symbol table, 35-42
// longitude DDDMM.mm, 43 W/E, 44 symbol code, 45-51 course/speed or data extension, 52-80 comment.
// L-List record: 1-10 key, 11-16 DDHHMM of the last reception, 17 blank, 18-120 information field.
// Raw header record: column 1 "*" once heard direct, from column 2 the packet header up to its ":".
// Records are kept blank-padded to their full width (80 or 120 columns); empty slots are "".
struct StationTables {
  std::array<std::string, kListSlots> PList;    // 80-column position records; [0] own station
  int PCount = 0;                               // received entries 1..PCount, at most 78
  std::array<std::string, kListSlots> LList;    // 120-column latest packets; [0] own status beacon
  int LCount = 0;                               // entries 1..LCount, at most 78
  std::array<std::string, kListSlots> RawHdr;   // 80-column headers parallel to LList (the DX mail
                                                // list instead while DX-cluster mode is on)
  std::array<std::string, kListSlots> AllList;  // 120-column copies of changed beacons, in order
  int AllCount = 0;                             // entries 1..AllCount, at most 78
  // Heard log: Heard[i][c] counts packets of L-List station i in hour column c (1..Hcols, at most
  // 99); Heard[0][c] is the hour (0-23) at which column c began.
  std::array<std::array<int16_t, kHeardCols>, kListSlots> Heard{};
  int Hcols = 0;                                  // hour columns in use, at most 23
  std::array<std::string, kTrackSlots> TrackMem;  // copies of P-List records, 1..TrackCount
  int TrackCount = 0;                             // at most 198 once appended

  // Per-P-List-index numbers, moved with the records on delete and sort.
  std::array<float, kListSlots> Marked{};     // non-zero: marked for special display ("#")
  std::array<float, kListSlots> ObjNext{};    // own object: next transmit time, day-clock seconds
  std::array<float, kListSlots> ObjPeriod{};  // own object: transmit period, seconds

  // Selection indexes into the P-List, -1 for none.
  int AlarmIdx = -1;  // station whose movement sounds the alarm ("A")
  int TrackIdx = -1;  // station followed on the map ("T")
  int HookIdx = -1;   // the hooked station (cleared by DelP, not moved by OrderLists)
  int PendIdx = -1;   // station of the pending own GPS report (set by the NMEA reader)
  int NoteIdx = 0;    // station the "+" and "-" keys stepped to last

  // Current indexes used by every routine: -1 = not found.
  int PIdx = -1;
  int LIdx = -1;

  std::string Tag = "Hrd:";  // packet tag: what was made of the packet now being handled ("Hrd:",
                             // "Pos:", "Add:", "BCN:", ...; "DX" for a station seen in a DX spot)
  std::string NewRec;        // 80-column transfer line: the new P-List record ApplyPosit applies
  float ReportReady = 0;     // -1: a decoder produced NewRec for PIdx; ApplyPosit clears it
  float Alarm = 0;           // -1: the alarm station moved (the periodic service sounds it)
  float AllFull = 0;    // -1: the AllList overflowed; the periodic service writes the beacon log
  float LastMoved = 0;  // the moved result of the latest MoveCheck (2 = moved)
  // Hooked-station circle drawn by HookShow, so the next call can erase it (x < 0: none).
  int HookCircX = -1, HookCircY = -1;
};

extern StationTables tables;

// Station key: the first 10 characters of the callsign followed by seven blanks.
std::string StationKey(std::string_view callsign);

// Lookups: PIdx / LIdx := first index 0..count whose record starts with the 10-character key,
// else -1. The return value is the same index.
// Both texts are at least 10 long and their first 10 columns (the station key) are the same.
inline bool SameKey(std::string_view a, std::string_view b) {
  return a.size() >= 10 && b.size() >= 10 && std::memcmp(a.data(), b.data(), 10) == 0;
}
int FindP(std::string_view key);
int FindL(std::string_view key);

// Appends a P-List template record for the key (dropping entry 1 when the list is full);
// PIdx := the new index; the packet tag becomes "Add:".
void AddP(std::string_view key);
// Appends an L-List record holding "NEW" (or "DXcluster user" when the packet tag is "DX");
// LIdx := the new index.
void AddL(std::string_view key);
// Appends a record to the AllList (dropping entry 1 when full, and asking for the beacon log).
void AddAll(std::string_view record);
// Deletes P-List entry `index`; ok := 0 (and a message) when it is a live own object, else -1.
void DelP(int index, float& ok);
// Deletes L-List entry LIdx with its raw header and heard-log row.
void DelL();
// Empties every table of received data (FILE CMDs "ZeroMem").
void ZeroMem();
// Sorts both lists by reception time, oldest first (FILE CMDs "OrderLsts").
void OrderLists();

// Applies tables.NewRec to P-List entry PIdx through the movement filter (ignored when PIdx < 0
// or a position column holds "%" or "&"). False when nothing was applied.
bool ApplyPosit();
bool ApplyPosit(std::string_view rec);  // NewRec := rec, then ApplyPosit()
// The record has no position yet: its latitude (columns 26-32) reads "0000.00", whatever the
// longitude says.
inline bool NoPosition(std::string_view rec) {
  return rec.size() >= 32 && rec.substr(25, 7) == "0000.00";
}
// A "%" or "&" in columns 18 to 43 of an 80-column record: a garbled or foreign report.
bool GarbledPosition(const std::string& rec);
// Columns 26-43 of a record hold a point on the globe: latitude DDMM.mm with N or S up to 90
// degrees, longitude DDDMM.mm with E or W (either case) up to 180, minutes below 60. Blanks may
// stand for trailing minute digits (position ambiguity: "3947.  N").
bool PositionOnGlobe(std::string_view rec);
// The movement filter: moved := 2 when `rec` differs enough from P-List entry PIdx (else the
// threshold); alarm := -1 when the alarm station moved.
void MoveCheck(std::string_view rec, float& moved, float& alarm);
// Threshold of the movement filter in minutes of arc: 0.005 with the position filter, else 0.04.
float MoveThreshold();

// Opens a new heard-log column (the periodic service calls it when the hour changes).
void HourTick();
// True when the hour of the current heard-log column differs from `hour` (or no column yet).
bool HourChanged(int hour);
// Counts one packet for L-List station LIdx in the current hour column (only when LIdx > 0).
void CountHeard();

// Hooked-station commands on the positions list (Enter on P-List row `index`): the display, the
// one-key prompt, then HookKey with the answer.
void HookCmds(int index);
// One answer of the positions-list hooked commands ("A", "C", "D", "H", "K", "M", "T", "U", "#",
// or Alt-G as NUL + scan code) applied to P-List entry `index`.
void HookKey(int index, const std::string& key);
// Hooked-station commands on an L-List screen (Enter on L-List row `lidx`).
void LHookCmds(int lidx);
void LHookKey(int lidx, const std::string& key);
// Hooked-station display for P-List entry `index`: cursor, readout, circle and the two info rows.
void HookShow(int index);
// The "+" and "-" keys: step to the next (dir 1) or previous (dir -1) P-List entry, wrapping
// around, and show it with the hooked-station display; a station outside the map view gets the
// off-screen note on the bottom row.
void StepNote(int dir);
// Cursor onto P-List entry `index` and, when `recentre`, also centre the map there and redraw
// (the G command goes to the tracked station without recentring on the map). A station without
// a position leaves the map alone and puts the cursor at the map centre.
void GoToStation(int index, bool recentre = true);
