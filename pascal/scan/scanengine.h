#pragma once
// The scan engine: from a 1 ms periodic timer of its own it calls the cycle entry of every running
// unit of the loader's ActiveList at that unit's period, and keeps the built-in time bases and scan
// flags that programs read (BT_10, BT_100, START_PROG, END_PROG). It offers the control operations of
// the run-time's command thread and start-up, and the task built-ins RUNTASK, SETTASK, GETTASK and
// CALLTASK.
//
// A program whose call faults (or whose built-in raises) is stopped -- its State becomes 1 -- and the
// fault is recorded as the run-time's error text (TakeRunError, loader.h); the other programs keep
// running.
//
// Control operations run on any thread but the timer's. They hand over with the tick through single
// flags: the controller raises PauseFlag (or clears RunFlag) and waits until the tick has left its
// walk. That wait is bounded: when a tick has not finished BusyWaitLimitMs after it began (a program
// stuck in a loop) the operation gives up and reports false, and nothing is changed behind the tick's
// back. While that tick stays stuck, every control operation gives up almost at once, so the command
// thread answers each request in time.
#include <cstdint>
#include <string>

inline constexpr uint32_t BusyWaitLimitMs = 500;

// Start-up: installs the engine in the loader and the task built-ins in the system unit. The engine
// starts in the started state without a timer; the loader starts the timer when it records the first
// non-library unit. Later calls do nothing.
void InitScanEngine();

// Starts the 1 ms timer when the engine is started and no timer runs.
void StartScanTimer();
// At the program's end: clears RunFlag and stops the timer once the tick it may be running has finished,
// however long that takes (a program stuck in a loop holds it for ever).
void FinishScanTimer();
// Stops the engine: clears RunFlag, waits for the running tick, stops the timer. Nothing when the
// engine is already stopped. False when the tick did not finish in time: the timer is left running,
// its ticks give the closing pass and from then on only arm the first scan (StartEngine resumes).
bool StopScanTimer();
// From now on no unit is called; the timer keeps running. False when a tick did not finish in time
// (the engine stays paused).
bool SuspendEngine();
// Starts a stopped engine or resumes a suspended one.
void StartEngine();
// RunFlag (started, not stopped), read once the running tick has finished (the wait is bounded as above).
bool IsEngineRunning();
// Sets FirstPass of every loaded unit, unless the engine is paused.
void ArmFirstScan();
// Sets a loaded unit's period with the engine suspended around it when it runs.
void ChangeProgramPeriod(const std::string& name, int32_t ms);

// The task built-ins. Unknown names are ignored; GetTask answers 4 for them.
void RunTask(const std::string& name, bool run);
void SetTask(const std::string& name, int32_t ms);
int32_t GetTask(const std::string& name);
void CallTask(const std::string& name);

// One tick, as the timer calls it: ScanTickAt(the system tick count).
void ScanTick();
// One tick at system time t (ms).
void ScanTickAt(uint32_t t);
// With manual ticks on, no timer is ever started: the engine ticks only through ScanTickAt, which
// tests and benchmarks call themselves. A running timer is stopped when they are switched on.
void UseManualTicks(bool manual);

// The unit whose cycle entry the tick is calling now (nullptr between calls), and a number that
// changes with every call: the same pair seen again means the same call still runs. Read on any
// thread; the unit stays loaded as long as the call runs (no unload gets past a held tick).
struct TProgRun;
struct ScanCall {
  const TProgRun* program = nullptr;
  uint32_t serial = 0;
};
ScanCall ScanCallNow();

// The engine's flags, for the run-time's status display and for tests.
bool EngineRunFlag();
bool EnginePaused();
bool ScanTimerRunning();
