#pragma once
// The registry of worker threads, one per procedure and keyed by it: created suspended with a priority,
// resumed and suspended by the procedure's address, and freed -- asked to stop and joined before its
// resources go. Every LocalThread runs its procedure once, inside one section shared by the whole
// process, so the procedures of two LocalThreads never run at the same time.
//
// Suspending and stopping are cooperative: a procedure that loops calls LocalThreadSleep or
// LocalThreadContinue on each turn. There it waits while its thread is suspended, and learns that it
// must return because its thread is being freed.
//
//   void CommandLoop() { while (LocalThreadSleep(10)) Turn(); }
//   CreateLocalThread(CommandLoop, 6);
//   ResumeLocalThread(CommandLoop);
//   ...
//   FreeLocalThread(CommandLoop);  // returns once the loop has seen the stop and the thread is joined

using LocalThreadProc = void (*)();

class LocalThread;

// Priorities: 0 idle, 1 lowest, 2 below normal, 3 normal, 4 above normal, 5 highest, 6 time-critical;
// 7 and above keep the default. A priority the system does not permit is left at the default.
// False when a thread for proc exists or no thread can be started.
bool CreateLocalThread(LocalThreadProc proc, int priority);
// Lets the thread run (its first resume starts the procedure); false when proc has no thread.
bool ResumeLocalThread(LocalThreadProc proc);
// The procedure waits at its next LocalThreadSleep or LocalThreadContinue; false when proc has no thread.
bool SuspendLocalThread(LocalThreadProc proc);
// Asks the procedure to return, waits until its thread has ended and removes it from the registry.
// A thread never resumed ends without running its procedure. False when proc has no thread, or when
// called from that thread itself (it cannot wait for itself; nothing is done then).
bool FreeLocalThread(LocalThreadProc proc);
// The thread of proc, nullptr when none.
LocalThread* FindLocalThread(LocalThreadProc proc);
// Frees every registered thread (also done at program end).
void FreeAllLocalThreads();

// For the running procedure. Waits while its thread is suspended; false once the thread is being
// freed. True on a thread that is no LocalThread.
bool LocalThreadContinue();
// Sleeps ms milliseconds (a free request ends the sleep at once), then LocalThreadContinue.
bool LocalThreadSleep(int ms);
