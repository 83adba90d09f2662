/*
 * Saves station tables to backup text lines and files, reads them back, and checks what survives.
 * Each test fills the global tables through the fixture, runs the backup calls in a temporary
 * station directory, then looks at the tables or at the files written. Backup lines start with a
 * letter and a comma that tell which table they belong to, and the same format serves a save, a
 * load and an append. The tables, messages, mail and configuration are shared globals, so a test
 * empties them itself between a save and a load to prove that the values came from the file.
 */
#include "files/backup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "messaging/mail.h"
#include "messaging/messages.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "reception/station_tables.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// Gives each test a fresh world with a clock stopped at noon by hand, queued keys and its own
// directory. The own station is KB0ABC-9, held in record 0 of both lists; stations heard start at
// record 1.
class BackupTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keys;
  std::unique_ptr<TempStationDir> dir;
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    UseKeySource(&keys);
    dir = std::make_unique<TempStationDir>();
    InstallErrorHandler();
    DetectDisplay();
    timetags.HeardTag = "251230 ";
    tables.PList[0] = Pad("KB0ABC-9  251230 @251230z3945.00N/10459.00W>", 80);
    tables.LList[0] = Pad("KB0ABC-9  251230 >own status", 120);
  }
  // The global hooks are taken off here because clock and keys are members of the fixture and are
  // destroyed after this returns; a hook left in place would point at a dead object.
  void TearDown() override {
    SetErrorHandler(nullptr);
    UseKeySource(nullptr);
    UseClock(nullptr);
    dir.reset();
    ResetWorld();
  }

  // A station heard: its latest packet, its position, a beacon and heard-log counts.
  static void Heard(int i, const std::string& call, char kind = '@') {
    auto& t = tables;
    // Records have fixed columns: the callsign fills 1-10, the time tag and its space 11-17, and
    // the data starts at 18. The padding to 120 or 80 is part of the record, since tests compare
    // whole strings and sizes.
    t.LList[i] = Pad(Pad(call, 10) + "251230 >heard " + call, 120);
    t.PList[i] = Pad(Pad(call, 10) + "251230 " + kind + "251230z3940.00N/10450.00W-", 80);
    t.AllList[i] = Pad(Pad(call, 10) + "251230 beacon of " + call, 120);
    t.RawHdr[i] = Pad("*" + call + ">APRS", 80);
    t.Heard[i][1] = static_cast<int16_t>(i);
    t.Heard[i][2] = static_cast<int16_t>(2 * i);
    // The three counts are set to i, not raised by one, so stations must be added in rising order
    // from 1 without gaps.
    t.LCount = t.PCount = t.AllCount = i;
  }
  static void FillStations(int n) {
    tables.Hcols = 2;
    // Row 0 of the heard log holds the hour of each column, here 14 and 15; row i holds the counts
    // of station i, so station 2 gets 2 and 4.
    tables.Heard[0][1] = 14;
    tables.Heard[0][2] = 15;
    for (int i = 1; i <= n; ++i) Heard(i, "W" + std::to_string(i) + "XYZ");
  }
};

TEST_F(BackupTest, TheFileHoldsEveryTableInOrder) {
  FillStations(2);
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f, cfg.MapRange = 64;
  msgs.OutLine[1] = "To W1XYZ    :hello{1";
  msgs.OutCount = 1;
  msgs.InLine[1] = "W2XYZ    :hi there";
  msgs.InCount = 1;
  mail.Lines[2] = "newest line";
  mail.Lines[3] = "oldest line";
  mail.Idx = 2;
  std::vector<std::string> lines = BkLines();
  // One map line, three "l" lines (own station included), one "s", one "t", two "p" and two "a"
  // (no record 0 in either), 23 mail slots even when blank, the hour row and two heard rows: 36
  // lines, so the last index is 35.
  ASSERT_EQ(lines.size(), 1u + 3 + 1 + 1 + 2 + 2 + 23 + 1 + 2);
  EXPECT_EQ(lines[0], "c, 39.75 , 104.99 , 64 ");
  EXPECT_EQ(lines[1], "l,KB0ABC-9  251230 >own status");
  EXPECT_EQ(lines[2], "l,W1XYZ     251230 >heard W1XYZ");
  EXPECT_EQ(lines[4], "s,To W1XYZ    :hello{1");
  EXPECT_EQ(lines[5], "t,W2XYZ    :hi there");
  EXPECT_EQ(lines[6], "p,W1XYZ     251230 @251230z3940.00N/10450.00W-");
  EXPECT_EQ(lines[8], "a,W1XYZ     251230 beacon of W1XYZ");
  // The mail ring oldest first: the line after the newest comes first.
  EXPECT_EQ(lines[10], "r,oldest line");
  // The ring has 23 slots and Idx is the newest, 2. Writing starts at slot 3, runs to 23, then
  // wraps to 1 and 2, so slot 2 lands on the last "r" line, index 32.
  EXPECT_EQ(lines[10 + 22], "r,newest line");
  // Numbers carry a space on both sides, which gives two between 14 and 15. The closing 999 marks
  // the end of the row for the reader.
  EXPECT_EQ(lines[33], "h,TIME      , 14  15 , 999");
  EXPECT_EQ(lines[34], "h,W1XYZ     , 1  2 , 999");
  EXPECT_EQ(lines[35], "h,W2XYZ     , 2  4 , 999");
}

// Save, empty the tables, load: the same tables, with the reload rules applied.
TEST_F(BackupTest, RoundTripThroughTheFile) {
  FillStations(3);
  tables.PList[2] = Pad("OBJ1      251230 +251230z3941.00N/10451.00W-", 80);  // own object
  tables.PList[3] = Pad("OBJ2      251230 /251230z3942.00N/10452.00W-", 80);
  msgs.OutLine[1] = "To W1XYZ    :hello{1";
  msgs.OutCount = 1;
  msgs.InLine[1] = "W2XYZ    :hi there";
  msgs.InCount = 1;
  mail.Lines[1] = "a mail line";
  mail.Idx = 1;
  cfg.MapLat = 40.5f, cfg.MapLon = 105.25f, cfg.MapRange = 16;
  // A full copy, because the next steps clear and refill the live tables.
  const StationTables before = tables;
  ASSERT_TRUE(BkWrite("BAKS\\T.BK"));
  ZeroMem();
  // Messages are emptied separately so that the counts checked below can come only from the file.
  msgs = MsgTables{};
  cfg.MapLat = cfg.MapLon = 0;
  ASSERT_TRUE(BkRead("BAKS\\T.BK", BkMode::Load));
  EXPECT_EQ(tables.LCount, 3);
  EXPECT_EQ(tables.PCount, 3);
  EXPECT_EQ(tables.AllCount, 3);
  EXPECT_EQ(tables.Hcols, 2);
  for (int i = 0; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tables.LList[i], before.LList[i]);
    EXPECT_EQ(tables.AllList[i], before.AllList[i]);
    for (int c = 1; c <= 2; ++c) EXPECT_EQ(tables.Heard[i][c], before.Heard[i][c]);
  }
  EXPECT_EQ(tables.PList[1], before.PList[1]);
  EXPECT_EQ(At(tables.PList[2], 18), '*');  // an own object comes back stored, not transmitted
  // substr counts from 0, so 18 starts just after the mark in column 18: the rest of the record
  // must be unchanged.
  EXPECT_EQ(tables.PList[2].substr(18), before.PList[2].substr(18));
  EXPECT_EQ(tables.PList[3], before.PList[3]);  // "/" stays as it is
  EXPECT_EQ(tables.PList[0], before.PList[0]);  // the own record is the configuration's
  // The same callsign: its messages are restored too.
  EXPECT_EQ(msgs.OutCount, 1);
  EXPECT_EQ(msgs.OutLine[1], "To W1XYZ    :hello{1");
  EXPECT_EQ(msgs.InCount, 1);
  // The line was in slot 1, the newest, so it was saved as the last of 23 "r" lines. Loading into
  // an empty ring puts the first line in slot 1 and this one in slot 23.
  EXPECT_EQ(mail.Lines[23], "a mail line");  // oldest first: the ring restarts in order
  EXPECT_EQ(mail.Idx, 23);
  EXPECT_FLOAT_EQ(cfg.MapLat, 40.5f);
  EXPECT_FLOAT_EQ(cfg.MapRange, 16);

  // Another station's backup: its stations and mail, but not its messages; its own line is an
  // ordinary station here.
  tables.LList[0] = Pad("N0OTHER   251230 >other", 120);
  msgs = MsgTables{};
  ASSERT_TRUE(BkRead("BAKS\\T.BK", BkMode::Load));
  EXPECT_EQ(msgs.OutCount, 0);
  EXPECT_EQ(msgs.InCount, 0);
  // The three stations heard plus KB0ABC-9, whose "l" line no longer matches the own callsign. A
  // load replaces the earlier entries; otherwise the count would be higher.
  EXPECT_EQ(tables.LCount, 4);
  EXPECT_EQ(Left(tables.LList[1], 10), "KB0ABC-9  ");
}

// Each size is offered 250 entries per table. The beacon caps agree with stations * 48 / 78
// rounded down: 156 gives 96, and 200 gives 123.
TEST_F(BackupTest, ReloadCapsFollowTheTableSize) {
  const struct {
    int stations, lists, all;
  } cases[] = {{78, 78, 48}, {156, 156, 96}, {200, 200, 123}};
  for (const auto& c : cases) {
    SetTableSize(c.stations);
    std::vector<std::string> lines;
    for (int i = 1; i <= 250; ++i) {
      std::string call = Pad("K" + std::to_string(i), 10);
      lines.push_back("l," + call + "251230 >x");
      lines.push_back("p," + call + "251230 @251230z3940.00N/10450.00W-");
      lines.push_back("a," + call + "251230 beacon");
    }
    BkReadLines(lines, BkMode::Load);
    EXPECT_EQ(tables.LCount, c.lists) << c.stations;
    EXPECT_EQ(tables.PCount, c.lists) << c.stations;
    EXPECT_EQ(tables.AllCount, c.all) << c.stations;
    EXPECT_EQ(FindP(Pad("K" + std::to_string(c.lists), 10)), c.lists) << c.stations;
  }
  // The table size outlives the loop, and the next test expects the caps of 78 and 48 without
  // setting a size.
  SetTableSize(kClassicStations);
}

TEST_F(BackupTest, AppendAddsAfterThePresentEntriesAndLoadKeepsTheFirstOnes) {
  std::vector<std::string> lines;
  for (int i = 1; i <= 90; ++i) {
    std::string call = Pad("K" + std::to_string(i), 10);
    lines.push_back("l," + call + "251230 >x");
    lines.push_back("p," + call + "251230 @251230z3940.00N/10450.00W-");
    lines.push_back("a," + call + "251230 beacon");
  }
  lines.push_back("r,mail");
  // Skipped on load because no "l" line before it names the own station; the first one here is K1.
  lines.push_back("s,To W1XYZ    :hello{1");
  lines.push_back("h,TIME      , 14 , 999");
  BkReadLines(lines, BkMode::Load);
  EXPECT_EQ(tables.LCount, 78);
  EXPECT_EQ(tables.PCount, 78);
  EXPECT_EQ(tables.AllCount, 48);
  EXPECT_EQ(Left(tables.PList[78], 10), Pad("K78", 10));
  EXPECT_EQ(Left(tables.AllList[48], 10), Pad("K48", 10));
  EXPECT_EQ(tables.PList[78].size(), 80u);
  EXPECT_EQ(msgs.OutCount, 0);  // not the same station
  EXPECT_EQ(mail.Idx, 1);

  ZeroMem();
  FillStations(2);
  const std::string heard = tables.LList[2];
  // Two stations are present, so the new one must take entry 3 in both lists and leave entry 2
  // alone.
  BkReadLines({"p,N1NEW     251230 @251230z3940.00N/10450.00W-", "l,N1NEW     251230 >x",
               "r,not restored", "h,TIME      , 3 , 999"},
              BkMode::Append);
  EXPECT_EQ(tables.LCount, 3);
  EXPECT_EQ(tables.PCount, 3);
  EXPECT_EQ(tables.LList[2], heard);
  EXPECT_EQ(Left(tables.PList[3], 10), "N1NEW     ");
  EXPECT_EQ(tables.Heard[0][1], 14);  // the heard log is not appended
  EXPECT_EQ(mail.Idx, 0);
}

// Any bytes load without breaking the tables.
TEST_F(BackupTest, DamagedFilesLoadWhatIsValid) {
  const std::vector<std::string> lines = {"c,garbage",
                                          "c, 999 , 5 , 64 ",
                                          "l",
                                          "p,",
                                          "h,TIME      , -5  99 , 999",
                                          "h,K1 , 5000 , 7",
                                          "h,",
                                          "x,unknown",
                                          "a," + std::string(300, 'A'),
                                          "p," + std::string(300, 'B'),
                                          "\x01\x02,\xff"};
  cfg.MapLat = 39;
  BkReadLines(lines, BkMode::Load);
  EXPECT_FLOAT_EQ(cfg.MapLat, 39);  // a centre off the globe is not taken
  // The empty "p," line and the 300-character one both count as entries; one is padded and the
  // other cut to 80.
  EXPECT_EQ(tables.PCount, 2);
  for (int i = 1; i <= tables.PCount; ++i) EXPECT_EQ(tables.PList[i].size(), 80u);
  EXPECT_EQ(tables.AllList[1].size(), 120u);
  EXPECT_EQ(tables.Hcols, 2);
  // The hours -5 and 99 are pulled to the nearest valid hour, 0 and 23, and still make two
  // columns.
  EXPECT_EQ(tables.Heard[0][1], 0);  // hours held at 0-23
  EXPECT_EQ(tables.Heard[0][2], 23);
  EXPECT_EQ(tables.Heard[1][1], 0);  // a row ends at its first number of 990 or more
}

// A short number gets a FREQ or HF prefix by band, while the six digits of 123456 get none. A name
// with an inner dot keeps its own extension, but the leading dot of .x does not count as one.
// Letters come out in capitals, and a lone b means BACKUP.
TEST_F(BackupTest, ReloadNames) {
  struct Case {
    const char* answer;
    bool hf;
    const char* name;
  } cases[] = {
      {"5200", false, "FREQ5200.BK"}, {"5200", true, "HF5200.BK"},   {"146.52", false, "146.52"},
      {"b", false, "BACKUP.BK"},      {"event", false, "EVENT.BK"},  {"123456", false, "123456.BK"},
      {".x", false, ".X.BK"},         {"14070", true, "HF14070.BK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    cfg.HfBand = c.hf ? kTrue : kFalse;
    EXPECT_EQ(BkName(c.answer), c.name);
  }
}

TEST_F(BackupTest, LoadAsksForTheFileAndRemembersAFrequencyFile) {
  FillStations(2);
  ASSERT_TRUE(BkWrite("BAKS\\FREQ5200.BK"));
  ZeroMem();
  // The answer is queued before the call, since nothing else can type once BkLoad is asking.
  keys.Type("5200\r");
  BkLoad(BkMode::Load);
  EXPECT_EQ(tables.LCount, 2);
  EXPECT_EQ(bak.FreqFile, "FREQ5200.BK");
  EXPECT_EQ(BkDefaultName(), "FREQ5200.BK");
  EXPECT_FALSE(On(cfg.Fade));  // an older file's stations are not greyed at once
  // No answer: nothing is loaded.
  ZeroMem();
  keys.Type("\r");
  BkLoad(BkMode::Load);
  EXPECT_EQ(tables.LCount, 0);
}

TEST_F(BackupTest, SaveWritesHistoryAndLogUnlessNamedBackup) {
  FillStations(2);
  tables.TrackMem[1] = tables.PList[1];
  tables.TrackCount = 1;
  cfg.Log = kFalse;
  keys.Type("\r");  // the default name
  BkSave("BACKUP.BK");
  EXPECT_TRUE(FileExists("BAKS\\BACKUP.BK"));  // BAKS was missing: made for the save
  EXPECT_TRUE(ListFiles("HSTS\\*.*").empty());
  EXPECT_TRUE(ListFiles("LOGS\\*.*").empty());

  // Logging has not been turned on in this test, yet a save under a name other than BACKUP writes
  // both history and log.
  keys.Type("event\r");
  BkSave("BK251230.BK");
  EXPECT_TRUE(FileExists("BAKS\\EVENT.BK"));
  EXPECT_EQ(dir->Get("HSTS/TK251230.HST"), "W1XYZ     251230 @251230z3940.00N/10450.00W-\r\n");
  EXPECT_NE(dir->Get("LOGS/BL251230.LOG").find("beacon of W2XYZ"), std::string::npos);
  // It was 1 before the save; the two P-List entries replace the old track memory.
  EXPECT_EQ(tables.TrackCount, 2);  // re-seeded with the P-List
  EXPECT_TRUE(BeaconLogged(tables.AllList[2]));
  EXPECT_FALSE(BeaconLogged(tables.AllList[1]));

  // NONE saves nothing.
  keys.Type("none\r");
  BkSave("BK251230.BK");
  EXPECT_FALSE(FileExists("BAKS\\NONE.BK"));
}

TEST_F(BackupTest, TrackHistoryWithLoggingOffOnlyReseeds) {
  FillStations(3);
  for (int i = 1; i <= 5; ++i) tables.TrackMem[i] = tables.PList[1];
  tables.TrackCount = 5;
  cfg.Log = kFalse;
  TrackHist();
  EXPECT_TRUE(ListFiles("HSTS\\*.*").empty());
  // Five track entries become three, one for each P-List station, in the same order, even though
  // no history file is written.
  EXPECT_EQ(tables.TrackCount, 3);
  EXPECT_EQ(tables.TrackMem[3], tables.PList[3]);
  cfg.Log = kTrue;
  TrackHist();
  EXPECT_EQ(ListFiles("HSTS\\*.*").size(), 1u);
}

TEST_F(BackupTest, TheCrashBackupNeverReplacesBackup) {
  FillStations(1);
  dir->Put("BAKS/BACKUP.BK", "c, 1 , 2 , 3 \r\n");
  // With a BACKUP.BK already there, the tables go to CRASH.BK, so the user's last good save stays
  // byte for byte the same.
  CrashBackup();
  EXPECT_EQ(dir->Get("BAKS/BACKUP.BK"), "c, 1 , 2 , 3 \r\n");
  EXPECT_NE(dir->Get("BAKS/CRASH.BK").find("l,W1XYZ"), std::string::npos);
}

// Only a bare file name gets the directory put in front. A name that already has a drive or a path
// is used as it stands.
TEST_F(BackupTest, DirectoryRules) {
  EXPECT_EQ(InDir("BAKS", "X.BK"), "BAKS\\X.BK");
  EXPECT_EQ(InDir("BAKS", "C:X.BK"), "C:X.BK");
  EXPECT_EQ(InDir("BAKS", "\\TMP\\X.BK"), "\\TMP\\X.BK");
  EXPECT_EQ(InDir("HSTS", "..\\X.HST"), "..\\X.HST");
}

}  // namespace
