#include "core/startup.h"

#include "core/cmdline.h"
#include "core/mainloop.h"
#include "core_fixture.h"
#include "display/screens.h"
#include "files/config.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "support/known_station.h"
#include "text/text.h"
#include "transmit/timetags.h"
#include "transmit/tnc.h"

namespace {

using StartupTest = CoreTest;

std::string Row(int r) { return TextRow(screen.visible, r); }

// Every question of the first-run dialog answered with Enter, after the start-up key flush (which
// stops at the first read that finds no key). A new station has no map view yet: the catalogue
// gives it one.
void EnterThroughFirstRun(KeyQueue& q, const TempStationDir& dir) {
  dir.Put("MAPLIST.USA", "39.75, lat\r\n104.99, lon\r\n64, range\r\n0\r\n* BEGIN *\r\n");
  q.Push("");
  for (int i = 0; i < 10; ++i) q.Push("\r");
}

// No configuration file: the first-run dialog answered with Enter throughout (no callsign, the
// TNC on COM1), the TNC initialised and flushed, and the banner; with "/B" and no backup the
// missing file is named and start-up goes on.
TEST_F(StartupTest, FirstRunWithAMissingBackup) {
  dir->Put("SYSTEM/initTAPR.tnc", "* comment\r\nECHO OFF\r\n");
  tnc = InstallFakePort(1);
  opts.loadBackup = true;
  EnterThroughFirstRun(keyQueue, *dir);
  ClearRecordedTones();
  Startup();
  EXPECT_TRUE(start.FirstRunDone);
  // Both missing files were reported (two tones each; the map drawing and the TNC's status field
  // have since covered the note at column 52) and start-up went on with empty tables.
  EXPECT_EQ(RecordedTones().size(), 4u);
  EXPECT_EQ(tables.PCount, 0);
  EXPECT_EQ(cfg.Callsign, "NOCALL   ");
  EXPECT_EQ(cfg.TncPort, "COM1:");
  EXPECT_EQ(tables.PList[0].size(), 80u);
  EXPECT_EQ(tables.PList[0].substr(0, 17), "NOCALL    " + timetags.HeardTag);
  EXPECT_EQ(RTrim(tables.PList[0].substr(17)), timetags.TimeTag + "0000.00N/00000.00W/NewUser");
  EXPECT_EQ(RTrim(tables.LList[0].substr(25)), "VELT " + std::string(VELT_VERSION) + " on line.");
  ASSERT_TRUE(chan.Tnc);
  EXPECT_EQ(chan.TncSettings, "COM1:9600,N,8,1,CS0,DS0,CD0");
  // N0CALL is never handed to the TNC; the message row says why nothing goes out, and the map
  // lines move up one row to make room for it.
  std::string written = tnc->TakeWritten();
  EXPECT_NE(written.find("UN APRS VIA RELAY\r"), std::string::npos);
  EXPECT_EQ(written.find("MYCALL"), std::string::npos);
  EXPECT_EQ(RTrim(Row(disp.N - 3)),
            "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **");
  EXPECT_EQ(RTrim(Row(disp.N - 2)),
            "** Non-US stations should use text editor to center this map on your country **");
  EXPECT_EQ(Row(disp.N - 1), Pad(kNoCallNote, 80));
  // The two map lines in one light-red box.
  EXPECT_EQ(Point(320, YPos(4) - 1), 12);
  EXPECT_EQ(Point(0, YPos(3)), 12);
  EXPECT_EQ(Point(639, YPos(2) - 1), 12);
  EXPECT_EQ(RTrim(Row(disp.N)),
            "*****|    Hit  H  or ?  for Help    |***|    Hit Space Bar to draw MAP   |*****");
  EXPECT_EQ(errs.FileName, "COMM");
  EXPECT_EQ(cfg.MapLat, 39.75f);  // from the catalogue
  EXPECT_EQ(cfg.MapRange, 64);
  EXPECT_EQ(cfgfile.SaveRange, 64);  // what DX mode comes back to
}

TEST_F(StartupTest, WhatTheTncSaysBeforeTheLoopIsDropped) {
  PutKnownStation(dir->path());
  tnc = InstallFakePort(1);
  tnc->Push("cmd:cmd:cmd:\r\n");
  Startup();
  EXPECT_EQ(TncWaiting(), 0);
  EXPECT_EQ(chan.TncBuffer, "");
}

// A TNC port that cannot be opened: start-up goes on without the channel, and once it has drawn
// its own rows (the first-run map lines, or the status lines) the message row still says which
// endpoint failed and why.
TEST_F(StartupTest, APortThatCannotOpenIsStillNamedWhenStartUpEnds) {
  for (bool firstRun : {true, false}) {
    SCOPED_TRACE(firstRun ? "first run" : "configured");
    ResetWorld();
    if (firstRun)
      EnterThroughFirstRun(keyQueue, *dir);
    else
      PutKnownStation(dir->path());
    tnc = InstallFakePort(1);
    tnc->refuseOpen = true;
    testing::internal::CaptureStderr();
    Startup();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(start.FirstRunDone, firstRun);
    EXPECT_FALSE(chan.Tnc);
    EXPECT_EQ(RTrim(Row(disp.N - 1)), "COM1: fake COM1 - No such file or directory");
    EXPECT_EQ(said, "velt: COM1: fake COM1 - No such file or directory\n");
    EXPECT_EQ(RTrim(Row(disp.N)),
              "*****|    Hit  H  or ?  for Help    |***|    Hit Space Bar to draw MAP   |*****");
  }
}

// The map-defaulted lines show at every start while the own position is not set (latitude
// 0000.00), not only after the first run; with a position the status lines show instead.
TEST_F(StartupTest, MapDefaultedLinesWhileTheOwnPositionIsNotSet) {
  struct Case {
    const char* name;
    const char* record;
    bool mapLines;
  } cases[] = {
      {"position set", "KD0ABC    011200 @011200/3945.00N/10459.40W-Test station", false},
      {"position not set", "KD0ABC    011200 @011200/0000.00N/00000.00W-Test station", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    KnownStation known;
    known.callsign = "KD0ABC";
    known.lines[1] = c.record;
    PutKnownStation(dir->path(), known);
    tnc = InstallFakePort(1);
    Startup();
    EXPECT_FALSE(start.FirstRunDone);
    EXPECT_EQ(RTrim(Row(disp.N - 2)) ==
                  "** MAP is defaulted to Lat/Long/Rng given on 1st 3 lines of MAPLIST.USA file **",
              c.mapLines);
    EXPECT_EQ(RTrim(Row(disp.N - 1)) ==
                  "** Non-US stations should use text editor to center this map on your country **",
              c.mapLines);
    // A callsign is set: no note, and the TNC was given it.
    EXPECT_NE(tnc->TakeWritten().find("MYCALL KD0ABC\r"), std::string::npos);
    if (!c.mapLines) {
      EXPECT_EQ(Left(Row(disp.N - 1), 5), " XMT ");
    }
  }
}

}  // namespace

namespace {

// A damaged configuration file: start-up goes on with what it could read and says on the
// message row (and on stderr) which lines were bad.
TEST_F(StartupTest, ADamagedConfigurationIsNamedWhenStartUpEnds) {
  KnownStation s;
  s.callsign = "W1ABC";
  s.lines = {{7, "39.75,abc,64"}, {21, "0,fast"}};
  PutKnownStation(dir->path(), s);
  tnc = InstallFakePort(1);
  testing::internal::CaptureStderr();
  Startup();
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(start.FirstRunDone);
  EXPECT_EQ(cfg.Callsign, "W1ABC    ");
  EXPECT_EQ(cfg.CwSpeed, 15);
  EXPECT_EQ(RTrim(Row(disp.N - 1)), " CFIG71.VLT: lines 7,21 bad, defaults kept");
  EXPECT_NE(said.find("velt: CFIG71.VLT: lines 7,21 bad, defaults kept\n"), std::string::npos)
      << said;
}

}  // namespace
