#pragma once
// The engine's time and its wait for messages. Programs use the system clock; tests install one whose
// time they control.
#include <cstdint>

class EngineClock {
public:
  virtual ~EngineClock() = default;
  virtual uint32_t Milliseconds() = 0;  // the coarse clock of the time bases
  virtual uint64_t Microseconds() = 0;  // the fine clock that times each task
  // The wake-up keeps the cycle turning: a message at least every period.
  virtual void StartWakeTimer(int periodMs) = 0;
  virtual void StopWakeTimer() = 0;
  // Waits for the next message (the wake-up at the latest), then processes every pending one.
  virtual void WaitForMessages() = 0;
};

EngineClock& GetEngineClock();
// nullptr goes back to the system clock. The engine does not own the clock.
void SetEngineClock(EngineClock* clock);
