#pragma once
// A watchdog thread for calls that must end in time: once a watched thread's deadline has passed, it
// sends that thread a signal every WatchdogRepeatMs until the watch is lifted. It sleeps at
// the highest real-time priority the process may use, so that a thread looping at real-time priority
// on the same processor cannot keep it from running. Signals are sent with pthread_kill, which
// reaches exactly that thread also under qemu-i386 (whose thread-directed timers are not).
#include <pthread.h>

#include <cstdint>

inline constexpr uint32_t WatchdogRepeatMs = 10;

// Watches the calling thread: from deadlineMs (platform::monotonicMs) on it gets signal. The watch's
// slot, or -1 when no watch can be kept (no thread, or too many watches).
int WatchCallingThread(uint32_t deadlineMs, int signal);
// Lifts the watch; a signal already sent may still arrive.
void LiftWatch(int slot);
