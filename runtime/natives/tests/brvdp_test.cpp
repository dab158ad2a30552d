// Brvdp.dll's routines as the driver unit calls them, over the simulated card whose line is a Unix
// socket to scripted slaves: outputs handed over, inputs of completed exchanges, the station flags the
// master thread writes, a station that goes silent and comes back, and a bounded close.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "pascal/machine/execmem.h"
#include "pascal/machine/portspace.h"
#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "runtime/natives/natives.h"
#include "runtime/natives/tests/brvdpcalls.h"
#include "tools/profiset/dp/tests/scriptedbus.h"
#include "tools/profiset/slavetable.h"

namespace fs = std::filesystem;

namespace {

using namespace brvdp_calls;

// The project's folder is the current one, as in the run-time; the card's settings are in the store.
class Brvdp : public testing::Test {
 protected:
  void SetUp() override {
    RegisterRuntimeNatives();
    sendValue = Routine<SendValueFn>("SendValue");
    ASSERT_NE(sendValue, nullptr);
    folder_ = fs::temp_directory_path() / ("brvdp-" + std::to_string(getpid()));
    fs::create_directories(folder_);
    fs::current_path(folder_);
    socket_ = (folder_ / "line").string();
    bus_.ServeSocket(socket_);
    setenv("KPLC_SIMUART", ("0x2A8:" + socket_).c_str(), 1);
    std::string error;
    ASSERT_TRUE(OpenPortDevice(error)) << error;
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Adresse", "680"));
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Speed", "1500000"));

    // Station 3 exchanges 2 input and 1 output byte, station 5 only inputs, station 9 never answers;
    // the master leaves out station 12 (too many inputs) and station 130 (no DP address); station 20
    // has no input or output byte.
    SlaveTable table{};
    const int rows[][3] = {{3, 2, 1}, {5, 1, 0}, {9, 1, 1}, {12, 200, 0}, {130, 2, 0}, {20, 0, 0}};
    for (int r = 0; r < 6; ++r) {
      SlaveRecord& rec = table.Row(r + 1);
      rec.SetHead(true);
      rec.SetStation(rows[r][0]);
      rec.SetConfigText("$11");
      rec.SetInputs(rows[r][1]);
      rec.SetOutputs(rows[r][2]);
    }
    ASSERT_TRUE(SaveSlaveTable(SlaveTablePath(folder_.string()), table));
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[3].inputs = {0x12, 0x34};
    bus_.slaves[5].inputs = {0x77};
    bus_.slaves[9].silent = true;
  }
  void TearDown() override {
    CloseRuntimeNatives();
    ClosePortDevice();
    unsetenv("KPLC_SIMUART");
    fs::current_path("/");
    fs::remove_all(folder_);
  }

  // SendValue until it gives inputs that match, within the test's bound.
  bool Inputs(int station, const std::vector<uint8_t>& expected) {
    return WaitFor([&] {
      uint8_t in[301];
      std::fill(std::begin(in), std::end(in), 0xEE);
      return sendValue(station, out_, in) && std::equal(expected.begin(), expected.end(), in);
    });
  }

  SendValueFn sendValue = nullptr;
  fs::path folder_;
  std::string socket_;
  ScriptedBus bus_;
  uint8_t out_[301] = {0x5A};
  uint8_t ok_[256] = {}, diag_[256] = {}, ext_[256 * 101] = {};
};

TEST_F(Brvdp, ExchangesOnItsOwnThreadAndFollowsAStationThatGoesSilent) {
  Routine<ArrayFn>("AfStatuts")(ok_);
  Routine<ArrayFn>("AfDiag")(diag_);
  Routine<ArrayFn>("AfByteDiag")(ext_);
  ASSERT_TRUE(Routine<OpenFn>("OpenComDP")());
  uint8_t in[301] = {};
  EXPECT_FALSE(sendValue(7, out_, in)) << "not configured";

  ASSERT_TRUE(Inputs(3, {0x12, 0x34}));
  ASSERT_TRUE(Inputs(5, {0x77}));
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(bus_.Guard());
    return bus_.slaves[3].outputs == std::vector<uint8_t>{0x5A};
  }));
  EXPECT_EQ(ok_[3], 1);
  EXPECT_EQ(ok_[5], 1);
  EXPECT_EQ(ok_[9], 0);
  EXPECT_TRUE(Inputs(9, {0})) << "a station out of data exchange gives zeros";
  // A station left out of the master's table gives zeros at once, so the driver's sequence goes on.
  std::fill(std::begin(in), std::end(in), 0xEE);
  EXPECT_TRUE(sendValue(12, out_, in));
  EXPECT_TRUE(std::all_of(in, in + 200, [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(in[200], 0xEE) << "nothing past the station's inputs";
  EXPECT_TRUE(sendValue(130, out_, in));
  EXPECT_TRUE(sendValue(20, out_, in)) << "nothing to exchange: done at once";
  EXPECT_EQ(ok_[12], 0);
  EXPECT_EQ(ok_[130], 0);

  // New outputs reach the slave, new inputs come back.
  out_[0] = 0xA5;
  {
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[3].inputs = {0x56, 0x78};
  }
  EXPECT_TRUE(Inputs(3, {0x56, 0x78}));
  EXPECT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> g(bus_.Guard());
    return bus_.slaves[3].outputs == std::vector<uint8_t>{0xA5};
  }));

  // Silent: the station's flag falls and its inputs become zeros; answering again, it is started again.
  {
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[3].silent = true;
  }
  ASSERT_TRUE(WaitFor([&] { return ok_[3] == 0; }));
  EXPECT_TRUE(Inputs(3, {0, 0}));
  EXPECT_EQ(ok_[5], 1);
  {
    std::lock_guard<std::mutex> g(bus_.Guard());
    bus_.slaves[3].silent = false;
  }
  ASSERT_TRUE(WaitFor([&] { return ok_[3] == 1; }));
  EXPECT_TRUE(Inputs(3, {0x56, 0x78}));

  // The close ends the thread in bounded time; afterwards nothing is exchanged or written.
  const auto start = std::chrono::steady_clock::now();
  Routine<CloseFn>("CloseComDP")();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(sendValue(3, out_, in));
  ok_[3] = 0x42;
  // A telegram already on the line when the close came may still reach the slaves; none follows it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const unsigned telegrams = [&] {
    std::lock_guard<std::mutex> g(bus_.Guard());
    return bus_.telegrams;
  }();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(ok_[3], 0x42);
  std::lock_guard<std::mutex> g(bus_.Guard());
  EXPECT_EQ(bus_.telegrams, telegrams);
}

// A driver unloaded without its CloseComDP (its closing pass faulted or ran out of time): the memory
// where the master thread writes its station flags goes, and the bus has stopped writing there first.
// A driver loaded next, with arrays of its own, opens the bus again.
TEST_F(Brvdp, TheBusStopsBeforeTheUnitHoldingItsArraysGoes) {
  const size_t size = sizeof ok_ + sizeof diag_ + sizeof ext_;
  auto* unit = static_cast<uint8_t*>(AllocExecBlock(size));
  ASSERT_NE(unit, nullptr);
  Routine<ArrayFn>("AfStatuts")(unit);
  Routine<ArrayFn>("AfDiag")(unit + sizeof ok_);
  Routine<ArrayFn>("AfByteDiag")(unit + sizeof ok_ + sizeof diag_);
  ASSERT_TRUE(Routine<OpenFn>("OpenComDP")());
  ASSERT_TRUE(WaitFor([&] { return unit[3] == 1; }));

  FreeExecBlock(unit, size);
  uint8_t in[301] = {};
  EXPECT_FALSE(sendValue(3, out_, in)) << "the bus still runs";

  Routine<ArrayFn>("AfStatuts")(ok_);
  Routine<ArrayFn>("AfDiag")(diag_);
  Routine<ArrayFn>("AfByteDiag")(ext_);
  ASSERT_TRUE(Routine<OpenFn>("OpenComDP")());
  EXPECT_TRUE(Inputs(3, {0x12, 0x34}));
  EXPECT_TRUE(WaitFor([&] { return ok_[3] == 1; }));
}

// Opened from a scan at real-time priority, the master's thread, which polls the UART, would keep a
// processor from the scan: it runs at ordinary priority.
TEST_F(Brvdp, OpenedFromARealTimeScanTheBusRunsAtOrdinaryPriority) {
  bool realTime = false, opened = false;
  std::thread scan([&] {
    sched_param p{};
    p.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &p) == 0;
    if (realTime) opened = Routine<OpenFn>("OpenComDP")();
  });
  scan.join();
  if (!realTime) GTEST_SKIP() << "no real-time privilege here";
  ASSERT_TRUE(opened);
  EXPECT_TRUE(WaitFor([] {
    for (const auto& task : fs::directory_iterator("/proc/self/task"))
      if (sched_getscheduler(std::stoi(task.path().filename())) != SCHED_OTHER) return false;
    return true;
  }));
}

TEST_F(Brvdp, NoCardNoThread) {
  OpenFn open = Routine<OpenFn>("OpenComDP");
  // No UART answers at the configured base, or no settings at all.
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\PBK210", "Adresse", "768"));
  EXPECT_FALSE(open());
  platform::regDeleteValue("SOFTWARE\\BREVANE\\PBK210", "Adresse");
  EXPECT_FALSE(open());
  uint8_t in[301] = {};
  EXPECT_FALSE(sendValue(3, out_, in));
  Routine<CloseFn>("CloseComDP")();
  std::lock_guard<std::mutex> g(bus_.Guard());
  EXPECT_EQ(bus_.telegrams, 0u);
}

}  // namespace
