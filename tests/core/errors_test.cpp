/*
 * Runs the error handler against the table of error numbers and checks what it leaves behind: the
 * note on the screen, the recorded tones, the errs fields and the returned action. HandleError
 * either returns Retry or Continue, or shows the crash report, waits for Enter and throws
 * ProgramExit. CrashBoundary wraps a step so that exceptions of other types reach that same
 * report. The fixture resets the shared world per test, not per table row, so the loops set or
 * clear what they compare.
 */
#include "core/errors.h"

#include <new>
#include <stdexcept>
#include <vector>

#include "core/channels.h"
#include "core_fixture.h"
#include "display/screens.h"
#include "files/settings.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"

namespace {

using ErrorsTest = CoreTest;

TEST_F(ErrorsTest, EachRowOfTheErrorTable) {
  struct Case {
    int number;
    // For error 69 the text TNCcomms turns Retry into Continue and is then cleared; the x in the
    // row for 53 is left alone.
    const char* trace;     // TraceText before
    float gpsOnDevice;
    const char* note;      // at row 1, column 52 ("" none)
    ErrorAction action;
    // Independent of the note: 62 sounds with no note, 57 shows a note in silence.
    bool tones;            // 800 Hz then 400 Hz
    const char* traceAfter;
  } cases[] = {
      {57, "", 0, "  I/O-glitch-", ErrorAction::Retry, false, ""},
      {69, "", 0, " Comm-buffer-overflow", ErrorAction::Retry, false, ""},
      {69, "", -1, "", ErrorAction::Retry, false, ""},  // no note with a GPS on the device port
      {69, "TNCcomms", 0, " Comm-buffer-overflow", ErrorAction::Continue, false, ""},
      {69, "TNCcomms", -1, "", ErrorAction::Continue, false, ""},
      {53, "x", 0, "BACKUP.BK-NotFound", ErrorAction::Continue, true, "x"},
      {52, "", 0, "BACKUP.BK-Bad#", ErrorAction::Continue, true, ""},
      {64, "", 0, "BACKUP.BK-BadName", ErrorAction::Continue, true, ""},
      {62, "", 0, "", ErrorAction::Continue, true, ""},
      {76, "", 0, "ERROR! Check your VELT SUBDIRECTORIES", ErrorAction::Continue, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Without this the note of the row before would still be on the screen and fail the rows that
    // expect none.
    ClearPage();
    ClearRecordedTones();
    errs.TraceText = c.trace;
    // The notes for 53, 52 and 64 start with this name, because the error thrown here carries none
    // of its own.
    errs.FileName = "BACKUP.BK";
    cfg.GpsOnDevice = c.gpsOnDevice;
    // The count runs on through the table, so each row compares with its own starting value.
    float count = errs.ErrorCount;
    ErrorAction a = HandleError(VeltError(c.number, "test"));
    EXPECT_EQ(a, c.action);
    EXPECT_EQ(errs.LastErr, c.number);
    EXPECT_EQ(errs.ErrorCount, count + 1);
    // Two rows are joined because a note can wrap: from column 52 an 80-column row has 29 places,
    // and the 37 characters of the SUBDIRECTORIES note put 8 on row 2.
    EXPECT_EQ(RTrim(Mid(TextRow(screen.active, 1) + TextRow(screen.active, 2), 52)), c.note);
    EXPECT_EQ(errs.TraceText, c.traceAfter);
    const auto& tones = RecordedTones();
    if (c.tones) {
      ASSERT_EQ(tones.size(), 2u);
      EXPECT_EQ(tones[0].hz, 800);
      EXPECT_EQ(tones[1].hz, 400);
      EXPECT_EQ(tones[0].ticks, 3);
    } else {
      EXPECT_TRUE(tones.empty());
    }
  }
}

TEST_F(ErrorsTest, TheFileTheErrorNamesAndBeepsOff) {
  errs.FileName = "COMM";
  cfg.BeepsOff = kTrue;
  ClearRecordedTones();
  // The file carried by the error wins over errs.FileName, so the note must not say COMM. Error 53
  // would sound two tones if beeps were on.
  HandleError(VeltError(53, "not found", "\\CFIG71.VLT"));
  EXPECT_EQ(RTrim(Mid(TextRow(screen.active, 1) + TextRow(screen.active, 2), 52)),
            "\\CFIG71.VLT-NotFound");
  EXPECT_TRUE(RecordedTones().empty());
}

// Everything the table does not continue from ends in the crash report, which waits for Enter
// and ends the program with code 1.
TEST_F(ErrorsTest, TheCrashReport) {
  struct Case {
    int number;
    std::vector<std::string> rows;  // rows of the report, in order
  } cases[] = {
      {11,
       {"***", "LM,PM: 4  2 ", "a,I,J,K,fdx,LDx: 0  0  0  0  0  0 ", "X,Y,X1,Y1 0  0  0  0 ",
        "A$ N0AAA>APRS:!bad", "c$ V", "ES$ In DoRcvPkt",
        "OOOPS! ERR number 11  Hit ENTER to return to DOS"}},
      {2, {"***", "LM,PM: 4  2 ", "OOOPS! ERR number 2  Hit ENTER to return to DOS"}},
      {7, {"***", "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...",
           "OOOPS! ERR number 7  Hit ENTER to return to DOS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // These values reappear in the report: 4 and 2 as "LM,PM: 4  2 ", the others in the A$, c$ and
    // ES$ rows.
    tables.LIdx = 4;
    tables.PIdx = 2;
    chan.TncLineText = "N0AAA>APRS:!bad";
    errs.LastCmd = "V";
    errs.TraceText = "In DoRcvPkt";
    keyQueue.Push("x");  // only Enter ends the wait
    keyQueue.Push("\r");
    // Stays -1 if HandleError returns instead of throwing, which fails the check for 1.
    int code = -1;
    try {
      HandleError(VeltError(c.number, "test"));
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(keyQueue.keys.empty());
    std::vector<std::string> shown;
    for (int r = 1; r <= disp.N; ++r)
      if (!RTrim(TextRow(screen.active, r)).empty()) shown.push_back(RTrim(TextRow(screen.active, r)));
    // Never reset between expected rows, so they must appear in this order, though other rows may
    // stand between them.
    size_t at = 0;
    for (const std::string& row : c.rows) {
      while (at < shown.size() && shown[at] != RTrim(row)) ++at;
      EXPECT_LT(at, shown.size()) << "missing: " << row;
    }
    if (c.number == 7) {
      EXPECT_EQ(FatalText(7).find("LM,PM"), std::string::npos);
    }
  }
}

// Any exception that leaves the program's steps goes through the handler to the crash report,
// not past it.
TEST_F(ErrorsTest, EveryExceptionEndsInTheCrashReport) {
  // bad_alloc gets the out-of-memory text and unknown exceptions become 51. A VeltError keeps its
  // number, yet 53, which HandleError continues from, ends the program here.
  struct Case {
    const char* name;
    void (*thrower)();
    const char* row;
  } cases[] = {
      {"out of memory", [] { throw std::bad_alloc(); },
       "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's..."},
      {"range error", [] { (void)std::string("ab").at(5); },
       "OOOPS! ERR number 51  Hit ENTER to return to DOS"},
      {"anything thrown", [] { throw 42; }, "OOOPS! ERR number 51  Hit ENTER to return to DOS"},
      {"an error no boundary took", [] { throw VeltError(53, "lost"); },
       "OOOPS! ERR number 53  Hit ENTER to return to DOS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearPage();
    // Queued beforehand, since the report waits for Enter inside CrashBoundary.
    keyQueue.Push("\r");
    int code = -1;
    // The report must appear both on stderr and on the screen, so the two are checked separately.
    testing::internal::CaptureStderr();
    try {
      CrashBoundary(c.thrower);
    } catch (const ProgramExit& e) {
      code = e.code;
    }
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find(c.row), std::string::npos) << said;
    bool shown = false;
    for (int r = 1; r <= disp.N; ++r) shown = shown || RTrim(TextRow(screen.active, r)) == c.row;
    EXPECT_TRUE(shown);
  }
  // A normal end passes through untouched.
  int code = -1;
  try {
    // No Enter is queued, as an exit already under way must keep its code 0 and not turn into a
    // report with code 1.
    CrashBoundary([] { throw ProgramExit{0}; });
  } catch (const ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
}

}  // namespace
