// The machine's clock, random numbers and the idle routine. All time goes through here: the
// subsystems read DaySeconds() and the date and time texts; every wait calls Idle(). A real clock
// (local time of the machine) or a virtual one (tests) is installed with UseClock().
#pragma once

#include <cstdint>
#include <string>

struct ClockDevice {
  virtual ~ClockDevice() = default;
  // Local wall-clock time as seconds since 1970-01-01 00:00 local (UTC plus the zone offset).
  virtual double LocalEpoch() = 0;
  // Let at most `seconds` pass doing the platform's background work (serial bytes into their
  // buffers, window events, presenting the screen). The real clock sleeps until a descriptor it
  // watches has input, the earliest deadline given to WakeWithin since the last idle, or
  // `seconds`, whichever comes first; the virtual clock advances by `seconds`.
  virtual void Idle(double seconds) = 0;
  // Set the machine's clock to a UTC time; false when not allowed or not possible.
  virtual bool SetSystemTime(int year, int month, int day, int hour, int minute, int second) = 0;
};

void UseClock(ClockDevice* clock);  // nullptr: the real clock
ClockDevice& CurrentClock();

float DaySeconds();         // seconds since local midnight, as a 32-bit float
std::string DateText();     // "MM-DD-YYYY", local
std::string TimeText();     // "HH:MM:SS", local
float Rnd();                // in [0, 1)
void Randomize(uint32_t seed);
void Idle(double seconds);  // see ClockDevice::Idle

// Background work the real idle routine does on every call, before it sleeps: the serial
// channels move waiting bytes into their buffers, the window pumps events and presents.
using IdleHook = void (*)();
void AddIdleHook(IdleHook hook);
void RemoveIdleHook(IdleHook hook);
void RunIdleHooks();  // the real clock's Idle calls this; the virtual clock's does too
// Descriptors the real idle routine sleeps on (the serial channels add theirs), so a byte that
// arrives ends the sleep at once.
void AddIdleFd(int fd);
void RemoveIdleFd(int fd);
// A deadline for the next idle: it sleeps at most `seconds` from now. Routines with a timer of
// their own (the loop's periodic steps, a key script's wait, a port's re-open, the window's
// throttled redraw) say when they next need to run; the earliest one wins, and the idle forgets
// them all once it has slept.
void WakeWithin(double seconds);
// The earliest deadline given since the last idle, in seconds from now (a large number: none).
double WakeDeadline();
// Real idles that slept, since the start (the benchmarks count wake-ups with it).
long IdleWakeups();
// The local time of a local epoch, as broken-down fields (year 4 digits, month 1-12).
struct LocalTime {
  int year, month, day, hour, minute, second;
};
LocalTime LocalTimeOf(double localEpoch);
// Sets the machine's clock to today's local date at the given local time of day (GPS time sync);
// false when the clock in use refuses (velt.ini does not allow it, the virtual clock, no right).
bool SetLocalClock(int hour, int minute, int second);

// The clock the tests drive: starts at a given local time and moves only when told or idled.
class VirtualClock : public ClockDevice {
 public:
  explicit VirtualClock(double localEpoch = 1798761600.0 /* 01-01-2027 00:00 */) : now_(localEpoch) {}
  double LocalEpoch() override { return now_; }
  void Idle(double seconds) override {
    RunIdleHooks();
    now_ += seconds > 0 ? seconds : 0;
  }
  bool SetSystemTime(int, int, int, int, int, int) override { return false; }
  void Set(double localEpoch) { now_ = localEpoch; }
  void Advance(double seconds) { now_ += seconds; }
  // Sets the time of day (seconds since midnight), keeping the date.
  void SetDaySeconds(double s);

 private:
  double now_;
};
