// The scan engine's cost and timing, in the i386 run-time process (run it natively and under
// qemu-i386: KPLC_QEMU=1 run32 bench_scan).
//  1. Overhead per program call: ticks driven by hand over 10 programs whose main block only returns,
//     beside the bare cost of a call into unit code and of a tick with no program due.
//  2. Tick lateness under load: the real 1 ms timer scanning 10 programs that compute (about a tenth of
//     each millisecond together), one of which stamps the time of each tick; beside it, in the same
//     run, a bare thread sleeping with clock_nanosleep to absolute 1 ms marks.
#include <cstdio>

#if defined(__i386__)

#include <unistd.h>

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "pascal/loader/loader.h"
#include "pascal/loader/tests/handunit.h"
#include "pascal/machine/unitcall.h"
#include "pascal/scan/scanengine.h"
#include "unit32/project/projectfolder.h"

namespace {

int64_t nowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

template <class F>
double nsPer(long ops, F body) {
  std::vector<double> runs;
  for (int i = 0; i < 5; ++i) {
    int64_t t0 = nowNs();
    body();
    runs.push_back(double(nowNs() - t0) / double(ops));
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

void Load(const HandUnit& unit) {
  std::string error;
  if (!SaveKpuFile(ProjectFolder + "/" + unit.name + ".KPU", unit.Build(), error) ||
      !LoadUnit(unit.name + ".KPU")) {
    std::fprintf(stderr, "%s: %s%s\n", unit.name.c_str(), error.c_str(), LastLoadError.c_str());
    std::exit(1);
  }
}

HandUnit Program(const std::string& name, int32_t period) {
  HandUnit p;
  p.name = name;
  p.period = period;
  p.cycle = 0;
  return p;
}

// ---- Lateness

constexpr int Seconds = 4;
constexpr int64_t PeriodNs = 1000000;

std::vector<int64_t> stamps;  // engine: the time of each call of the stamping program
std::atomic<size_t> stampCount{0};

extern "C" void Stamp() {
  size_t i = stampCount.load(std::memory_order_relaxed);
  if (i < stamps.size()) stamps[i] = nowNs();
  stampCount.store(i + 1, std::memory_order_relaxed);
}

struct Lateness {
  std::vector<int64_t> late;  // ns behind the 1 ms mark
  long missed = 0;            // marks without a call

  void print(const char* what) {
    std::sort(late.begin(), late.end());
    auto at = [&](double q) { return late.empty() ? 0.0 : late[size_t(q * double(late.size() - 1))] / 1000.0; };
    std::printf("%-44s p50 %7.1f us  p99 %7.1f us  max %8.1f us  missed %ld of %zu\n", what, at(0.5), at(0.99),
                at(1.0), missed, late.size() + size_t(missed));
  }
};

// Calls at times measured from the timer's start: lateness is the distance to the last 1 ms mark
// (valid below 1 ms), a mark passed without a call is missed.
Lateness FromStamps(int64_t start, const std::vector<int64_t>& times) {
  Lateness l;
  int64_t previousMark = -1;
  for (int64_t t : times) {
    int64_t mark = (t - start) / PeriodNs;
    if (previousMark >= 0 && mark > previousMark + 1) l.missed += long(mark - previousMark - 1);
    previousMark = mark;
    l.late.push_back((t - start) % PeriodNs);
  }
  return l;
}

Lateness BareLoop(int64_t until) {
  Lateness l;
  int64_t next = nowNs() + PeriodNs;
  while (next < until) {
    timespec at{time_t(next / 1000000000), long(next % 1000000000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    int64_t late = nowNs() - next;
    l.late.push_back(late);
    int64_t skip = late / PeriodNs;
    l.missed += long(skip);
    next += (skip + 1) * PeriodNs;
  }
  return l;
}

}  // namespace

int main() {
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kplc-bench-scan-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ProjectFolder = folder.string();
  InitLoader();
  InitScanEngine();
  UseManualTicks(true);
  StartEngine();

  // 1. Overhead per call.
  std::string error;
  HandUnit empty = Program("EMPTY", 1);
  empty.code.ret();
  Load(empty);
  const void* ret = FindProgram("EMPTY")->CycleEntry;
  const long calls = 200000;
  double callNs = nsPer(calls, [&] {
    for (long i = 0; i < calls; ++i) CallUnitEntry(ret, error);
  });
  UnloadAll();
  for (int i = 0; i < 10; ++i) {
    HandUnit p = Program("RET" + std::to_string(i), 1);
    p.code.ret();
    Load(p);
  }
  const long ticks = 50000;
  uint32_t t = 0;
  double dueNs = nsPer(ticks, [&] {
    for (long i = 0; i < ticks; ++i) ScanTickAt(t++);
  });
  for (TProgRun* p : ActiveList()) p->Period = 1000000;
  double idleNs = nsPer(ticks, [&] {
    for (long i = 0; i < ticks; ++i) ScanTickAt(t++);
  });
  UnloadAll();
  std::printf("%-44s %8.1f ns\n", "call into unit code (CallUnitEntry):", callNs);
  std::printf("%-44s %8.1f ns\n", "tick, 10 programs none due:", idleNs);
  std::printf("%-44s %8.1f ns\n", "tick, 10 programs all due, per program:", dueNs / 10);
  std::printf("%-44s %8.1f ns\n", "engine overhead per program call:", dueNs / 10 - callNs);

  // 2. Lateness under load.
  stamps.assign(size_t(Seconds) * 1100, 0);
  RegisterNativeRoutine("BENCH.DLL", "Stamp", reinterpret_cast<void*>(Stamp));
  HandUnit stamp = Program("STAMP", 1);
  stamp.routines = {External("STAMP", "bench.dll", "Stamp")};
  stamp.code.call("STAMP").ret();
  Load(stamp);
  for (int i = 0; i < 10; ++i) {
    HandUnit p = Program("LOAD" + std::to_string(i), 1);
    p.code.b({0xB9}).dword(6000);  // MOV ECX,6000; loop: IMUL EAX,EAX,3; DEC ECX; JNZ loop
    p.code.b({0x6B, 0xC0, 0x03, 0x49, 0x75, uint8_t(-6)}).ret();
    Load(p);
  }
  UseManualTicks(false);
  // A first start and stop, so that the measured start of the timer runs warm (under qemu-i386 the
  // first run of code includes its translation).
  StartEngine();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  StopScanTimer();
  stampCount = 0;
  int64_t start = nowNs();
  StartEngine();
  // The bare loop asks for the scheduling the engine's timer thread asks for.
  Lateness bare;
  std::thread bareThread([&] { bare = BareLoop(start + int64_t(Seconds) * 1000000000); });
  sched_param sp{};
  sp.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
  bool fifo = pthread_setschedparam(bareThread.native_handle(), SCHED_FIFO, &sp) == 0;
  bareThread.join();
  StopScanTimer();
  stamps.resize(std::min(stampCount.load(), stamps.size()));
  Lateness engine = FromStamps(start, stamps);
  UnloadAll();
  std::filesystem::remove_all(folder);
  std::printf("1 ms ticks over %d s, 10 computing programs (%s):\n", Seconds,
              fifo ? "both threads SCHED_FIFO" : "SCHED_FIFO refused: ordinary scheduling");
  engine.print("  scan engine (first program of the tick):");
  bare.print("  bare clock_nanosleep loop, same run:");
  std::string fault = TakeRunError();
  if (!fault.empty()) std::printf("fault: %s\n", fault.c_str());
  return 0;
}

#else

int main() {
  std::printf("bench_scan measures the i386 run-time: run the i386 build's bench_scan\n");
  return 0;
}

#endif
