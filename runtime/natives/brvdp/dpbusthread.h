#pragma once
// The DP master of the card library on a thread of its own: it brings the project's stations into data
// exchange, then exchanges with each configured station in turn, round after round, so that a scan never
// waits on the bus. Outputs and inputs pass through one slot per station, under a lock held only while
// bytes are copied. The status arrays the caller installs are written by the master thread.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/profiset/dp/dpmaster.h"

class DpBusThread {
 public:
  // tickMs: the master's tick, whose changes time its waits for an answer.
  explicit DpBusThread(uint32_t tickMs) : tickMs_(tickMs) {}
  ~DpBusThread() { Stop(); }
  DpBusThread(const DpBusThread&) = delete;
  DpBusThread& operator=(const DpBusThread&) = delete;

  // Reads the card settings of the registry store, checks that a 16C950 answers at the base and sets it
  // up, then starts the thread on the slave table of folder ("": the current folder). False, with no
  // thread, when there is no card; true at once when already running.
  bool Start(const std::string& folder);
  // Ends the thread: once asked, every wait of the master ends at its next turn, so this is bounded by
  // the master's own bounds. The status arrays are not written afterwards, and Exchange returns false.
  void Stop();
  bool Running() const { return thread_.joinable(); }

  // The caller's station-OK (256 bytes), diagnostic (256) and extended diagnostic (256 x 101) arrays;
  // nullptr: the master's own. Taken by the master thread before its next station.
  void SetStationOkArray(uint8_t* flags) { ok_ = flags; }
  void SetDiagFlagArray(uint8_t* flags) { diag_ = flags; }
  void SetExtDiagArray(uint8_t* records) { ext_ = records; }
  // The size bytes from memory go (the unit holding them is unloaded): a status array among them is
  // dropped, the thread ended first when it runs, so that nothing is written there any more.
  void ForgetArraysIn(const void* memory, size_t size);

  // Hands the station's output bytes to the master and copies the inputs of its last completed exchange
  // step; true only when those inputs are valid: the answer of the last exchange, or zeros while the
  // station is out of data exchange. A station of the slave table that the master left out (its report
  // says why), or one without input or output bytes, is never exchanged: true with zeros, so that the
  // stations after it go on. False (nothing
  // copied) for an address not in the table, a station not yet exchanging, or one whose last telegram
  // failed while it is still in data exchange.
  bool Exchange(unsigned address, const uint8_t* outputs, uint8_t* inputs);

 private:
  class Clock : public DpClock {
   public:
    explicit Clock(uint32_t tickMs) : tickMs_(tickMs) {}
    uint32_t Now() override;
    uint32_t TickMs() const override { return tickMs_; }
    void Poll() override;
    void Pause(uint32_t ms) override;
    void Stop();
    bool Stopping() const { return stopping_; }

   private:
    uint32_t tickMs_;
    std::atomic<bool> stopping_{false};
    std::atomic<uint32_t> skipped_{0};
    std::mutex lock_;
    std::condition_variable wake_;
  };

  struct Slot {
    bool configured = false;  // the master exchanges with it
    bool leftOut = false;     // in the slave table, but not served by the master
    bool valid = false;
    uint16_t inputCount = 0, outputCount = 0;
    uint8_t outputs[StationRuntime::MaxOutputs] = {};
    uint8_t inputs[StationRuntime::MaxInputs] = {};
  };

  void Run();
  void PublishTable();
  bool ExchangeOne(unsigned address);
  void TakeStatusArrays();

  uint32_t tickMs_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<DpMaster> master_;
  std::thread thread_;
  std::atomic<uint8_t*> ok_{nullptr}, diag_{nullptr}, ext_{nullptr};

  std::mutex slotLock_;
  std::array<Slot, 256> slots_{};
};
