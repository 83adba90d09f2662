// The station tables: every station heard and every own station or object, as fixed-width text
// records (P-List of positions, L-List of latest packets, raw headers, AllList of beacons), the
// heard log, the track memory and the indexes that point into them. This file owns the record
// layouts and every routine that adds, finds, moves, orders or deletes entries; decoders build
// records and hand them here, the screens and the transmitter only read them.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The table size N, set once at start-up (velt.ini [tables] stations, `velt decode --stations`)
// before anything is stored: received entries 1..N, slots 0..N+1 of the lists, and a track
// memory of max(200, 2.5 N) slots. 78 is the classic size.
constexpr int kClassicStations = 78;
constexpr int kMaxStations = 10000;
struct TableSize {
  int Stations = kClassicStations;  // N
  int ListSlots = kClassicStations + 2;
  int TrackSlots = 200;
  int MaxTrack = 198;
};
inline TableSize tableSize;
// Sizes the tables for n stations (clamped to 1..10,000) and empties them.
void SetTableSize(int n);

inline const int& kListSlots = tableSize.ListSlots;    // slots 0..N+1 of the P-List, L-List, ...
inline const int& kMaxEntries = tableSize.Stations;    // received entries a list keeps (1..N)
inline const int& kTrackSlots = tableSize.TrackSlots;  // track memory slots
inline const int& kMaxTrack =
    tableSize.MaxTrack;           // track records kept before the history is written
constexpr int kHeardCols = 26;    // heard-log columns 0..25 (hour columns 1..Hcols)
constexpr int kMaxHcols = 23;     // hour columns kept
constexpr int kPListWidth = 80;   // P-List, raw-header and track records
constexpr int kLListWidth = 120;  // L-List and AllList records

// What a new P-List record holds after its key and reception time: no time stamp, no position.
inline constexpr std::string_view kNewPosit = "@******/0000.00N/00000.00W/000/000";

// Message shown when the user deletes a live own object instead of killing it.
inline constexpr std::string_view kKillViceDelete =
    "KILL vice DELETE your own OBJ so that it is killed from everyone elses screen!";

// A 10-column station key packed for the index.
struct PackedKey {
  uint64_t head = 0;
  uint16_t tail = 0;
  bool valid = false;
  bool operator==(const PackedKey&) const = default;
};

// Iterator over slots 0..size-1 of a ring in the order every reader sees (slot 0 first), so
// algorithms like std::move(list.begin() + 2, list.end(), list.begin() + 1) move entries as they
// would in a plain array.
template <class Ring, class T>
class SlotIter {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = std::remove_const_t<T>;
  using difference_type = std::ptrdiff_t;
  using pointer = T*;
  using reference = T&;
  SlotIter() = default;
  SlotIter(Ring* r, int i) : r_(r), i_(i) {}
  reference operator*() const { return (*r_)[i_]; }
  pointer operator->() const { return &(*r_)[i_]; }
  reference operator[](difference_type n) const { return (*r_)[i_ + static_cast<int>(n)]; }
  SlotIter& operator++() { return ++i_, *this; }
  SlotIter operator++(int) { return {r_, i_++}; }
  SlotIter& operator--() { return --i_, *this; }
  SlotIter operator--(int) { return {r_, i_--}; }
  SlotIter& operator+=(difference_type n) { return i_ += static_cast<int>(n), *this; }
  SlotIter& operator-=(difference_type n) { return i_ -= static_cast<int>(n), *this; }
  friend SlotIter operator+(SlotIter a, difference_type n) { return a += n; }
  friend SlotIter operator+(difference_type n, SlotIter a) { return a += n; }
  friend SlotIter operator-(SlotIter a, difference_type n) { return a -= n; }
  friend difference_type operator-(const SlotIter& a, const SlotIter& b) { return a.i_ - b.i_; }
  friend bool operator==(const SlotIter& a, const SlotIter& b) { return a.i_ == b.i_; }
  friend auto operator<=>(const SlotIter& a, const SlotIter& b) { return a.i_ <=> b.i_; }

 private:
  Ring* r_ = nullptr;
  int i_ = 0;
};

// Slots 0..size-1 read and written like an array. Slot 0 stays put; slots 1..size-1 form a ring,
// so "entry 1 goes, entries 2.. move down by one" is Rotate(): one step of the ring, the old entry
// 1 becoming the last slot, with every reader seeing the same order a copying shift would give.
template <class T>
class SlotRing {
 public:
  SlotRing() = default;
  explicit SlotRing(int size) : v_(static_cast<size_t>(size)) {}
  int size() const { return static_cast<int>(v_.size()); }
  T& operator[](int i) { return v_[Phys(i)]; }
  const T& operator[](int i) const { return v_[Phys(i)]; }
  void Rotate() {
    if (v_.size() > 2 && ++head_ >= static_cast<int>(v_.size()) - 1) head_ = 0;
  }
  void Fill(const T& value) {
    for (auto& x : v_) x = value;
  }
  // Every slot, in the order readers see.
  SlotIter<SlotRing, T> begin() { return {this, 0}; }
  SlotIter<SlotRing, T> end() { return {this, size()}; }
  SlotIter<const SlotRing, const T> begin() const { return {this, 0}; }
  SlotIter<const SlotRing, const T> end() const { return {this, size()}; }
  // Logical slot of a storage slot, and back.
  int Logical(int phys) const {
    if (phys == 0) return 0;
    int i = phys - head_;
    return i >= 1 ? i : i + size() - 1;
  }
  size_t Phys(int i) const {
    if (i <= 0) return 0;
    int p = i + head_;
    return static_cast<size_t>(p > size() - 1 ? p - (size() - 1) : p);
  }

 protected:
  std::vector<T> v_;
  int head_ = 0;
};

// A ring of records that can be searched by their station key (columns 1-10) in constant time.
// Every slot handed out for writing is looked at again before the next search, so records
// changed through operator[] (or swapped, or moved) are always found under their current key.
// The search gives the lowest slot holding the key, as a scan from slot 0 would.
class KeyedRing : public SlotRing<std::string> {
 public:
  KeyedRing() = default;
  explicit KeyedRing(int size);
  std::string& operator[](int i) {
    const size_t p = Phys(i);
    if (!dirty_[p]) {
      dirty_[p] = 1;
      dirtyList_.push_back(static_cast<int>(p));
    }
    return v_[p];
  }
  const std::string& operator[](int i) const { return v_[Phys(i)]; }
  void Fill(const std::string& value);
  // Through operator[], so every slot written is looked at before the next search.
  SlotIter<KeyedRing, std::string> begin() { return {this, 0}; }
  SlotIter<KeyedRing, std::string> end() { return {this, size()}; }
  SlotIter<const KeyedRing, const std::string> begin() const { return {this, 0}; }
  SlotIter<const KeyedRing, const std::string> end() const { return {this, size()}; }
  // Lowest slot 0..count whose record starts with the 10-column key, else -1.
  int Find(const char* key10, int count);

 private:
  void MarkAll();
  void Reindex();
  void Link(int p);
  void Unlink(int p);
  size_t Bucket(const PackedKey& k) const;
  std::vector<PackedKey> keys_;  // key each storage slot is indexed under
  std::vector<int> next_;        // next storage slot in the same bucket, -1 at the end
  std::vector<int> buckets_;     // first storage slot of each bucket, -1 for none
  std::vector<uint8_t> dirty_;
  std::vector<int> dirtyList_;
};

// P-List record columns (1-based): 1-10 key, 11-16 DDHHMM of the last update, 17 blank, 18 report
// kind ("@" "/" "z" "Z" "!" positions; "*" object or stored/stopped own object; "-" killed object;
// "+" live own object; "_" own object killed; "[" ">" grid-square positions), 19-24 report time
// stamp or "******", 25 stamp kind, 26-32 latitude DDMM.mm, 33 N/S, 34 symbol table, 35-42
// longitude DDDMM.mm, 43 W/E, 44 symbol code, 45-51 course/speed or data extension, 52-80 comment.
// L-List record: 1-10 key, 11-16 DDHHMM of the last reception, 17 blank, 18-120 information field.
// Raw header record: column 1 "*" once heard direct, from column 2 the packet header up to its ":".
// Records are kept blank-padded to their full width (80 or 120 columns); empty slots are "".
struct StationTables {
  KeyedRing PList{kListSlots};                // 80-column position records; [0] own station
  int PCount = 0;                             // received entries 1..PCount, at most 78
  KeyedRing LList{kListSlots};                // 120-column latest packets; [0] own status beacon
  int LCount = 0;                             // entries 1..LCount, at most 78
  SlotRing<std::string> RawHdr{kListSlots};   // 80-column headers parallel to LList (the DX mail
                                              // list instead while DX-cluster mode is on)
  SlotRing<std::string> AllList{kListSlots};  // 120-column copies of changed beacons, in order
  int AllCount = 0;                           // entries 1..AllCount, at most 78
  // Heard log: Heard[i][c] counts packets of L-List station i in hour column c (1..Hcols, at most
  // 99); Heard[0][c] is the hour (0-23) at which column c began.
  SlotRing<std::array<int16_t, kHeardCols>> Heard{kListSlots};
  int Hcols = 0;  // hour columns in use, at most 23
  std::vector<std::string> TrackMem =
      std::vector<std::string>(size_t(kTrackSlots));  // copies of P-List records, 1..TrackCount
  int TrackCount = 0;                                 // at most 198 once appended

  // Per-P-List-index numbers, moved with the records on delete and sort.
  SlotRing<float> Marked{kListSlots};     // non-zero: marked for special display ("#")
  SlotRing<float> ObjNext{kListSlots};    // own object: next transmit time, day-clock seconds
  SlotRing<float> ObjPeriod{kListSlots};  // own object: transmit period, seconds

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

// How full the track memory is, in whole percent.
inline int TrackPercent() {
  return tables.TrackCount * 100 / kTrackSlots;
}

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
