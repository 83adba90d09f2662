/*
 * Runs the periodic transmit service on a clock the tests move by hand, and judges it by what was
 * written to the port, by the due times left behind and by the text on the screen. A due time such
 * as sched.PositNext is in seconds of the day: a test makes a stream due by setting it to now, or
 * holds it back with a value far ahead. XmtDue, XmtPanel, XmtCmd and QueryReply read and move
 * these global times, so tests with several streams or modes call SetUp and TearDown around each
 * case.
 */
#include "transmit/schedule.h"

#include <gtest/gtest.h>

#include <functional>

#include "display/geometry.h"
#include "messaging/messages.h"
#include "transmit/own_packets.h"
#include "transmit/paths.h"
#include "transmit/tnc.h"
#include "xmt_fixture.h"

namespace {

class ScheduleTest : public XmtTest {
 protected:
  // The periodic service's scheduler, once a second for `seconds`.
  void Run(float seconds) {
    const float end = Now() + seconds;
    while (Now() < end) {
      XmtDue();
      clock.Advance(1);
    }
  }
  std::vector<float> TimesWith(const std::string& text) {
    std::vector<float> t;
    for (const auto& w : port->writes)
      if (w.second.find(text) != std::string::npos) t.push_back(Day(w.first));
    return t;
  }
  // AddP leaves the new record's index in tables.PIdx, which the lines after it rely on. The name
  // fills ten columns and the time seven, so the mark lands in column 18. With ObjNext at the
  // present time the object is due on the next pass.
  void AddOwnObject(const char* name, const char* mark) {
    AddP(StationKey(name));
    tables.PList[tables.PIdx] =
        Pad(Pad(name, 10) + "011200 " + mark + "011200/3946.00N/10458.00WO balloon", kPListWidth);
    tables.ObjPeriod[tables.PIdx] = 5;
    tables.ObjNext[tables.PIdx] = Now();
  }
};

// Each gap grows from the one before until it meets a cap. Posit and beacon follow 2 x gap + 2: 8,
// 18, 38 and on to 638, where 1278 is cut to 1200 for the posit but stands for the beacon, whose
// cap is 2400. An object grows by 1.5 x gap + 2 from its period of 5: 9.5, 16.25, 26.375, and
// 1163.717 is followed by 1200.
TEST_F(ScheduleTest, StreamsGoOutAtOnceThenDecayToTheirCap) {
  struct Stream {
    const char* name;
    std::function<void()> start;
    const char* text;  // what the stream's packets contain
    float lag;         // "at once": the first packet within this (the beacon's exchange takes time)
    std::vector<float> gaps;
  };
  const Stream streams[] = {
      {"posit",
       [] { sched.BeaconNext = 1e9f; },
       "3945.00N/10459.40W-Home station",
       1.5f,
       {8, 18, 38, 78, 158, 318, 638, 1200, 1200}},
      {"beacon after a BText entry",
       [this] {
         sched.PositNext = 1e9f;
         Answer({"QRV on 146.52"});
         BTextEntry();
       },
       "QRV on 146.52",
       5,
       {18, 38, 78, 158, 318, 638, 1278, 2400, 2400}},
      {"added object",
       [this] {
         sched.PositNext = sched.BeaconNext = 1e9f;
         AddOwnObject("BALLOON", "+");
       },
       "BALLOON  *",
       2,
       {9.5f, 16.25f, 26.375f, 41.5625f, 64.34375f, 98.515625f, 149.77344f, 226.66016f, 341.99023f,
        514.98535f, 774.47803f, 1163.717f, 1200, 1200}},
  };
  for (const Stream& s : streams) {
    SCOPED_TRACE(s.name);
    SetUp();
    const float start = Now();
    s.start();
    float total = 0;
    for (float g : s.gaps) total += g;
    // The ten extra seconds cover the lateness that adds up over the gaps. They are far shorter
    // than the capped gap that comes next, so the packet count stays exact.
    Run(total + 10);
    const std::vector<float> t = TimesWith(s.text);
    ASSERT_EQ(t.size(), s.gaps.size() + 1);
    EXPECT_LT(t[0] - start, s.lag);  // at once
    for (size_t i = 0; i < s.gaps.size(); ++i) {
      SCOPED_TRACE(i);
      // The lower limit allows for float rounding only, the upper one for the one-second steps of
      // Run and the time a write takes.
      EXPECT_GE(t[i + 1] - t[i], s.gaps[i] - 0.01f);
      EXPECT_LE(t[i + 1] - t[i], s.gaps[i] + 1.5f);
    }
    TearDown();
  }
}

// The due times lie on both sides of midnight, 86300 already past at 86390 and 87000 still ahead,
// yet each is replaced by its own period. PositNext becomes 78 and not 3 + 78, since the count
// starts at midnight and not at the pass that notices it.
TEST_F(ScheduleTest, MidnightMakesEveryStreamDueOnePeriodAfterIt) {
  AddOwnObject("BALLOON", "+");
  sched.PositPeriod = 78, sched.PositNext = 86300;
  sched.BeaconPeriod = 158, sched.BeaconNext = 86500;
  msgs.MsgPeriod[2] = 26, msgs.MsgNext[2] = 87000;
  tables.ObjPeriod[1] = 41.5f, tables.ObjNext[1] = 86450;
  clock.SetDaySeconds(86390);
  cfg.XmtOn = kFalse;  // only the correction
  XmtDue();
  clock.SetDaySeconds(3);
  XmtDue();
  EXPECT_EQ(sched.PositNext, 78);
  EXPECT_EQ(sched.BeaconNext, 158);
  EXPECT_EQ(msgs.MsgNext[2], 26);
  EXPECT_EQ(tables.ObjNext[1], 41.5f);
}

// Elapsed time is cut to whole seconds before it is compared. 5.5 s counts as 5 and leaves 8 - 5 =
// 3 to wait; 8.5 s counts as 8, shows a wait of 0 and is still refused; 9.01 s counts as 9 and
// passes.
TEST_F(ScheduleTest, XmtIsRefusedWithinEightWholeSecondsOfTheLast) {
  sched.PositNext = sched.BeaconNext = 1e9f;
  keys.Push("P");
  XmtCmd();
  ASSERT_EQ(TimesWith("Home station").size(), 1u);
  const float last = sched.LastXmt;
  struct Case {
    float after;  // seconds after the last XMT
    const char* note;
  };
  const Case cases[] = {
      {5.5f, " XMT aborted.  You are transmitting too rapidly.  (Wait 3 secs)..."},
      {8.5f, " XMT aborted.  You are transmitting too rapidly.  (Wait 0 secs)..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.after);
    clock.SetDaySeconds(last + c.after);
    keys.Push("P");
    XmtCmd();
    EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 1)), c.note);
    EXPECT_EQ(TimesWith("Home station").size(), 1u);
    // A refusal leaves LastXmt as it was, so repeated tries do not lengthen the wait.
    EXPECT_EQ(sched.LastXmt, last);
  }
  clock.SetDaySeconds(last + 9.01f);
  keys.Push("P");
  XmtCmd();
  EXPECT_EQ(TimesWith("Home station").size(), 2u);
  EXPECT_EQ(sched.Forced, 0);
}

TEST_F(ScheduleTest, XmtAllSendsNothingInGridOrSpaceModeButSaysTransmitting) {
  for (float* mode : {&cfg.GridMode, &cfg.SpaceMode}) {
    SetUp();
    *mode = kTrue;
    keys.Push("A");
    XmtCmd();
    EXPECT_TRUE(port->writes.empty());
    // The note stood for its second, then the row was cleared.
    EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 1)), "");
    EXPECT_GT(sched.LastXmt, 0);
    TearDown();
  }
  // Outside those modes, XMT A sends every stream, each once.
  SetUp();
  keys.Push("A");
  XmtCmd();
  EXPECT_EQ(TimesWith("VELT on line").size(), 1u);
  EXPECT_EQ(TimesWith("Home station").size(), 1u);
}

// The remainder is cut, not rounded: 359.5 s is 5.99 minutes and shows as 5m. The added half
// second keeps the float difference clear of a whole number.
TEST_F(ScheduleTest, TogoShowsSecondsMinutesOrMore) {
  const float now = Now();
  struct Case {
    float in;
    const char* shown;
  };
  const Case cases[] = {{7, "7"},   {45, "45"},  {300, "5m"}, {359, "5m"},
                        {60, "1m"}, {600, ">9"}, {4000, ">9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(Togo(now + c.in + 0.5f), c.shown);
  }
}

// The station lies 41.20 - 39.75 = 1.45 degrees from the centre, some 100 miles. That is outside a
// radius of 50, so nothing moves, and inside 500, so the posit falls at a random moment within 59
// s with the beacon 8 s behind it. A first argument of 0 instead of 1 takes away the random delay.
TEST_F(ScheduleTest, QueryReplyChecksTheRadiusAndSpreadsTheAnswers) {
  const float now = Now();
  // 100 miles due north of the own station (39.75 N 104.99 W) is 1.449 degrees.
  const std::string north50 = "?APRS? 41.20,-104.99, 50";
  const std::string north500 = "?APRS? 41.20,-104.99, 500";
  view.CosFactor = 0.7688f;
  sched.PositNext = sched.BeaconNext = now + 500;
  QueryReply(1, north50);
  EXPECT_EQ(sched.PositNext, now + 500);
  EXPECT_EQ(sched.BeaconNext, now + 500);
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Randomize(seed);
    QueryReply(1, north500);
    EXPECT_GE(sched.PositNext - now, 0);
    EXPECT_LE(sched.PositNext - now, 59);
    EXPECT_EQ(sched.BeaconNext - sched.PositNext, 8);
  }
  // Addressed to this station: at once.
  QueryReply(0, north500);
  EXPECT_EQ(sched.PositNext, now);
  EXPECT_EQ(sched.BeaconNext, now + 8);
  // A query without a centre is answered wherever the station is (here at 105 W).
  sched.PositNext = now + 500;
  QueryReply(0, "?APRS?");
  EXPECT_EQ(sched.PositNext, now);
  // Objects and message lines due later come after the posit.
  AddP(StationKey("OBJ1"));
  tables.ObjNext[1] = now + 900;
  msgs.OutCount = 3;
  msgs.MsgNext[3] = now + 900;
  QueryReply(0, "?APRS?");
  EXPECT_EQ(tables.ObjNext[1], now + 4 + 8 + 1);
  EXPECT_EQ(msgs.MsgNext[3], now + 4 + 8 + 6);
}

// Records 2 and 4 carry the * mark, 1 and 3 do not. Each stored position goes out twice before the
// cycle moves on, and after record 4 it wraps round to 2. Steps of 31 s exceed the period of 30
// typed at the prompt, so each of the five calls finds a packet due.
TEST_F(ScheduleTest, NetControlStepsOverTheStoredPositions) {
  AddOwnObject("OBJA", "+");
  AddOwnObject("STORE2", "*");
  AddOwnObject("OBJC", "_");
  AddOwnObject("STORE4", "*");
  tables.ObjPeriod[2] = 77;
  keys.Type("30");
  keys.Push("\r");
  NetConKey();
  std::vector<std::string> sent;
  for (int step = 0; step < 5; ++step) {
    clock.Advance(31);
    port->Clear();
    NetCycle();
    ASSERT_EQ(Lines().size(), 1u);
    sent.push_back(Left(Lines()[0], 10));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"STORE2   *", "STORE2   *", "STORE4   *", "STORE4   *",
                                            "STORE2   *"}));
  EXPECT_EQ(tables.ObjPeriod[2], 77);  // the cycle leaves the schedule alone
  // Within the period nothing goes out; Ctrl-N again ends the cycle.
  port->Clear();
  clock.Advance(10);
  NetCycle();
  EXPECT_TRUE(port->writes.empty());
  NetConKey();
  EXPECT_EQ(sched.NetCon, 0);
}

TEST_F(ScheduleTest, ChannelLoadIsShownAboveThirtyPercent) {
  sched.LoadLast = Now() - 15;
  sched.LoadCount = 3;  // 3 x 200 / 15 = 40 %
  ChanLoad(sched.LoadLast, sched.LoadCount);
  EXPECT_EQ(Mid(TextRow(screen.active, disp.N), 56, 25), " Channel Load is at 40%  ");
  EXPECT_EQ(sched.LoadCount, 0);
  EXPECT_EQ(sched.LoadLast, Now());
  // Ten minutes or more (a wrap at midnight too) tell nothing.
  PrintAt(disp.N, 56, Space(25), 15, 0);
  // A count of 500 in 600 s would give 500 x 200 / 600 = 166 %, well above the limit, so there the
  // row stays blank because of the elapsed time and not because of a low load.
  for (float elapsed : {600.0f, -86000.0f}) {
    sched.LoadLast = Now() - elapsed;
    sched.LoadCount = 500;
    ChanLoad(sched.LoadLast, sched.LoadCount);
    EXPECT_EQ(Mid(TextRow(screen.active, disp.N), 56, 25), Space(25));
  }
}

TEST_F(ScheduleTest, PanelShowsTheCountdownsAndSendsAQueryTwice) {
  const float now = Now();
  sched.BeaconNext = now + 200.5f;
  sched.PositNext = now + 7.5f;
  sched.ObjsExist = kTrue;
  sched.ObjDue = now + 45.5f;
  XmtPanel();
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 52, 29), "At 1200  ToGo:B3m P7 O45     ");
  EXPECT_TRUE(port->writes.empty());
  own.QueryText = "?APRS?";
  own.QueryCount = 2;
  XmtPanel();
  XmtPanel();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"?APRS?", "?APRS?"}));
  cfg.XmtOn = kFalse;
  XmtPanel();
  EXPECT_EQ(Mid(TextRow(screen.active, 1), 60, 6), " OFF! ");
}

TEST_F(ScheduleTest, DigipeatWatchWarnsOnceWhenTheOwnPacketIsNotHeardBack) {
  auto bottom = [] { return RTrim(TextRow(screen.active, disp.N)); };
  const std::string warning = " VELT did not see a DIGIpeat of your last packet...";
  sched.LastNotice = Now();
  sched.LastHeardBack = Now() - 100;
  clock.Advance(13);
  XmtPanel();
  EXPECT_EQ(bottom(), warning);
  PrintAt(disp.N, 1, Space(80), 15, 0);
  clock.Advance(13);
  XmtPanel();
  EXPECT_EQ(bottom(), "");
  // Heard back in time: no warning.
  sched.LastNotice = Now();
  clock.Advance(5);
  OwnHeardBack();
  // 5 + 8 s is the same 13 s that brought the warning above, so only OwnHeardBack makes the
  // difference.
  clock.Advance(8);
  XmtPanel();
  EXPECT_EQ(bottom(), "");
}

// SatWatch comes first: it notes that the station heard is the one named in tnc.LastPath, and
// SpaceArm then shortens the beacon period to 4. OwnHeardBack stretches the periods to
// cfg.MaxPeriod, and from then on the same two calls change nothing.
TEST_F(ScheduleTest, SpaceModeArmsOnTheSatelliteAndRelaxesWhenHeardBack) {
  cfg.SpaceMode = kTrue;
  tnc.LastPath = " VIA RS0ISS";
  SatWatch(StationKey("RS0ISS"));
  SpaceArm();
  EXPECT_EQ(sched.BeaconPeriod, 4);
  EXPECT_LE(sched.BeaconNext - Now(), 15);
  OwnHeardBack();
  EXPECT_EQ(sched.PositPeriod, cfg.MaxPeriod);
  EXPECT_EQ(sched.BeaconNext, Now() + cfg.MaxPeriod);
  EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 2)),
            " CONGRATS!!!   YOUR PACKET WAS DIGIPEATED!!   EVERYONE ELSE SHOULD SEE YOU TOO!");
  // Heard back: a satellite heard again does not arm the beacon.
  SatWatch(StationKey("RS0ISS"));
  SpaceArm();
  EXPECT_EQ(sched.BeaconPeriod, cfg.MaxPeriod);
}

TEST_F(ScheduleTest, NothingGoesOutUnderAnUnsetCallsign) {
  for (const char* call : {"N0CALL", "NOCALL", "AB"}) {
    SCOPED_TRACE(call);
    SetUp();
    SetMid(tables.PList[0], 1, Pad(call, 9));
    AddOwnObject("BALLOON", "+");
    own.QueryCount = 2;
    clock.Advance(1);
    XmtDue();
    XmtPanel();
    SendPing();
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 1)),
              " No callsign set - not transmitting (Alt-S, SETUP)");
    // The schedules still run, so the note does not come back every few seconds.
    EXPECT_GT(sched.PositNext, Now());
    EXPECT_GT(sched.BeaconNext, Now());
    EXPECT_GT(tables.ObjNext[1], Now());
    TearDown();
  }
}

}  // namespace

namespace {

// Several modes can be on at once and one label wins: SLAVE over DXclustr, Alt-NET over GridMode.
// Labels are eight wide, which with 17 columns of fixed text fills the 25 compared.
TEST_F(ScheduleTest, ModeLabelIsTheLastThatApplies) {
  struct Case {
    std::function<void()> set;
    const char* label;
  };
  const Case cases[] = {
      {[] { cfg.DxMode = kTrue; }, "DXclustr"},
      {[] {
         cfg.DxMode = kTrue;
         cfg.MasterSlave = -1;
       },
       "SLAVE   "},
      {[] { cfg.SpaceMode = kTrue; }, "ARMED ! "},
      {[] {
         cfg.SpaceMode = kTrue;
         sched.SpaceHeard = kTrue;
       },
       "SPACE   "},
      {[] {
         cfg.GridMode = kTrue;
         cfg.AltNet = kTrue;
       },
       "Alt-NET "},
      {[] { cfg.MeteorScatter = kTrue; }, "MScat:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetUp();
    c.set();
    XmtPanel();
    EXPECT_EQ(Mid(TextRow(screen.active, 2), 54, 25), std::string(" Mode is set to  ") + c.label);
    TearDown();
  }
  SetUp();
  XmtPanel();
  EXPECT_EQ(Mid(TextRow(screen.active, 2), 54, 25), Space(25));
}

TEST_F(ScheduleTest, MeteorBurstsInTheOwnSlot) {
  cfg.MeteorScatter = kTrue;
  // 39 N, 104 W: slot 3, the seconds 45 to 59.
  clock.SetDaySeconds(12 * 3600 + 20);
  for (uint32_t seed = 1; seed < 20; ++seed) {
    Randomize(seed);
    MeteorBurst();
  }
  EXPECT_TRUE(port->writes.empty());
  clock.SetDaySeconds(12 * 3600 + 50);
  msgs.OutCount = 1;
  msgs.OutLine[1] = "To WB4APR   :Hello there{1";
  // Whether a call sends also depends on a random draw, so seeds are tried until one does.
  // Stopping there means the lines counted below come from a single burst.
  for (uint32_t seed = 1; seed < 20 && port->writes.empty(); ++seed) {
    Randomize(seed);
    MeteorBurst();
  }
  // 33 % duty: 33 / 8 + 8 copies of the only message line's text.
  EXPECT_EQ(Lines(), std::vector<std::string>(12, "Hello there"));
  EXPECT_EQ(Mid(TextRow(screen.active, 2), 54, 22), " TRANSMITTING MSCATTER");
}

}  // namespace
