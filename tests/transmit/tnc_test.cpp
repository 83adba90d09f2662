/*
 * Checks the commands sent to the TNC at start, in the terminal modes and at quit, by comparing
 * the exact list of writes a recording port has kept. The fixture plugs that port, a virtual clock
 * and a scripted keyboard into the global hooks, so time-outs of minutes pass at once and no
 * hardware is needed. Settings in cfg choose the TNC type, band and modes, and the own station's
 * record in tables.PList[0] supplies the callsign and position. Where a test must see the screen
 * in the middle of a terminal session, its own key source takes the snapshot while it is being
 * polled for a key.
 */
#include "transmit/tnc.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/channels.h"
#include "core/demo.h"
#include "core/errors.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "support/recording_port.h"
#include "support/temp_station.h"
#include "text/text.h"

namespace {

class TncTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  TempStationDir dir;
  KeyQueue keys;
  // Ownership is shared with chan.Tnc, so the test can still read the writes after the program has
  // let go of its handle.
  std::shared_ptr<RecordingPort> port = std::make_shared<RecordingPort>();

  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    UseKeySource(&keys);
    DetectDisplay();
    SetRows();
    InstallErrorHandler();
    chan.Tnc = port;
    tables.PList[0] = Pad("KD0ABC", 80);
  }
  void TearDown() override {
    // The hooks hold plain pointers to members of this fixture, so they are cleared here, before
    // those members are destroyed.
    chan.Tnc.reset();
    SetErrorHandler(nullptr);
    UseKeySource(nullptr);
    UseClock(nullptr);
  }
  double Now() { return clock.LocalEpoch(); }
};

// Lines that start with *, the bare one included, are skipped, which leaves two commands to be
// sent, each ended by CR alone.
const char kInitFile[] = "* comment lines are not sent\r\nECHO OFF\r\n*\r\nMONITOR ON\r\n";

// The first five writes are the same for each type; the band switch, the HF settings, the alias
// and the converse command follow. HF turns the alias into ECHO, or on a KAM into ECHO/RELAY,
// unless it is already ECHO/WIDE. VHF leaves the alias alone. A KAM reads initTAPR.tnc, as only
// the AEA has a file of its own.
TEST_F(TncTest, InitWritesTheSequenceOfEachTncTypeAndBand) {
  struct Case {
    const char* name;
    bool aea, kam, hf;
    const char* aliasBefore;
    std::vector<std::string> writes;
    const char* aliasAfter;
  };
  const std::vector<std::string> start = {"\x03\x03\x03", "ECHO OFF\r", "MONITOR ON\r",
                                          "UN APRS VIA RELAY\r", "MYCALL KD0ABC\r"};
  auto with = [&](std::vector<std::string> rest) {
    std::vector<std::string> all = start;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  const Case cases[] = {
      {"TAPR on HF", false, false, true, "WIDE",
       with({"MAX 1\r", "AX25 off\r", "TXD 50\r", "MYA ECHO\r", "conv\r"}), "ECHO"},
      {"KAM on HF", false, true, true, "WIDE",
       with({"~a", "MAX 1\r", "AX25 off\r", "TXD 50\r", "MYA ECHO/RELAY\r", "conv\r"}),
       "ECHO/RELAY"},
      {"KAM on HF keeps ECHO/WIDE", false, true, true, "ECHO/WIDE",
       with({"~a", "MAX 1\r", "AX25 off\r", "TXD 50\r", "MYA ECHO/WIDE\r", "conv\r"}), "ECHO/WIDE"},
      {"AEA on HF", true, false, true, "RELAY",
       with({"HBAUD 300\r", "VHF off\r", "MAX 1\r", "AX25 off\r", "TXD 50\r", "MYA ECHO\r",
             "conv\r"}),
       "ECHO"},
      {"TAPR on VHF", false, false, false, "WIDE", with({"MYA WIDE\r", "conv\r"}), "WIDE"},
      {"KAM on VHF", false, true, false, "RELAY", with({"|a", "MYA RELAY\r", "conv\r"}), "RELAY"},
      {"AEA on VHF", true, false, false, "RELAY",
       with({"HBAUD 1200\r", "VHF on\r", "MYA RELAY\r", "conv\r"}), "RELAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put(c.aea ? "SYSTEM/initAEA.tnc" : "SYSTEM/initTAPR.tnc", kInitFile);
    cfg.AeaTnc = c.aea ? kTrue : kFalse;
    cfg.KamTnc = c.kam ? kTrue : kFalse;
    cfg.HfBand = c.hf ? kTrue : kFalse;
    cfg.MyAlias = c.aliasBefore;
    port->writes.clear();
    TncInit();
    EXPECT_EQ(port->Texts(), c.writes);
    EXPECT_EQ(cfg.MyAlias, c.aliasAfter);
    // The TNC gets 1.2 s to wake up after the Ctrl-Cs; every later line 0.02 s.
    ASSERT_GE(port->writes.size(), 3u);
    EXPECT_GE(port->writes[1].first - port->writes[0].first, 1.2);
    EXPECT_NEAR(port->writes[2].first - port->writes[1].first, 0.02, 0.005);
  }

  // Meteor scatter: the locator as destination, and full duplex switched on with two CRs that
  // get no pause of their own before the alias.
  dir.Put("SYSTEM/initTAPR.tnc", kInitFile);
  // The last case above leaves AeaTnc on, which would select the other init file.
  cfg.AeaTnc = cfg.KamTnc = cfg.HfBand = kFalse;
  cfg.MyAlias = "RELAY";
  cfg.MeteorScatter = kTrue;
  port->writes.clear();
  TncInit();
  // The own record holds only a callsign here, so its position reads as 0 N 0 E, whose locator is
  // JJ00AA.
  EXPECT_EQ(port->Texts(), (std::vector<std::string>{"\x03\x03\x03", "ECHO OFF\r", "MONITOR ON\r",
                                                     "UN JJ00AA VIA RELAY\r", "MYCALL KD0ABC\r",
                                                     "FULL ON\r\r", "MYA RELAY\r", "conv\r"}));
  ASSERT_EQ(port->writes.size(), 8u);
  EXPECT_NEAR(port->writes[6].first - port->writes[5].first, 0.0, 0.001);
}

std::vector<VeltError> reported;
// The handler is a free function, so it collects into a namespace variable that the test has to
// clear first. Returning Continue lets TncInit carry on after the failed open.
ErrorAction Record(const VeltError& e) {
  reported.push_back(e);
  return ErrorAction::Continue;
}

TEST_F(TncTest, InitWithoutTheInitFileReportsItAndGoesOn) {
  cfg.HfBand = kFalse;
  dir.Put("SYSTEM/initAEA.tnc", kInitFile);  // the other type's file is there, ours is not
  reported.clear();
  SetErrorHandler(&Record);
  TncInit();
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].number, 53);
  EXPECT_EQ(reported[0].file, "initTAPR.tnc");
  EXPECT_NE(TextRow(screen.active, 1).find("initTAPR.tnc-NotFound"), std::string::npos);
  // Only the two lines that come from the file are missing; callsign, path and alias are still
  // set.
  EXPECT_EQ(port->Texts(), (std::vector<std::string>{"\x03\x03\x03", "UN APRS VIA RELAY\r",
                                                     "MYCALL KD0ABC\r", "MYA RELAY\r", "conv\r"}));
}

// The second SetMid overwrites part of the first, leaving WIDE in columns 45 to 48 and wide in 53
// to 56. Both are replaced by dots, whatever their case, and the four characters between them
// stay, so the record keeps its column layout.
TEST_F(TncTest, InitOnHfTakesTheWideMarkOutOfTheOwnRecord) {
  dir.Put("SYSTEM/initTAPR.tnc", kInitFile);
  cfg.HfBand = kTrue;
  cfg.MyAlias = "WIDE";
  SetMid(tables.PList[0], 45, "WIDE (manual) ");
  SetMid(tables.PList[0], 53, "wide");
  TncInit();
  EXPECT_EQ(Mid(tables.PList[0], 45, 12), ".... (ma....");
}

// When several modes are on, the stronger one names the destination: AltNet beats Ignore, GridMode
// beats AltNet, and GameMode beats them all. GridMode together with SpaceMode gives the locator
// instead of QTH, as MeteorScatter does by itself.
TEST_F(TncTest, UnprotoCommandFollowsTheModes) {
  // Own station at 39.75 N 104.99 W: locator DM79MS.
  SetMid(tables.PList[0], 18, "!******/3945.00N/10459.40W-");
  struct Case {
    float ignore, altNet, grid, space, meteor, game;
    const char* cmd;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0, "UN APRS"},      {-1, 0, 0, 0, 0, 0, "UN SPCL"},
      {-1, -1, 0, 0, 0, 0, "UN ALTNET"},  {0, -1, -1, 0, 0, 0, "UN QTH"},
      {0, 0, -1, -1, 0, 0, "UN DM79MS"},  {0, 0, 0, 0, -1, 0, "UN DM79MS"},
      {-1, -1, -1, -1, 0, -1, "UN GAME"},
  };
  // Each case sets all six modes, so nothing carries over from the one before.
  for (const Case& c : cases) {
    cfg.Ignore = c.ignore, cfg.AltNet = c.altNet, cfg.GridMode = c.grid;
    cfg.SpaceMode = c.space, cfg.MeteorScatter = c.meteor, cfg.GameMode = c.game;
    ChooseUnprotoCmd();
    EXPECT_EQ(tnc.UnprotoCmd, c.cmd);
  }
}

// Nothing goes on the air under a callsign nobody may send under, except in the demo: no MYCALL,
// no converse line, and the TNC's own beacon is switched off at quit instead of being offered.
TEST_F(TncTest, NoTransmittingWithoutACallsign) {
  struct Case {
    const char* call;
    bool demoOn;
    bool blocked;
  };
  // The suffix is dropped and case ignored before the check, so NOCALL-3 and n0call-9 are blocked.
  // What is left must match as a whole, which lets N0CALLX through, and must have more than two
  // characters: AB-12 is blocked, W1A is not. The demo lifts the block even for N0CALL.
  const Case cases[] = {
      {"N0CALL", false, true}, {"NOCALL-3", false, true}, {"n0call-9", false, true},
      {"AB", false, true},     {"", false, true},         {"AB-12", false, true},
      {"N0CALL", true, false}, {"KD0ABC", false, false},  {"N0CALLX", false, false},
      {"W1A", false, false},
  };
  dir.Put("SYSTEM/initTAPR.tnc", kInitFile);
  dir.Put("SYSTEM/RESTORE.TNC", "Title line\r\nECHO ON\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    tables.PList[0] = Pad(c.call, 80);
    demo.On = c.demoOn;
    cfg.HfBand = kFalse;
    cfg.MyAlias = "RELAY";
    EXPECT_EQ(TransmitBlocked(), c.blocked);
    ClearPage();
    port->writes.clear();
    TncInit();
    TncLine("!3945.00N/10459.40W-Test");
    std::vector<std::string> init = {"\x03\x03\x03", "ECHO OFF\r", "MONITOR ON\r",
                                     "UN APRS VIA RELAY\r"};
    if (!c.blocked) init.push_back("MYCALL " + std::string(c.call) + "\r");
    init.insert(init.end(), {"MYA RELAY\r", "conv\r"});
    if (!c.blocked) init.push_back("!3945.00N/10459.40W-Test\r");
    EXPECT_EQ(port->Texts(), init);
    bool noted = TextRow(screen.active, disp.N - 1) == Pad(kNoCallNote, 80);
    EXPECT_EQ(noted, c.blocked);

    port->writes.clear();
    // The restore file is opened before TncRestore runs, as the later tests of quitting do too.
    OpenRestoreTnc();
    keys.Push("\r");
    TncRestore();
    EXPECT_EQ(port->Texts(), (std::vector<std::string>{"\x03", c.blocked ? "B E 0\r" : "B E 120\r",
                                                       "ECHO ON\r", "AUTOLF ON\r"}));
    bool asked = TextRow(screen.active, disp.N - 4).find("To SILENCE") != std::string::npos;
    EXPECT_EQ(asked, !c.blocked);
    // A blocked station is not asked about the beacon, so the Enter pushed above stays in the
    // queue and would answer a question in the next case.
    keys.keys.clear();
  }
  demo.On = false;
}

// With two ports the line goes out first on the current band's port, then the switch to the other
// port, the line again and the switch back. On HF that is |a and then ~a, on VHF the reverse, so
// the TNC ends on the port it started from.
TEST_F(TncTest, ConverseLineGoesToTheOtherPortToo) {
  struct Case {
    bool twoPort, hf;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {false, true, {"hello\r"}},
      {true, true, {"hello\r", "|a", "hello\r", "~a"}},
      {true, false, {"hello\r", "~a", "hello\r", "|a"}},
  };
  for (const Case& c : cases) {
    cfg.TwoPort = c.twoPort ? kTrue : kFalse;
    cfg.HfBand = c.hf ? kTrue : kFalse;
    port->writes.clear();
    clock.SetDaySeconds(3600);
    TncLine("hello");
    EXPECT_EQ(port->Texts(), c.writes);
    // The stamp is taken after the 0.02 s pause that follows a line, not when the line starts.
    EXPECT_GE(tnc.LastLineTime, 3600.02f);
  }
}

// Written when the terminal ends by Esc or by its time-out, but not when Alt-X leaves it.
const std::vector<std::string> kExit = {"\x03",       "Echo OFF\r", "FLOW off\r",
                                        "MCON off\r", "D\r",        "CONV\r"};

// No key is queued, so only the time-out can end the terminal: 240 s on VHF, 360 s on HF. The
// limit of one second more shows that it ends promptly. The four set-up commands come first in the
// list because the terminal did start.
TEST_F(TncTest, TerminalLeftAloneEndsAfterItsTimeOutWithTheExitCommands) {
  struct Case {
    bool hf;
    double timeout;
  };
  for (const Case& c : {Case{false, 240}, Case{true, 360}}) {
    SCOPED_TRACE(c.timeout);
    cfg.HfBand = c.hf ? kTrue : kFalse;
    port->writes.clear();
    double t0 = Now();
    TncTalk("T", "Entering CMD: mode...");
    double took = Now() - t0;
    EXPECT_GE(took, c.timeout);
    EXPECT_LT(took, c.timeout + 1);
    std::vector<std::string> expected = {"\x03", "FLOW on\r", "BK off\r", "Echo ON\r"};
    expected.insert(expected.end(), kExit.begin(), kExit.end());
    EXPECT_EQ(port->Texts(), expected);
    EXPECT_NE(TextRow(screen.active, disp.N - 2)
                  .find("VELT HAS RESUMED PROCESSING... Enter next VELT command..."),
              std::string::npos);
    EXPECT_NE(Point(320, YPos(3) - 1), 14);  // no yellow box: nothing waits
  }
}

// Each key is passed on at once as a write of its own, backspace and Enter included. Esc is not
// passed on; it ends the terminal and brings the exit commands.
TEST_F(TncTest, TerminalPassesKeysAndShowsWhatTheTncSays) {
  keys.Type("MY");
  keys.Push("\b");
  keys.Push("\r");
  keys.Push("\x1b");
  TncTalk("T", "Entering CMD: mode...");
  std::vector<std::string> expected = {"\x03", "FLOW on\r", "BK off\r", "Echo ON\r",
                                       "M",    "Y",         "\b",       "\r"};
  expected.insert(expected.end(), kExit.begin(), kExit.end());
  EXPECT_EQ(port->Texts(), expected);

  // Alt-X leaves quietly: no exit commands. What the TNC sends while the terminal runs shows
  // on the screen from the top row.
  struct Script : KeySource {
    RecordingPort* port;
    std::string shown;
    int calls = 0;
    // The first poll loads input and reports no key, which gives the terminal a turn to read and
    // print it. The second poll copies the rows before Alt-X ends the session, since leaving may
    // write over them.
    std::string Next() override {
      if (++calls == 1) {
        port->in = "cmd:MYCALL N0CALL\r\n";
        return {};
      }
      shown = TextRow(screen.active, 1) + TextRow(screen.active, 2);
      return ExtKey(scan::AltX);
    }
  } script;
  script.port = port.get();
  UseKeySource(&script);
  port->writes.clear();
  TncTalk("T", "");
  // An empty list means that neither the set-up nor the exit commands were sent.
  EXPECT_TRUE(port->writes.empty());
  EXPECT_NE(script.shown.find("cmd:MYCALL N0CALL"), std::string::npos) << script.shown;
}

// A TNC that does not erase on a backspace answers it with "\\": that lone answer is not shown,
// a "\\" at any other time is.
TEST_F(TncTest, TerminalHidesTheBackslashThatAnswersABackspace) {
  struct Script : KeySource {
    RecordingPort* port;
    std::string afterBackspace, afterKey;
    int calls = 0;
    // Polls 1 and 2 send a backspace and then its lone answer, and poll 3 checks that this stayed
    // off the screen. Polls 3 and 4 supply the same character around an ordinary X, and poll 5
    // checks that it was shown. Esc afterwards ends the session even if Alt-X did not.
    std::string Next() override {
      switch (++calls) {
        case 1:
          return "\b";
        case 2:
          port->in = "\\";
          return {};
        case 3:
          afterBackspace = TextRow(screen.active, 1);
          port->in = "\\";
          return "X";
        case 4:
          port->in = "\\";
          return {};
        case 5:
          afterKey = TextRow(screen.active, 1);
          return ExtKey(scan::AltX);
        default:
          return "\x1b";
      }
    }
  } script;
  script.port = port.get();
  UseKeySource(&script);
  TncTalk("T", "");
  EXPECT_EQ(script.afterBackspace.find('\\'), std::string::npos) << script.afterBackspace;
  EXPECT_NE(script.afterKey.find('\\'), std::string::npos) << script.afterKey;
}

TEST_F(TncTest, IncomingConnectionRingsAndGoesBackToConverse) {
  ClearRecordedTones();
  struct Script : KeySource {
    std::string bottom;
    std::string Next() override {
      // Copied during the poll, because the notice has to be seen while the terminal is still
      // running.
      bottom = TextRow(screen.active, disp.N);
      return "\x1b";
    }
  } script;
  UseKeySource(&script);
  TncTalk("T", "*** CONNECTED to KD0XYZ");
  EXPECT_EQ(RecordedTones().size(), 9u);
  std::vector<std::string> w = port->Texts();
  ASSERT_GE(w.size(), 5u);
  // Index 4 is the first write after the four set-up commands.
  EXPECT_EQ(w[4], "K\r");
  EXPECT_NE(script.bottom.find("VELT monitoring is disabled."), std::string::npos);
}

TEST_F(TncTest, GpsTerminalDropsDtrAndRaisesItAgain) {
  keys.Push("\x1b");
  TncTalk("G", "Entering HSP: mode...");
  ASSERT_GE(port->mcrHistory.size(), 2u);
  // The first change of the control lines has DTR low, and the last leaves DTR and RTS both
  // raised, so the device is usable again afterwards.
  EXPECT_EQ(port->mcrHistory.front() & kDtr, 0);
  EXPECT_EQ(port->mcrHistory.back(), kDtr | kRts);
}

// Enter alone takes the default beacon interval, 20 for a KAM and 120 otherwise, and a typed 0
// switches it off. A path ending in GATE is written back without it. The title line and the *
// lines of RESTORE.TNC are not sent, and the last command is ALFD for an AEA and AUTOLF for the
// others. Without the file only its own lines are missing.
TEST_F(TncTest, RestoreSetsTheBeaconAndSendsTheRestoreFile) {
  struct Case {
    const char* name;
    bool file, kam, aea;
    const char* typed;
    const char* path;
    std::vector<std::string> writes;
  };
  const Case cases[] = {
      {"TAPR, default beacon",
       true,
       false,
       false,
       "",
       " VIA RELAY",
       {"\x03", "B E 120\r", "ECHO ON\r", "FLOW ON\r", "AUTOLF ON\r"}},
      {"KAM beacon every 20",
       true,
       true,
       false,
       "",
       " VIA RELAY",
       {"\x03", "B E 20\r", "ECHO ON\r", "FLOW ON\r", "AUTOLF ON\r"}},
      {"AEA, beacon off, GATE path",
       true,
       false,
       true,
       "0",
       " VIA RELAY,GATE",
       {"\x03", "B E 0\r", "UN APRS VIA RELAY\r", "ECHO ON\r", "FLOW ON\r", "ALFD ON\r"}},
      {"no RESTORE.TNC",
       false,
       false,
       false,
       "",
       " VIA RELAY",
       {"\x03", "B E 120\r", "AUTOLF ON\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case keeps a RESTORE.TNC written earlier from being found in the
    // last one.
    TempStationDir station;
    if (c.file)
      station.Put("SYSTEM/RESTORE.TNC", "Title line\r\n* comment\r\nECHO ON\r\nFLOW ON\r\n");
    else
      station.Put("SYSTEM/initTAPR.tnc", "");  // the directory is there, the file is not
    cfg.KamTnc = c.kam ? kTrue : kFalse;
    cfg.AeaTnc = c.aea ? kTrue : kFalse;
    cfg.DigiPath = c.path;
    port->writes.clear();
    ClearPage();
    OpenRestoreTnc();
    keys.Type(c.typed);
    keys.Push("\r");
    TncRestore();
    EXPECT_EQ(port->Texts(), c.writes);
    bool noted =
        TextRow(screen.active, disp.N - 3).find("File SYSTEM\\RESTORE.TNC not found!...") !=
        std::string::npos;
    EXPECT_EQ(noted, !c.file);
    // The error handler's own note for the missing file.
    bool handled = TextRow(screen.active, 1).find("RESTORE.TNC-NotFound") != std::string::npos;
    EXPECT_EQ(handled, !c.file);
    // The question stays whole on its row while the answer is typed below it; the note on what
    // was changed follows.
    EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 4)),
              "To SILENCE your BEACON, enter 0.  Or enter a new value (if not 120)");
    EXPECT_EQ(TextRow(screen.active, disp.N - 11),
              " VELT  has modified these TNC parameters:  ECHO, MCOM, BK, MSTAMP, FLOW, AUTOLF ");
  }
}

}  // namespace

namespace {

// The kind of link is read from the start of the endpoint, with case ignored, as kiss: and KISS:
// show. No key is queued, since the beacon question must not be asked either.
TEST_F(TncTest, QuitHandsNothingBackToAKissModemOrAprsIs) {
  TempStationDir station;
  station.Put("SYSTEM/RESTORE.TNC", "Title line\r\nECHO ON\r\n");
  for (const char* endpoint :
       {"kiss:tcp:localhost:8001", "KISS:pty /dev/pts/3", "aprsis:h:14580"}) {
    SCOPED_TRACE(endpoint);
    port->endpoint = endpoint;
    port->writes.clear();
    ClearPage();
    OpenRestoreTnc();
    TncRestore();
    EXPECT_TRUE(port->writes.empty());
    EXPECT_EQ(TextRow(screen.active, disp.N - 4).find("To SILENCE"), std::string::npos);
  }
  port->endpoint = "recording";
}

TEST_F(TncTest, CommCommandPicksTheTerminal) {
  struct Case {
    const char* key;
    bool hsp, dfsp;
    bool tncTalk;  // the TNC terminal ran (its set-up commands were written)
    bool dtrDropped;
  };
  // Enter and t both pick the TNC. G and D need their own setting switched on; without it, as with
  // W here, the command only prints that the port is not activated. DTR drops for G alone.
  const Case cases[] = {
      {"\r", false, false, true, false}, {"t", false, false, true, false},
      {"G", true, false, true, true},    {"D", false, true, true, false},
      {"G", false, false, false, false}, {"W", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    cfg.Hsp = c.hsp ? kTrue : kFalse;
    cfg.Dfsp = c.dfsp ? kTrue : kFalse;
    port->writes.clear();
    port->mcrHistory.clear();
    ClearPage();
    // A refused choice never reads the Esc pushed for the terminal, so leftovers are removed
    // before the next case.
    keys.keys.clear();
    keys.Push(c.key);
    keys.Push("\x1b");
    CommCmd();
    EXPECT_EQ(!port->writes.empty(), c.tncTalk);
    // The empty check has to come first, because front() on an empty container is undefined.
    EXPECT_EQ(!port->mcrHistory.empty() && (port->mcrHistory.front() & kDtr) == 0, c.dtrDropped);
    if (!c.tncTalk) {
      EXPECT_NE(
          TextRow(screen.active, disp.N - 2).find("COMM port not activated for that device..."),
          std::string::npos);
    }
  }
}

}  // namespace

namespace {

TEST_F(TncTest, DeviceTerminalWritesKeysAndShowsTheDeviceBetweenLines) {
  auto device = std::make_shared<RecordingPort>();
  chan.Device = device;
  cfg.GpsOnDevice = kTrue;
  // The device talks while no line is being typed; once a key starts a line it waits.
  struct Script : KeySource {
    RecordingPort* device;
    std::string screenBefore;
    int calls = 0;
    // The first poll supplies device text with no key, and the second finds it on the screen
    // before A starts a line. The text loaded by the third poll arrives while that line is open.
    // The Enter returned there closes the line and reaches the device as CR and then LF, two
    // separate writes.
    std::string Next() override {
      switch (++calls) {
        case 1:
          device->in = "$GPGGA,fix\r\n";
          return "";
        case 2:
          screenBefore = TextRow(screen.active, 1);
          return "A";
        case 3:
          device->in = "$GPRMC,later\r\n";
          return "\r";
        default:
          return "\x1b";
      }
    }
  } script;
  script.device = device.get();
  UseKeySource(&script);
  DeviceTalk();
  // TearDown lets go of chan.Tnc only, so the device port is released here.
  chan.Device.reset();
  EXPECT_EQ(device->Texts(), (std::vector<std::string>{"A", "\r", "\n"}));
  EXPECT_NE(script.screenBefore.find("$GPGGA,fix"), std::string::npos) << script.screenBefore;
  EXPECT_NE(TextRow(screen.active, 1).find("Enter next VELT command..."), std::string::npos);
}

}  // namespace
