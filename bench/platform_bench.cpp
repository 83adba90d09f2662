// Figures for the platform parts the main loop leans on: TNC lines through a pseudo-terminal
// channel (write on the far side, idle pump, line read), and resolving DOS-style names.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/serial.h"

static void BM_PtyLineRoundTrip(benchmark::State& state) {
  SetPortEndpoint(1, "pty");
  std::fflush(stdout);
  auto port = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  std::string path = port->Endpoint().substr(4);
  int far = open(path.c_str(), O_RDWR | O_NOCTTY);
  const std::string line = "W1AW>APRS,WIDE2-1:!4903.50N/07201.75W-Test station 12345\r\n";
  for (auto _ : state) {
    if (write(far, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
    while (port->Waiting() < static_cast<int>(line.size())) RunIdleHooks();
    benchmark::DoNotOptimize(port->ReadLine());
    port->Read(1);
  }
  state.SetItemsProcessed(state.iterations());
  close(far);
}
BENCHMARK(BM_PtyLineRoundTrip);

// How soon a sleeping idle (nothing due for a second) wakes when a line arrives on the TNC's
// pseudo-terminal: the time from the far side's write to the idle's return.
static void BM_IdleWakesOnInput(benchmark::State& state) {
  SetPortEndpoint(1, "pty");
  std::fflush(stdout);
  auto port = OpenSerial("COM1:9600,N,8,1,CS0,DS0,CD0", 2048);
  std::string path = port->Endpoint().substr(4);
  int far = open(path.c_str(), O_RDWR | O_NOCTTY);
  const std::string line = "W1AW>APRS,WIDE2-1:!4903.50N/07201.75W-Test station 12345\r\n";
  using Clock = std::chrono::steady_clock;
  double worst = 0, total = 0;
  for (auto _ : state) {
    std::atomic<Clock::rep> wrote{0};
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(3));
      wrote = Clock::now().time_since_epoch().count();
      if (write(far, line.data(), line.size()) < 0) return;
    });
    Idle(1.0);
    auto woke = Clock::now().time_since_epoch().count();
    writer.join();
    double us = double(woke - wrote.load()) * Clock::period::num / Clock::period::den * 1e6;
    state.SetIterationTime(us / 1e6);
    worst = std::max(worst, us);
    total += us;
    RunIdleHooks();
    port->Read(port->Waiting());
  }
  state.counters["mean_us"] = total / double(state.iterations());
  state.counters["worst_us"] = worst;
  close(far);
}
BENCHMARK(BM_IdleWakesOnInput)->UseManualTime()->Iterations(50);

static void BM_HostPath(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "velt-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) return;
  std::filesystem::create_directories(dir + "/MAPS");
  std::fclose(std::fopen((dir + "/MAPS/DENVER.MAP").c_str(), "w"));
  SetStationDir(dir);
  for (auto _ : state) benchmark::DoNotOptimize(HostPath("c:\\maps\\denver.map"));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HostPath);
BENCHMARK_MAIN();
