// Front-end set-up shared by the window and headless runs: fonts, key script, quit requests,
// signals and the exit path with its snapshot.
#include "platform/frontend.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/clock.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/snapshot.h"
#include "platform/velt_error.h"

namespace {

FrontEndOptions opts;
bool started = false, windowOpen = false, quitRequested = false;
bool loopRunning = false;  // the main loop runs: it answers a quit request with the Q command
std::unique_ptr<KeyScript> script;
volatile std::sig_atomic_t signalled = 0;

std::vector<void (*)()>& ExitHooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

void DefaultQuit() { ExitProgram(0); }
void (*quitAction)() = DefaultQuit;

void OnSignal(int) { signalled = 1; }

// Runs from the idle routine. Once the main loop runs, a first signal is a quit request like
// closing the window: the Q command answers it in full (the TNC handed back, the backup saved),
// and nothing may cut that sequence short at its first wait. A signal before the loop runs, or a
// second one while the quit is under way, ends the program at once as the script's quit does.
void CheckSignals() {
  if (signalled) {
    signalled = 0;
    if (loopRunning && !quitRequested) {
      quitRequested = true;
      return;
    }
    quitRequested = true;
    quitAction();
  }
}

void WindowHook() { window_detail::Pump(); }

}  // namespace

void StartFrontEnd(const FrontEndOptions& options) {
  opts = options;
  LoadFonts();
  if (!opts.keysFile.empty()) {
    if (opts.keysFile == "-") {
      script = std::make_unique<KeyScript>(STDIN_FILENO);
    } else {
      script = std::make_unique<KeyScript>(ReadKeyScript(opts.keysFile));
    }
    script->onSnap = [](const std::string& name) { Snap(name); };
    script->onQuit = [] { quitAction(); };
  }
  if (!opts.headless) {
    if (!window_detail::Open()) {
      throw VeltError(57, "cannot open the window (no display?); --headless runs without one");
    }
    windowOpen = true;
    AddIdleHook(WindowHook);
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  // The terminal closing quits in order as Ctrl-C does; a standard output nobody reads any more
  // (a pipe whose reader is gone) fails that write instead of ending the program on the spot.
  std::signal(SIGHUP, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);
  AddIdleHook(CheckSignals);
  started = true;
}

void BeginKeyScript() {
  loopRunning = true;
  UseScriptKeys();
}

void UseScriptKeys() {
  if (script) UseKeySource(script.get());
}

bool HasKeyScript() { return script != nullptr; }

void StopFrontEnd() {
  if (!started) return;
  started = false;
  RemoveIdleHook(CheckSignals);
  if (windowOpen) {
    RemoveIdleHook(WindowHook);
    window_detail::Close();
    windowOpen = false;
  }
}

// Without a window (headless, or no front end at all: the tests) nobody presses keys but a script.
bool Headless() { return !windowOpen; }
void HideWindow(bool hidden) {
  if (windowOpen) window_detail::Hide(hidden);
}

bool QuitRequested() { return quitRequested || signalled; }  // a signal counts at once
void RequestQuit() { quitRequested = true; }
void ClearQuitRequest() { quitRequested = false; }

void AddExitHook(void (*hook)()) { ExitHooks().push_back(hook); }
void SetQuitAction(void (*action)()) { quitAction = action ? action : DefaultQuit; }

namespace {
bool exitSnapTaken = false;
}

void TakeExitSnapshot() {
  if (opts.snapshotOnExit.empty()) return;
  Snap(opts.snapshotOnExit);
  exitSnapTaken = true;
}

void DropExitSnapshot() {
  exitSnapTaken = false;
}

void ExitProgram(int code) {
  static bool exiting = false;
  if (!exiting) {
    exiting = true;
    for (auto hook : ExitHooks()) hook();
    if (!opts.snapshotOnExit.empty() && !exitSnapTaken) Snap(opts.snapshotOnExit);
    StopFrontEnd();
  }
  std::fflush(nullptr);
  std::exit(code);
}
