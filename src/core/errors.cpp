#include "core/errors.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "core/channels.h"
#include "core/prompt.h"
#include "core/world.h"
#include "files/backup.h"
#include "files/settings.h"
#include "platform/clock.h"
#include "platform/frontend.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "reception/station_tables.h"
#include "text/text.h"

ErrorState errs;
VELT_RESET_HOOK(errs = ErrorState{};);

namespace {
// The short note at row 1, column 52. The text cursor goes back where it was, so that a prompt
// being typed when a serial error is reported from the idle routine goes on in its own row.
void Note(const std::string& text) {
  int row = screen.curRow, col = screen.curCol;
  Locate(1, 52);
  Print(text);
  Locate(row, col);
}

std::string FileOf(const VeltError& e) { return e.file.empty() ? errs.FileName : e.file; }

std::string Nums(std::initializer_list<double> xs) {
  std::string s;
  for (double x : xs) s += PrintedNum(x);
  return s;
}
}  // namespace

ErrorAction HandleError(const VeltError& e) {
  if (!errs.HandlerOn) {
    // Handler switched off: the platform's own report, and the end.
    std::fprintf(stderr, "%s (error %d)\n", e.what(), e.number);
    throw ProgramExit{1};
  }
  errs.LastErr = e.number;
  errs.ErrorCount += 1;
  switch (e.number) {
    case 57:  // device I/O error: retried where it arose
      Note("  I/O-glitch-");
      return ErrorAction::Retry;
    case 69:  // receive buffer overflow
      if (!On(cfg.GpsOnDevice)) Note(" Comm-buffer-overflow");
      if (errs.TraceText == "TNCcomms") {
        errs.TraceText = "";
        return ErrorAction::Continue;
      }
      return ErrorAction::Retry;
    default:
      break;
  }
  if (!On(cfg.BeepsOff)) {
    Tone(800, 3);
    Tone(400, 3);
  }
  switch (e.number) {
    case 53:
      Note(FileOf(e) + "-NotFound");
      return ErrorAction::Continue;
    case 52:
      Note(FileOf(e) + "-Bad#");
      return ErrorAction::Continue;
    case 64:
      Note(FileOf(e) + "-BadName");
      return ErrorAction::Continue;
    case 62:
      return ErrorAction::Continue;
    case 76:
      Note("ERROR! Check your VELT SUBDIRECTORIES");
      return ErrorAction::Continue;
    case 2:
      Note("SYNTAX-error");
      break;
    default:
      break;
  }
  FatalReport(e.number);
}

void InstallErrorHandler() { SetErrorHandler(&HandleError); }

int ErrorNumberOf(const std::exception& e) {
  if (const auto* v = dynamic_cast<const VeltError*>(&e)) return v->number;
  if (dynamic_cast<const std::bad_alloc*>(&e)) return 7;
  return 51;  // internal error
}

void CrashBoundary(void (*f)()) {
  int number = 0;
  bool reported = false;
  try {
    f();
    return;
  } catch (const ProgramExit&) {
    throw;
  } catch (const VeltError& e) {
    number = e.number;
    reported = e.reported;
    if (!reported) HandleError(e);
  } catch (const std::exception& e) {
    number = ErrorNumberOf(e);
    std::fprintf(stderr, "velt: %s\n", e.what());
    HandleError(VeltError(number, e.what()));
  } catch (...) {
    number = 51;
    HandleError(VeltError(number, "unknown exception"));
  }
  // An error the handler would go on after has no boundary left to go on from.
  FatalReport(number);
}

std::string FatalText(int number) {
  std::string t = "\n***\n";
  if (number == 7) {
    t += "OUT OF MEMORY!  TRY ELIMINATING SOME TSR's...\n";
  } else {
    const auto& w = errs.Work;
    const auto& c = errs.Coords;
    std::string a = chan.TncLineText.empty() ? prompts.LastTyped : chan.TncLineText;
    t += "LM,PM:" + Nums({double(tables.LIdx), double(tables.PIdx)}) + "\n";
    t += "a,I,J,K,fdx,LDx:" + Nums({w[0], w[1], w[2], w[3], w[4], w[5]}) + "\n";
    t += "X,Y,X1,Y1" + Nums({c[0], c[1], c[2], c[3]}) + "\n";
    t += "A$ " + a + "\n";
    t += "c$ " + errs.LastCmd + "\n";
    t += "ES$ " + errs.TraceText + "\n";
  }
  t += "OOOPS! ERR number " + std::to_string(number) + "  Hit ENTER to return to DOS\n";
  return t;
}

void FatalReport(int number) {
  // What was heard on the air is kept first, beside (never over) the backup of the last quit.
  CrashBackup();
  std::string text = FatalText(number);
  std::fputs(text.c_str(), stderr);
  std::fflush(stderr);
  // Back to a plain text screen: page 0, cleared, the report as console lines.
  SetActivePage(0);
  SetVisiblePage(0);
  ClearPage();
  SetTextColour(15, 0);
  Locate(1, 1);
  size_t from = 0;
  while (from < text.size()) {
    size_t nl = text.find('\n', from);
    if (nl == std::string::npos) nl = text.size();
    PrintLine(std::string_view(text).substr(from, nl - from));
    from = nl + 1;
  }
  // Wait for Enter; headless runs give up after 20 s (the key script may supply the Enter).
  double start = CurrentClock().LocalEpoch();
  for (;;) {
    std::string k = InKey();
    if (k == "\r" || k == "\n" || QuitRequested()) break;
    if (Headless() && CurrentClock().LocalEpoch() - start >= 20) break;
    if (k.empty()) Idle(0.05);
  }
  throw ProgramExit{1};
}
