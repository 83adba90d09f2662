/*
 * Checks how the station's settings travel between the global cfg, the lines of a CFIG71 file and
 * the operator's keys. CfgLines and CfgApplyLines convert in memory, CfgLoad and CfgSave go
 * through files in a temporary station directory, and FirstRun, SetupMenu and ControlsMenu change
 * settings from typed answers. The keys are queued before the call that reads them, and the
 * outcome is then read back from cfg, the text rows of the screen or the files. Since settings,
 * tables and display are shared globals, ResetWorld comes first, and the tables of damaged lines,
 * dialogs and menus repeat it before each case.
 */
#include "files/config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ini.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/serial.h"
#include "reception/station_tables.h"
#include "support/known_station.h"
#include "support/temp_station.h"
#include "text/text.h"
#include "transmit/own_packets.h"
#include "transmit/schedule.h"
#include "transmit/timetags.h"

namespace {

// Gives a test a reset world, a clock it controls, a key queue in place of the keyboard and a
// station directory of its own. Clock and queue are handed over by address, so they have to stay
// alive until TearDown has withdrawn them.
class ConfigTest : public ::testing::Test {
 protected:
  VirtualClock clock;
  KeyQueue keys;
  // Constructed before SetUp runs, so whatever a test saves lands here. It lasts for the whole
  // test: ResetWorld between cases resets memory but leaves the files in place.
  TempStationDir dir;
  // The order matters: the world is reset before anything is installed in it, and the clock is in
  // place and set to 43200 seconds, which is 12:00, before TimeTick runs.
  void SetUp() override {
    ResetWorld();
    UseClock(&clock);
    clock.SetDaySeconds(12 * 3600);
    UseKeySource(&keys);
    DetectDisplay();
    SetRows();
    InstallErrorHandler();
    TimeTick();
  }
  // Withdraws the pointers to clock and keys while these members still exist; the fixture is
  // destroyed only after this returns. The last reset keeps one test's settings out of the next.
  void TearDown() override {
    SetErrorHandler(nullptr);
    UseKeySource(nullptr);
    UseClock(nullptr);
    ResetWorld();
  }
  // Builds the expected contents of a saved file. The last line gets its CR LF too, so a file
  // without a final line end would not compare equal.
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  }
};

// A TAPR-style TNC on COM1 at 9600 baud with the map at 39.1, 76.5, range 8.
TEST_F(ConfigTest, LinesFourToEightOfATaprStation) {
  cfg.TncPort = "COM1:";
  cfg.TncPresent = kTrue;
  // The nearest float to 39.1 is about 39.0999985, yet the line must read 39.1: coordinates are
  // written in short decimal form, not with all the digits of the float.
  cfg.MapLat = 39.1f;
  cfg.MapLon = 76.5f;
  cfg.MapRange = 8;
  std::vector<std::string> l = CfgLines();
  ASSERT_EQ(l.size(), 43u);
  EXPECT_EQ(std::vector<std::string>(l.begin() + 3, l.begin() + 8),
            (std::vector<std::string>{"\"COM1:\",\"TNC\"", "0,0", "-1,\"9600\",0", "39.1,76.5,8",
                                      " 1200 , Maximum time period between packets"}));
}

// The known station's file read and written again is the same file, byte for byte, once the
// reception time of the own record (set to now on load) is taken into account.
TEST_F(ConfigTest, TheKnownStationLoadsAndSavesToTheSameBytes) {
  std::vector<std::string> known = KnownCfigLines();
  CfgApplyLines(known, "\\CFIG71.VLT");
  EXPECT_EQ(cfgfile.LoadReport, "");
  EXPECT_EQ(cfg.Callsign, "N0CALL   ");
  EXPECT_EQ(cfg.TncPort, "COM1:");
  EXPECT_EQ(cfg.DigiPath, " VIA RELAY");
  EXPECT_EQ(cfg.ViewRange[3], 8);
  // The callsign fills columns 1 to 10 of the record, so the six digits of the reception time are
  // columns 11 to 16. The expected text is changed here, not the saved one, so every other byte is
  // still compared.
  SetMid(known[0], 11, Left(timetags.HeardTag, 6));
  EXPECT_EQ(CfgLines(), known);
}

// Every line holding something other than its default survives a save and a load.
TEST_F(ConfigTest, ASavedFileLoadsTheSameSettings) {
  // The callsign has no assignment of its own in this test: after the load it must come out of the
  // first ten columns of this record. The record is already stamped 1200, the time SetUp sets, so
  // setting the reception time on load does not upset the comparison at the end.
  tables.PList[0] = Pad("W1ABC-9   011200 @011200/4000.00N/10500.00W>mobile", kPListWidth);
  tables.LList[0] = Pad("W1ABC-9   011200 @011200/VELT 1.0 on line.", kLListWidth);
  cfg.MapList = "MAPLIST.EUR";
  cfg.TncPort = "COM2:";
  cfg.TncKind = "KPC";
  cfg.AeaTnc = kTrue;
  cfg.TncPresent = kTrue;
  cfg.TncBaud = "1200";
  cfg.Pos600 = kTrue;
  // The fractions used here, such as .5 and .25, are exact in binary. A value read back from its
  // decimal text can therefore be compared for equality, with no tolerance.
  cfg.MapLat = -33.5f;
  cfg.MapLon = -151.25f;
  cfg.MapRange = 0.5f;
  cfg.MaxPeriod = 900;
  cfg.DigiPath = " VIA WIDE1-1,WIDE2-1";  // commas: the line is read whole
  cfg.HfBand = kTrue;
  cfg.GpsOnDevice = kTrue;
  cfg.DevicePort = "COM3:";
  cfg.Spm = cfg.Hsp = kTrue;
  cfg.DeviceBaud = "2400";
  cfg.WxStation = kTrue;
  cfg.RainGauge = 10;
  cfg.DfUnit = 99;
  cfg.Dfsp = cfg.Klynas = cfg.NmeaOutDev = cfg.GridMode = cfg.SpaceMode = kTrue;
  cfg.RefreshPeriod = 20;
  cfg.OwnPeriod = 180;
  cfg.Dgps = cfg.ArnavSel = kTrue;
  cfg.TimeZone = 5.5f;
  cfg.UtcClock = kTrue;
  cfg.OtherFilter = kFalse;
  cfg.BeepsOff = cfg.ScreenSaver = cfg.DxMode = kTrue;
  cfg.CwSpeed = 22;
  cfg.CwDx = kTrue;
  cfg.DxSpots = 2;
  cfg.Amtor = kTrue;
  cfg.MagVar = -12;
  cfg.GroundLevel = 5280;
  cfg.WxHigh = 100;
  cfg.WxLow = -20;
  cfg.WxRain = 2;
  cfg.WxWind = 45;
  cfg.WxMetric = kTrue;
  cfg.WxRange = 256;
  cfg.DigiWord = "WIDE";
  cfg.TallRows = 25;
  cfg.Mouse = kTrue;
  cfg.RefLat = 40;
  cfg.RefLon = 105;
  // The first and the last slot used here, 0 and 11, catch a save or load that shifts the list or
  // stops early. Index 9 of the views below does the same.
  cfg.SavedPaths[0] = " VIA WIDE2-2";
  cfg.SavedPaths[11] = " VIA RELAY,WIDE";
  cfg.ViewLat[9] = 1.25f;
  cfg.ViewLon[9] = -2.5f;
  cfg.ViewRange[9] = 16;
  std::vector<std::string> saved = CfgLines();

  // Without this reset the settings would still be in cfg, and the comparison would pass even if
  // the load skipped a line.
  ResetWorld();
  TimeTick();
  CfgApplyLines(saved, "\\CFIG71.VLT");
  EXPECT_EQ(cfgfile.LoadReport, "");
  EXPECT_EQ(cfg.Callsign, "W1ABC-9  ");
  EXPECT_EQ(cfg.DigiPath, " VIA WIDE1-1,WIDE2-1");
  EXPECT_EQ(cfg.MaxPeriod, 900);
  EXPECT_EQ(cfg.TimeZone, 5.5f);
  // These functions work from the settings just loaded, so this shows that the devices count as
  // active again and not only that the fields hold their numbers. They are joined in one check: a
  // failure does not tell which one was false.
  EXPECT_TRUE(GpsActive() && DfActive() && WxActive() && StreetsActive() && ArnavActive());
  // Covers the fields not checked singly above: a setting lost on load would be written as its
  // default and differ from the first save.
  EXPECT_EQ(CfgLines(), saved);
}

// A damaged file loads what it can, keeps the defaults for the rest and names the bad lines.
TEST_F(ConfigTest, DamagedLinesKeepTheirDefaults) {
  // One damaged line, the report it must give and the settings that must result.
  struct Case {
    const char* what;
    // Counted from 1, as in the report.
    int line;
    // A std::string rather than a char pointer, because one text holds a NUL byte that would end a
    // C string. Its length is given outright: 10 for the path, 1 for the CR, 8 for the command and
    // 1 for the NUL make 20.
    std::string text;
    // Empty where the value is replaced without calling the line bad, as with a maximum period of
    // 300, which becomes 1200.
    const char* report;
    // Captures nothing and reads the globals, so it has to be called after the load and before the
    // next reset.
    std::function<bool()> holds;
  };
  // Damage is judged item by item, not by the line. In 39.1,abc,8 the latitude and the range are
  // taken and only the longitude stays 0; in 1e99,1,8 the latitude stays 0 while the range 8 after
  // it still counts. A line can also be reported bad though its values are used, as with the quote
  // left open after KPC.
  const Case cases[] = {
      {"garbage number", 7, "39.1,abc,8", "CFIG71.VLT: line 7 bad, defaults kept",
       [] { return cfg.MapLat == 39.1f && cfg.MapLon == 0 && cfg.MapRange == 8; }},
      {"a number with a tail", 17, "30x,540", "CFIG71.VLT: line 17 bad, defaults kept",
       [] { return cfg.RefreshPeriod == 30 && cfg.OwnPeriod == 540; }},
      {"unbalanced quote", 4, "\"COM2:\",\"KPC", "CFIG71.VLT: line 4 bad, defaults kept",
       [] { return cfg.TncPort == "COM2:" && cfg.TncKind == "KPC"; }},
      {"a TNC kind too long to save and read back", 4, "\"COM2:\",\"" + std::string(300, 'K'),
       "CFIG71.VLT: line 4 bad, defaults kept",
       [] { return cfg.TncPort == "COM2:" && cfg.TncKind == "TNC"; }},
      {"too few items", 24, "100,-20", "CFIG71.VLT: line 24 bad, defaults kept",
       [] {
         // Two items are given and both are taken; the settings after them keep their defaults, 99
         // for the rain and 1024 for the range.
         return cfg.WxHigh == 100 && cfg.WxLow == -20 && cfg.WxRain == 99 && cfg.WxRange == 1024;
       }},
      {"too many items", 10, "0,0", "CFIG71.VLT: line 10 bad, defaults kept",
       [] { return cfg.HfBand == 0; }},
      {"a port that is no port", 11, "-1,\"COM9:\"", "CFIG71.VLT: line 11 bad, defaults kept",
       [] { return On(cfg.GpsOnDevice) && cfg.DevicePort == "NONE"; }},
      {"rows neither 25 nor 43", 25, "\"RELAY\",99", "CFIG71.VLT: line 25 bad, defaults kept",
       [] { return cfg.TallRows == 43; }},
      {"no CW speed", 21, "0,0", "CFIG71.VLT: line 21 bad, defaults kept",
       [] { return cfg.CwSpeed == 15; }},
      {"a number too big for the setting", 7, "1e99,1,8", "CFIG71.VLT: line 7 bad, defaults kept",
       [] { return cfg.MapLat == 0 && cfg.MapRange == 8; }},
      // A CR inside the path would start a second TNC command.
      {"control bytes", 9, std::string(" VIA RELAY\rMYCALL X\0", 20),
       "CFIG71.VLT: line 9 bad, defaults kept",
       [] { return cfg.DigiPath == " VIA RELAY MYCALL X"; }},
      {"over-long record", 1, "W1ABC     011200 @011200/" + std::string(300, 'x'),
       "CFIG71.VLT: line 1 bad, defaults kept",
       [] { return tables.PList[0].size() == 80u && cfg.Callsign == "W1ABC    "; }},
      {"short maximum period", 8, " 300 , Maximum time period between packets", "",
       [] { return cfg.MaxPeriod == 1200; }},
      {"another catalogue name", 3, "MAPS.USA", "", [] { return cfg.MapList == "MAPLIST.USA"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    std::vector<std::string> lines = KnownCfigLines();
    // Just this one line differs from the known file, so any other line named in the report would
    // be an error of the loader.
    lines[static_cast<size_t>(c.line - 1)] = c.text;
    CfgApplyLines(lines, "\\CFIG71.VLT");
    EXPECT_EQ(cfgfile.LoadReport, c.report);
    EXPECT_TRUE(c.holds());
  }
}

TEST_F(ConfigTest, AShortOrEmptyFileSaysWhereItEnded) {
  std::vector<std::string> lines = KnownCfigLines();
  lines.resize(12);
  lines[5] = "-1,\"96OO\",0";
  CfgApplyLines(lines, "\\CFIG71.VLT");
  EXPECT_EQ(cfgfile.LoadReport, "CFIG71.VLT: line 6 bad; ends at line 12, defaults kept");
  EXPECT_EQ(cfg.TncBaud, "9600");
  EXPECT_EQ(cfg.DigiPath, " VIA RELAY");
  EXPECT_EQ(cfg.RefreshPeriod, 30);
  // The extension is held padded to three characters. The report drops the leading backslash of
  // the name but keeps that blank, hence the space before the colon.
  CfgApplyLines({}, "\\CFIG71.HF ");
  EXPECT_EQ(cfgfile.LoadReport, "CFIG71.HF : ends at line 0, defaults kept");
}

TEST_F(ConfigTest, AMissingFileIsAFirstRun) {
  // Cleared before each load, so that the value checked afterwards is the work of that load: 53
  // while the station directory has no file, 0 once the known station is there.
  errs.LastErr = 0;
  Guarded(CfgLoad);
  EXPECT_EQ(errs.LastErr, 53);
  PutKnownStation(dir.path());
  errs.LastErr = 0;
  Guarded(CfgLoad);
  EXPECT_EQ(errs.LastErr, 0);
  EXPECT_EQ(cfg.TncPort, "COM1:");
}

// SAVE asks for the extension: "HF" is padded to three characters, "/WX" loses its slash, Enter
// keeps VLT; the file holds the 43 lines with CR LF.
TEST_F(ConfigTest, SaveAsksForTheExtension) {
  struct Case {
    const char* typed;
    const char* ext;
    const char* file;
  } cases[] = {{"HF", "HF ", "CFIG71.HF"}, {"/WX", "WX ", "CFIG71.WX"}, {"", "VLT", "CFIG71.VLT"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Loads the known station again before each answer. The case before Enter leaves WX behind,
    // and Enter must still end in VLT.
    CfgApplyLines(KnownCfigLines(), "\\CFIG71.VLT");
    keys.Type(c.typed);
    keys.Push("\r");
    CfgSave();
    EXPECT_EQ(cfg.CfgExt, c.ext);
    // The padding blank of the extension is not part of the file name: HF with its blank is saved
    // as CFIG71.HF. The expected text is built after the save, from the settings as they then
    // stand.
    EXPECT_EQ(dir.Get(c.file), Joined(CfgLines()));
    EXPECT_EQ(TextRow(screen.active, disp.N - 2), Pad(StatusText(), 80));  // redrawn after it
    EXPECT_EQ(TextRow(screen.active, disp.N), Space(80));                  // the explanation went
  }
  // An extension that "/XXX" could not name saves nothing.
  for (const char* bad : {"../x", "ABCD", "W1"}) {
    // One answer holds characters other than letters, one has four letters and one has a digit.
    // The extension must stay at the VLT that the last good answer left.
    SCOPED_TRACE(bad);
    keys.Type(bad);
    keys.Push("\r");
    CfgSave();
    EXPECT_EQ(cfg.CfgExt, "VLT");
    EXPECT_EQ(RTrim(TextRow(screen.active, disp.N - 1)),
              " An extension is 1 to 3 letters (started with /XXX): nothing saved");
  }
  // One file for each good answer, HF, WX and VLT; the refused ones add none.
  EXPECT_EQ(ListFiles("CFIG71.*").size(), 3u);
}

// velt.ini keeps its other lines and comments; only the COMn lines answered change.
TEST_F(ConfigTest, PortAnswersReplaceOnlyTheirLinesOfVeltIni) {
  const std::string ini =
      "; my station\r\n[ports]\r\nCOM1 = /dev/ttyS0   ; the old TNC\r\nCOM3 = tcp:x:1\r\n"
      "[clock]\r\nset_system_time = yes\r\n";
  // Index 0 is COM1, and an empty string means no answer. COM1 is replaced in place with its
  // comment kept, COM3 stays as it was, and COM2, which had no line, is added at the end of the
  // ports section, ahead of the clock section.
  std::string ports[4] = {"/dev/ttyUSB0", "pty", "", ""};
  EXPECT_EQ(IniWithPorts(ini, ports),
            "; my station\r\n[ports]\r\nCOM1 = /dev/ttyUSB0   ; the old TNC\r\nCOM3 = tcp:x:1\r\n"
            "COM2 = pty\r\n[clock]\r\nset_system_time = yes\r\n");
  // With no file yet, the section heading is made as well, and only the two answered ports get a
  // line.
  EXPECT_EQ(IniWithPorts("", ports), "[ports]\r\nCOM1 = /dev/ttyUSB0\r\nCOM2 = pty\r\n");
  // With no answers the text must come back byte for byte, with its spacing and comments.
  std::string none[4];
  EXPECT_EQ(IniWithPorts(ini, none), ini);
}

// The first-run dialog, one typed line per question.
TEST_F(ConfigTest, FirstRunDialog) {
  // One run of the dialog: the lines typed, in the order of the questions, and the settings they
  // must leave. An empty string is Enter alone, which takes the default.
  struct Case {
    const char* what;
    std::vector<const char*> answers;
    std::function<bool()> holds;
  };
  const Case cases[] = {
      {"GPS on COM1, KAM on COM2 over TCP, HF",
       {"w1abc-1234", "2", "tcp:localhost:9", "1200", "hf", "kam", "", "z", "-7", "1", "", "g", "",
        "", ""},
       [] {
         // The callsign is put in capitals and cut to nine characters, so w1abc-1234 becomes
         // W1ABC-123. The endpoint typed for COM2 is stored at index 1 and is what PortEndpoint(2)
         // returns; COM1 was answered with Enter, so its entry stays empty.
         return cfg.Callsign == "W1ABC-123" && cfg.TncPort == "COM2:" && On(cfg.TncPresent) &&
                cfgfile.PortAnswer[1] == "tcp:localhost:9" &&
                PortEndpoint(2) == "tcp:localhost:9" && cfgfile.PortAnswer[0].empty() &&
                cfg.TncBaud == "1200" && On(cfg.HfBand) && cfg.DigiPath.empty() && On(cfg.KamTnc) &&
                !On(cfg.AeaTnc) && On(cfg.UtcClock) && cfg.TimeZone == -7 &&
                cfg.DevicePort == "COM1:" && On(cfg.GpsOnDevice) && cfg.DeviceBaud == "4800" &&
                cfg.OwnPeriod == 180 && cfg.RefreshPeriod == 30;
       }},
      {"no TNC: nothing is sent",
       {"k1xyz", "none", "", "", "", ""},
       [] {
         // Without a TNC the questions about its link, band and kind are left out: six answers are
         // enough here, where a run with a TNC and no device takes ten.
         return cfg.Callsign == "K1XYZ    " && !On(cfg.TncPresent) && cfg.TncPort == "NONE" &&
                !On(cfg.XmtOn) && cfg.TimeZone == 0 && cfg.DevicePort == "NONE";
       }},
      {"a short callsign, a zone out of range, weather on COM3",
       {"ab", "1", "", "", "", "aea", "", "", "13", "3", "pty", "w", "100", "", "60"},
       [] {
         // Two letters are too short for a callsign and give NOCALL, and the zone 13 is refused in
         // favour of -5. Neither stops the dialog.
         return cfg.Callsign == "NOCALL   " && On(cfg.AeaTnc) && cfg.TimeZone == -5 &&
                cfg.DigiPath == " VIA RELAY" && cfg.DevicePort == "COM3:" && On(cfg.WxStation) &&
                cfg.DeviceBaud == "2400" && cfg.RainGauge == 100 && cfg.RefreshPeriod == 20 &&
                cfg.OwnPeriod == 60 && cfgfile.PortAnswer[2] == "pty";
       }},
      {"a Doppler DF unit with periods below their limits",
       {"k1xyz", "", "", "", "", "", "", "", "", "2", "", "d", "d", "9600", "0", "5"},
       [] {
         // Periods under the limit are raised to it, not refused: 0 becomes 1 and 5 becomes 10.
         return cfg.DfUnit == 99 && cfg.DeviceBaud == "9600" && cfg.RefreshPeriod == 1 &&
                cfg.OwnPeriod == 10 && cfg.DevicePort == "COM2:";
       }},
      {"today's formats: the WIDEn-N path",
       {"k1xyz", "", "", "", "", "", "c", "", "", "n"},
       [] {
         // The choice is kept in two places, in cfg for this run and in velt.ini on disk, so both
         // are checked.
         return On(cfg.CurrentAprs) && cfg.DigiPath == " VIA WIDE1-1,WIDE2-1" &&
                IniValue(ReadStationIni(), "aprs", "dialect") == "current";
       }},
      {"the classic formats keep RELAY",
       {"k1xyz", "", "", "", "", "", "k", "", "", "n"},
       [] {
         // The directory is the same for all cases, so velt.ini still says current from the case
         // before. Answering k has to write classic over it.
         return !On(cfg.CurrentAprs) && cfg.DigiPath == " VIA RELAY" &&
                IniValue(ReadStationIni(), "aprs", "dialect") == "classic";
       }},
      {"a mouse asks no periods",
       {"k1xyz", "", "", "", "", "", "", "", "", "2", "", "mouse"},
       [] { return On(cfg.Mouse) && cfg.DeviceBaud == "1200" && cfg.OwnPeriod == 540; }},
      {"an unknown device",
       {"k1xyz", "", "", "", "", "", "", "", "", "2", "", "x", "", ""},
       [] { return cfg.DevicePort == "NONE"; }},
      {"a port answer that is no port is asked again",
       {"k1xyz", "7", "1", "", "", "", "", "", "", "", "5", "n"},
       [] { return cfg.TncPort == "COM1:" && cfg.DevicePort == "NONE"; }},
      {"the device on the TNC's port is refused",
       {"k1xyz", "1", "", "", "", "", "", "", "", "1"},
       [] {
         // The TNC already has COM1. The device is dropped, the message goes on the row above the
         // bottom one, and nothing more is asked.
         return cfg.DevicePort == "NONE" && RTrim(TextRow(screen.active, disp.N - 1)) ==
                                                "*** COMM PORT CONFLICT.  GPS/LORAN/WX/DF IGNORED!";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    DetectDisplay();
    SetRows();
    // Keys left over from a failed case would answer the first questions of this one.
    keys.keys.clear();
    for (const char* a : c.answers) {
      keys.Type(a);
      keys.Push("\r");
    }
    FirstRun("9.9");
    std::string left;
    // Shows unread keys with a bar for each Enter, so a failure tells at which answer the dialog
    // stopped asking.
    for (auto& k : keys.keys) left += k == "\r" ? "|" : k;
    EXPECT_TRUE(keys.keys.empty()) << left;
    EXPECT_TRUE(c.holds());
    // The callsign is filled up to ten columns, then come the two time stamps and a position of
    // zeros. That position is a placeholder, which is why QthUnset must be on below.
    EXPECT_EQ(RTrim(tables.PList[0]), Left(cfg.Callsign + "          ", 10) + timetags.HeardTag +
                                          timetags.TimeTag + "0000.00N/00000.00W/NewUser");
    // Skips 25 characters: 10 of callsign, 7 of reception time with its blank and 8 of the time
    // between @ and the slash. The version passed to FirstRun follows in the text.
    EXPECT_EQ(RTrim(tables.LList[0].substr(25)), "VELT 9.9 on line.");
    EXPECT_EQ(cfg.MapRange, 8192);
    EXPECT_TRUE(On(cfg.QthUnset));
    EXPECT_FALSE(On(cfg.Log));
    EXPECT_EQ(own.QueryCount, 2);
  }
}

// The SETUP and CONTROLS menus and their sub-menus: keys (one-key answers, typed lines ending in
// "|") and what they leave set.
TEST_F(ConfigTest, SetupAndControlsMenus) {
  // One path through the menus, starting from the known station.
  struct Case {
    const char* what;
    bool setup;  // else CONTROLS
    std::vector<const char*> keys;
    // What the last menu call returns to its caller; some choices return an empty string.
    const char* returned;
    std::function<bool()> holds;
  };
  // Typed numbers are checked as in the dialog: the zone -30 leaves -5, the CW speed 0 leaves 15,
  // the period abc leaves 30 and the period 5 becomes 10. An own period of 300 also sets
  // PositPeriod to 150, half of it.
  const Case cases[] = {
      {"HSP",
       true,
       {"G", "H"},
       "G",
       [] { return On(cfg.Hsp) && On(cfg.Spm) && cfg.OwnPeriod == 180 && GpsActive(); }},
      {"DGPS toggles", true, {"G", "D"}, "G", [] { return On(cfg.Dgps); }},
      {"OTHER SETUP C: today's formats, kept in velt.ini",
       true,
       {"O", "c"},
       "O",
       [] {
         return On(cfg.CurrentAprs) && IniValue(ReadStationIni(), "aprs", "dialect") == "current";
       }},
      {"and back to the classic ones",
       true,
       {"O", "c", "O", "c"},
       "O",
       [] {
         return !On(cfg.CurrentAprs) && IniValue(ReadStationIni(), "aprs", "dialect") == "classic";
       }},
      {"Timesync armed", true, {"G", "T"}, "G", [] { return On(cfg.Timesync); }},
      {"DX mode on",
       true,
       {"M", "D"},
       "",
       [] {
         // Switching DX mode on changes more than its own flag: CW is enabled, the other filter
         // goes off and the map moves to latitude 15, longitude 0 at range 8192.
         return On(cfg.DxMode) && On(cfg.CwEnable) && !On(cfg.OtherFilter) && cfg.MapLat == 15 &&
                cfg.MapLon == 0 && cfg.MapRange == 8192;
       }},
      {"DX mode off goes back to the saved view",
       true,
       {"M", "D", "M", "D"},
       "",
       [] {
         // The second switch has to undo those side effects as well, including the map.
         return !On(cfg.DxMode) && !On(cfg.CwEnable) && On(cfg.OtherFilter) &&
                cfg.MapLat == 39.75f && cfg.MapRange == 64;
       }},
      {"slave, and master leaves a slave alone",
       true,
       {"M", "V", "M", "M"},
       "",
       [] { return cfg.MasterSlave == -1; }},
      {"grid squares",
       true,
       {"M", "G"},
       "DoPos",
       [] {
         return On(cfg.GridMode) && On(cfg.GdSq) && tables.HookIdx == 0 && !On(cfg.OtherFilter);
       }},
      {"meteor scatter",
       true,
       {"M", "T", "90|", "100|", "|"},
       "",
       [] {
         // Column 26 is where the text of the status record starts, after 25 columns of callsign
         // and times. Enter at the third question leaves the duty at 33. The mode also empties the
         // digipeater path and stops fading.
         return On(cfg.MeteorScatter) && On(cfg.Direct) && !On(cfg.Fade) &&
                Mid(tables.LList[0], 26, 3) == "^93" && cfg.Duty == 33 && cfg.DigiPath.empty();
       }},
      {"time zone", true, {"O", "Z", "-8|"}, "O", [] { return cfg.TimeZone == -8; }},
      {"a time zone that is none",
       true,
       {"O", "Z", "-30|"},
       "O",
       [] { return cfg.TimeZone == -5; }},
      {"magnetic variation in whole degrees",
       true,
       {"O", "M", "-12.4|"},
       "O",
       [] {
         // Brings -12.4 to -12; rounding down would give -13.
         return cfg.MagVar == -12 &&
                RTrim(TextRow(screen.active, disp.N - 1)) ==
                    "MagVar only corrects Magnetic DF BEAM HEADINGS to TRUE.  All APRS is TRUE!";
       }},
      {"game mode restarts its moves",
       true,
       {"O", "G"},
       "O",
       [] { return On(cfg.GameMode) && own.GameMove == 0; }},
      {"wide",
       true,
       {"W", "q", "W"},  // q ends the help text's viewer (no WIDE.sys in this station)
       "W",
       [] {
         // Column 45 is where the comment of the position record starts: 25 columns of callsign
         // and times, then 19 of position and symbols.
         return cfg.DigiWord == "WIDE" && cfg.MyAlias == "WIDE" &&
                Mid(tables.PList[0], 45, 14) == "WIDE (manual) ";
       }},
      {"periods",
       true,
       {"P", "15|", "300|"},
       "P",
       [] { return cfg.RefreshPeriod == 15 && cfg.OwnPeriod == 300 && sched.PositPeriod == 150; }},
      {"a period that is no number",
       true,
       {"P", "abc|", "5|"},
       "P",
       [] { return cfg.RefreshPeriod == 30 && cfg.OwnPeriod == 10; }},
      {"save", true, {"S"}, "SAVE", [] { return true; }},
      {"HF band drops the RELAY path",
       false,
       {"B", "H"},
       "B",
       [] { return On(cfg.HfBand) && cfg.DigiPath.empty(); }},
      {"VHF band brings it back",
       false,
       {"B", "H", "C", "B", "V"},
       "B",
       [] { return !On(cfg.HfBand) && cfg.DigiPath == " VIA RELAY"; }},
      {"junk filter warns",
       false,
       {"F", "J"},
       "F",
       [] {
         return On(cfg.Junk) && Left(TextRow(screen.active, disp.N - 1), 16) == "The JUNK filter ";
       }},
      {"fade off restarts its clock",
       false,
       {"F", "F"},
       "F",
       [] { return !On(cfg.Fade) && cfg.FadeTime == DaySeconds(); }},
      {"CW speed", false, {"W", "S", "25|"}, "W", [] { return cfg.CwSpeed == 25; }},
      {"CW speed out of range", false, {"W", "S", "0|"}, "W", [] { return cfg.CwSpeed == 15; }},
      {"transmissions off", false, {"X"}, "X", [] { return !On(cfg.XmtOn); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    DetectDisplay();
    SetRows();
    // Each case starts from this file and not from bare defaults, so the old values that a refused
    // answer keeps are known.
    CfgApplyLines(KnownCfigLines(), "\\CFIG71.VLT");
    keys.keys.clear();
    std::string r;
    bool setup = c.setup;
    for (const char* k : c.keys) {
      std::string key = k;
      if (key == "C") {  // the next keys go to the other menu
        setup = !setup;
        continue;
      }
      // The bar stands for Enter: 15| types 1 and 5 and then Enter, and a bar alone is just Enter.
      // Other keys are pushed whole and read without Enter. The key strings must not be empty,
      // since back() needs a character.
      if (key.back() == '|') {
        keys.Type(key.substr(0, key.size() - 1));
        keys.Push("\r");
      } else {
        keys.Push(key);
      }
    }
    // Keys such as M, D, M, D can take more than one pass through the menu, so it is called until
    // the queue is empty, and r holds what the last call returned.
    while (!keys.keys.empty()) {
      r = setup ? SetupMenu() : ControlsMenu();
      setup = c.setup;
    }
    EXPECT_EQ(r, c.returned);
    EXPECT_TRUE(c.holds());
  }
}

}  // namespace
