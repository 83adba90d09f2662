#include "platform/clock.h"

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "core/world.h"
#include "platform/ini.h"

namespace {

// The machine's clock: local time through localtime_r; the idle routine runs the hooks and then
// sleeps in poll() on the watched descriptors until input or the earliest deadline.
class RealClock : public ClockDevice {
 public:
  double LocalEpoch() override {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    time_t t = ts.tv_sec;
    tm local{};
    localtime_r(&t, &local);
    return static_cast<double>(ts.tv_sec) + local.tm_gmtoff + ts.tv_nsec / 1e9;
  }

  void Idle(double seconds) override;

  bool SetSystemTime(int year, int month, int day, int hour, int minute, int second) override {
    // Only when the user allowed it in velt.ini; the caller shows that it did not otherwise.
    if (!IniYes(ReadStationIni(), "clock", "set_system_time")) return false;
    tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    time_t t = timegm(&utc);
    if (t == static_cast<time_t>(-1)) return false;
    timespec ts{t, 0};
    return clock_settime(CLOCK_REALTIME, &ts) == 0;
  }
};

RealClock realClock;
ClockDevice* current = &realClock;

// Never destroyed, so objects that globals own may still remove their hooks and descriptors
// while the program exits.
std::vector<IdleHook>& Hooks() {
  static auto* hooks = new std::vector<IdleHook>;
  return *hooks;
}
std::vector<int>& Fds() {
  static auto* fds = new std::vector<int>;
  return *fds;
}

// A small, fast, seedable generator (xorshift32); the same seed gives the same sequence.
constexpr uint32_t kDefaultSeed = 0x2545F491u;
uint32_t rngState = kDefaultSeed;

constexpr double kNoDeadline = 1e9;
double wakeAt = kNoDeadline;  // steady seconds of the earliest deadline given to WakeWithin
long wakeups = 0;

double Steady() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + ts.tv_nsec / 1e9;
}

}  // namespace

VELT_RESET_HOOK(rngState = kDefaultSeed;);

void RealClock::Idle(double seconds) {
  // The hooks move waiting bytes into their channels and may give deadlines of their own.
  RunIdleHooks();
  double wait = std::clamp(std::min(seconds, WakeDeadline()), 0.0, 3600.0);
  wakeAt = kNoDeadline;
  std::vector<pollfd> fds;
  for (int fd : Fds()) fds.push_back(pollfd{fd, POLLIN, 0});
  timespec ts{static_cast<time_t>(wait), static_cast<long>((wait - std::floor(wait)) * 1e9)};
  // Returns early when a descriptor becomes readable; the hooks pick the bytes up next time.
  ++wakeups;
  ppoll(fds.data(), fds.size(), &ts, nullptr);
}

void UseClock(ClockDevice* clock) {
  current = clock ? clock : &realClock;
}
ClockDevice& CurrentClock() {
  return *current;
}

LocalTime LocalTimeOf(double localEpoch) {
  // The local epoch already holds the zone offset, so the UTC breakdown of it is local time.
  time_t t = static_cast<time_t>(std::floor(localEpoch));
  tm f{};
  gmtime_r(&t, &f);
  return {f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec};
}

float DaySeconds() {
  double e = current->LocalEpoch();
  double s = e - std::floor(e / 86400.0) * 86400.0;
  float f = static_cast<float>(s);
  return f >= 86400.0f ? 0.0f : f;  // rounding to float never reaches the next midnight
}

std::string DateText() {
  LocalTime t = LocalTimeOf(current->LocalEpoch());
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month, t.day, t.year);
  return buf;
}

std::string TimeText() {
  LocalTime t = LocalTimeOf(current->LocalEpoch());
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

float Rnd() {
  uint32_t x = rngState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  rngState = x;
  return static_cast<float>(x >> 8) * (1.0f / 16777216.0f);  // 24 bits: always below 1
}

void Randomize(uint32_t seed) {
  rngState = seed ? seed : kDefaultSeed;
}

void Idle(double seconds) {
  current->Idle(seconds);
}

void AddIdleHook(IdleHook hook) {
  auto& h = Hooks();
  if (std::find(h.begin(), h.end(), hook) == h.end()) h.push_back(hook);
}

void RemoveIdleHook(IdleHook hook) {
  auto& h = Hooks();
  h.erase(std::remove(h.begin(), h.end(), hook), h.end());
}

void RunIdleHooks() {
  // A copy, so a hook may add or remove hooks while running.
  std::vector<IdleHook> hooks = Hooks();
  for (IdleHook hook : hooks) hook();
}

void AddIdleFd(int fd) {
  auto& f = Fds();
  if (fd >= 0 && std::find(f.begin(), f.end(), fd) == f.end()) f.push_back(fd);
}

void RemoveIdleFd(int fd) {
  auto& f = Fds();
  f.erase(std::remove(f.begin(), f.end(), fd), f.end());
}

void WakeWithin(double seconds) {
  double at = Steady() + std::max(0.0, seconds);
  if (at < wakeAt) wakeAt = at;
}

double WakeDeadline() {
  return wakeAt >= kNoDeadline ? kNoDeadline : std::max(0.0, wakeAt - Steady());
}

long IdleWakeups() {
  return wakeups;
}

bool SetLocalClock(int hour, int minute, int second) {
  double now = current->LocalEpoch();
  double local = std::floor(now / 86400.0) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
  // Local to UTC with the machine's present zone offset.
  time_t t = time(nullptr);
  tm zone{};
  localtime_r(&t, &zone);
  time_t utc = static_cast<time_t>(local) - zone.tm_gmtoff;
  tm f{};
  gmtime_r(&utc, &f);
  return current->SetSystemTime(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min,
                                f.tm_sec);
}

void VirtualClock::SetDaySeconds(double s) {
  now_ = std::floor(now_ / 86400.0) * 86400.0 + s;
}
