// The DP card library over the simulated card, its line a Unix socket to scripted slaves served by a
// thread of this process (run it natively and under qemu-i386: KPLC_QEMU=1 run32 bench_dpbus).
//  1. Telegram round trip: a settled station's data exchange (output telegram out, input answer back)
//     timed call by call through the master, as the library's thread makes it.
//  2. Scan period jitter: a thread waking at absolute 1 ms marks calls SendValue for two stations each
//     tick, as the driver unit does, first with the bus closed, then with the master's thread running.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "pascal/machine/portspace.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "runtime/natives/natives.h"
#include "runtime/natives/tests/brvdpcalls.h"
#include "tools/profiset/dp/dpmaster.h"
#include "tools/profiset/dp/tests/scriptedbus.h"
#include "tools/profiset/slavetable.h"

namespace {

using namespace brvdp_calls;

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void Print(const char* what, std::vector<double> us, const char* extra = "") {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us.empty() ? 0.0 : us[size_t(q * double(us.size() - 1))]; };
  std::printf("%-40s p50 %8.1f us  p99 %8.1f us  max %9.1f us  (%zu)%s\n", what, at(0.5), at(0.99),
              us.empty() ? 0.0 : us.back(), us.size(), extra);
}

void RoundTrip(const std::string& folder) {
  SystemDpClock clock;
  DpMaster master(clock);
  master.SetReporter([](const CardMessage& m) { std::fprintf(stderr, "%s\n", FillMessage(m).c_str()); });
  master.SetProjectFolder(folder);
  master.StartMaster();
  const uint8_t outputs[2] = {1, 2};
  uint8_t inputs[4];
  for (int i = 0; i < 1000 && !master.ExchangeStation(3, outputs, inputs); ++i) clock.Pause(1);  // settles
  std::vector<double> us;
  unsigned failed = 0;
  for (int i = 0; i < 2000; ++i) {
    const int64_t t0 = NowNs();
    master.ExchangeStation(3, outputs, inputs);
    us.push_back(double(NowNs() - t0) / 1000.0);
    failed += master.Station(3)->errorCount != 0;
  }
  char extra[64];
  std::snprintf(extra, sizeof extra, "  failed %u", failed);
  Print("telegram round trip (data exchange):", us, extra);
}

// The scan's periods at 1 ms marks, each tick calling SendValue for stations 3 and 5.
std::vector<double> ScanPeriods(int ticks) {
  auto sendValue = Routine<SendValueFn>("SendValue");
  uint8_t outputs[301] = {}, inputs[301];
  std::vector<double> periods;
  timespec at{};
  clock_gettime(CLOCK_MONOTONIC, &at);
  int64_t last = NowNs();
  for (int i = 0; i < ticks; ++i) {
    at.tv_nsec += 1000000;
    if (at.tv_nsec >= 1000000000) at.tv_nsec -= 1000000000, ++at.tv_sec;
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
    sendValue(3, outputs, inputs);
    sendValue(5, outputs, inputs);
    const int64_t now = NowNs();
    if (i >= 100) periods.push_back(double(now - last) / 1000.0);  // after a warm-up
    last = now;
  }
  return periods;
}

void PrintJitter(const char* what, const std::vector<double>& periods) {
  std::vector<double> deviation;
  for (double p : periods) deviation.push_back(p > 1000.0 ? p - 1000.0 : 1000.0 - p);
  Print(what, deviation);
}

}  // namespace

int main() {
  char folder[] = "/tmp/kplc-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  setenv("XDG_CONFIG_HOME", folder, 1);
  const std::string socket = std::string(folder) + "/line";
  ScriptedBus bus;
  bus.slaves[3].inputs = {1, 2, 3, 4};
  bus.slaves[5].inputs = {5, 6};
  bus.ServeSocket(socket);
  setenv("KPLC_SIMUART", ("0x2A8:" + socket).c_str(), 1);
  std::string error;
  if (!OpenPortDevice(error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Adresse", "680");
  platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Speed", "1500000");
  SlaveTable table{};
  const int rows[][3] = {{3, 4, 2}, {5, 2, 0}};
  for (int r = 0; r < 2; ++r) {
    table.Row(r + 1).SetHead(true);
    table.Row(r + 1).SetStation(rows[r][0]);
    table.Row(r + 1).SetInputs(rows[r][1]);
    table.Row(r + 1).SetOutputs(rows[r][2]);
  }
  SaveSlaveTable(SlaveTablePath(folder), table);

  RoundTrip(folder);

  std::filesystem::current_path(folder);
  RegisterRuntimeNatives();
  PrintJitter("scan period jitter, bus closed:", ScanPeriods(3000));
  auto open = Routine<OpenFn>("OpenComDP");
  if (!open()) {
    std::fprintf(stderr, "OpenComDP failed\n");
    return 1;
  }
  auto telegrams = [&bus] {
    std::lock_guard<std::mutex> hold(bus.Guard());
    return bus.telegrams;
  };
  const unsigned before = telegrams();
  PrintJitter("scan period jitter, bus running:", ScanPeriods(3000));
  const unsigned during = telegrams() - before;
  CloseRuntimeNatives();
  std::printf("%-40s %u in 3 s\n", "telegrams while the scan ran:", during);
  ClosePortDevice();
  std::filesystem::current_path("/");
  std::filesystem::remove_all(folder);
}
