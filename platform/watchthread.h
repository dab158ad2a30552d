#pragma once
// Threads that watch others and must get the processor whatever those do: started detached at the
// highest real-time priority from their first instruction (a thread that inherited its creator's
// priority could not take the processor from a creator looping at it), or at the default policy
// where the process may not use real-time priorities.
namespace platform {

// Starts run(nullptr) on such a thread; false when no thread can be started.
bool startWatchThread(void* (*run)(void*));

}  // namespace platform
