#pragma once
// The session's end: SIGTERM, SIGINT and SIGHUP (a logout, a service manager's stop, a closed terminal)
// end a program without a question and without losing its work. The signal handler only writes to a
// pipe; the UI thread then closes every question and modal window and has every editor and tool write
// what is modified to its backup file beside its own file, never over it (SaveForSessionEnd), before the
// program quits its own way.
#include <chrono>
#include <functional>

// Call on the UI thread once the application exists; onSignal runs there at each such signal. False
// when the pipe cannot be made.
bool WatchSessionEnd(std::function<void()> onSignal);

// Once per session end (later calls do nothing): the prompts end (each answers what writes nothing, see
// EndPrompts), the modal windows are cancelled and the modified work goes to its backups. False when
// the session had ended already.
bool KeepWorkAtSessionEnd();

// A thread ends the program, its shared memory given up, should the UI thread not have ended it within
// limit (a window or a handler holds it); first runs in that thread before the time starts.
void EndProgramWithin(std::chrono::seconds limit, std::function<void()> first = {});
