#include "runtime/natives/brvdp/dpbusthread.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/clock.h"

// --- the master's clock ---

uint32_t DpBusThread::Clock::Now() { return platform::monotonicMs() + skipped_; }

// Once stopping, each turn of a wait loop moves time on by a tick, so every wait ends at once.
void DpBusThread::Clock::Poll() {
  if (stopping_) skipped_ += tickMs_;
}

void DpBusThread::Clock::Pause(uint32_t ms) {
  std::unique_lock<std::mutex> hold(lock_);
  wake_.wait_for(hold, std::chrono::milliseconds(ms), [this] { return stopping_.load(); });
}

void DpBusThread::Clock::Stop() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopping_ = true;
  }
  wake_.notify_all();
}

// --- the thread ---

bool DpBusThread::Start(const std::string& folder) {
  if (Running()) return true;
  clock_ = std::make_unique<Clock>(tickMs_);
  master_ = std::make_unique<DpMaster>(*clock_);
  master_->SetReporter(
      [](const CardMessage& message) { std::fprintf(stderr, "Brvdp.dll: %s\n", FillMessage(message).c_str()); });
  master_->SetProjectFolder(folder);
  master_->ReadCardSettings();
  if (master_->Base() == 0 || !IsUart950(master_->Uart()) || !master_->InitUart()) {
    master_.reset();
    return false;
  }
  {
    std::lock_guard<std::mutex> hold(slotLock_);
    slots_ = {};
  }
  thread_ = std::thread([this] { Run(); });
  return true;
}

void DpBusThread::Stop() {
  if (!Running()) return;
  clock_->Stop();
  thread_.join();
  master_.reset();
  std::lock_guard<std::mutex> hold(slotLock_);
  slots_ = {};
}

void DpBusThread::ForgetArraysIn(const void* memory, size_t size) {
  const auto within = [&](const uint8_t* array) {
    return array && uintptr_t(array) - uintptr_t(memory) < size;
  };
  if (!within(ok_) && !within(diag_) && !within(ext_)) return;
  Stop();
  for (std::atomic<uint8_t*>* array : {&ok_, &diag_, &ext_})
    if (within(*array)) *array = nullptr;
}

void DpBusThread::TakeStatusArrays() {
  master_->SetStationOkArray(ok_);
  master_->SetDiagFlagArray(diag_);
  master_->SetExtDiagArray(ext_);
}

void DpBusThread::Run() {
  // Started from a scan, the thread inherits its real-time priority, and polling the UART it would keep
  // a processor from the scan: it runs at ordinary priority.
  const sched_param ordinary{};
  pthread_setschedparam(pthread_self(), SCHED_OTHER, &ordinary);
  TakeStatusArrays();
  master_->InitAllStations();
  PublishTable();
  while (!clock_->Stopping()) {
    TakeStatusArrays();
    bool any = false;
    for (unsigned address = 1; address <= 126 && !clock_->Stopping(); ++address) any |= ExchangeOne(address);
    // A round costs at least a millisecond: the thread leaves the processor to the scan between rounds.
    clock_->Pause(any ? 1 : 10);
  }
}

// The generated driver unit's input buffer: what a left-out station's zeros may fill at most.
constexpr unsigned DriverInputBytes = 301;

void DpBusThread::PublishTable() {
  std::array<unsigned, 256> tableInputs{};
  std::array<bool, 256> inTable{};
  for (const SlaveRecord& r : master_->Slaves().records) {
    const unsigned address = unsigned(r.Station());
    if (address == 0 || address > 255) continue;
    inTable[address] = true;
    tableInputs[address] += unsigned(std::max(0, r.Inputs()));
  }
  std::lock_guard<std::mutex> hold(slotLock_);
  for (unsigned address = 1; address <= 255; ++address) {
    const StationRuntime* s = address <= 126 ? master_->Station(address) : nullptr;
    Slot& slot = slots_[address];
    slot.configured = s != nullptr;
    // A station without input or output bytes has nothing to exchange: it is done at every call.
    slot.leftOut = s ? s->inputCount == 0 && s->outputCount == 0 : inTable[address];
    slot.inputCount = s ? s->inputCount : uint16_t(std::min(tableInputs[address], DriverInputBytes));
    slot.outputCount = s ? s->outputCount : 0;
  }
}

// One exchange step with a configured station; false when the address is not configured.
bool DpBusThread::ExchangeOne(unsigned address) {
  Slot& slot = slots_[address];
  uint8_t outputs[StationRuntime::MaxOutputs], inputs[StationRuntime::MaxInputs];
  {
    std::lock_guard<std::mutex> hold(slotLock_);
    if (!slot.configured) return false;
    std::memcpy(outputs, slot.outputs, slot.outputCount);
  }
  const bool done = master_->ExchangeStation(address, outputs, inputs);
  const StationRuntime* s = master_->Station(address);
  std::lock_guard<std::mutex> hold(slotLock_);
  if (!done) {
    slot.valid = false;
  } else if (!s->inDataExchange) {
    std::memset(slot.inputs, 0, slot.inputCount);
    slot.valid = true;
  } else if (s->errorCount == 0) {
    std::memcpy(slot.inputs, inputs, slot.inputCount);
    slot.valid = true;
  } else {
    slot.valid = false;
  }
  return true;
}

bool DpBusThread::Exchange(unsigned address, const uint8_t* outputs, uint8_t* inputs) {
  if (address < 1 || address > 255) return false;
  std::lock_guard<std::mutex> hold(slotLock_);
  Slot& slot = slots_[address];
  if (slot.leftOut) {
    std::memset(inputs, 0, slot.inputCount);
    return true;
  }
  if (!slot.configured) return false;
  std::memcpy(slot.outputs, outputs, slot.outputCount);
  if (!slot.valid) return false;
  std::memcpy(inputs, slot.inputs, slot.inputCount);
  return true;
}
