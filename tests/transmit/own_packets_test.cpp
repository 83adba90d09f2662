/*
 * Checks what the station writes to its TNC and how its records and schedules change, with a
 * recording port and a hand-driven clock in place of the real ones. A test first fills the station
 * table and queues keys and typed answers in the order the prompts take them, then calls a send or
 * entry routine and compares exact bytes, columns and times. Record 0 of the table is the own
 * station and objects follow from 1. Sending and entry meet in the schedule: an entry sets a short
 * period and a due time, and later sends stretch the period.
 */
#include "transmit/own_packets.h"

#include <gtest/gtest.h>

#include <functional>

#include "display/geometry.h"
#include "transmit/paths.h"
#include "transmit/schedule.h"
#include "transmit/tnc.h"
#include "xmt_fixture.h"

namespace {

class OwnPacketsTest : public XmtTest {
 protected:
  // A reference, so that an assignment or SetMid changes the live record that SendPosit reads.
  std::string& Own() { return tables.PList[0]; }
  // West is positive: 104.98 is 104 degrees and 0.98 x 60 = 58.80 minutes, written 10458.80W.
  void Cursor(float lat, float lonWest) {
    view.CurLat = lat;
    view.CurLon = lonWest;
  }
  // Single keystrokes for menus, queued between the typed lines of Answer; the calls must follow
  // the order of the prompts.
  void Keys(std::initializer_list<const char*> ks) {
    for (const char* k : ks) keys.Push(k);
  }
};

TEST_F(OwnPacketsTest, BeaconRunsTheCommandModeExchange) {
  own.PendingBT = "BT /011200/3945.00N/10459.40W-Home station";
  SendBeacon();
  // Ctrl-C brings the TNC to command mode and conv returns it to converse mode. The commands have
  // to stay between the two, and the beacon text after conv, or commands would be transmitted as
  // text.
  EXPECT_EQ(port->Texts(),
            (std::vector<std::string>{"\x03", "\r", "MYCALL KB0ABC\r", "D\r",
                                      "BT /011200/3945.00N/10459.40W-Home station\r",
                                      "UN APRS VIA RELAY\r", "conv\r", "@011200/VELT on line\r"}));
  EXPECT_EQ(own.PendingBT, "");
  EXPECT_EQ(tnc.LastPath, " VIA RELAY");
  // A beacon sent stretches its period to twice the old one plus 2, here from 120 to 242.
  EXPECT_EQ(sched.BeaconPeriod, 2 * 120 + 2);
  // BText NONE: the beacon is the eight-character prefix alone.
  Answer({"none"});
  BTextEntry();
  port->Clear();
  clock.Advance(1);
  SendBeacon();
  EXPECT_EQ(Lines().back(), "@011200/");
}

TEST_F(OwnPacketsTest, BeaconGoesOnWhenTheTncDoesNotAnswer) {
  // A new RecordingPort leaves answersCtrlC false, so no "cmd:" prompt ever comes back.
  auto silent = std::make_shared<RecordingPort>();
  chan.Tnc = silent;
  SendBeacon();
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 60, 20), " TNC not responding ");
  ASSERT_FALSE(silent->writes.empty());
  EXPECT_EQ(silent->writes.back().second, "@011200/VELT on line\r");
  // Packets still on their way ahead of the prompt are no silence.
  SetUp();
  // These lines are in the input before Ctrl-C is written, and the port appends its prompt behind
  // them, so the wait has to read past both packets.
  port->in = "W1XYZ>APRS:!3940.00N/10450.00W-\rKC0ABC>APRS:>on the air\r";
  SendBeacon();
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 60, 20), " Sending to TNC     ");
  EXPECT_EQ(port->Texts().back(), "@011200/VELT on line\r");
}

// In today's formats an object starts with ";", and a decoded copy is the same object again.
TEST_F(OwnPacketsTest, ObjectsInTodaysFormat) {
  cfg.CurrentAprs = kTrue;
  AddP(StationKey("BALLOON"));
  // Record columns: name 1-10, time 11-16, mark 18, stamp 19-25, latitude 26-33, longitude 35-43,
  // symbol 44, text from 45. The mark "+" of an own object goes out as "*".
  tables.PList[1] = Pad("BALLOON   011200 +011200/3946.00N/10458.00WO balloon", kPListWidth);
  clock.Advance(1);
  SendObjects();
  EXPECT_EQ(Lines(), (std::vector<std::string>{";BALLOON  *011200/3946.00N/10458.00WO balloon"}));
}

TEST_F(OwnPacketsTest, PositTextInEachForm) {
  struct Case {
    const char* name;
    std::function<void()> mode;
    const char* record;  // from column 1
    std::vector<std::string> writes;
  };
  // The record holds 011158 and the clock 011200, which shows whose stamp was sent. The last AMTOR
  // write is split into two literals because "\x03E" would be read as one hex escape.
  const Case cases[] = {
      {"fixed station: stamped now",
       [] {},
       "KB0ABC    011158 @011158/3945.00N/10459.40W-Home station",
       {"@011200/3945.00N/10459.40W-Home station\r"}},
      {"moving on HF: its own stamp",
       [] {
         // With the wanted path and the last path both empty there is no path change, so no
         // command exchange precedes the posit.
         cfg.HfBand = kTrue;
         cfg.DigiPath = "";
         tnc.LastPath = "";
       },
       "KB0ABC    011158 @011158z3945.00N/10459.40W>090/045",
       {"@011158z3945.00N/10459.40W>090/045\r"}},
      {"moving (auto): stamped all the same",
       [] {},
       "KB0ABC    011158 @011158/3945.00N/10459.40W>090/045 Mobile (auto)",
       {"@011200/3945.00N/10459.40W>090/045 Mobile (auto)\r"}},
      {"a % in the speed counts as stopped",
       [] {},
       "KB0ABC    011158 @011158/3945.00N/10459.40W>090/0%5",
       {"@011200/3945.00N/10459.40W>090/0%5\r"}},
      {"AMTOR, five-character callsign",
       [] { cfg.Amtor = kTrue; },
       "KB0AB-9   011158 @011158/3945.00N/10459.40W-Home station",
       {"\r", "APRS DE KB0AB 9/011200/3945.00'10459.40(-Home station",
        "\x03T\x03"
        "E"}},
      {"grid square: locator and comment",
       [] { cfg.GridMode = kTrue; },
       "KB0ABC    011158 @DM79MS]3945.00N/10459.40W-Home station",
       {"@DM79MS]Home station\r"}},
      {"no position yet: nothing",
       [] {},
       "KB0ABC    011158 @011158/0000.00N/00000.00W/NewUser",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and TearDown run for each row, so that a setting such as Amtor does not carry over
    // into the next one.
    SetUp();
    c.mode();
    TimeTick();
    Own() = Pad(c.record, kPListWidth);
    // Taken before the send, because the next posit is due exactly one period after this moment.
    const float start = Now();
    SendPosit(own.LastPosit, own.PendingBT);
    EXPECT_EQ(port->Texts(), c.writes);
    // Sent or not, the posit counts as news and its schedule restarts.
    EXPECT_EQ(sched.PositPeriod, 8);
    EXPECT_EQ(sched.PositNext, start + 8);
    TearDown();
  }
}

TEST_F(OwnPacketsTest, OnlyAChangedPositRestartsTheSchedule) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> edit;
    bool news;
  };
  // The compared text starts at column 18, so column 45 is its character 28 and counts, while
  // column 60 is its character 43 and does not.
  const Case cases[] = {
      {"the minute only",
       [this](std::string&) {
         clock.Advance(60);
         TimeTick();
       },
       false},
      {"the symbol", [](std::string& r) { SetMid(r, 44, "K"); }, true},
      {"the position", [](std::string& r) { SetMid(r, 26, "3946.00N"); }, true},
      {"the first comment characters", [](std::string& r) { SetMid(r, 45, "Away"); }, true},
      {"comment characters 42-52 of the text", [](std::string& r) { SetMid(r, 60, "xyz"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Own() = Pad("KB0ABC    011200 @011200/3945.00N/10459.40W-Home station with a long comment",
                kPListWidth);
    // The first send only gives LastPosit something to compare with. PendingBT is emptied after
    // it, so that finding it filled later proves the second send saw news.
    SendPosit(own.LastPosit, own.PendingBT);
    own.PendingBT.clear();
    c.edit(Own());
    sched.PositNext = 0;
    SendPosit(own.LastPosit, own.PendingBT);
    // News restarts the period at 8; without news it grows to 2 x 8 + 2 = 18.
    EXPECT_EQ(sched.PositPeriod, c.news ? 8 : 18);
    EXPECT_EQ(own.PendingBT.empty(), !c.news);
    TearDown();
  }
  // A forced posit that did not change keeps its period.
  SetUp();
  SendPosit(own.LastPosit, own.PendingBT);
  // Without Forced this second, unchanged posit would stretch the period to 18, as in the table
  // above.
  sched.Forced = kTrue;
  SendPosit(own.LastPosit, own.PendingBT);
  EXPECT_EQ(sched.PositPeriod, 8);
  EXPECT_GT(sched.PositNext, Now());
}

TEST_F(OwnPacketsTest, ObjectsGoOutWithTheirMark) {
  AddP(StationKey("BALLOON"));
  tables.PList[1] = Pad("BALLOON   011200 +011200/3946.00N/10458.00WO balloon", kPListWidth);
  AddP(StationKey("STORED"));
  // The mark "*" keeps an object in the table without sending it, so BALLOON alone goes out below.
  tables.PList[2] = Pad("STORED    011200 *011200/3947.00N/10457.00W-", kPListWidth);
  clock.Advance(1);
  SendObjects();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"BALLOON  *011200/3946.00N/10458.00WO balloon"}));
  EXPECT_EQ(sched.ObjsExist, kTrue);
  // Killed: due at once, sent with "_", and on the live objects' schedule.
  tables.HookIdx = 1;
  KillObject(1);
  EXPECT_EQ(tables.ObjPeriod[1], 8);
  port->Clear();
  clock.Advance(1);
  SendObjects();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"BALLOON  _011200/3946.00N/10458.00WO balloon"}));
  // Sending the killed object lengthens its period from 8 to 14, so the kill is repeated at a
  // growing interval.
  EXPECT_EQ(tables.ObjPeriod[1], 14);
  // Uplinks off: no own object goes out.
  cfg.Uplinks = kFalse;
  port->Clear();
  // Forced rules out the schedule as the reason for silence; the Uplinks setting alone holds the
  // object back.
  sched.Forced = kTrue;
  SendObjects();
  EXPECT_TRUE(port->writes.empty());
}

TEST_F(OwnPacketsTest, AddObjectAtTheCursor) {
  disp.ScreenMode = "MAP";
  Cursor(39.76f, 104.98f);
  Answer({"", ""});         // the cursor position as it is
  Answer({"BALLOON"});      // name
  Keys({"M", "B"});         // MOBILES, Balloon
  Answer({"", ""});         // course, speed
  Answer({"Up high", ""});  // comment, time now
  Answer({"x", "y"});       // a wrong answer asks again
  AddObject();
  ASSERT_EQ(tables.PCount, 1);
  EXPECT_EQ(RTrim(tables.PList[1]), "BALLOON   011200 +011200/3945.60N/10458.80WOUp high");
  // A new object starts with period 5 and is due now, so the next SendObjects can take it.
  EXPECT_EQ(tables.ObjPeriod[1], 5);
  EXPECT_EQ(tables.ObjNext[1], Now());
  // Declined: nothing is added.
  Answer({"", "", "KITE"});
  // Enter picks no symbol; the four empty answers below are course, speed, comment and time, and
  // "n" declines.
  Keys({"\r"});
  Answer({"", "", "", "", "n"});
  AddObject();
  EXPECT_EQ(tables.PCount, 1);
}

TEST_F(OwnPacketsTest, DfObjectCarriesItsBearing) {
  // A DF object: bearing 290, quality 7, temporary, a frequency; the comment typed or not.
  struct Case {
    const char* comment;
    const char* tail;  // columns 44 on
  };
  // The last digit of 907 is the quality typed. The frequency appears only in the text built for
  // an empty comment; a typed comment takes the place of that whole text.
  const Case cases[] = {{"", "\\000/000/290/907/BRG/QAL/  on 146.52"},
                        {"fox seen", "\\000/000/290/907/fox seen"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    disp.ScreenMode = "MAP";
    Answer({"", "", "FOXA"});
    Keys({"D"});                             // the DF symbol
    Answer({"", "", "290"});                 // course, speed, bearing
    Keys({"7", "T"});                        // quality, temporary
    Answer({"146.52", c.comment, "", "y"});  // frequency, comment, time now
    AddObject();
    // The second pass enters the same name again, so the record is found by its key and not by a
    // fixed index.
    const int i = FindP(StationKey("FOXA"));
    ASSERT_GT(i, 0);
    EXPECT_EQ(RTrim(Mid(tables.PList[i], 44)), c.tail);
  }
}

TEST_F(OwnPacketsTest, AreaObjectSpansFromTheMapCentreToTheCursor) {
  disp.ScreenMode = "MAP";
  // The cursor lies 0.05 degrees north and 0.09 east of the centre; these differences give the two
  // sizes.
  cfg.MapLat = 39.75f, cfg.MapLon = 104.99f;
  Cursor(39.80f, 104.90f);
  Answer({"", "", "FIELD"});
  Keys({"O", "A", "B", "Y"});   // OBJECTs, Area; Box, filled
  // The colour lands between the sizes: after the symbol "l" come type 9, size 08, colour 12 and
  // size 11.
  Answer({"12", "", "", "y"});  // colour 12; comment kept, time now
  AddObject();
  ASSERT_EQ(tables.PCount, 1);
  // Type 4 + 5 (filled), sizes INT(sqrt(0.05 x 1500 + 1)) = 8 and INT(sqrt(0.09 x 1500 + 1)) = 11.
  EXPECT_EQ(Mid(tables.PList[1], 44, 16), "l9081211 object ");
}

TEST_F(OwnPacketsTest, InGameModeEveryEntryIsTheNextMove) {
  cfg.GameMode = kTrue;
  AddP(StationKey("PAWN"));
  tables.PList[1] = Pad("PAWN      011200 +011200/3946.00N/10458.00W.", kPListWidth);
  for (const char* move : {"Move # 1", "Move # 2"}) {
    // Each pass starts from a fresh copy of the own record, so the move number has to be kept
    // outside this text.
    std::string work = Own(), answer;
    ObjEntry(work, answer);
    EXPECT_EQ(answer, "Y");
    EXPECT_EQ(RTrim(Mid(work, 45)), move);
  }
  EXPECT_EQ(Mid(tables.PList[1], 18, 1), "*");  // the pieces moved before stay where they were
  EXPECT_EQ(Mid(TextRow(screen.active, 2), 17, 11), "My Move # 2");
  EXPECT_TRUE(keys.keys.empty());  // no prompt asked
}

TEST_F(OwnPacketsTest, InsertMovesTheOwnPositionToTheCursor) {
  Cursor(39.76f, 104.98f);
  Keys({"\r"});            // no new symbol
  Answer({"90", ""});      // course only: the speed keeps its present value
  Answer({"", "S", "Y"});  // comment kept, time the same
  // Index 0 is the own station: its record keeps the mark "@", whereas the received station moved
  // below changes to "+".
  MoveObject(0);
  EXPECT_EQ(RTrim(Own()), "KB0ABC    011200 @011200/3945.60N/10458.80W-090/000/Home station");
  EXPECT_EQ(sched.PositPeriod, 5);
  EXPECT_EQ(sched.PositNext, Now());
  // The reference position follows the own station when it is moved.
  EXPECT_FLOAT_EQ(cfg.RefLat, 39.76f);
  // A received station moved by hand becomes an own object.
  AddP(StationKey("W1XYZ-9"));
  tables.PList[1] = Pad("W1XYZ-9   011150 @011150z3940.00N/10450.00W>", kPListWidth);
  Keys({"\r"});
  Answer({"", "", "", "", "Y"});
  MoveObject(1);
  EXPECT_EQ(Mid(tables.PList[1], 18, 27), "+011200/3945.60N/10458.80W>");
  EXPECT_EQ(tables.ObjPeriod[1], 5);
}

TEST_F(OwnPacketsTest, PositionEntryRepeatsUntilTheTextHasItsForm) {
  std::string pos = "3945.00N/10459.40W";
  Answer({"3945.6N", ""});          // short: the old N stays behind it
  // Each entry is laid over the old text, so 10458.8 over 10459.40W leaves 0W standing and gives
  // 10458.80W.
  Answer({"3945.60n", "10458.8"});  // upper-cased; the W stays
  PosEntry(pos);
  EXPECT_EQ(pos, "3945.60N/10458.80W");
  EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 1)), "BAD FORMAT! Pse include leading zeros...");
  // Off the globe.
  pos = "3945.00N/10459.40W";
  // Three rounds of latitude and longitude: 91 degrees fails the first, 181 the second. The empty
  // latitude in the third keeps the 3945.00N already entered.
  Answer({"9130.00N", "", "3945.00N", "18100.00W", "", "17959.99W"});
  PosEntry(pos);
  EXPECT_EQ(pos, "3945.00N/17959.99W");
}

TEST_F(OwnPacketsTest, SavedAndUplinkedOwnPositions) {
  SetMid(Own(), 1, "KB0ABC-9 ");
  // True saves the position as an own object to be sent, marked "+"; false stores it with "*". The
  // names come from the callsign's suffix and a running number, without the -9.
  SaveOwnPos(true);
  SaveOwnPos(false);
  ASSERT_EQ(tables.PCount, 2);
  EXPECT_EQ(RTrim(tables.PList[1]), "ABC1      011200 +011200/3945.00N/10459.40W-Home station");
  EXPECT_EQ(tables.ObjPeriod[1], 5);
  EXPECT_EQ(Mid(tables.PList[2], 1, 18), "ABC2      011200 *");
}

TEST_F(OwnPacketsTest, QueryTextsByRadiusOrCallsign) {
  Cursor(39.75f, 104.99f);
  struct Case {
    const char* answer;
    bool hf;
    const char* text;
  };
  // An empty answer takes the default radius, 64 or on HF 4096; a number replaces it. An answer
  // with letters is a callsign, upper-cased and padded to nine columns. West longitude is written
  // negative.
  const Case cases[] = {
      {"", false, "?APRS? 39.75,-104.99, 64"},  {"500", false, "?APRS? 39.75,-104.99, 500"},
      {"", true, "?APRS? 39.75,-104.99, 4096"}, {"wb4apr", false, "WB4APR   :?APRS?"},
      {"K1", false, "K1       :?APRS?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    cfg.HfBand = c.hf ? kTrue : kFalse;
    Answer({c.answer});
    QueryCmd();
    EXPECT_EQ(own.QueryText, c.text);
    EXPECT_EQ(own.QueryCount, 2);
  }
  // The reply side reads what the query side writes.
  Cursor(5.5f, -3.25f);
  Answer({"50"});
  QueryCmd();
  EXPECT_EQ(own.QueryText, "?APRS? 5.5  , 3.25  , 50");
}

TEST_F(OwnPacketsTest, PingGoesStraightToTheTnc) {
  SendPing();
  // One write, with no Ctrl-C or path command around it; the path is only part of the text.
  EXPECT_EQ(port->Texts(), (std::vector<std::string>{"Ping! (test pkt VIA RELAY)\r"}));
}

TEST_F(OwnPacketsTest, ADifferentPathWaitsFiveSecondsAfterTheLastLine) {
  TncLine("first");
  // Copied before SetDigi runs, since its own writes may move LastLineTime on.
  const float first = tnc.LastLineTime;
  tnc.XmtPath = " VIA WIDE2-2";
  SetDigi();
  EXPECT_EQ(port->Texts(),
            (std::vector<std::string>{"first\r", "\x03", "UN APRS VIA WIDE2-2\r", "conv\r"}));
  // Entry 1 is the Ctrl-C. The port stamps writes in epoch seconds, so Day brings them to the
  // scale of LastLineTime.
  EXPECT_GT(Day(port->writes[1].first) - first, 5);
  EXPECT_EQ(tnc.LastPath, " VIA WIDE2-2");
  // The same path again: nothing is written.
  port->Clear();
  SetDigi();
  EXPECT_TRUE(port->writes.empty());
}

TEST_F(OwnPacketsTest, SavedPathsAreSelectedByName) {
  cfg.SavedPaths[0] = "WI VIA WIDE,WIDE";
  cfg.SavedPaths[3] = "EC VIA ECHO";
  EXPECT_TRUE(UsePath("EC"));
  EXPECT_EQ(tnc.LastPath, " VIA ECHO");
  // The entry is named by two letters, so the longer WIDE finds WI.
  EXPECT_TRUE(UsePath("WIDE"));
  EXPECT_EQ(tnc.XmtPath, " VIA WIDE,WIDE");
  const std::string before = tnc.LastPath;
  EXPECT_FALSE(UsePath("XX"));
  EXPECT_FALSE(UsePath("*"));  // a free slot is no path
  // A name that is not found leaves the path in use as it was.
  EXPECT_EQ(tnc.LastPath, before);
}

TEST_F(OwnPacketsTest, NoticeWarnsAboutEchoAndGate) {
  struct Case {
    bool hf, kam;
    const char* path;
    int row;
    const char* text;  // from column 17 of the row (or from column 2 of the prompt row)
  };
  // An empty text expects row 7 to stay blank: GATE as the only digipeater brings no warning, nor
  // does RELAY,GATE with KamTnc set.
  const Case cases[] = {
      {true, false, " VIA ECHO", 7, " You have  ECHO  included in your HF path!  Every "},
      {true, false, " VIA RELAY,GATE", 0,
       " Do you realy need to digipeat on HF?.  This cuts channel capacity in HALF! "},
      {false, false, " VIA RELAY,GATE", 13, " onto VHF.  The net will choke if VHFers use it. "},
      {false, false, " VIA GATE", 7, ""},
      {false, true, " VIA RELAY,GATE", 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SetUp();
    cfg.HfBand = c.hf ? kTrue : kFalse;
    cfg.KamTnc = c.kam ? kTrue : kFalse;
    cfg.DigiPath = c.path;
    XmtNotice();
    EXPECT_EQ(Mid(TextRow(screen.active, 1), 60, 20), " Sending to TNC     ");
    EXPECT_NEAR(sched.LastNotice, Now() - 0.2f, 0.06f);
    // Row 0 in the table stands for the prompt row, which depends on disp.N and so is worked out
    // after SetUp.
    const int row = c.row ? c.row : disp.N - 2;
    const int col = c.row ? 17 : 2;
    EXPECT_EQ(RTrim(Mid(TextRow(screen.active, row), col)), RTrim(c.text));
    TearDown();
  }
}

}  // namespace
