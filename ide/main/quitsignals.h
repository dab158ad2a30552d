#pragma once
// SIGTERM and SIGINT ask the environment to quit the way its close box does: the handler only writes
// to a pipe, and the UI thread sets PendingQuitRequest when it reads it.

// Call on the UI thread once the application exists. False when the pipe cannot be made.
bool WatchQuitSignals();
