// The command link's round trip: the time from a load request written into LCHARGEKPU to the
// run-time's answer (the request emptied), as the environment sees it through ReloadAfterCompile,
// over 200 requests to a run-time started through its launcher. The unit is loaded already, so each
// request costs the run-time a turn of its command thread (which comes every 10 ms), an engine
// suspension, the loader's stamp check and the engine's restart.
//
//   bench_command            (KPLC_QEMU=1 bench_command: the run-time under qemu-i386)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "pascal/link/runtimelink.h"
#include "pascal/loader/tests/handunit.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void Save(const fs::path& folder, const HandUnit& unit) {
  std::string error;
  if (!SaveKpuFile((folder / (unit.name + ".KPU")).string(), unit.Build(), error)) {
    std::fprintf(stderr, "%s: %s\n", unit.name.c_str(), error.c_str());
    std::exit(1);
  }
}

}  // namespace

int main() {
  constexpr int Requests = 200;
  fs::path folder = fs::temp_directory_path() / ("kplc-bench-command-" + std::to_string(getpid()));
  fs::create_directories(folder / "config");
  setenv("KPLC_INSTANCE", ("bench" + std::to_string(getpid())).c_str(), 1);
  setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);

  HandUnit globals;
  globals.name = "MVARGLOB";
  globals.library = true;
  globals.vars = {Var("COUNT", pt::Integer, 4)};
  Save(folder, globals);
  HandUnit prog;
  prog.name = "PROG";
  prog.uses = {"MVARGLOB"};
  prog.cycle = 0;
  prog.code.inc("COUNT").ret();
  Save(folder, prog);
  std::ofstream(folder / "Prog.plc") << "PROG\n";

  fs::current_path(folder);
  pid_t cyclor = platform::spawnProcess({KPLC_CYCLOR});
  InitRuntimeLink();
  for (int i = 0; i < 200 && !RuntimeConnected(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (cyclor <= 0 || !RuntimeConnected()) {
    std::fprintf(stderr, "bench_command: the run-time did not start\n");
    return 1;
  }

  std::vector<double> ms;
  int timedOut = 0;
  for (int i = 0; i < Requests; ++i) {
    auto start = Clock::now();
    ReloadAfterCompile("Prog.pas");
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    timedOut += LastCommandTimedOut();
    // The next request at a random point of the run-time's 10 ms turn.
    std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 10000));
  }
  std::string error = GetLoadError();
  platform::stopProcess(cyclor);
  fs::current_path("/");
  fs::remove_all(folder);

  std::sort(ms.begin(), ms.end());
  const char* qemu = std::getenv("KPLC_QEMU");
  std::printf("command round trip (load request written -> answered), %d requests%s\n", Requests,
              qemu && std::string(qemu) == "1" ? ", run-time under qemu-i386" : "");
  std::printf("  median %.2f ms   p99 %.2f ms   min %.2f ms   max %.2f ms   timed out %d\n", ms[ms.size() / 2],
              ms[ms.size() * 99 / 100], ms.front(), ms.back(), timedOut);
  if (!error.empty()) std::printf("  load error: %s\n", error.c_str());
  return 0;
}
