#pragma once
// Whether the run-time runs under an emulator whose return from a signal handler does not give the
// interrupted code back its state: qemu-i386 (7.2) reloads %gs from one descriptor shared by all
// threads, so the thread gets the thread storage of the thread started last, and it empties the x87
// stack (interruptedfpu.h). The handlers that let interrupted code go on then repair or replace that
// return (unitcall.cpp). Natively a handler's return gives the interrupted code back all its state.
//
// The variable KPLC_UNDER_QEMU forces the answer: 1 emulated, 0 native. Unset or with another value,
// a probe finds out what the machine does: a thread started and joined, a signal raised and returned
// from (a fraction of a millisecond natively, some ten under qemu-i386).
#include <functional>

struct SignalReturnProbe {
  // After a thread has been started, the descriptor that %gs names still holds this thread's base.
  std::function<bool()> threadAreaIsOwn;
  // A value on the x87 stack is still there after a signal handler's return.
  std::function<bool()> x87StackSurvives;
};

// The answer for the variable's value (null when unset) and the probe: emulated unless both findings
// hold. The x87 probe runs only when the thread area holds: otherwise its own handler's return would
// give the calling thread another thread's storage.
bool DecideEmulated(const char* variable, const SignalReturnProbe& probe);

// The probe of this machine. The x87 probe raises signal at the calling thread: a signal whose handling
// the caller owns at that moment.
SignalReturnProbe MachineProbe(int signal);

// The answer for this process, from the environment and the machine.
bool RunsEmulated(int signal);
