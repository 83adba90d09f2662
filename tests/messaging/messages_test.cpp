#include "messaging/messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/channels.h"
#include "core/core_fixture.h"
#include "core/dispatch.h"
#include "display/screens.h"
#include "messaging/mail.h"
#include "messaging/msgscreens.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/framing.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"

namespace {

// The station W1VLT with its TNC on an in-memory port, on the virtual clock at noon.
class MessagesTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    DetectDisplay();
    SetRows();
    OpenTnc();
    cfg.Callsign = Pad("W1VLT", 9);
    tables.PList[0] = Pad("W1VLT     011200 @011200/3945.00N/10459.40W-own", kPListWidth);
    tables.LList[0] = Pad("W1VLT     011200 >VELT", kLListWidth);
    timetags.HeardTag = "011200 ";
    cfg.DigiPath = ::tnc.LastPath = " VIA RELAY";
    HourTick();
    ClearMailRing();
    ClearRecordedTones();
  }
  // A monitor line through the packet reader.
  void Hear(const std::string& line) {
    std::string l = line, rec, second;
    DoRcvPkt(l, rec, second);
  }
  // The lines written to the TNC since the last call.
  std::vector<std::string> Sent() {
    std::vector<std::string> lines;
    std::string w = tnc->TakeWritten();
    size_t start = 0;
    for (size_t cr; (cr = w.find('\r', start)) != std::string::npos; start = cr + 1)
      lines.push_back(w.substr(start, cr - start));
    return lines;
  }
  std::vector<float> TonesHz() {
    std::vector<float> hz;
    for (const ToneRecord& t : RecordedTones()) hz.push_back(t.hz);
    return hz;
  }
  // An outgoing line as message entry makes it, due now.
  void AddOut(const std::string& line) {
    msgs.OutCount += 1;
    msgs.OutLine[msgs.OutCount] = line;
    msgs.MsgNext[msgs.OutCount] = DaySeconds() - 1;
    msgs.MsgPeriod[msgs.OutCount] = 8;
  }
  // Keys for the S command: the addressee answer and the text answer.
  void Answer(const std::string& to, const std::string& text) {
    keyQueue.Type(to + "\r" + text + "\r");
  }
  std::string Row(int row) { return TextRow(screen.active, row); }
};

TEST_F(MessagesTest, MessagesToThisStationAreStoredAndAnswered) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    const char* line;
    float slave;
    std::vector<std::string> sent;  // TNC lines for the last packet
    int inCount;
    const char* stored;  // incoming line InCount
    const char* tag;
  };
  const Case cases[] = {
      {"numbered",
       {},
       "KC0MSG>APRS:W1VLT    :Hello{3",
       0,
       {"KC0MSG   :ack3"},
       1,
       "KC0MSG   :Hello{3",
       "Msg:"},
      {"no number: a bare ack",
       {},
       "KC0MSG>APRS:W1VLT    :Hello",
       0,
       {"KC0MSG   :ack"},
       1,
       "KC0MSG   :Hello",
       "Msg:"},
      {"addressee in lower case",
       {},
       "KC0MSG-7>APRS,RELAY*:w1vlt    :hi there{9",
       0,
       {"KC0MSG-7 :ack9"},
       1,
       "KC0MSG-7 :hi there{9",
       "Msg:"},
      {"a duplicate is acknowledged again",
       {"KC0MSG>APRS:W1VLT    :Hello{3"},
       "KC0MSG>APRS:W1VLT    :Hello{3",
       0,
       {"KC0MSG   :ack3"},
       1,
       "KC0MSG   :Hello{3",
       "DUPE[1] KC0MSG>APRS:W1VLT    :Hello{3"},
      {"slave mode stores without answering",
       {},
       "KC0MSG>APRS:W1VLT    :Hello{3",
       -1,
       {},
       1,
       "KC0MSG   :Hello{3",
       "Msg:"},
      {"an ack is no message", {}, "KC0MSG>APRS:W1VLT    :ack4", 0, {}, 0, "", "Msg:"},
      {"a sender with a control byte is not answered",
       {},
       "KC\x03"
       "B E 1>APRS:W1VLT    :hi{1",
       0,
       {},
       1,
       "KC\x03"
       "B E 1 :hi{1",
       "Msg:"},
      {"a directed query is answered by the schedule",
       {},
       "KC0MSG>APRS:W1VLT    :?APRS?",
       0,
       {},
       0,
       "",
       "Msg:"},
      {"a longer one is a message too",
       {},
       "KC0MSG>APRS:W1VLT    :?APRS? are you there{2",
       0,
       {"KC0MSG   :ack2"},
       1,
       "KC0MSG   :?APRS? are you there{2",
       "Msg:"},
      {"a rej is no message", {}, "KC0MSG>APRS:W1VLT    :REJ4", 0, {}, 0, "", "Msg:"},
      {"to a longer call of the same start: mail",
       {},
       "KC0MSG>APRS:W1VLT-5  :Hi{1",
       0,
       {},
       0,
       "",
       "Msg:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs = MsgTables{};
    cfg.MasterSlave = c.slave;
    for (const std::string& b : c.before) Hear(b);
    Sent();
    Hear(c.line);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(msgs.InCount, c.inCount);
    EXPECT_EQ(msgs.InLine[msgs.InCount], c.stored);
    EXPECT_EQ(tables.Tag, c.tag);
  }
}

TEST_F(MessagesTest, ADirectedQueryMakesTheOwnPacketsDueAtOnce) {
  sched.PositNext = sched.BeaconNext = DaySeconds() + 500;
  Hear("KC0MSG>APRS:W1VLT    :?APRS?");
  EXPECT_FLOAT_EQ(sched.PositNext, DaySeconds());
  EXPECT_FLOAT_EQ(sched.BeaconNext, DaySeconds() + 8);
}

TEST_F(MessagesTest, TheSharedSpaceFullRejectsAndRepeatedCopiesWarn) {
  // 21 lines in the two tables: the next message is stored; at 22 it is refused with ":rej".
  for (int j = 1; j <= 5; ++j)
    AddOut("To KC0MSG   :line " + std::to_string(j) + "{" + std::to_string(j));
  for (int i = 1; i <= 16; ++i) msgs.InLine[i] = Pad("N0X" + std::to_string(i), 9) + ":old";
  msgs.InCount = 16;
  Hear("KD0ABC>APRS:W1VLT    :Room for me?{5");
  EXPECT_EQ(msgs.InCount, 17);
  EXPECT_EQ(Sent(), std::vector<std::string>{"KD0ABC   :ack5"});
  Hear("KD0ABC>APRS:W1VLT    :And me?{6");
  EXPECT_EQ(msgs.InCount, 17);
  EXPECT_EQ(Sent(), std::vector<std::string>{"KD0ABC   :rej6"});

  // The fourth repeat of a stored message warns that the acks may not be getting through.
  for (int copy = 1; copy <= 4; ++copy) {
    ClearRecordedTones();
    Hear("KD0ABC>APRS:W1VLT    :Room for me?{5");
    EXPECT_EQ(Sent(), std::vector<std::string>{"KD0ABC   :ack5"});
  }
  EXPECT_EQ(msgs.DupCount[17], 4);
  EXPECT_EQ(TonesHz(), (std::vector<float>{500, 500}));
  EXPECT_EQ(RTrim(Row(disp.N - 1)),
            " Your ACKS to KD0ABCmay not be routed correctly.  Check your digipeater path");
}

TEST_F(MessagesTest, OnlyTheFirstOpenLinePerAddresseeIsRetriedUntilItsAck) {
  AddOut("To KC0MSG   :one   {1");
  AddOut("To KC0MSG   :two   {2");
  AddOut("To KD0ABC   :other {3");
  AddOut("To KC0MSG   :three {4");
  SendMsgs("");
  EXPECT_EQ(Sent(), (std::vector<std::string>{"KC0MSG   :one   {1", "KD0ABC   :other {3"}));
  EXPECT_FLOAT_EQ(msgs.MsgPeriod[1], 14);
  EXPECT_FLOAT_EQ(msgs.MsgPeriod[2], 8);

  // Retries of line 1 only, at 14, 23, 36.5 ... seconds, up to the longest period.
  std::vector<float> periods;
  for (int i = 0; i < 12; ++i) {
    clock.Advance(msgs.MsgNext[1] - DaySeconds() + 0.5);
    SendMsgs("");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], "KC0MSG   :one   {1");
    periods.push_back(msgs.MsgPeriod[1]);
  }
  EXPECT_FLOAT_EQ(periods[0], 23);
  EXPECT_FLOAT_EQ(periods[1], 36.5f);
  EXPECT_FLOAT_EQ(periods.back(), 1200);

  // The ack marks line 1 and sends line 2 at once; line 4 waits for line 2's ack.
  ClearRecordedTones();
  Hear("KC0MSG>APRS:W1VLT    :ack1");
  EXPECT_EQ(msgs.OutLine[1], "To KC0MSG   :*ACK* {1");
  EXPECT_EQ(Sent(), std::vector<std::string>{"KC0MSG   :two   {2"});
  // The ack's tone (after the packet tone), then the sending notice of line 2.
  EXPECT_EQ(TonesHz(), (std::vector<float>{1000, 500, 3000}));
  // A second ack 1 changes nothing.
  Hear("KC0MSG>APRS:W1VLT    :ack1");
  EXPECT_EQ(msgs.OutLine[2], "To KC0MSG   :two   {2");
  EXPECT_TRUE(Sent().empty());
}

TEST_F(MessagesTest, WithoutACallsignNothingIsSentAndTheLineStaysDue) {
  tables.PList[0] = Pad("N0CALL", kPListWidth);
  AddOut("To KC0MSG   :one   {1");
  const float due = msgs.MsgNext[1];
  SendMsgs("");
  Hear("KC0MSG>APRS:N0CALL   :Hello{3");
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(msgs.MsgNext[1], due);
  EXPECT_EQ(msgs.InCount, 1);
  EXPECT_EQ(RTrim(Row(disp.N - 1)), RTrim(kNoCallNote));
}

TEST_F(MessagesTest, LineNumbersWrapAndAnAckMarksTheFirstOpenLineOfItsNumber) {
  for (int n = 1; n <= 9; ++n) {
    keyQueue.Push("S");
    Answer(n == 1 ? "kc0msg" : "", "msg " + std::to_string(n));
    Dispatch();
  }
  ASSERT_EQ(msgs.OutCount, 9);
  EXPECT_EQ(msgs.OutLine[1], "To KC0MSG   :msg 1    {1");
  EXPECT_EQ(msgs.OutLine[9], "To KC0MSG   :msg 9    {9");
  // Only line 1 went out: it is the first open line to KC0MSG.
  EXPECT_EQ(Sent(), std::vector<std::string>{"KC0MSG   :msg 1    {1"});

  // Full: a tenth line needs an acknowledged one to make room.
  keyQueue.Push("S");
  Dispatch();
  EXPECT_EQ(msgs.OutCount, 9);
  EXPECT_EQ(RTrim(Row(disp.N - 1)), " *** Outgoing MSG buffer full!");
  Hear("KC0MSG>APRS:W1VLT    :ack1");
  EXPECT_EQ(Sent(), std::vector<std::string>{"KC0MSG   :msg 2    {2"});
  keyQueue.Push("S");
  Answer("", "msg 10");
  Dispatch();
  ASSERT_EQ(msgs.OutCount, 9);
  EXPECT_EQ(msgs.OutLine[1], "To KC0MSG   :msg 2    {2");
  EXPECT_EQ(msgs.OutLine[9], "To KC0MSG   :msg 10{1");
  // A cancelled entry leaves no stale row above the block.
  Hear("KC0MSG>APRS:W1VLT    :ack2");
  keyQueue.Push("S");
  Answer("", "");
  Dispatch();
  ASSERT_EQ(msgs.OutCount, 8);
  EXPECT_EQ(RTrim(Row(disp.N - 10)), "");
  EXPECT_EQ(RTrim(Row(disp.N - 9)), "To KC0MSG   :msg 3");
  keyQueue.Push("S");
  Answer("", "msg 11");
  Dispatch();
  // The number 1 now names the newest line.
  Hear("KC0MSG>APRS:W1VLT    :ack1");
  EXPECT_EQ(msgs.OutLine[8], "To KC0MSG   :*ACK* {1");
  EXPECT_EQ(msgs.OutLine[9], "To KC0MSG   :msg 11{2");
  EXPECT_EQ(msgs.OutLine[1], "To KC0MSG   :msg 3    {3");
}

const char kLong[] = "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";

TEST_F(MessagesTest, EntryTakesTheDefaultAddresseeAPathNameAndTheModes) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // outgoing lines already there
    float slave;
    const char* to;  // addressee answer
    const char* text;
    const char* line;  // the new line, "" when the entry was cancelled
  };
  const Case cases[] = {
      {"typed addressee, short text padded", {}, 0, " kd0abc", "abc", "To KD0ABC   :abc    {1"},
      {"previous addressee", {"To KC0MSG   :hi    {4"}, 0, "", "again", "To KC0MSG   :again    {1"},
      {"next bulletin number",
       {"To BLN1     :net tonight{2"},
       0,
       "",
       "swap meet",
       "To BLN2     :swap meet{1"},
      {"bulletin 9 wraps to 0",
       {"To BLN9     :x     {3"},
       0,
       "",
       "more news",
       "To BLN0     :more news{1"},
      {"saved path name", {}, 0, "kd0abc/wi", "via wide", "WI KD0ABC   :via wide{1"},
      {"path name alone keeps the default",
       {"To KC0MSG   :hi    {4"},
       0,
       "/wi",
       "hello",
       "WI KC0MSG   :hello    {1"},
      {"empty text cancels", {}, 0, "kd0abc", "", ""},
      {"no addressee cancels", {}, 0, "", "lost", ""},
      {"slave mode refuses a message", {}, -1, "kd0abc", "hello", ""},
      {"slave mode takes a bulletin", {}, -1, "bln3", "club news", "To BLN3     :club news{1"},
      {"text cut at 67", {}, 0, "kd0abc", kLong, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    msgs = MsgTables{};
    keyQueue.keys.clear();
    cfg.MasterSlave = c.slave;
    for (const std::string& b : c.before) AddOut(b);
    const int before = msgs.OutCount;
    keyQueue.Push("S");
    Answer(c.to, c.text);
    Dispatch();
    if (std::string(c.what) == "text cut at 67") {
      ASSERT_EQ(msgs.OutCount, 1);
      EXPECT_EQ(msgs.OutLine[1], "To KD0ABC   :" + std::string(67, 'x') + "{1");
      continue;
    }
    if (*c.line) {
      ASSERT_EQ(msgs.OutCount, before + 1);
      EXPECT_EQ(msgs.OutLine[msgs.OutCount], c.line);
    } else {
      EXPECT_EQ(msgs.OutCount, before);
      EXPECT_TRUE(msgs.OutLine[before + 1].empty());
    }
  }
}

TEST_F(MessagesTest, MeteorScatterKeepsTheNewestLineAndSendsToItsAddressee) {
  cfg.MeteorScatter = kTrue;
  AddOut("To KC0MSG   :older line{1");
  keyQueue.Push("S");
  Answer("kd0abc-9", "newest");
  Dispatch();
  ASSERT_EQ(msgs.OutCount, 1);
  EXPECT_EQ(msgs.OutLine[1], "To KD0ABC-9 :newest{1");
  EXPECT_TRUE(msgs.OutLine[2].empty());
  EXPECT_EQ(::tnc.UnprotoCmd, "UN KD0ABC");
}

TEST_F(MessagesTest, EntryIsRefusedFrom22LinesAndTheLogAddresseeWritesANote) {
  for (int i = 1; i <= 21; ++i) msgs.InLine[i] = Pad("N0X", 9) + ":old " + std::to_string(i);
  msgs.InCount = 21;
  AddOut("To KC0MSG   :hi    {1");
  keyQueue.Push("S");
  Dispatch();
  EXPECT_EQ(msgs.OutCount, 1);
  EXPECT_EQ(RTrim(Row(disp.N - 1)), " *** Outgoing MSG buffer full!");
  EXPECT_EQ(TonesHz().front(), kBeepHz);

  msgs.InCount = 20;
  const int all = tables.AllCount;
  keyQueue.Push("S");
  Answer("log", "antenna fixed");
  Dispatch();
  EXPECT_EQ(msgs.OutCount, 1);
  ASSERT_EQ(tables.AllCount, all + 1);
  EXPECT_EQ(RTrim(tables.AllList[tables.AllCount]), ">LOG      :antenna fixed");
  EXPECT_EQ(Sent(), std::vector<std::string>{});
}

TEST_F(MessagesTest, BulletinsKeepTextOrderAndOneLinePerHeader) {
  Hear("WB0BLN>APRS:BLN1     :Club meeting Thursday{1");
  EXPECT_EQ(tables.Tag, "Msg:");
  ASSERT_EQ(msgs.BltnCount, 1);
  EXPECT_EQ(msgs.Bulletin[1], "WB0BLN> BLN1:Club meeting Thursday");
  EXPECT_TRUE(On(msgs.NewBulletin));

  // The same text again: nothing changes, no new-bulletin mark.
  msgs.NewBulletin = kFalse;
  Hear("WB0BLN>APRS,RELAY*:BLN1     :Club meeting Thursday{1");
  EXPECT_EQ(msgs.BltnCount, 1);
  EXPECT_FALSE(On(msgs.NewBulletin));
  // A new text under the same header replaces it.
  Hear("WB0BLN>APRS:BLN1     :Club meeting moved to Friday{2");
  EXPECT_EQ(msgs.BltnCount, 1);
  EXPECT_EQ(msgs.Bulletin[1], "WB0BLN> BLN1:Club meeting moved to Friday");
  EXPECT_TRUE(On(msgs.NewBulletin));
  // Others go in text order; a long sender's header is marked B.
  Hear("AA0AA>APRS:BLN2     :First by name");
  Hear("KC0ABC-10>APRS:BLN3     :Long call");
  EXPECT_EQ(msgs.BltnCount, 3);
  EXPECT_EQ(msgs.Bulletin[1], "AA0AA> BLN2 :First by name");
  EXPECT_EQ(msgs.Bulletin[2], "KC0ABC-10>B3:Long call");
  EXPECT_EQ(msgs.Bulletin[3], "WB0BLN> BLN1:Club meeting moved to Friday");

  // A full list drops its last line.
  for (int i = 0; i < 25; ++i) Hear("N0B" + std::string(1, char('A' + i)) + ">APRS:BLN1     :x");
  EXPECT_EQ(msgs.BltnCount, kBulletinLines);
  EXPECT_EQ(msgs.Bulletin[1], "AA0AA> BLN2 :First by name");
  EXPECT_EQ(Left(msgs.Bulletin[23], 4), "N0BU");

  // An own bulletin line goes into the list when it is sent.
  msgs = MsgTables{};
  AddOut("To BLN4     :Own news{1");
  SendMsgs("");
  EXPECT_EQ(Sent(), std::vector<std::string>{"BLN4     :Own news{1"});
  ASSERT_EQ(msgs.BltnCount, 1);
  EXPECT_EQ(msgs.Bulletin[1], "W1VLT> BLN4 :Own news");
}

TEST_F(MessagesTest, MailBetweenOtherStationsGoesToTheRing) {
  Hear("KC0MSG>APRS:KD0XYZ-9 :Running late{7");
  EXPECT_EQ(mail.Idx, 1);
  EXPECT_EQ(mail.Lines[1], "KC0MSG>YZ-9:Running late{7");
  // Its ack, and the same text again, are left out.
  Hear("KD0XYZ-9>APRS:KC0MSG   :ack7");
  Hear("KC0MSG>APRS,RELAY*:KD0XYZ-9 :Running late{7");
  EXPECT_EQ(mail.Idx, 1);
  Hear("KC0ABC-10>APRS:N0CALL   :Hi{2");
  EXPECT_EQ(mail.Lines[2], "KC0ABC-10>L:Hi{2");
  // A long text fills the line to its 80 columns.
  Hear("KC0ABC-10>APRS:N0CALL   :" + std::string(90, 'y'));
  EXPECT_EQ(mail.Lines[3], "KC0ABC-10>L:" + std::string(68, 'y'));
  mail.Idx = 2;

  // After wrapping, the mail screen shows the oldest line first.
  for (int i = 3; i <= 30; ++i)
    Hear("N0M" + std::to_string(i) + ">APRS:N0OTHER  :text " + std::to_string(i));
  EXPECT_EQ(mail.Idx, 30 - 23);
  keyQueue.Push("T");
  Dispatch();
  EXPECT_EQ(disp.ScreenMode, "MAIL");
  EXPECT_EQ(RTrim(Row(1)), "N0M8>0OTHER:text 8");
  EXPECT_EQ(RTrim(Row(23)), "N0M30>OTHER:text 30");
  EXPECT_EQ(Trim(Row(disp.N - 1)), "READING THE MAIL ...    (VELT processing continues)");
  // A new line comes in under the others.
  Hear("N0M31>APRS:N0OTHER  :text 31");
  EXPECT_EQ(RTrim(Row(1)), "N0M9>0OTHER:text 9");
  EXPECT_EQ(RTrim(Row(23)), "N0M31>OTHER:text 31");
}

TEST_F(MessagesTest, TheMessagesScreenStacksBothBlocksAboveTheMessageRow) {
  for (int j = 1; j <= 9; ++j)
    AddOut("To KC0MSG   :line " + std::to_string(j) + "{" + std::to_string(j));
  SetMid(msgs.OutLine[1], 14, "*ACK* ");
  for (int i = 1; i <= 13; ++i)
    msgs.InLine[i] = Pad("KD0ABC", 9) + ":in " + std::to_string(i) + "{3";
  msgs.InCount = 13;
  MsgScreen();
  EXPECT_EQ(disp.ScreenMode, "MSGS");
  // 9 outgoing and 13 incoming lines: the outgoing block starts 23 rows above the bottom.
  EXPECT_EQ(Left(Row(disp.N - 23), 20), "To KC0MSG   :*ACK*  ");
  EXPECT_EQ(RTrim(Row(disp.N - 15)), "To KC0MSG   :line 9");
  EXPECT_EQ(RTrim(Row(disp.N - 14)), "Fm KD0ABC   :in 1");
  EXPECT_EQ(RTrim(Row(disp.N - 2)), "Fm KD0ABC   :in 13");
  EXPECT_EQ(msgscr.OutTop, (disp.N - 24) * disp.h);
  EXPECT_EQ(Point(300, msgscr.OutTop), 13);
  EXPECT_EQ(Point(300, msgscr.OutTop + 9 * disp.h), 13);

  // K kills the oldest incoming line: the blocks move down and the freed row is blank.
  keyQueue.Push("K");
  Dispatch();
  EXPECT_EQ(msgs.InCount, 12);
  EXPECT_EQ(RTrim(Row(disp.N - 23)), "");
  EXPECT_EQ(Left(Row(disp.N - 22), 20), "To KC0MSG   :*ACK*  ");
  EXPECT_EQ(RTrim(Row(disp.N - 13)), "Fm KD0ABC   :in 2");
  // E erases the acknowledged line first, then the first message line.
  keyQueue.Push("E");
  Dispatch();
  EXPECT_EQ(msgs.OutLine[1], "To KC0MSG   :line 2{2");
  EXPECT_EQ(RTrim(Row(disp.N - 22)), "");
  EXPECT_EQ(RTrim(Row(disp.N - 21)), "To KC0MSG   :line 2");
}

TEST_F(MessagesTest, EraseAndKillActOnlyOnTheMessagesScreen) {
  AddOut("To BLN1     :news {1");
  AddOut("To BLN2     :more {2");
  msgs.InLine[1] = Pad("KD0ABC", 9) + ":hello";
  msgs.InCount = 1;
  disp.ScreenMode = "MAP";
  EraseLine();
  KillLine();
  EXPECT_EQ(msgs.OutCount, 2);
  EXPECT_EQ(msgs.InCount, 1);

  // Only bulletins left: the first goes and the next is sent at once.
  MsgScreen();
  Sent();
  EraseLine();
  EXPECT_EQ(msgs.OutCount, 1);
  EXPECT_EQ(msgs.OutLine[1], "To BLN2     :more {2");
  EXPECT_EQ(Sent(), std::vector<std::string>{"BLN2     :more {2"});
  KillLine();
  KillLine();
  EXPECT_EQ(msgs.InCount, 0);
}

TEST_F(MessagesTest, TheBulletinPageSeparatesSendersWhileTheRowsFit) {
  // 20 lines from 15 senders.
  for (int s = 0; s < 15; ++s) {
    std::string from = "N0" + std::string(1, char('A' + s)) + "A";
    int lines = s < 5 ? 2 : 1;
    for (int n = 1; n <= lines; ++n)
      Hear(from + ">APRS:BLN" + std::to_string(n) + "     :text " + std::to_string(n));
  }
  ASSERT_EQ(msgs.BltnCount, 20);
  BulletinPage();
  EXPECT_EQ(disp.ScreenMode, "BLTNS");
  EXPECT_EQ(msgs.BltnSeps, 15);
  EXPECT_FALSE(On(msgs.NewBulletin));
  // Shown again: 15 + 20 rows do not fit, so no blank rows.
  BulletinPage();
  EXPECT_EQ(msgs.BltnSeps, 15);
  EXPECT_EQ(Mid(Row(2), 3, 32), " BULLETINS OF GENERAL INTEREST  ");
  EXPECT_EQ(Mid(Row(2), 52, 22), " alt-E to ERASE Bltns ");
  // The title's inner frame runs along the last pixel line of row 2, on either row height.
  EXPECT_EQ(Point(600, 2 * disp.h - 1), 2);
  EXPECT_EQ(RTrim(Row(4)), "N0AA> BLN1  :text 1");
  EXPECT_EQ(RTrim(Row(5)), "N0AA> BLN2  :text 2");
  EXPECT_EQ(RTrim(Row(6)), "N0BA> BLN1  :text 1");
  // The tall screen always has room for them.
  disp.N = 43;
  disp.h = 8;
  SetRows();
  BulletinPage();
  EXPECT_EQ(msgs.BltnSeps, 15);
  EXPECT_EQ(Point(600, 2 * disp.h - 1), 2);
  EXPECT_EQ(RTrim(Row(4)), "");
  EXPECT_EQ(RTrim(Row(5)), "N0AA> BLN1  :text 1");
  EXPECT_EQ(RTrim(Row(7)), "");
  EXPECT_EQ(RTrim(Row(8)), "N0BA> BLN1  :text 1");
  // Alt-E empties the list.
  disp.N = 25;
  disp.h = 14;
  SetRows();
  DispatchKey(ExtKey(scan::AltE));
  EXPECT_EQ(msgs.BltnCount, 0);
  EXPECT_EQ(RTrim(Row(4)), "");
}

TEST_F(MessagesTest, TheNewBulletinAlertShowsAtMostEveryTenSeconds) {
  Hear("WB0BLN>APRS:BLN1     :Club meeting{1");
  ClearRecordedTones();
  clock.Advance(11);
  BulletinAlert();
  EXPECT_EQ(Mid(Row(1), 18, 25), " NEW BULLETIN! CK B-PAGE ");
  EXPECT_EQ(TonesHz(), (std::vector<float>{200, 700, 1500}));
  clock.Advance(5);
  BulletinAlert();
  EXPECT_EQ(RecordedTones().size(), 3u);
  // Shown on the map's page, the alert leaves it with its box when the bulletins are read.
  UsePage(1);
  clock.Advance(11);
  BulletinAlert();
  const int left = 17 * 8 - 2, bottom = disp.h;
  ASSERT_EQ(Point(left, 5), 13);
  BulletinPage();
  const auto& map = screen.pages[1].px;
  EXPECT_EQ(map[static_cast<size_t>(5 * kScreenW + left)], 0);
  EXPECT_EQ(map[static_cast<size_t>(bottom * kScreenW + 200)], 0);
  EXPECT_EQ(Mid(TextRow(1, 1), 18, 25), Space(25));
  clock.Advance(20);
  BulletinAlert();
  EXPECT_EQ(RecordedTones().size(), 6u);
}

}  // namespace

namespace {

// Messages in the ":ADDRESSEE:" form: stored like classic ones, acknowledged in their own form
// with IDs of up to five letters or digits; acks, reply-acks and bulletins read alike.
TEST_F(MessagesTest, CurrentFormMessagesAndAcks) {
  struct Case {
    const char* line;
    std::vector<std::string> sent;
    const char* stored;  // incoming line 1, "" = none
  };
  const Case cases[] = {
      {"KC0MSG>APRS::W1VLT    :Hello{AB123", {":KC0MSG   :ackAB123"}, "KC0MSG   :Hello{AB123"},
      {"KC0MSG>APRS::W1VLT    :Hello{7", {":KC0MSG   :ack7"}, "KC0MSG   :Hello{7"},
      {"KC0MSG>APRS::W1VLT    :no id", {":KC0MSG   :ack"}, "KC0MSG   :no id"},
      {"KC0MSG>APRS::W1VLT    :reply{MM}AA", {":KC0MSG   :ackMM"}, "KC0MSG   :reply{MM}AA"},
      // An ID too long or not plain is not echoed back.
      {"KC0MSG>APRS::W1VLT    :odd{AB-12X", {":KC0MSG   :ack"}, "KC0MSG   :odd{AB-12X"},
      {"KC0MSG>APRS::W1VLT    :ack5", {}, ""},
      {"KC0MSG>APRS::W1VLT    :rej5", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    SetUp();
    Hear(c.line);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(msgs.InCount, *c.stored ? 1 : 0);
    if (*c.stored) {
      EXPECT_EQ(msgs.InLine[1], c.stored);
    }
  }
  // An ack in the current form and a reply-ack both mark our lines.
  SetUp();
  AddOut("To KC0MSG   :one   {1");
  AddOut("To KD0ABC   :two   {2");
  Hear("KC0MSG>APRS::W1VLT    :ack1");
  EXPECT_EQ(msgs.OutLine[1], "To KC0MSG   :*ACK* {1");
  Hear("KD0ABC>APRS::W1VLT    :answer{X1}2");
  EXPECT_EQ(msgs.OutLine[2], "To KD0ABC   :*ACK* {2");
  // A bulletin goes to the bulletin table.
  Hear("KC0MSG>APRS::BLN1     :Net tonight at 8");
  EXPECT_EQ(msgs.BltnCount, 1);
}

// With today's formats chosen, messages and bulletins go out with the ":" before the addressee.
TEST_F(MessagesTest, SentInTodaysFormat) {
  cfg.CurrentAprs = kTrue;
  AddOut("To KC0MSG   :one   {1");
  AddOut("B1 BLN1     :Net tonight");
  SendMsgs("");
  EXPECT_EQ(Sent(), (std::vector<std::string>{":KC0MSG   :one   {1", ":BLN1     :Net tonight"}));
}

}  // namespace
