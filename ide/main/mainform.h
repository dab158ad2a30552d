#pragma once
// KALBENCH, the environment's main window: an MDI frame with the tool-bar bands, the project tree's
// place and the status strip. Its unit owns the start-up once the common units are ready: ladder
// colours, global-variable pick lists, the project dictionary, the editor password (when the program
// folder holds MP) and the run-time -- attached to when present, else started here. Every pass it shows
// the tool-bar band of the active kind of editor window; it quits through PendingQuitRequest and
// offers to stop the run-time it started, and only that one.
#include <sys/types.h>

class HmiForm;

// The main window unit's start-up, after the link table, the loader and the project folders are set
// up: loads the form (false when that fails), binds its handlers, marks the environment present in
// LEDIRUN and runs the opening pass. The password and the run-time follow on the next pass.
bool InitMainForm();
// The form's exit: LEDIRUN emptied, the form and its lists freed, the state forgotten (tests).
void FreeMainForm();
HmiForm* MainForm();

// The run-time started by this environment, -1 when none (or it ended).
pid_t StartedRuntimePid();
