#include "reception/station_tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/world.h"
#include "df/df.h"
#include "display/geometry.h"
#include "display/lists.h"
#include "display/screens.h"
#include "display/symbols.h"
#include "files/backup.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "nav/nmea.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "text/text.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"

StationTables tables;
VELT_RESET_HOOK(tables = StationTables{};);

void SetTableSize(int n) {
  n = std::clamp(n, 1, kMaxStations);
  tableSize.Stations = n;
  tableSize.ListSlots = n + 2;
  tableSize.TrackSlots = std::max(200, (5 * n + 1) / 2);
  tableSize.MaxTrack = tableSize.TrackSlots - 2;
  tables = StationTables{};
}

namespace {
PackedKey PackKey(const char* k) {
  PackedKey p;
  std::memcpy(&p.head, k, 8);
  std::memcpy(&p.tail, k + 8, 2);
  p.valid = true;
  return p;
}
PackedKey KeyOf(const std::string& rec) {
  return rec.size() >= 10 ? PackKey(rec.data()) : PackedKey{};
}
}  // namespace

KeyedRing::KeyedRing(int size)
    : SlotRing<std::string>(size),
      keys_(static_cast<size_t>(size)),
      next_(static_cast<size_t>(size), -1),
      dirty_(static_cast<size_t>(size), 0) {
  size_t b = 16;
  while (b < 2 * static_cast<size_t>(size)) b *= 2;
  buckets_.assign(b, -1);
}

size_t KeyedRing::Bucket(const PackedKey& k) const {
  uint64_t h = (k.head ^ (uint64_t(k.tail) << 7)) * 0x9E3779B97F4A7C15ull;
  return static_cast<size_t>(h >> 32) & (buckets_.size() - 1);
}

void KeyedRing::Link(int p) {
  int& first = buckets_[Bucket(keys_[p])];
  next_[p] = first;
  first = p;
}

void KeyedRing::Unlink(int p) {
  int* at = &buckets_[Bucket(keys_[p])];
  while (*at >= 0 && *at != p) at = &next_[*at];
  if (*at == p) *at = next_[p];
  next_[p] = -1;
}

void KeyedRing::MarkAll() {
  for (int p = 0; p < size(); ++p)
    if (!dirty_[p]) {
      dirty_[p] = 1;
      dirtyList_.push_back(p);
    }
}

void KeyedRing::Fill(const std::string& value) {
  MarkAll();
  SlotRing<std::string>::Fill(value);
}

void KeyedRing::Reindex() {
  for (int p : dirtyList_) {
    dirty_[p] = 0;
    const PackedKey k = KeyOf(v_[p]);
    if (k == keys_[p]) continue;
    if (keys_[p].valid) Unlink(p);
    keys_[p] = k;
    if (k.valid) Link(p);
  }
  dirtyList_.clear();
}

int KeyedRing::Find(const char* key10, int count) {
  if (!dirtyList_.empty()) Reindex();
  const PackedKey k = PackKey(key10);
  int best = -1;
  for (int p = buckets_[Bucket(k)]; p >= 0; p = next_[p]) {
    if (!(keys_[p] == k)) continue;
    const int i = Logical(p);
    if (i <= count && (best < 0 || i < best)) best = i;
  }
  return best;
}

namespace {

std::string PRec(std::string_view s) {
  return Pad(s, kPListWidth);
}
std::string LRec(std::string_view s) {
  return Pad(s, kLListWidth);
}

// Columns 11-16 of a record: the reception time DDHHMM the lists are ordered by.
std::string_view RecvTime(const std::string& rec) {
  std::string_view r(rec);
  return r.size() > 10 ? r.substr(10, 6) : std::string_view{};
}

// The map is shown, or kept drawn on the second graphics page behind a list.
bool MapUp() {
  // As views, so another mode is told by its length without a library compare.
  return std::string_view(disp.ScreenMode) == "MAP" || (disp.TwoPages && disp.MapPageValid);
}

// Fixes a selection index after P-List entry `index` was deleted.
void FixAfterDelete(int& idx, int index) {
  if (idx == index)
    idx = -1;
  else if (idx > index)
    --idx;
}

// Follows a selection index through the exchange of P-List entries i and j.
void FixAfterSwap(int& idx, int i, int j) {
  if (idx == i)
    idx = j;
  else if (idx == j)
    idx = i;
}

void SwapP(int i, int j) {
  auto& t = tables;
  std::swap(t.PList[i], t.PList[j]);
  std::swap(t.Marked[i], t.Marked[j]);
  std::swap(t.ObjNext[i], t.ObjNext[j]);
  std::swap(t.ObjPeriod[i], t.ObjPeriod[j]);
  FixAfterSwap(t.TrackIdx, i, j);
  FixAfterSwap(t.AlarmIdx, i, j);
  // A GPS report still waiting for its course line must land on the station that sent it, not on
  // the one the sort put in its place.
  FixAfterSwap(t.PendIdx, i, j);
}

void SwapL(int i, int j) {
  auto& t = tables;
  std::swap(t.LList[i], t.LList[j]);
  if (!On(cfg.DxMode)) std::swap(t.RawHdr[i], t.RawHdr[j]);
  std::swap(t.Heard[i], t.Heard[j]);
}

// L-List entry `to` := entry `from`, with its raw header and heard-log row columns 1..Hcols.
void MoveL(int to, int from) {
  auto& t = tables;
  t.LList[to] = t.LList[from];
  if (!On(cfg.DxMode)) t.RawHdr[to] = t.RawHdr[from];
  for (int c = 1; c <= t.Hcols && c < kHeardCols; ++c) t.Heard[to][c] = t.Heard[from][c];
}

void ClearL(int i) {
  auto& t = tables;
  t.LList[i].clear();
  if (!On(cfg.DxMode)) t.RawHdr[i].clear();
  for (int c = 1; c < kHeardCols; ++c) t.Heard[i][c] = 0;
}

// A line of progress text on the cleared list page.
void ListNotice(int row, std::string_view text) {
  PrintAt(row, 1, text, TextFg(), TextBg());
}

// Removes P-List entry `index` (1..PCount): later entries and their numbers move down and the
// selection indexes follow.
void RemoveP(int index) {
  auto& t = tables;
  t.PCount -= 1;
  if (index == 1 && t.PCount == kListSlots - 2) {
    // The whole list moves down by one: a step of the rings, the old entry 1 landing in the last
    // slot, which is cleared below.
    t.PList.Rotate();
    t.Marked.Rotate();
    t.ObjNext.Rotate();
    t.ObjPeriod.Rotate();
  } else {
    for (int i = index; i <= t.PCount; ++i) {
      t.PList[i] = std::move(t.PList[i + 1]);
      t.Marked[i] = t.Marked[i + 1];
      t.ObjNext[i] = t.ObjNext[i + 1];
      t.ObjPeriod[i] = t.ObjPeriod[i + 1];
    }
  }
  int last = t.PCount + 1;
  t.PList[last].clear();
  t.Marked[last] = 0;
  t.ObjNext[last] = 0;
  t.ObjPeriod[last] = 0;
  FixAfterDelete(t.AlarmIdx, index);
  FixAfterDelete(t.TrackIdx, index);
  if (t.PendIdx > index) {
    --t.PendIdx;
    if (t.PendIdx == 0) t.PendIdx = -1;
  } else if (t.PendIdx == index) {
    t.PendIdx = -1;  // the station's pending GPS report must not land on the next station
  }
  t.HookIdx = -1;
}

}  // namespace

std::string StationKey(std::string_view callsign) {
  return Left(std::string(callsign) + Space(7), 10);
}

namespace {
// First index 0..count of a list whose record starts with the key, else -1. Keys compare as
// exact 10-column texts, so a shorter key (a bare callsign) is padded first.
int FindKey(KeyedRing& list, int count, std::string_view key) {
  if (key.size() > 10) {
    for (int i = 0; i <= count && i < kListSlots; ++i) {
      const std::string& r = std::as_const(list)[i];
      if (r.size() >= key.size() && r.compare(0, key.size(), key) == 0) return i;
    }
    return -1;
  }
  char k[10];
  std::memset(k, ' ', 10);
  std::memcpy(k, key.data(), key.size());
  return list.Find(k, std::min(count, kListSlots - 1));
}
}  // namespace

int FindP(std::string_view key) {
  return tables.PIdx = FindKey(tables.PList, tables.PCount, key);
}

int FindL(std::string_view key) {
  return tables.LIdx = FindKey(tables.LList, tables.LCount, key);
}

void AddP(std::string_view key) {
  auto& t = tables;
  t.PCount += 1;
  t.Tag = "Add:";
  if (t.PCount >= kListSlots - 1) {
    // Full: drop the oldest entry, even when it is a live own object.
    t.PCount = kListSlots - 1;
    RemoveP(1);
  }
  t.PIdx = t.PCount;
  t.PList[t.PIdx] = PRec(Pad(key, 10) + timetags.HeardTag + std::string(kNewPosit));
  t.Marked[t.PIdx] = 0;
  t.ObjNext[t.PIdx] = 0;
  t.ObjPeriod[t.PIdx] = 8;
}

void DelP(int index, float& ok) {
  auto& t = tables;
  if (index < 1 || index > t.PCount) {
    // Entry 0 is the own station and nothing lies past the count: nothing to delete.
    ok = 0;
    return;
  }
  // A live own object must be killed, so that it also leaves everyone else's map. (Only the
  // overflow of a full list may drop one, and that does not come through here.)
  if (Mid(t.PList[index], 18, 1) == "+") {
    ErasePromptRow();
    ShowNote(kKillViceDelete, 12);
    Beep();
    Pause(3);
    ok = 0;
    return;
  }
  ok = -1;
  RemoveP(index);
}

void AddL(std::string_view key) {
  auto& t = tables;
  std::string text = "NEW";
  if (t.Tag == "DX")
    text = "DXcluster user";
  else
    t.Tag = "Add:";
  t.LCount += 1;
  if (t.LCount >= kListSlots - 1) {
    // Full: entry 1 goes, entries 2..79 move down by one.
    t.LCount = kMaxEntries;
    t.LList.Rotate();
    if (!On(cfg.DxMode)) t.RawHdr.Rotate();
    t.Heard.Rotate();
    ClearL(kListSlots - 1);
  }
  t.LIdx = t.LCount;
  t.LList[t.LIdx] = LRec(Pad(key, 10) + timetags.HeardTag + text);
  if (!On(cfg.DxMode)) t.RawHdr[t.LIdx] = " ";
  for (int c = 1; c < kHeardCols; ++c) t.Heard[t.LIdx][c] = 0;
}

void DelL() {
  auto& t = tables;
  if (t.LIdx < 1 || t.LIdx > t.LCount) return;  // the own entry and empty slots stay
  t.LCount -= 1;
  for (int i = t.LIdx; i <= t.LCount; ++i) MoveL(i, i + 1);
  ClearL(t.LCount + 1);
  ClampLStart(t.LCount);
}

void AddAll(std::string_view record) {
  auto& t = tables;
  t.AllCount += 1;
  if (t.AllCount >= kListSlots - 1) {
    // Full: ask for the beacon log when the oldest beacons have not been logged yet.
    if (BeaconLogged(t.AllList[1]) || BeaconLogged(t.AllList[2])) t.AllFull = -1;
    t.AllCount = kMaxEntries;
    t.AllList.Rotate();
    t.AllList[kListSlots - 1].clear();
  }
  t.AllList[t.AllCount] = LRec(record);
}

void ZeroMem() {
  auto& t = tables;
  for (int i = 1; i <= t.LCount && i < kListSlots; ++i) {
    t.LList[i].clear();
    for (auto& c : t.Heard[i]) c = 0;
  }
  t.LCount = 0;
  for (int i = 1; i <= t.PCount && i < kListSlots; ++i) {
    t.PList[i].clear();
    t.Marked[i] = 0;
  }
  t.PCount = 0;
  ClearMailRing();
  t.AlarmIdx = -1;
  t.TrackIdx = -1;
  // Nothing received is left to be hooked or to take a pending report.
  t.HookIdx = -1;
  if (t.PendIdx > 0) t.PendIdx = -1;
  t.AllCount = 0;
  t.Hcols = 0;
  SetRestoreMark("L");
}

void OrderLists() {
  auto& t = tables;
  ListPage();
  ListNotice(1, "Ordering LATEST list with latest last.");
  for (int i = 1; i <= t.LCount; ++i)
    for (int j = i + 1; j <= t.LCount; ++j)
      if (RecvTime(t.LList[j]) < RecvTime(t.LList[i])) SwapL(i, j);
  ListNotice(2, "Now ordering POSITS list with latest last...");
  for (int i = 1; i <= t.PCount; ++i)
    for (int j = i + 1; j <= t.PCount; ++j)
      if (RecvTime(t.PList[j]) < RecvTime(t.PList[i])) SwapP(i, j);
  ListScreen('L');
}

float MoveThreshold() {
  return On(cfg.Pfl80) ? 0.04f : 0.005f;
}

// Columns pos..pos+len-1 of a record as a view (Mid without the copy).
static std::string_view Cols(std::string_view rec, int pos, int len) {
  if (pos < 1 || static_cast<size_t>(pos) > rec.size()) return {};
  return rec.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(len));
}

// Columns 52 to the end of a record without trailing blanks, as a view.
static std::string_view CommentOf(std::string_view rec) {
  if (rec.size() < 52) return {};
  std::string_view c = rec.substr(51);
  return c.substr(0, static_cast<size_t>(RTrimLen(c)));
}

// A DDMM.mm or DDDMM.mm text as a number: all digits but the point two from the end are read in
// one loop and scaled by 100, the value Val gives for the same text; any other text goes to Val.
static double Minutes(std::string_view s) {
  const size_t n = s.size();
  if (n >= 4 && n <= 10 && s[n - 3] == '.') {
    uint64_t m = 0;
    size_t i = 0;
    for (; i < n; ++i) {
      if (i == n - 3) continue;
      unsigned d = static_cast<unsigned char>(s[i]) - '0';
      if (d > 9) break;
      m = m * 10 + d;
    }
    if (i == n) return static_cast<double>(m) / 100.0;
  }
  return Val(s);
}

// The two records carry the same comment. Records of one width do exactly when their columns 52
// on are the same, both being padded with blanks to that width: no trimming is needed then.
static bool SameComment(std::string_view rec, std::string_view old) {
  if (rec.size() != old.size()) return CommentOf(rec) == CommentOf(old);
  if (rec.size() < 52) return true;
  return rec.substr(51) == old.substr(51);
}

void MoveCheck(std::string_view rec, float& moved, float& alarm) {
  auto& t = tables;
  moved = MoveThreshold();
  static const std::string none;
  const std::string& old = (t.PIdx >= 0 && t.PIdx < kListSlots) ? t.PList[t.PIdx] : none;
  if (!On(cfg.Pfl80)) {
    // With the fine filter every weather and DF report counts.
    const char sym = At(rec, 44);
    if (sym == '_' || sym == 'W' || sym == '\\') moved = 2;
  }
  // The DDMM.mm texts read as numbers: crossing a whole degree is a jump of 40 and counts.
  // (Equal texts differ by nothing; reading them as numbers can be skipped.)
  const std::string_view la = Cols(rec, 26, 7), oldLa = Cols(old, 26, 7);
  const std::string_view lo = Cols(rec, 35, 8), oldLo = Cols(old, 35, 8);
  // Texts of the full width compare as that many bytes in place.
  auto same = [](std::string_view a, std::string_view b, size_t width) {
    if (a.size() == width && b.size() == width) return std::memcmp(a.data(), b.data(), width) == 0;
    return a == b;
  };
  if (!same(la, oldLa, 7) && std::fabs(Minutes(la) - Minutes(oldLa)) > moved)
    moved = 2;
  else if (!same(lo, oldLo, 8) && std::fabs(Minutes(lo) - Minutes(oldLo)) > moved)
    moved = 2;
  else if (!SameComment(rec, old))
    moved = 2;
  if (t.PIdx >= 0 && t.PIdx == t.AlarmIdx && moved == 2) alarm = -1;
}

// Degrees and minutes text of `degDigits` degree digits, "MM.mm" after them. Digits from the
// end may be blanks (ambiguity), the degrees never.
static bool DegMinOk(std::string_view s, int degDigits, int maxDeg) {
  const size_t width = static_cast<size_t>(degDigits) + 5;
  if (s.size() != width || s[static_cast<size_t>(degDigits) + 2] != '.') return false;
  int deg = 0, minutes = 0, hundredths = 0;
  bool blank = false;
  for (size_t i = 0; i < width; ++i) {
    if (i == static_cast<size_t>(degDigits) + 2) continue;
    const char c = s[i];
    int d = 0;
    if (c == ' ' && i >= static_cast<size_t>(degDigits)) {
      blank = true;
    } else if (c >= '0' && c <= '9' && !blank) {
      d = c - '0';
    } else {
      return false;
    }
    if (i < static_cast<size_t>(degDigits))
      deg = deg * 10 + d;
    else if (i < static_cast<size_t>(degDigits) + 2)
      minutes = minutes * 10 + d;
    else
      hundredths = hundredths * 10 + d;
  }
  if (minutes >= 60) return false;
  return deg < maxDeg || (deg == maxDeg && minutes == 0 && hundredths == 0);
}

bool PositionOnGlobe(std::string_view rec) {
  if (rec.size() < 43) return false;
  const char ns = rec[32], ew = rec[42];
  if (ns != 'N' && ns != 'S' && ns != 'n' && ns != 's') return false;
  if (ew != 'E' && ew != 'W' && ew != 'e' && ew != 'w') return false;
  return DegMinOk(rec.substr(25, 7), 2, 90) && DegMinOk(rec.substr(34, 8), 3, 180);
}

bool GarbledPosition(const std::string& rec) {
  if (rec.size() < 43) return false;
#if defined(__SSE2__)
  // Columns 18-33 and 28-43 as two blocks of sixteen (they overlap).
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rec.data() + 17));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rec.data() + 27));
  const __m128i pct = _mm_set1_epi8('%'), amp = _mm_set1_epi8('&');
  const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(a, pct), _mm_cmpeq_epi8(a, amp)),
                                   _mm_or_si128(_mm_cmpeq_epi8(b, pct), _mm_cmpeq_epi8(b, amp)));
  return _mm_movemask_epi8(hit) != 0;
#else
  for (size_t i = 17; i < 43; ++i) {
    if (rec[i] == '%' || rec[i] == '&') return true;
  }
  return false;
#endif
}

bool ApplyPosit(std::string_view rec) {
  tables.NewRec.assign(rec);
  return ApplyPosit();
}

bool ApplyPosit() {
  auto& t = tables;
  if (t.PIdx < 0 || t.PIdx >= kListSlots) return false;
  t.ReportReady = 0;
  if (t.NewRec.size() != kPListWidth) t.NewRec = PRec(t.NewRec);
  const std::string& rec = t.NewRec;
  // A "%" or "&" among the position columns is a garbled or foreign report: keep the old record.
  if (GarbledPosition(rec)) return false;
  float moved = 0;
  MoveCheck(rec, moved, t.Alarm);
  t.LastMoved = moved;
  std::string& cur = t.PList[t.PIdx];
  const bool mapUp = MapUp();
  // Behind a list the map is held on page 1: the station moves there, out of sight, and the
  // list page shown stays as it is.
  const bool behind = mapUp && std::string_view(disp.ScreenMode) != "MAP";
  const int listPage = screen.active;
  if (behind) SetActivePage(1);
  if (mapUp) EraseUnit(cur);
  const char oldKind = At(cur, 18);
  bool keepOwn = cfg.MasterSlave != 0 && (oldKind == '+' || oldKind == '_');
  if (!keepOwn) cur = rec;
  if (moved == 2) {
    if (t.TrackCount >= kMaxTrack) TrackHist();
    if (t.TrackCount >= kMaxTrack) {
      // The history could not be written: drop the oldest quarter of the track records rather
      // than run past the end of the track memory (a quarter at a time, so a station table fed
      // by a long log does not move every record on every report).
      const int drop = kMaxTrack / 4;
      std::move(t.TrackMem.begin() + 1 + drop, t.TrackMem.begin() + t.TrackCount + 1,
                t.TrackMem.begin() + 1);
      t.TrackCount -= drop;
    }
    t.TrackCount += 1;
    t.TrackMem[t.TrackCount] = cur;
  }
  if (mapUp) {
    float lat = 0, lon = 0;
    std::string table, code;
    GetPos(cur, lat, lon, table, code);
    if (t.PIdx == t.TrackIdx && (lat != 0 || lon != 0) && !OnScreen(lat, lon)) {
      // The tracked station left the view: follow it. Behind a list the map is not pulled onto
      // the screen; its centre moves and the next showing of the map redraws it there.
      SetCursor(lat, lon);
      if (behind) {
        cfg.MapLat = lat;
        cfg.MapLon = lon;
        disp.MapPageValid = false;
      } else {
        Recentre();
      }
      if (On(cfg.NmeaOutDev)) NmeaOut(t.PIdx);
    }
    float update = -1;
    if (!behind || disp.MapPageValid) DrwUnit(update, cur, t.Marked[t.PIdx], syms.Filter, 0, 0);
  }
  if (behind) SetActivePage(listPage);
  if (std::string_view(disp.ScreenMode) == "POSITS" || (disp.TwoPages && disp.MapPageValid))
    PosRow(t.PIdx);
  if (StreetsActive()) {
    StreetsOut();
    MarkFix();
  }
  return !keepOwn;
}

bool HourChanged(int hour) {
  const auto& t = tables;
  return t.Hcols < 1 || t.Heard[0][t.Hcols] != hour;
}

void HourTick() {
  auto& t = tables;
  int hour = static_cast<int>(Val(Left(TimeText(), 2)));
  t.Hcols += 1;
  if (t.Hcols >= kHeardCols) t.Hcols = kHeardCols - 1;
  t.Heard[0][t.Hcols] = static_cast<int16_t>(hour);
  if (t.Hcols > kMaxHcols) {
    // Past 23 hours: every row moves one column towards column 1; the oldest hour is lost.
    for (int i = 0; i <= t.LCount && i < kListSlots; ++i) {
      for (int c = 1; c < t.Hcols; ++c) t.Heard[i][c] = t.Heard[i][c + 1];
      t.Heard[i][t.Hcols] = 0;
    }
    t.Heard[0][kMaxHcols] = static_cast<int16_t>(hour);
    t.Hcols = kMaxHcols;
  }
  BeamHourCheck();
  MailTimeLine(DateText(), TimeText());
}

void CountHeard() {
  auto& t = tables;
  if (t.LIdx <= 0 || t.LIdx >= kListSlots || t.Hcols < 0 || t.Hcols >= kHeardCols) return;
  int16_t& n = t.Heard[t.LIdx][t.Hcols];
  n = static_cast<int16_t>(n + 1);
  if (n > 99) n = 99;
}
