#pragma once
// SIGTERM, SIGINT and SIGHUP end the environment without a question (see sessionend.h): the editors write
// what is modified to their backup files and the environment quits through PendingQuitRequest, while a
// watchdog thread stops the run-time it started, letting it finish its close. Should the UI thread not
// end the program within ten seconds of the run-time's end, the watchdog ends it, leaving no shared
// memory behind.

// Call on the UI thread once the application exists. False when the signals cannot be watched.
bool WatchQuitSignals();
// What the UI thread does on such a signal (tests call it).
void EndSession();
