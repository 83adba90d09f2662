// The front ends that show the visible page and deliver keys: the SDL2 window (with tones through
// SDL audio), or headless (keys from a key script, snapshots on request). Both are driven from the
// idle routine; nothing here runs on its own thread except SDL's audio callback.
#pragma once

#include <string>

struct FrontEndOptions {
  bool headless = false;
  std::string keysFile;        // headless key script; "-" reads stdin as lines arrive
  std::string snapshotOnExit;  // NAME: NAME.png and NAME.txt written at every exit
};

// Loads the fonts and opens the window (or sets up headless). Throws VeltError with a clear text
// when a font is missing, the key script is unreadable or bad, or the window cannot be opened.
void StartFrontEnd(const FrontEndOptions& options);
// The main loop is running: scripted keys are handed out from now on (so the start-up key flush
// drops none).
void BeginKeyScript();
// Scripted keys are handed out from now on, before the main loop runs (the first-run dialog of
// start-up reads them once the start-up key flush is done).
void UseScriptKeys();
bool HasKeyScript();
void StopFrontEnd();
bool Headless();
// The command shell leaves the graphics while it runs in the terminal: the window is hidden, then
// shown again (nothing happens headless).
void HideWindow(bool hidden);  // true without a window (headless runs, and tests that start no front end)

// Closing the window (or SIGINT/SIGTERM/SIGHUP) asks the program to quit; the core answers it as the Q
// command does.
bool QuitRequested();
void RequestQuit();
void ClearQuitRequest();  // the quit was declined (the Q command's question answered no)
// Ends the program at once: the exit hooks run (the demo's child is ended there), the exit
// snapshot is written, the front end is closed, and the process exits with `code`.
[[noreturn]] void ExitProgram(int code);
void AddExitHook(void (*hook)());
// The exit snapshot (--snapshot-on-exit), taken now, when quitting begins, so that it shows the
// station as the user left it rather than the quit texts; ExitProgram then writes no other one.
// DropExitSnapshot: the quit was declined, the exit takes its snapshot as usual.
void TakeExitSnapshot();
void DropExitSnapshot();
// What the key script's `quit`, the end of the script and SIGINT/SIGTERM do; ExitProgram(0) until
// the core installs its own (which may unwind to main instead).
void SetQuitAction(void (*action)());

// The screen test page: every primitive and both fonts; returns on any key or quit request
// (headless: when the key script ends, or at once without one).
void RunScreenTest();

// Window internals, for the front end only.
namespace window_detail {
bool Open();  // false (with SDL's reason on stderr) when there is no display
void Close();
void Hide(bool hidden);
void Pump();  // events into keys, presents when the page changed (at most 60 a second)
}  // namespace window_detail
