#pragma once
// Periodic timers: each calls a plain procedure every given number of milliseconds on a thread of its
// own, which sleeps to absolute times of the monotonic clock (SCHED_FIFO when the system allows it).
// A tick that comes too late to be useful is skipped, never made up by a burst of calls. Every timer
// still running at program end is stopped and joined.

// Starts a timer that calls callback every delayMs milliseconds. Its identifier (never 0), or 0 when
// callback is nil, delayMs is below 1 or no thread can be started.
int StartPeriodicTimer(int delayMs, void (*callback)());

// Stops the timer and waits until its thread has ended (a call in progress finishes first).
// False when no such timer runs.
bool StopPeriodicTimer(int timerId);

// True once a timer's thread was refused real-time priority (no CAP_SYS_NICE, no RLIMIT_RTPRIO): it
// then runs on ordinary scheduling and may miss ticks while the machine is busy.
bool TimerRealTimeRefused();
