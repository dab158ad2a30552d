// The scan engine: the tick, its flags and the control operations around it.
//
// The hand-over between a controller and the tick: the tick raises BusyFlag before it looks at
// PauseFlag; a controller raises PauseFlag (or clears RunFlag) before it looks at BusyFlag. With
// sequentially consistent flags, either the tick sees the pause or the controller sees the tick busy
// and waits for it.
#include "pascal/scan/scanengine.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "pascal/loader/loader.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/syshooks.h"
#include "pascal/sysunit/sysvars.h"
#include "platform/clock.h"
#include "unit32/timer/raptimer.h"

namespace {

std::atomic<uint8_t> RunFlag{1};
std::atomic<uint8_t> PauseFlag{0};
std::atomic<uint8_t> BusyFlag{0};
std::atomic<uint32_t> BusySince{0};  // when the running tick began (monotonic ms); set before BusyFlag
constexpr uint32_t BusyWaitGraceMs = 20;
std::atomic<uint8_t> ClosingPassDone{0};
// The scan call in progress, for the watch of a held call (ScanCallNow): the unit, and a number that
// changes with every call.
std::atomic<const TProgRun*> callingProgram{nullptr};
std::atomic<uint32_t> callSerial{0};
std::atomic<int> timerId{0};
bool manualTicks = false;

// The tick's own state (timer thread only).
uint32_t lastTick = 0;
uint32_t last100 = 0;
int32_t carry = 0;
std::string callError;
thread_local bool inTick = false;

// Waits until no tick walks the units, until the running tick is BusyWaitLimitMs old at most: once a
// tick is stuck, every later wait gives up after BusyWaitGraceMs (a tick that has just come free may
// still be on its way out). A tick cannot wait for itself.
bool WaitNotBusy() {
  if (inTick) return false;
  uint32_t start = platform::monotonicMs();
  while (BusyFlag) {
    uint32_t now = platform::monotonicMs();
    if (now - BusySince > BusyWaitLimitMs && now - start > BusyWaitGraceMs) return false;
    // A sleep, not a yield: the waiter may run above the timer thread on the same processor.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void CallProgram(TProgRun& p) {
  ++p.Scans;
  SetScanningProgram(&p);
  callSerial.store(callSerial.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  callingProgram.store(&p, std::memory_order_release);
  if (!CallUnitEntry(p.CycleEntry, callError)) ReportProgramFault(p, callError);
  callingProgram.store(nullptr, std::memory_order_release);
  SetScanningProgram(nullptr);
}

// One unit in the tick's walk (step 7 of the tick).
void ScanUnit(TProgRun& p) {
  SystemVariables& v = SysVars;
  if (p.State == 0) {
    if (v.BT_100 == 1) p.Bt100Latch = 1;
    if (++p.Counter >= p.Period) {
      p.Counter = 0;
      int32_t bt100 = v.BT_100;
      uint8_t startProg = v.START_PROG;
      v.START_PROG = p.FirstPass;
      if (p.Bt100Latch) v.BT_100 = 1;
      if (p.CycleEntry) CallProgram(p);
      p.Bt100Latch = 0;
      p.FirstPass = 0;
      v.BT_100 = bt100;
      v.START_PROG = startProg;
      if (!RunFlag && !ClosingPassDone) ClosingPassDone = 1;
    }
  }
  if (p.State == 1) p.FirstPass = 1;
}

// The time bases (step 4 of the tick).
void UpdateTimeBases(uint32_t t) {
  SysVars.BT_100 = 0;
  SysVars.BT_10 = 0;
  if (t == lastTick) return;
  SysVars.BT_10 = 1;
  lastTick = t;
  int32_t d = int32_t(t - last100);
  uint32_t e = uint32_t(d < 0 ? -d : d);
  if (e >= 100 || carry >= 100) {
    if (e > 150) e = 100;
    carry += int32_t(e) - 100;
    last100 = t;
    SysVars.BT_100 = 1;
  }
}

// Ticks walk the units while the engine is started, and while a timer still runs after a stop.
bool LinkSuspend(bool& suspended) {
  suspended = false;
  if (PauseFlag || (!RunFlag && timerId == 0)) return true;
  if (!SuspendEngine()) {
    PauseFlag = 0;
    return false;
  }
  suspended = true;
  return true;
}

}  // namespace

void ScanTickAt(uint32_t t) {
  BusySince = platform::monotonicMs();
  BusyFlag = 1;
  if (PauseFlag || ActiveList().empty()) {
    BusyFlag = 0;
    return;
  }
  inTick = true;
  UpdateTimeBases(t);
  bool walk = true;
  if (!RunFlag) {
    if (!ClosingPassDone) {
      SysVars.END_PROG = 1;  // the closing pass
    } else {
      SysVars.END_PROG = 0;
      ArmFirstScan();
      walk = false;
    }
  } else {
    SysVars.END_PROG = 0;
    ClosingPassDone = 0;
  }
  if (walk)
    for (TProgRun* p : ActiveList()) ScanUnit(*p);
  inTick = false;
  BusyFlag = 0;
}

void ScanTick() { ScanTickAt(platform::systemTick()); }

void StartScanTimer() {
  if (RunFlag && timerId == 0 && !manualTicks) timerId = StartPeriodicTimer(1, ScanTick);
}

void UseManualTicks(bool manual) {
  manualTicks = manual;
  if (manual)
    if (int id = timerId.exchange(0)) StopPeriodicTimer(id);
}

bool StopScanTimer() {
  if (!RunFlag) return true;
  RunFlag = 0;
  if (!WaitNotBusy()) return false;
  if (int id = timerId.exchange(0)) StopPeriodicTimer(id);
  return true;
}

void FinishScanTimer() {
  RunFlag = 0;
  if (int id = timerId.exchange(0)) StopPeriodicTimer(id);  // a call in progress finishes first
}

bool SuspendEngine() {
  PauseFlag = 1;
  return WaitNotBusy();
}

void StartEngine() {
  RunFlag = 1;
  StartScanTimer();
  PauseFlag = 0;
}

bool IsEngineRunning() {
  WaitNotBusy();  // bounded: a stuck tick is not waited for
  return RunFlag != 0;
}

void ArmFirstScan() {
  if (PauseFlag) return;
  for (TProgRun* p : ProgramTable()) p->FirstPass = 1;
}

void ChangeProgramPeriod(const std::string& name, int32_t ms) {
  TProgRun* p = FindProgram(name);
  if (!p) return;
  bool running = IsEngineRunning();
  if (running && !SuspendEngine()) {
    PauseFlag = 0;  // a stuck tick: the period stays, the engine goes on
    return;
  }
  p->Period = ms;
  if (running)
    StartEngine();
  else
    StartScanTimer();
}

void RunTask(const std::string& name, bool run) {
  if (TProgRun* p = FindProgram(name)) p->State = run ? 0 : 1;
}

void SetTask(const std::string& name, int32_t ms) {
  if (TProgRun* p = FindProgram(name)) p->Period = ms;
}

int32_t GetTask(const std::string& name) {
  TProgRun* p = FindProgram(name);
  return p ? p->State.load() : 4;
}

void CallTask(const std::string& name) {
  TProgRun* p = FindProgram(name);
  if (!p || !p->CycleEntry) return;
  std::string error;
  if (!CallUnitEntry(p->CycleEntry, error)) ReportProgramFault(*p, error);
}

void InitScanEngine() {
  static bool done = false;
  if (done) return;
  done = true;
  LoaderEngineLink link;
  link.suspend = LinkSuspend;
  link.resume = [] { PauseFlag = 0; };
  link.unitRecorded = StartScanTimer;
  SetLoaderEngineLink(link);
  SystemHooks h = CurrentSystemHooks();
  h.runTask = RunTask;
  h.setTask = SetTask;
  h.getTask = GetTask;
  h.callTask = CallTask;
  SetSystemHooks(h);
}

ScanCall ScanCallNow() {
  const TProgRun* program = callingProgram.load(std::memory_order_acquire);
  return {program, program ? callSerial.load(std::memory_order_relaxed) : 0};
}

bool EngineRunFlag() { return RunFlag != 0; }
bool EnginePaused() { return PauseFlag != 0; }
bool ScanTimerRunning() { return timerId != 0; }
