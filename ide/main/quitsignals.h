#pragma once
// SIGTERM, SIGINT and SIGHUP end the environment without a question, within a few seconds: the handler
// only writes to a pipe; the UI thread then closes every question and modal window, has the editors
// write what is modified to their backup files, stops the run-time it started and quits through
// PendingQuitRequest. Should the UI thread not get there in time, a watchdog stops that run-time and
// ends the process.

// Call on the UI thread once the application exists. False when the pipe cannot be made.
bool WatchQuitSignals();
// What the UI thread does on such a signal (tests call it).
void EndSession();
