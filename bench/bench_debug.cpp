// The debugger's round trips with the real run-time (started through its launcher): a single step
// (F7 given -> the thread stopped at the next instruction, which an editor claiming every address of
// the unit takes for a line start: the trap, the stop message, the callback, the registers set and the
// continue), and a 4-byte read of the run-time's memory while a thread is held.
//
//   bench_debug            (KPLC_QEMU=1 bench_debug: the run-time under qemu-i386)
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugger.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/link/runtimelink.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::atomic<int> stops{0};

[[noreturn]] void Fail(const std::string& text) {
  std::fprintf(stderr, "bench_debug: %s\n", text.c_str());
  std::exit(1);
}

bool Compile(const fs::path& file, const std::string& source, Compiler& c) {
  std::ofstream(file, std::ios::binary) << source;
  return c.CompileFile(file.string()) && c.WriteKpuFile();
}

// Waits for the next stop after `seen` stops; false after 5 s.
bool NextStop(int seen) {
  for (auto end = Clock::now() + std::chrono::seconds(5); Clock::now() < end;)
    if (stops > seen && Stopped) return true;
  return false;
}

void Print(const char* what, std::vector<double>& us) {
  std::sort(us.begin(), us.end());
  std::printf("  %-28s median %8.1f us   p99 %8.1f us   min %8.1f us   max %8.1f us   (%zu)\n", what,
              us[us.size() / 2], us[us.size() * 99 / 100], us.front(), us.back(), us.size());
}

}  // namespace

int main() {
  constexpr int Steps = 500, Reads = 2000;
  fs::path folder = fs::temp_directory_path() / ("kplc-bench-debug-" + std::to_string(getpid()));
  fs::create_directories(folder / "config");
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

  Compiler globals, spin;
  if (!Compile(folder / "MVarGlob.pas", "UNIT MVarGlob;\nINTERFACE\nVAR G : INTEGER;\nIMPLEMENTATION\n", globals))
    Fail(globals.errorText);
  spin.collectDebugInfo = true;
  if (!Compile(folder / "Spin.pas",
               "PROGRAM Spin;\nUSES MVarGlob;\nVAR I : INTEGER;\nBEGIN\n  FOR I := 1 TO 5000 DO\n"
               "    G := G + I;\nEND.\n",
               spin))
    Fail(spin.errorText);
  KpuUnit unit;
  if (ReadKpuFile((folder / "SPIN.KPU").string(), unit, nullptr) != KpuError::None) Fail("no SPIN.KPU");
  std::ofstream(folder / "Prog.plc") << "SPIN\n";

  fs::current_path(folder);
  pid_t cyclor = platform::spawnProcess({KPLC_CYCLOR});
  InitRuntimeLink();
  for (int i = 0; i < 400 && (!RuntimeConnected() || !IsProgramLoaded("SPIN")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (cyclor <= 0 || !IsProgramLoaded("SPIN")) Fail("the run-time did not start");
  if (!AttachDebugger()) Fail("no debug channel");

  const uint32_t base = GetProgramCodeAddress("SPIN");
  const uint32_t size = uint32_t(unit.code.size());
  uint32_t body = 0;
  for (const DebugLine& l : spin.debugLineTable)
    if (l.line == 6) body = base + uint32_t(l.offset);
  uint8_t saved = 0;
  // An editor for which every address of the unit starts a line; the loop body carries a breakpoint.
  SetBreakCallback([&](uint32_t address, uint8_t& savedByte, bool& keep, bool& inUnit, bool show) {
    inUnit = address >= base && address < base + size;
    keep = address == body;
    if (keep) savedByte = saved;
    if (show && inUnit) ++stops;
    return inUnit;
  });
  saved = SetBreakpoint(body);
  if (!NextStop(0)) Fail("no stop at the breakpoint");
  ClearBreakpoint(body, saved);
  body = 0;

  std::vector<double> step, read;
  for (int i = 0; i < Steps; ++i) {
    int seen = stops;
    TraceMode = true;
    auto start = Clock::now();
    ResumeEvent.Set();
    if (!NextStop(seen)) Fail("a step did not stop");
    step.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  for (int i = 0; i < Reads; ++i) {
    uint64_t cursor = base;
    uint32_t value;
    auto start = Clock::now();
    if (!ReadDebuggeeMemory(cursor, 4, &value)) Fail("a read failed");
    read.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }

  DetachDebugger();
  for (int i = 0; i < 200 && Debugging; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  SetBreakCallback({});
  platform::stopProcess(cyclor);
  fs::current_path("/");
  fs::remove_all(folder);

  const char* qemu = std::getenv("KPLC_QEMU");
  std::printf("debugger round trips%s\n", qemu && std::string(qemu) == "1" ? ", run-time under qemu-i386" : "");
  Print("single step (F7 -> stopped)", step);
  Print("4-byte read", read);
  return 0;
}
