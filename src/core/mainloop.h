// The main loop: one pass serves, in a fixed order, the periodic service, a pending own GPS
// report, the TNC channel, the mouse, the keyboard, the GPS or HSP switching, the weather or DF
// device and the street-atlas output; a pass with nothing to do idles instead of spinning.
// Also the periodic service (Housekeep) and the Quit dialog.
#pragma once

#include <string>

struct LoopState {
  float NextHousekeep = 0;   // day clock after which (4.5 s later) Housekeep runs again
  float LastLoad = 0;        // day clock of the last channel-load step
  bool AlarmShown = false;   // the map went to the alarm station once
  bool Busy = false;         // the pass did something (no idling after it)
  bool Progress = false;     // headless: a progress line on stderr once a minute
  float LastProgress = 0;    // day clock of the last progress line
};
extern LoopState loop;

// One pass of the loop (steps 1 to 10).
void LoopPass();
// Seconds the loop may sleep after a pass that did nothing: until the first of its timers is due
// (the periodic service, the GPS report hold, port re-opens, the readout redraw, the device reads).
double LoopDeadline();
// Runs passes until the program ends (Quit, the crash report, the front end's exit).
[[noreturn]] void MainLoop();
// Headless runs say what they are doing: one line on stderr, at most once a minute, with the time,
// packets heard, stations in the tables and messages waiting to be sent.
void ProgressLine();
// The periodic service.
void Housekeep();
// The keyboard step: one key through the dispatcher (a quit request from the window or a signal
// counts as Q).
void KeyboardStep();
// The Quit dialog (Q): any key but Q resumes; Q hands the TNC back, saves BACKUP.BK and ends
// the program with code 0 (by throwing ProgramExit).
void QuitCommand();
