// The one error handler and the crash report. Platform operations raise VeltError with the
// classic number; the handler shows the short note, counts the error and decides: retry the
// operation, go on with the next one, or end the program with the crash report. Also owns the
// trace text (which routine is running), the name of the file last opened and the last error.
#pragma once

#include <array>
#include <exception>
#include <string>

#include "platform/velt_error.h"

struct ErrorState {
  std::string TraceText;  // routine now running ("In DoRcvPkt", "TNCcomms", ...); shown as ES$
  std::string FileName;   // file last opened; the file error notes show it
  int LastErr = 0;        // number of the last error caught; cleared at every main-loop pass
  float ErrorCount = 0;   // errors caught
  bool HandlerOn = true;  // the weather-alarm settings can switch the handler off
  // Working numbers the crash report prints ("a,I,J,K,fdx,LDx:" and "X,Y,X1,Y1"); routines that
  // want them in a crash report keep them here.
  std::array<float, 6> Work{};
  std::array<float, 4> Coords{};
  std::string LastCmd;    // last command text (c$ of the report)
};
extern ErrorState errs;

// The program ends by throwing this; main catches it and returns the code (0 after Quit, 1
// after the crash report). Not derived from std::exception, so no ordinary catch swallows it.
struct ProgramExit {
  int code;
};

// The error table: note, count, and the decision. Installed with SetErrorHandler at start-up.
ErrorAction HandleError(const VeltError& e);
void InstallErrorHandler();

// A boundary (a main-loop step, a start-up step): runs f; a VeltError that unwinds out of it is
// handled here (when the platform has not reported it already) and the program goes on.
template <class F>
void Guarded(F&& f) {
  try {
    f();
  } catch (const VeltError& e) {
    if (!e.reported) HandleError(e);
  }
}

// The outermost boundary: runs f; any exception that gets out of it goes through the error
// handler as well: out of memory as error 7 ("OUT OF MEMORY!"), anything else (a range error, a
// logic fault) as the crash report of error 51. ProgramExit passes on.
void CrashBoundary(void (*f)());
// The error number an exception that is not a VeltError goes through the handler with.
int ErrorNumberOf(const std::exception& e);

// The crash report: the diagnostic lines and "OOOPS! ERR number " on screen and on stderr, the
// wait for Enter (headless: the key script or at most 20 s), then ProgramExit{1}.
[[noreturn]] void FatalReport(int number);
// The lines of the crash report, as printed.
std::string FatalText(int number);
