#pragma once
// The run-time's quit: its quit button, SIGINT, SIGTERM and SIGHUP end it whatever its unit code does
// (the button wakes the watch as a signal does, WatchQuitFromWithin). The signals are
// blocked in every thread (BlockQuitSignals, before any thread starts) and taken by a watch thread that
// sleeps at the highest priority the process may use, so that no unit stuck in a loop keeps it from the
// processor. The watch asks the program to quit in order: its quit request runs the status form's
// closing pass (command thread freed, engine stopped, a running scan finished). The watch lets that
// close work for as long as it takes on a busy machine; once it hangs (platform::CloseWatch) -- it has
// used QuitLimitMs of processor time (a unit loops), or nothing of it has run for QuitLimitMs (a unit
// waits in a call, a dialog holds the UI) -- the watch ends the process itself: EndRuntime with the
// shared memory released, so that no block is left behind.
#include <cstdint>

inline constexpr uint32_t QuitLimitMs = 1000;

// Blocks the quit signals in the calling thread and in every thread it starts afterwards.
void BlockQuitSignals();

// Starts the watch thread; false when no thread can be started. requestQuit() runs on the watch thread
// when the first quit signal arrives and must only hand the request on (post it to the UI thread).
// release() gives up the process's shared memory; it runs once, on the thread that ends the process.
bool StartQuitWatch(void (*requestQuit)(), void (*release)());

// A quit asked from within (the status window's quit button): the watch watches the close that follows
// as a signal's, without asking the program to quit again. Any thread.
void WatchQuitFromWithin();

// Ends the process with status: release() once, output flushed, then _exit. Of two threads that end
// it at once, the second waits for the first.
[[noreturn]] void EndRuntime(int status);
