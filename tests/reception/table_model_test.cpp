// The station tables against a plain model of them: arrays whose entries are copied down one by
// one and searched from the start, driven side by side through long random runs of operations.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/world.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// Drives the real station tables and a naive model through the same random operations, comparing
// lookups as they are made and the counts and slots after each step. The model removes an entry by
// copying its successors down and finds one by scanning from slot 0, so its results are easy to
// check by eye. Both sides take their keys and indexes from one random sequence and must be
// changed in step, or later comparisons mean nothing. The remaining tests check the ring's
// iterators and the sizes derived from the station count. The tables are global, so tests that
// resize them put the classic size back.
struct ModelTables {
  int slots;
  std::vector<std::string> P, L, R, A;
  std::vector<float> M, ON, OP;
  std::vector<std::array<int16_t, kHeardCols>> H;
  int PC = 0, LC = 0, AC = 0, Hcols = 2;

  // `slots` must stay declared before the vectors, because members are initialised in declaration
  // order and each vector is sized from it. With n = 150 there are 152 slots: entries use 1 to
  // 150, and slot 151 stays a blank spare.
  explicit ModelTables(int n)
      : slots(n + 2),
        P(slots),
        L(slots),
        R(slots),
        A(slots),
        M(slots),
        ON(slots),
        OP(slots),
        H(slots) {}
  int Last() const { return slots - 1; }

  // Returns the lowest matching slot, so of two records with the same key the earlier one wins.
  // Records shorter than ten characters are passed over, which keeps a cleared slot from matching
  // a key of ten spaces.
  static int Find(const std::vector<std::string>& list, int count, const std::string& key) {
    for (int i = 0; i <= count; ++i)
      if (list[i].size() >= 10 && list[i].compare(0, 10, key) == 0) return i;
    return -1;
  }
  void RemoveP(int index) {
    PC -= 1;
    for (int i = index; i <= PC; ++i) {
      P[i] = P[i + 1];
      M[i] = M[i + 1];
      ON[i] = ON[i + 1];
      OP[i] = OP[i + 1];
    }
    P[PC + 1].clear();
    M[PC + 1] = ON[PC + 1] = OP[PC + 1] = 0;
  }
  void AddP(const std::string& key) {
    PC += 1;
    // With n = 150 and a full list, PC becomes 151, the spare slot. RemoveP(1) then drops entry 1,
    // moves 2 to 151 down and leaves PC at 150, where the new record goes.
    if (PC >= Last()) {
      PC = Last();
      RemoveP(1);
    }
    P[PC] = Pad(key + timetags.HeardTag + std::string(kNewPosit), kPListWidth);
    M[PC] = ON[PC] = 0;
    OP[PC] = 8;
  }
  void MoveL(int to, int from) {
    L[to] = L[from];
    R[to] = R[from];
    // Columns above Hcols stay behind in their slot, and the final comparison stops at Hcols too.
    for (int c = 1; c <= Hcols; ++c) H[to][c] = H[from][c];
  }
  void ClearL(int i) {
    L[i].clear();
    R[i].clear();
    for (int c = 1; c < kHeardCols; ++c) H[i][c] = 0;
  }
  void AddL(const std::string& key) {
    LC += 1;
    if (LC >= Last()) {
      LC = slots - 2;
      for (int i = 1; i < Last(); ++i) MoveL(i, i + 1);
      ClearL(Last());
    }
    L[LC] = Pad(key + timetags.HeardTag + "NEW", kLListWidth);
    R[LC] = " ";
    for (int c = 1; c < kHeardCols; ++c) H[LC][c] = 0;
  }
  void DelL(int idx) {
    // An index outside 1 to LC changes nothing; case 8 of the test asks for 0 and LC + 1 on
    // purpose.
    if (idx < 1 || idx > LC) return;
    LC -= 1;
    for (int i = idx; i <= LC; ++i) MoveL(i, i + 1);
    ClearL(LC + 1);
  }
  void AddAll(const std::string& rec) {
    AC += 1;
    if (AC >= Last()) {
      AC = slots - 2;
      for (int i = 1; i < Last(); ++i) A[i] = A[i + 1];
      A[Last()].clear();
    }
    A[AC] = Pad(rec, kLListWidth);
  }
  // An exchange sort on the six day and time digits that follow the ten-character key. It is not
  // stable: records timed 2a, 2b, 1 end as 1, 2b, 2a. The real tables are compared slot by slot,
  // so they must leave equal times in this same order.
  void Order() {
    auto recv = [](const std::string& r) { return Mid(r, 11, 6); };
    for (int i = 1; i <= LC; ++i)
      for (int j = i + 1; j <= LC; ++j)
        if (recv(L[j]) < recv(L[i]))
          std::swap(L[i], L[j]), std::swap(R[i], R[j]), std::swap(H[i], H[j]);
    for (int i = 1; i <= PC; ++i)
      for (int j = i + 1; j <= PC; ++j)
        if (recv(P[j]) < recv(P[i]))
          std::swap(P[i], P[j]), std::swap(M[i], M[j]), std::swap(ON[i], ON[j]),
              std::swap(OP[i], OP[j]);
  }
  // Only the texts, heard counts and marks of the used entries are wiped. R, ON, OP and A keep
  // their old values beyond the zeroed counts, and the comparison of all slots expects the same
  // leftovers in the real tables.
  void Zero() {
    for (int i = 1; i <= LC; ++i) L[i].clear(), H[i].fill(0);
    for (int i = 1; i <= PC; ++i) P[i].clear(), M[i] = 0;
    PC = LC = AC = 0;
  }
};

class TableModelTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ResetWorld();
    SetTableSize(GetParam());
  }
  void TearDown() override { SetTableSize(kClassicStations); }
};

TEST_P(TableModelTest, TablesMatchThePlainShiftingModel) {
  const int n = GetParam();
  ModelTables m(n);
  auto& t = tables;
  t.Hcols = m.Hcols;
  // A fixed seed for each size makes a failing run repeatable, and the operation number in the
  // failure message shows where it broke.
  std::mt19937 rng(7919u + static_cast<unsigned>(n));
  auto pick = [&](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
  const int calls = 5 * n / 2;  // more stations than slots: the lists fill and churn
  auto key = [&] { return StationKey("W" + std::to_string(pick(calls)) + "X"); };
  for (int op = 0; op < 12000; ++op) {
    timetags.HeardTag = "01" + Right("000" + std::to_string(pick(2400)), 4) + " ";
    const std::string k = key();
    switch (pick(16)) {
      case 0:
      case 1:
      case 2:  // a position heard: found, or added (the oldest dropped when full)
        // The real lookup decides for both sides whether to add.
        if (FindP(k) < 0) AddP(k), m.AddP(k);
        break;
      case 3:
      case 4:
      case 5:  // a packet heard, counted in the heard log
        if (FindL(k) < 0) AddL(k), m.AddL(k);
        CountHeard();
        // The entry's index is taken from the real table, and an index of 0 counts nothing here.
        // The count stops at 99: 99 + 1 gives 99 again.
        if (t.LIdx > 0) m.H[t.LIdx][m.Hcols] = std::min<int16_t>(99, m.H[t.LIdx][m.Hcols] + 1);
        break;
      case 6:
        AddAll(k + "011200 >beacon " + std::to_string(op));
        m.AddAll(k + "011200 >beacon " + std::to_string(op));
        break;
      case 7: {
        // With an empty list this still asks for entry 1; the model follows only when DelP reports
        // a removal through `ok`.
        const int i = 1 + pick(std::max(1, t.PCount));
        float ok = 0;
        DelP(i, ok);
        if (ok != 0) m.RemoveP(i);
        break;
      }
      case 8: {
        const int i = pick(t.LCount + 2);
        t.LIdx = i;
        DelL();
        m.DelL(i);
        break;
      }
      case 9:
        if (pick(8) == 0) OrderLists(), m.Order();
        break;
      case 10:
        if (pick(40) == 0) {
          ZeroMem();
          m.Zero();
          t.Hcols = m.Hcols;  // a new hour column, as the next hour tick gives
        }
        break;
      case 11: {  // a record rewritten in place, perhaps under another key (a duplicate)
        // The range starts at 0, so slot 0 can also receive a record, which is why the model's
        // search begins there.
        const int i = pick(t.PCount + 1);
        std::string rec = Pad(k + timetags.HeardTag + "@" + std::to_string(op), kPListWidth);
        t.PList[i] = rec;
        m.P[i] = rec;
        const int j = pick(t.LCount + 1);
        rec = Pad(k + timetags.HeardTag + ">" + std::to_string(op), kLListWidth);
        t.LList[j] = rec;
        m.L[j] = rec;
        break;
      }
      case 12: {  // a key column changed through a held reference, and two entries exchanged
        const int i = 1 + pick(std::max(1, t.PCount)), j = 1 + pick(std::max(1, t.PCount));
        std::string& r = t.PList[i];
        // The character changes after operator[] has returned, so a key index cannot rely on
        // seeing an assignment. A blank record is left alone, having no key column to write.
        if (r.size() >= 10) r[pick(10)] = 'Q', m.P[i] = r;
        // Only the texts change places; Marked, ObjNext and ObjPeriod stay with their slots.
        std::swap(t.PList[i], t.PList[j]);
        std::swap(m.P[i], m.P[j]);
        break;
      }
      case 13: {
        const int i = 1 + pick(std::max(1, t.PCount));
        t.Marked[i] = m.M[i] = static_cast<float>(op);
        t.ObjNext[i] = m.ON[i] = static_cast<float>(op + 1);
        break;
      }
      default: {  // lookups of keys that may or may not be there
        // One time in three the key is taken from a slot of the model, so that hits are common;
        // padding turns a blank slot into a key of ten spaces.
        const std::string q = pick(3) ? k : Left(m.P[pick(m.PC + 1)] + Space(10), 10);
        ASSERT_EQ(FindP(q), ModelTables::Find(m.P, m.PC, q)) << op;
        ASSERT_EQ(FindL(q), ModelTables::Find(m.L, m.LC, q)) << op;
        break;
      }
    }
    SCOPED_TRACE(op);
    ASSERT_EQ(t.PCount, m.PC);
    ASSERT_EQ(t.LCount, m.LC);
    ASSERT_EQ(t.AllCount, m.AC);
    const auto& c = tables;  // reads that leave the index alone
    // Runs over slot 0, the unused slots and the spare as well, so stale contents past the counts
    // must agree too.
    for (int i = 0; i < m.slots; ++i) {
      ASSERT_EQ(c.PList[i], m.P[i]) << i;
      ASSERT_EQ(c.LList[i], m.L[i]) << i;
      ASSERT_EQ(c.RawHdr[i], m.R[i]) << i;
      ASSERT_EQ(c.AllList[i], m.A[i]) << i;
      ASSERT_EQ(c.Marked[i], m.M[i]) << i;
      ASSERT_EQ(c.ObjNext[i], m.ON[i]) << i;
      ASSERT_EQ(c.ObjPeriod[i], m.OP[i]) << i;
      for (int col = 1; col <= m.Hcols; ++col) ASSERT_EQ(c.Heard[i][col], m.H[i][col]) << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TableModelTest, ::testing::Values(kClassicStations, 150));

TEST(SlotRingTest, IteratorsWalkTheSlotsInTheOrderReadersSee) {
  SlotRing<std::string> r(6);
  r.Rotate();
  r.Rotate();  // storage no longer in reading order
  for (int i = 0; i < r.size(); ++i) r[i] = std::string(1, static_cast<char>('a' + i));
  std::string seen;
  for (const std::string& x : r) seen += x;
  EXPECT_EQ(seen, "abcdef");
  // The oldest of entries 1.. dropped by moving the rest down, as the DX mail list does.
  std::move(r.begin() + 2, r.end(), r.begin() + 1);
  // The last slot is left out because its string has been moved from and its value is unspecified.
  EXPECT_EQ(r[0] + r[1] + r[2] + r[3] + r[4], "acdef");
  EXPECT_EQ(r.end() - r.begin(), 6);
}

TEST(TableSizeTest, SizesFollowTheStationCount) {
  ResetWorld();
  // Slots are the stations plus 2. The track sizes fit two and a half times the stations with a
  // floor of 200: 79 gives 197 and so 200, while 100 gives 250. A request for 20000 is held to
  // 10000.
  struct Case {
    int asked, stations, slots, track;
  } cases[] = {{78, 78, 80, 200},
               {79, 79, 81, 200},
               {100, 100, 102, 250},
               {5000, 5000, 5002, 12500},
               {20000, 10000, 10002, 25000}};
  for (const Case& c : cases) {
    SetTableSize(c.asked);
    EXPECT_EQ(kMaxEntries, c.stations) << c.asked;
    EXPECT_EQ(kListSlots, c.slots) << c.asked;
    EXPECT_EQ(tables.PList.size(), c.slots) << c.asked;
    EXPECT_EQ(kTrackSlots, c.track) << c.asked;
    EXPECT_EQ(kMaxTrack, c.track - 2) << c.asked;
    EXPECT_EQ(static_cast<int>(tables.TrackMem.size()), c.track) << c.asked;
  }
  SetTableSize(kClassicStations);
}

TEST(TableSizeTest, ALargeTableKeepsEveryStationUpToItsSize) {
  ResetWorld();
  SetTableSize(1000);
  timetags.HeardTag = "011200 ";
  for (int i = 0; i < 1001; ++i) {
    const std::string k = StationKey("N" + std::to_string(i));
    if (FindP(k) < 0) AddP(k);
  }
  EXPECT_EQ(tables.PCount, 1000);
  EXPECT_EQ(FindP(StationKey("N0")), -1);  // the oldest went when the 1001st came
  EXPECT_EQ(FindP(StationKey("N1")), 1);
  EXPECT_EQ(FindP(StationKey("N1000")), 1000);
  // The EXPECT checks above do not end the test when they fail, so this line is still reached and
  // later tests get the classic size.
  SetTableSize(kClassicStations);
}

}  // namespace
