#pragma once
// The run-time's status display: engine state, the program table (period, name, Run or Stop for each
// program unit; library units listed apart), the last load error and the run-time project folder.
// Until the status window exists it is written as text, translated, to a stream chosen by the program
// (none by default), each time it has changed.
#include <cstdio>

// Where the status goes; nullptr writes nothing.
void SetStatusOutput(std::FILE* out);
// Refreshes the status display after a change of the engine or the program table; called by the
// start-up and the command thread.
void RefreshStatusWindow();
