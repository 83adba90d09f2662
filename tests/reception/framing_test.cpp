/*
 * Feeds received packet lines to the decoder and compares both what it returns (tag, key and
 * record, with tabs between) and what it leaves in the station tables, the raw headers and the
 * bottom screen row. DecodeLine carries most tests from end to end, ParseHdr and BareGga are also
 * called directly, and DecodeStream runs over temporary files to check line splitting, the summary
 * and the exit code. All of this works on shared globals (cfg, tables, framing, timetags), so the
 * fixture has to build a known state before lines are decoded. Within a test the order of lines
 * matters, because a later result depends on what earlier lines stored.
 */
#include "reception/framing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/world.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reception/decode.h"
#include "reception/positions.h"
#include "reception/station_tables.h"
#include "text/text.h"
#include "transmit/timetags.h"

namespace {

// The table tests call SetUp again for each row, so it must give the same start however many lines
// were decoded before. TearDown undoes just the clock; the tests that change cfg put it back
// themselves.
class FramingTest : public ::testing::Test {
 protected:
  // UseClock is handed the address of this member, so it has to stay alive until TearDown has
  // unhooked it.
  VirtualClock clock;
  void SetUp() override {
    // Comes first: the tags and own records set below are part of the state it resets, and the
    // entry counts expected by the tests start from empty lists.
    ResetWorld();
    UseClock(&clock);
    // DecodeLine uses this text as it stands for the reception time, in columns 11-17 of a record
    // with the blank at its end. Tests that need a later reception assign a new tag and leave the
    // clock alone.
    timetags.HeardTag = "011230 ";
    // A compressed report carries no time of its own; the records expected for such reports begin
    // with this stamp.
    timetags.TimeTag = "@011230z";
    // Record 0 is the own station. Columns 1-10 hold the call, 11-16 the reception time, and the
    // text starts at 18; the padding gives the record its full width, as fields are read by
    // column. A line from N0CALL, or an object with that name, is recognised by it and gets the
    // tags "My:" or "My?:".
    tables.PList[0] = Pad("N0CALL    011200 @011200/3945.00N/10459.40W-own", kPListWidth);
    tables.LList[0] = Pad("N0CALL    011200 >VELT", kLListWidth);
    HourTick();
  }
  // The clock dies with the fixture, and the global pointer to it would otherwise dangle into the
  // next test.
  void TearDown() override { UseClock(nullptr); }
};

// Switches a case turns on (or, for OtherOff, off).
void ApplySwitches(const std::string& s) {
  // The names are looked for as substrings, so one string can turn on several switches in any
  // order, and an empty string changes nothing.
  if (s.find("Direct") != std::string::npos) cfg.Direct = kTrue;
  if (s.find("GdSq") != std::string::npos) cfg.GdSq = kTrue;
  // The one switch that is cleared: with the filter off, "N0ABC>XYZ:some text" is stored under the
  // tag "BCN:", where otherwise it ends as "To?" with no entry.
  if (s.find("OtherOff") != std::string::npos) cfg.OtherFilter = kFalse;
  if (s.find("Gfl") != std::string::npos) cfg.Gfl = kTrue;
}

// Both tabs are written even when key and record are empty, so a refused line such as "No>:" still
// has three fields.
std::string Out(const char* tag, const char* key, const std::string& record) {
  return std::string(tag) + "\t" + key + "\t" + record;
}

// An 80-column record (right-trimmed by the output) with `tail` in columns 76-80.
std::string WithSender(const std::string& rec, const std::string& tail) {
  // The tail has to be exactly five characters, such as "<1AW>" for the sender W1AW, to end in
  // column 80. The padding keeps it in place whatever the length of the object's own text.
  return Pad(rec, 75) + tail;
}

struct Case {
  const char* what;
  // Names for ApplySwitches; empty leaves the settings as they are.
  const char* switches;
  std::vector<std::string> before;  // lines heard first
  // A std::string and not a plain pointer, because one case holds zero bytes: it is built with the
  // explicit length 16, while a C string would end after 13 characters.
  std::string line;
  std::string want;  // tag TAB key TAB record, as velt decode prints it
  // The own entry at index 0 is not counted, so 0 means that nobody was stored. A refused position
  // from a new station leaves 0; from a station already heard it leaves 1.
  int lcount;        // L-List entries afterwards, -1: not checked
  // An object has its P-List record under its own name, while the L-List entry belongs to the
  // sender. One object line from a station never heard before therefore gives 1 in both counts,
  // and a kill of an unknown object adds nothing here.
  int pcount;        // P-List entries afterwards, -1: not checked
};

TEST_F(FramingTest, LinesTable) {
  // The header and the ">" are 12 characters, so 116 more make exactly 128, the longest line that
  // is accepted. The case with one more "x" ends as "Long".
  const std::string k128 = "N0ABC>APRS:>" + std::string(116, 'x');
  // The record puts 18 characters before the filler (10 for the call, 7 for the time, 1 for the
  // ">"), which makes 134. Cut at 120, it keeps 102 of the 116.
  const std::string rec128 = Left("N0ABC     011230 >" + std::string(116, 'x'), 120);
  const Case cases[] = {
      // --- framing and header filters
      {"cmd: prompt dropped",
       "",
       {},
       "cmd:N0ABC>APRS:>on the air",
       Out("New:", "N0ABC", "N0ABC     011230 >on the air"),
       1,
       0},
      {"two cmd: prompts",
       "",
       {},
       "cmd:cmd:N0ABC>APRS:>on the air",
       Out("New:", "N0ABC", "N0ABC     011230 >on the air"),
       1,
       0},
      {"pms: then cmd:",
       "",
       {},
       "pms:cmd:N0ABC>APRS:>x1",
       Out("New:", "N0ABC", "N0ABC     011230 >x1"),
       1,
       0},
      {"source of 2", "", {}, "AB>APRS:hello world", Out("No>:", "", ""), 0, 0},
      {"source of 10", "", {}, "ABCDEFGHIJ>APRS:>hello", Out("No>:", "", ""), 0, 0},
      {"source of 9",
       "",
       {},
       "ABCDEF-12>APRS:>hello",
       Out("New:", "ABCDEF-12", "ABCDEF-12 011230 >hello"),
       1,
       0},
      {"no > at all", "", {}, "just some noise on the line", Out("No>:", "", ""), 0, 0},
      {"empty line", "", {}, "", Out("No>:", "", ""), 0, 0},
      {"trailing * on source",
       "",
       {},
       "N0ABC*>APRS:>starred",
       Out("New:", "N0ABC", "N0ABC     011230 >starred"),
       1,
       0},
      {"Direct drops digipeated",
       "Direct",
       {},
       "N0ABC>APRS,WIDE1-1*:>via digi",
       Out("Via?", "", ""),
       0,
       0},
      {"Direct drops a marked source",
       "Direct",
       {},
       "N0ABC*>APRS,WIDE1-1:>starred",
       Out("Via?", "", ""),
       0,
       0},
      {"Direct: a * in the information field is text",
       "Direct",
       {},
       "N0ABC>APRS,WIDE1-1:>look *here*",
       Out("New:", "N0ABC", "N0ABC     011230 >look *here*"),
       1,
       0},
      {"Direct keeps a directly heard object",
       "Direct",
       {},
       "W1AW>APRS:OBJ1     *011230z4400.00N/07000.00W/obj",
       Out("New:", "OBJ1", WithSender("OBJ1      011230 *011230z4400.00N/07000.00W/obj", "<1AW>")),
       1,
       1},
      {"Direct keeps unmarked path",
       "Direct",
       {},
       "N0ABC>APRS,WIDE1-1:>direct",
       Out("New:", "N0ABC", "N0ABC     011230 >direct"),
       1,
       0},
      {"two information characters", "", {}, "N0ABC>APRS:>h", Out("Hdr?", "N0ABC", ""), 0, 0},
      {"two characters with GdSq",
       "GdSq",
       {},
       "N0ABC>APRS:>h",
       Out("New:", "N0ABC", "N0ABC     011230 >h"),
       1,
       0},
      {"no colon", "", {}, "N0ABC>APRS,WIDE1-1 >no colon", Out("Hdr?", "N0ABC", ""), 0, 0},
      {"BEACON accepted",
       "",
       {},
       "N0ABC>BEACON:hello all",
       Out("New:", "N0ABC", "N0ABC     011230 hello all"),
       1,
       0},
      {"CQ accepted",
       "",
       {},
       "N0ABC>CQ:anyone",
       Out("New:", "N0ABC", "N0ABC     011230 anyone"),
       1,
       0},
      {"ID from a new station", "", {}, "N0ABC>ID:N0ABC/R", Out("ID: ", "N0ABC", ""), 1, 0},
      {"ID once text is stored",
       "",
       {"N0ABC>APRS:>first"},
       "N0ABC>ID:N0ABC/R",
       Out("New:", "N0ABC", "N0ABC     011230 N0ABC/R"),
       1,
       0},
      {"other destination dropped", "", {}, "N0ABC>XYZ:some text", Out("To?", "N0ABC", ""), 0, 0},
      {"other destination with Other/BCNS off",
       "OtherOff",
       {},
       "N0ABC>XYZ:some text",
       Out("BCN:", "N0ABC", "N0ABC     011230 some text"),
       1,
       0},
      {"other destination with GdSq",
       "GdSq",
       {},
       "N0ABC>XYZ:some text",
       Out("New:", "N0ABC", "N0ABC     011230 some text"),
       1,
       0},
      {"own packet heard back",
       "",
       {},
       "N0CALL>APRS,WIDE2-2*:>VELT",
       Out("My:", "N0CALL", ""),
       0,
       0},
      {"HF gateway filtered",
       "Gfl",
       {},
       "N0ABC>APRS,GATE:>from HF",
       Out("GFL*", "N0ABC", ""),
       0,
       0},
      {"128 characters", "", {}, k128, Out("New:", "N0ABC", rec128), 1, 0},
      {"129 characters", "", {}, k128 + "x", Out("Long", "", ""), 0, 0},
      {"query stops early", "", {}, "N0ABC>APRS:?APRS?", Out("APR", "N0ABC", ""), 0, 0},
      {"control bytes kept as bytes",
       "",
       {},
       "N0ABC>APRS:>a\x01\x7f\xff",
       Out("New:", "N0ABC", "N0ABC     011230 >a\\x01\x7f\xff"),
       1,
       0},
      {"same beacon again",
       "",
       {"N0ABC>APRS:>same"},
       "N0ABC>APRS,WIDE1*:>same",
       Out("BCN:", "N0ABC", "N0ABC     011230 >same"),
       1,
       0},
      // Compared as the record holds them: cut at its last column, without trailing blanks.
      {"same beacon too long for the record", "", {k128}, k128, Out("BCN:", "N0ABC", rec128), 1, 0},
      {"same beacon with trailing blanks",
       "",
       {"N0ABC>APRS:>same  "},
       "N0ABC>APRS:>same  ",
       Out("BCN:", "N0ABC", "N0ABC     011230 >same"),
       1,
       0},

      // --- malformed lines end with a tag; nothing reads outside them
      {"colon inside the source",
       "",
       {},
       "ABCDEF:GH>APRS:x",
       Out("New:", "ABCDEF:GH", "ABCDEF:GH 011230 GH>APRS:x"),
       1,
       0},
      {"header only", "", {}, "N0ABC>APRS:", Out("Hdr?", "N0ABC", ""), 0, 0},
      {"NUL bytes",
       "",
       {},
       std::string("N0ABC>APRS:>a\0b\0", 16),
       Out("New:", "N0ABC", "N0ABC     011230 >a\\x00b\\x00"),
       1,
       0},
      {"object name cut short",
       "",
       {"W1AW>APRS:>base"},
       "W1AW>APRS:OBJ*",
       Out("New:", "W1AW", "W1AW      011230 OBJ*"),
       1,
       0},
      {"object without position",
       "",
       {"W1AW>APRS:>base"},
       "W1AW>APRS:OBJ1     *gone",
       Out("New:", "W1AW", "W1AW      011230 OBJ1     *gone"),
       1,
       0},
      // Every byte 255: latitude -306.76 and longitude -166.76 by the formulas; the record keeps
      // the last two latitude digits and its columns.
      {"compressed, all bytes 255",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>\xff\xff\xff\xff\xff\xff:\x1c\xff\xff\xff\xff\xff\xff",
       Out("Add:", "N0ABC", "N0ABC     011230 @011230z0645.54S/16645.55E.555/550/APRSc"),
       1,
       1},

      // --- position reports
      {"time-stamped with course",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:@011230z4505.25N/12230.50W>090/045Car",
       Out("Add:", "N0ABC", "N0ABC     011230 @011230z4505.25N/12230.50W>090/045Car"),
       1,
       1},
      {"second report updates",
       "",
       {"N0ABC>APRS:@011225z4505.00N/12230.00W>"},
       "N0ABC>APRS:@011230z4505.25N/12230.50W>",
       Out("Pos:", "N0ABC", "N0ABC     011230 @011230z4505.25N/12230.50W>"),
       1,
       1},
      {"slash kind",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:/011230/4505.25S\\12230.50E_",
       Out("Add:", "N0ABC", "N0ABC     011230 /011230/4505.25S\\12230.50E_"),
       1,
       1},
      {"no time stamp",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:!4505.25N/12230.50W>hello",
       Out("Add:", "N0ABC", "N0ABC     011230 !******/4505.25N/12230.50W>hello"),
       1,
       1},
      {"@ with a ! inside",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:@011230z4505.25N/12230.50W>see !4400.00N/07000.00W-home",
       Out("Add:", "N0ABC", "N0ABC     011230 !******/4400.00N/07000.00W-home"),
       1,
       1},
      {"= is a position without a time stamp",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:=4505.25N/12230.50W>hi",
       Out("Add:", "N0ABC", "N0ABC     011230 !******/4505.25N/12230.50W>hi"),
       1,
       1},
      {"h stamp (HHMMSS) read as today's DDHHMM",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:@011230h4505.25N/12230.50W>",
       Out("Add:", "N0ABC", "N0ABC     011230 @010112z4505.25N/12230.50W>"),
       1,
       1},
      {"lower-case hemispheres",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:@011230z4505.25n/12230.50w>",
       Out("Add:", "N0ABC", "N0ABC     011230 @011230z4505.25n/12230.50w>"),
       1,
       1},
      {"first position while NEW",
       "",
       {},
       "N0ABC>APRS:@011230z4505.25N/12230.50W>090/045Car",
       Out("New:", "N0ABC", "N0ABC     011230 @011230z4505.25N/12230.50W>090/045Car"),
       1,
       1},
      {"unknown kind on a good layout",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:=011230z4505.25N/12230.50W>",
       Out("New:", "N0ABC", "N0ABC     011230 =011230z4505.25N/12230.50W>"),
       1,
       0},
      {"locator report with a ! that fails the layout",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:@FN31pr] !4505.xx",
       Out("New:", "N0ABC", "N0ABC     011230 @FN31pr] !4505.xx"),
       1,
       0},
      // Refused positions change no table: no P-List record, and a station first heard with one
      // is not kept.
      {"position text with %",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:!45%5.25N/12230.50W>",
       Out("Pos?", "N0ABC", ""),
       1,
       0},
      {"latitude digits of 99 degrees",
       "",
       {},
       "N0ABC>APRS:!9999.99N/10459.00W-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},
      {"minutes of 60", "", {}, "N0ABC>APRS:!3960.00N/10459.00W-", Out("Pos?", "N0ABC", ""), 0, 0},
      {"latitude past the pole",
       "",
       {},
       "N0ABC>APRS:@011230z9000.01N/10459.00W-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},
      {"longitude past 180",
       "",
       {},
       "N0ABC>APRS:!3947.00N/18000.01E-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},
      {"longitude minutes of 60",
       "",
       {},
       "N0ABC>APRS:!3947.00N/10460.00W-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},
      {"letters in the latitude",
       "",
       {},
       "N0ABC>APRS:!39A7.00N/10459.00W-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},
      {"no hemisphere letter",
       "",
       {},
       "N0ABC>APRS:!3947.00X/10459.00W-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},
      {"object off the globe",
       "",
       {"W1AW>APRS:>base"},
       "W1AW>APRS:OBJ1     *011230z4400.00N/19000.00W/obj",
       Out("Pos?", "OBJ1", ""),
       1,
       0},
      {"the pole and the date line",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:!9000.00N/18000.00W-",
       Out("Add:", "N0ABC", "N0ABC     011230 !******/9000.00N/18000.00W-"),
       1,
       1},
      {"ambiguous position: blanks for the last digits",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:!3947.  N/10459.  W-",
       Out("Add:", "N0ABC", "N0ABC     011230 !******/3947.  N/10459.  W-"),
       1,
       1},
      {"ambiguous to the degree",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>APRS:!39  .  N/104  .  W-",
       Out("Add:", "N0ABC", "N0ABC     011230 !******/39  .  N/104  .  W-"),
       1,
       1},
      {"a blank before a digit is no ambiguity",
       "",
       {},
       "N0ABC>APRS:!394 .5 N/10459.00W-",
       Out("Pos?", "N0ABC", ""),
       0,
       0},

      // --- objects
      // Nothing may take the place of the own record 0, which is transmitted as the own position.
      {"object named like the own station",
       "",
       {},
       "N1EVIL>APRS:N0CALL   *092345z1000.00N/02000.00E>x",
       Out("My?:", "N1EVIL", ""),
       0,
       0},
      {"kill of an object named like the own station",
       "",
       {"N1EVIL>APRS:>base"},
       "N1EVIL>APRS:N0CALL   _092345z1000.00N/02000.00E>x",
       Out("My?:", "N1EVIL", ""),
       1,
       0},
      {"live object",
       "",
       {"W1AW>APRS:>base"},
       "W1AW>APRS:OBJ1     *011230z4400.00N/07000.00W/obj",
       Out("Add:", "OBJ1", WithSender("OBJ1      011230 *011230z4400.00N/07000.00W/obj", "<1AW>")),
       1,
       1},
      {"killed known object",
       "",
       {"W1AW>APRS:>base", "W1AW>APRS:OBJ1     *011230z4400.00N/07000.00W/obj"},
       "W1AW>APRS:OBJ1     _011231z4400.00N/07000.00W/obj",
       Out("Pos:", "OBJ1", WithSender("OBJ1      011230 -011231z4400.00N/07000.00W/obj", "<1AW>")),
       1,
       1},
      {"kill of an unknown object",
       "",
       {},
       "W1AW>APRS:OBJ9     _011230z4400.00N/07000.00W/obj",
       Out("Kld:", "OBJ9", ""),
       0,
       0},
      {"kill of an unknown object from a known sender",
       "",
       {"W1AW>APRS:>base"},
       "W1AW>APRS:OBJ9     _011230z4400.00N/07000.00W/obj",
       Out("Kld:", "OBJ9", ""),
       1,
       0},
      {"object on the alternate table",
       "",
       {"W1AW>APRS:>base"},
       "W1AW>APRS:OBJ2     *011230z4400.00N\\07000.00W/obj",
       Out("Add:", "OBJ2", WithSender("OBJ2      011230 *011230z4400.00N\\07000.00W/obj", "<1AW>")),
       1,
       1},
      {"kill of an alternate-table object from a station with a position",
       "",
       {"W1AW>APRS:!4400.00N/07000.00W-home"},
       "W1AW>APRS:OBJ3     _011230z4400.00N\\07000.00W/obj",
       Out("Kld:", "OBJ3", ""),
       1,
       1},
      {"object from a new sender keeps the sender's entry",
       "",
       {},
       "W1AW>APRS:OBJ1     *011230z4400.00N/07000.00W/obj",
       Out("New:", "OBJ1", WithSender("OBJ1      011230 *011230z4400.00N/07000.00W/obj", "<1AW>")),
       1,
       1},

      // --- compressed
      {"compressed, current fix",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>TVQELS:\x1c`rhPmL",
       Out("Add:", "N0ABC", "N0ABC     011230 @011230z3945.50N/10459.40W.245/012/APRSc"),
       1,
       1},
      {"compressed, old fix",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>53KL1D:\x1c"
       "AJPFZO*Sydney",
       Out("Add:", "N0ABC",
           "N0ABC     011230 @011230z3352.10S/15112.80E.090/150/APRSc *Sydney    (old fix)"),
       1,
       1},
      {"compressed, SSID symbol of a known station",
       "",
       {"N0ABC-9>APRS:!4505.25N/12230.50W>x"},
       "N0ABC-9>TVQELS:\x1c`rhPmL",
       Out("Pos:", "N0ABC-9", "N0ABC-9   011230 @011230z3945.50N/10459.40W>245/012/APRSc"),
       1,
       1},
      // The destination is shorter than six characters: its ":" and the information characters
      // are read as position digits; the record keeps its columns.
      {"compressed, line cut short",
       "",
       {"N0ABC>APRS:>base"},
       "N0ABC>T:\x1c`rhPmL",
       Out("Add:", "N0ABC", "N0ABC     011230 @011230z0040.50N/13224.40W.245/012/APRSc"),
       1,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.line);
    // Needed for each row, since gtest runs it just once for the whole test and the stations of
    // one row would be counted in the next.
    SetUp();
    // Set after the reset and before the first line, so the lines in `before` are heard under the
    // same switches as the line tested.
    ApplySwitches(c.switches);
    // Their results are not compared; they are here for what they leave in the lists. After
    // ">first", for example, an ID packet is stored as "New:", while from an unknown station it
    // yields "ID: " and no record.
    for (const auto& b : c.before) DecodeLine(b);
    EXPECT_EQ(DecodeLine(c.line), c.want);
    if (c.lcount >= 0) {
      EXPECT_EQ(tables.LCount, c.lcount);
    }
    if (c.pcount >= 0) {
      EXPECT_EQ(tables.PCount, c.pcount);
    }
    // No received packet changes the own station's records.
    EXPECT_EQ(RTrim(tables.PList[0]), "N0CALL    011200 @011200/3945.00N/10459.40W-own");
    // Index 0 has to survive every row, including those that name an object N0CALL. The stored
    // records are padded to full width, so the blanks are trimmed before comparing.
    EXPECT_EQ(RTrim(tables.LList[0]), "N0CALL    011200 >VELT");
    // Keeps the row's switches from reaching the next row or, after the last one, the next test.
    cfg = Settings{};
  }
}

// What the L-List keeps of a position: time stamp and comment for a first report, untouched (but
// with a fresh reception time) for later ones, and the AllList only grows when the text changed.
// The decode output writes every byte below 32 as \xNN wherever it stands in a text (at the
// start, the end, or across a block of the fast copy) and keeps every other byte.
TEST_F(FramingTest, DecodeEscapesControlBytesAnywhere) {
  // Moves one control byte through all 40 places of the text, with a second special byte seven
  // places further on, wrapping round: at 35 it lands on 42 % 40 = 2. The lists are not reset
  // between passes, which does no harm because just the record part of each result is compared.
  for (size_t at = 0; at < 40; ++at) {
    std::string text(40, 'a');
    // Running letters instead of one repeated letter, so that a byte lost, doubled or moved by the
    // copy shows up in the comparison.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    // Odd places get a tab, which would also break the tab-separated output if left as it is; even
    // places get 31, the highest value that must be escaped.
    text[at] = at % 2 ? '\t' : '\x1f';
    // 255 must pass unchanged. Where char is signed it is negative, so a comparison with 32
    // without the cast to unsigned would wrongly escape it.
    text[(at + 7) % 40] = '\xff';
    std::string want = "N0ABC     011230 >";
    for (char ch : text) {
      if (static_cast<unsigned char>(ch) < 32) {
        // Room for the backslash, the "x", two hex digits and the closing zero.
        char esc[5];
        std::snprintf(esc, sizeof esc, "\\x%02X", static_cast<unsigned char>(ch));
        want += esc;
      } else {
        want += ch;
      }
    }
    std::string out = DecodeLine("N0ABC>APRS:>" + text);
    // The last tab is the one before the record, as a tab inside the text has to come out as \x09.
    // A tab that slipped through would move the cut to the right and fail the comparison.
    EXPECT_EQ(out.substr(out.rfind('\t') + 1), want) << "control byte at " << at;
  }
}

// A compressed report repeated unchanged refreshes the L-List reception time (the rebuilt line's
// padding is not part of the text compared).
TEST_F(FramingTest, RepeatedCompressedReportRefreshesTheLatestTime) {
  // The literal is split after \x1c because a hex escape takes in all hex digits that follow it,
  // and the "A" of the next part is one.
  const std::string report =
      "N0ABC>53KL1D:\x1c"
      "AJPFZO*Sydney";  // an old fix, with a comment
  DecodeLine(report);   // the first text: stamp and comment
  // Starts just behind the six time digits in columns 11-16, so this part should be equal before
  // and after the repeat while the time changes.
  const std::string text = Mid(tables.LList[1], 17);
  // Ten minutes later by the tag alone; without a change here, a refreshed time could not be told
  // from an old one.
  timetags.HeardTag = "011240 ";
  DecodeLine(report);
  EXPECT_EQ(Mid(tables.LList[1], 11, 6), "011240");
  EXPECT_EQ(Mid(tables.LList[1], 17), text);
}

// Follows one station through four packets. The L-List text and the AllList depend on whether the
// text is new, while the heard count grows with each packet, repeats included.
TEST_F(FramingTest, LatestTextAndAllList) {
  DecodeLine("N0ABC>APRS:@011225z4505.25N/12230.50W>090/045Car");
  // The text is made of the stamp and the comment: "@011225z4505.25N/12230.50W>090/045Car" becomes
  // "@011225/Car", without position, symbol, course and speed.
  EXPECT_EQ(RTrim(tables.LList[1]), "N0ABC     011230 @011225/Car");
  EXPECT_EQ(tables.AllCount, 1);
  timetags.HeardTag = "011240 ";
  DecodeLine("N0ABC>APRS:@011235z4505.30N/12230.50W>090/045Car");
  // The second report has another stamp and latitude but the same comment, so just the reception
  // time moves to 011240. The text keeps the stamp 011225 of the first report.
  EXPECT_EQ(RTrim(tables.LList[1]), "N0ABC     011240 @011225/Car");
  EXPECT_EQ(tables.AllCount, 1);
  DecodeLine("N0ABC>APRS:>status text");
  DecodeLine("N0ABC>APRS,WIDE2-1*:>status text");  // the same packet through a digipeater
  // One entry for the first position and one for the status text; neither the second position nor
  // the digipeated copy adds to the list.
  EXPECT_EQ(tables.AllCount, 2);
  // Two positions and two copies of the status. Row 1 is the first station heard, as in the
  // L-List.
  EXPECT_EQ(tables.Heard[1][tables.Hcols], 4);
  // A report without a time stamp keeps its course and speed in the text.
  DecodeLine("N0XYZ>APRS:!4505.25N/12230.50W>090/045Van");
  // The second station takes index 2. With no stamp to put in front, the text begins with the
  // course.
  EXPECT_EQ(RTrim(tables.LList[2]), "N0XYZ     011240 090/045Van");
}

// Column 1 of a raw header tells whether the station was ever heard directly, and the rest is the
// header of its latest packet. The lines build on each other: N0ABC starts with a blank there,
// turns to "*" with its first unmarked header and has to keep it afterwards.
TEST_F(FramingTest, RawHeaderMarksDirectStations) {
  DecodeLine("N0ABC*>APRS:>zero");  // a marked source is not heard directly
  EXPECT_EQ(tables.RawHdr[1], Pad(" N0ABC*>APRS:", 80));
  DecodeLine("N0ABC>APRS,WIDE1-1*:>a * in the text");  // the header's mark counts, not the text's
  EXPECT_EQ(tables.RawHdr[1], Pad(" N0ABC>APRS,WIDE1-1*:", 80));
  DecodeLine("N0XYZ>APRS:>*** direct ***");
  EXPECT_EQ(tables.RawHdr[2], Pad("*N0XYZ>APRS:", 80));
  DecodeLine("N0ABC>APRS,WIDE1-1*,WIDE2-1:>one");
  EXPECT_EQ(tables.RawHdr[1], Pad(" N0ABC>APRS,WIDE1-1*,WIDE2-1:", 80));
  DecodeLine("N0ABC>APRS,WIDE1-1:>two");
  // No "*" in this header means that no digipeater has repeated the packet, so the station now
  // counts as direct.
  EXPECT_EQ(tables.RawHdr[1], Pad("*N0ABC>APRS,WIDE1-1:", 80));
  DecodeLine("N0ABC>APRS,WIDE1-1*:>three");
  // The header is the new one, with its digipeater mark, but the "*" in column 1 stays: having
  // been heard directly once is not taken back by a relayed packet.
  EXPECT_EQ(tables.RawHdr[1], Pad("*N0ABC>APRS,WIDE1-1*:", 80));
  // A refused position leaves the header and the heard count as they were.
  const int16_t heard = tables.Heard[1][tables.Hcols];
  DecodeLine("N0ABC>APRS,RELAY:!9999.99N/10459.00W-");
  // The refused line went by way of RELAY, so the old path shows that its header was not stored.
  // The count is compared with the value saved before the line, so it does not rest on how many
  // packets came earlier.
  EXPECT_EQ(tables.RawHdr[1], Pad("*N0ABC>APRS,WIDE1-1*:", 80));
  EXPECT_EQ(tables.Heard[1][tables.Hcols], heard);
}

// A position sentence that arrives without its "$GPGGA," start is recognised by its fields and
// gets that start put back. Both hemisphere letters have to be present and valid; anything else
// must come through unchanged, down to a line with two information characters.
TEST_F(FramingTest, BareGgaBecomesSentence) {
  struct Case {
    const char* line;
    bool gga;
  };
  const Case cases[] = {
      {"N0ABC>APRS:123456,4505.25,N,12230.50,W,1,05", true},
      {"N0ABC>APRS:123456.00,4505.25,S,12230.50,E,1,05", true},  // time with decimals
      {"N0ABC>APRS:123456,4505.25,X,12230.50,W,1", false},
      {"N0ABC>APRS:123456,4505.25,N,12230.50", false},
      {"N0ABC>APRS:12", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A copy, since BareGga changes both arguments in place and the original is needed for the
    // comparison. The header "N0ABC>APRS:" is 11 characters, so the information field starts at
    // 12, and c1 has to hold its first character before the call.
    std::string line = c.line, c1 = Mid(line, 12, 1);
    BareGga(line, c1, 11);
    EXPECT_EQ(c1 == "$", c.gga);
    // The insertion goes between the header and the old field, so "123456,4505.25,N" becomes
    // "$GPGGA,123456,4505.25,N" behind the colon.
    EXPECT_EQ(line, c.gga ? "N0ABC>APRS:$GPGGA," + Mid(c.line, 12) : std::string(c.line));
  }
}

// The three steps share one screen row, and the last one relies on what the second left there.
TEST_F(FramingTest, BottomRowShowsTagAndLine) {
  framing.NoScreen = false;
  const std::string line = "N0ABC>APRS:@011230z4505.25N/12230.50W>a moving car with a long comment";
  DecodeLine(line);
  // The tag takes 5 columns and up to 74 characters of the line follow. This line has 70, so it is
  // shown whole and blanks fill the row to 80.
  EXPECT_EQ(TextRow(screen.active, disp.N), Pad(" New:" + Left(line, 74), 80));
  // Junk filter: control characters are not shown.
  cfg.Junk = kTrue;
  // The packet is still decoded, as its tag "New:" shows; just its text is replaced by the notice.
  DecodeLine("N0ABC>APRS:>ctrl \x07 bell");
  EXPECT_EQ(TextRow(screen.active, disp.N),
            Pad(" New:Embedded Ctrl-Chars.  Packet not displayed", 80));
  // A hooked station keeps the bottom row.
  cfg.Junk = kFalse;
  // Index 1 is N0ABC, the first station heard. The next text has no control characters and Junk is
  // off, so if the row were written it would change; finding the old notice proves that it was
  // left alone.
  tables.HookIdx = 1;
  DecodeLine("N0ABC>APRS:>another text");
  EXPECT_EQ(TextRow(screen.active, disp.N),
            Pad(" New:Embedded Ctrl-Chars.  Packet not displayed", 80));
}

}  // namespace

namespace {

// velt decode's contract: lines end at CR, LF or CR LF; leading control characters go; one output
// line per input line; the summary counts lines, positions and stations.
TEST_F(FramingTest, DecodeStreamSplitsLinesAndSums) {
  // Seven input lines: the LF after the second CR LF makes an empty one, the lone LF after "sea"
  // another, and the last has no line end. The bare CR after "bee" is followed by a control
  // character, so it must end the line without an LF.
  const std::string input =
      "N0ABC>APRS:!4505.25N/12230.50W>a\r\n"
      "N0XYZ>APRS:!9999.99N/10459.00W-\r\n"  // refused: neither printed nor counted as stored
      "\nN0ABC>APRS:>bee\r"
      "\x01\x02W1AW>APRS:>sea\n"
      "\n"
      "W1AW>APRS:@011230z4400.00N/07000.00W-";
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* sum = std::tmpfile();
  ASSERT_TRUE(in && out && sum);
  std::fwrite(input.data(), 1, input.size(), in);
  // Going from writing to reading on the same stream needs a reposition in between, and the
  // decoder has to start at the first byte.
  std::rewind(in);
  EXPECT_EQ(DecodeStream(in, out, sum), 0);
  // Rewinds, reads to the end and closes, so it can be used once for each stream.
  auto slurp = [](std::FILE* f) {
    std::rewind(f);
    std::string s;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
  };
  std::fclose(in);
  const std::string h = timetags.HeardTag;  // DecodeStream stamps with the clock's time
  // The empty lines and the refused one have their output lines too, so the results can be matched
  // to the input line by line.
  EXPECT_EQ(slurp(out),
            "New:\tN0ABC\tN0ABC     " + h + "!******/4505.25N/12230.50W>a\n" +  // CR LF
                "Pos?\tN0XYZ\t\n" +                                             // CR LF
                "No>:\t\t\n" +                                                  // LF alone
                "New:\tN0ABC\tN0ABC     " + h + ">bee\n" +                      // CR
                // STX stays (it starts ARNAV data), so it is part of this source
                "New:\t\\x02W1AW\t\\x02W1AW     " + h + ">sea\n" + "No>:\t\t\n" +
                "New:\tW1AW\tW1AW      " + h + "@011230z4400.00N/07000.00W-\n");  // no end
  // The positions are those of N0ABC and W1AW. The stations are these two and the one whose name
  // begins with STX, which differs from W1AW by that byte; N0XYZ was refused and is not counted.
  EXPECT_EQ(slurp(sum), "lines 7  positions 2  stations 3  translated 0\n");
}

// A failed read or write is not a finished run: the reason goes to the summary stream and the
// exit code is 1 (a directory given as the file, a full disk behind the output).
TEST_F(FramingTest, DecodeStreamReportsFailedReadsAndWrites) {
  struct Case {
    const char* in;
    const char* out;
    const char* said;
  } cases[] = {
      {"/", nullptr, "velt decode: cannot read the input: Is a directory\n"},
      {nullptr, "/dev/full", "velt decode: cannot write the output: No space left on device\n"},
  };
  // Each row breaks one side and gives the other a temporary file, so the message can come from
  // that side alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in ? c.in : c.out);
    std::FILE* in = c.in ? std::fopen(c.in, "rb") : std::tmpfile();
    std::FILE* out = c.out ? std::fopen(c.out, "wb") : std::tmpfile();
    std::FILE* sum = std::tmpfile();
    // Stops here if a file could not be opened, for example on a system without /dev/full, as the
    // calls below need valid streams.
    ASSERT_TRUE(in && out && sum);
    if (!c.in) {
      // Without an input line there would be nothing to write. So short an output normally stays
      // in the stdio buffer, so the full device is noticed when the stream is flushed and not at
      // the write itself; the exit code has to cover that too.
      std::fputs("N0ABC>APRS:!4505.25N/12230.50W>a\r", in);
      std::rewind(in);
    }
    EXPECT_EQ(DecodeStream(in, out, sum), 1);
    std::rewind(sum);
    char buf[512] = {};
    size_t n = std::fread(buf, 1, sizeof buf - 1, sum);
    std::string said(buf, n);
    // Searched for and not compared whole, as the stream may carry other text beside the reason.
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    std::fclose(in);
    std::fclose(out);
    std::fclose(sum);
  }
}

}  // namespace

namespace {

// The header check under each mode switch: what is accepted, the tag, and where the destination
// was found.
TEST_F(FramingTest, HeaderModesTable) {
  // The header check alone, without storing: `accept` is 0 for a dropped line, 1 for an ordinary
  // one and 99 for the compressed form. An accepted line leaves the tag "APR", which DecodeLine
  // returns for a query because nothing replaces it afterwards.
  struct Case {
    const char* what;
    // A pointer to a member, so each row can name a different switch and one loop can set it in
    // cfg.
    float Settings::*sw;  // switch turned on (nullptr: none)
    std::string line;
    int accept;
    const char* tag;
    // The first two characters of the destination found. In "N0ABC>WIDE>APRS:" that is "AP" when
    // the last ">" counts and "WI" when the first does, and the second reading is dropped as
    // "To?".
    const char* dest2;
  };
  const Case cases[] = {
      {"AEA path: destination after the last >", &Settings::AeaTnc, "N0ABC>WIDE>APRS:>x12", 1,
       "APR", "AP"},
      {"TAPR reads the first destination", nullptr, "N0ABC>WIDE>APRS:>x12", 0, "To?", "WI"},
      {"Ignore: SPCL", &Settings::Ignore, "N0ABC>SPCL:hello", 1, "APR", "SP"},
      {"Ignore: an ack to anyone", &Settings::Ignore, "N0ABC>APRS:N0CALL   :ack12", 1, "APR", "AP"},
      {"Ignore: anything else", &Settings::Ignore, "N0ABC>APRS:hello", 0, "To?", "AP"},
      {"altNet: AL only", &Settings::AltNet, "N0ABC>ALNET:hello", 1, "APR", "AL"},
      {"altNet: APRS dropped", &Settings::AltNet, "N0ABC>APRS:hello", 0, "To?", "AP"},
      {"game: GA only", &Settings::GameMode, "N0ABC>GAME:" + std::string(33, '.') + "0042", 1,
       "APR", "GA"},
      {"DGPS correction text", nullptr, "N0ABC>DGPS:" + std::string(19, '0') + ".0", 1, "APR",
       "DG"},
      {"compressed, 7 characters", nullptr, "N0ABC>TVQELS:\x1c`rhPmL", 99, "APR", "TV"},
      {"compressed with a comment", nullptr, "N0ABC>TVQELS:\x1c`rhPmL*hi", 99, "APR", "TV"},
      {"compressed form without its *", nullptr, "N0ABC>TVQELS:\x1c`rhPmLxhi", 0, "To?", "TV"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (c.sw) cfg.*(c.sw) = kTrue;
    std::string key, dest2;
    // Starting from -1, which is no valid result, shows up a path through ParseHdr that leaves
    // `accept` unset.
    int gt = 0, k = 0, accept = -1;
    ParseHdr(c.line, key, dest2, gt, k, static_cast<int>(c.line.size()), accept);
    EXPECT_EQ(accept, c.accept);
    EXPECT_EQ(tables.Tag, c.tag);
    EXPECT_EQ(dest2, c.dest2);
    // The key comes padded to the ten columns of a call in the lists, and it is filled in for
    // dropped lines as well.
    EXPECT_EQ(key, "N0ABC     ");
    cfg = Settings{};
  }
  // Game mode keeps the other player's move number.
  SetUp();
  // Set after SetUp, as in the loop above, where the settings were put back to their defaults at
  // the end of each row.
  cfg.GameMode = kTrue;
  std::string key, dest2;
  int gt, k, accept;
  const std::string game = "N0ABC>GAME:" + std::string(33, '.') + "0042";
  ParseHdr(game, key, dest2, gt, k, static_cast<int>(game.size()), accept);
  // The number is the four digits behind 33 other characters, read as decimal, so "0042" gives 42.
  EXPECT_EQ(framing.HisNum, 42);
  cfg = Settings{};
}

}  // namespace
