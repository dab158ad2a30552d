#pragma once
// KALBENCH, the environment's main window: an MDI frame with the tool-bar bands, the project tree's
// place and the status strip. Its unit owns the start-up once the common units are ready: ladder
// colours, global-variable pick lists, the project dictionary, the editor password (when the program
// folder holds MP) and the run-time -- attached to when present, else started here. Every pass it shows
// the tool-bar band of the active kind of editor window; it quits through PendingQuitRequest and
// offers to stop the run-time it started, and only that one.
#include <string>
#include <sys/types.h>
#include <vector>

class HmiForm;

// The main window unit's start-up, after the link table, the loader and the project folders are set
// up: loads the form (false when that fails), binds its handlers, marks the environment present in
// LEDIRUN and runs the opening pass. The password and the run-time follow on the next pass.
bool InitMainForm();
// The form's exit: LEDIRUN emptied, the form and its lists freed, the state forgotten (tests).
void FreeMainForm();
HmiForm* MainForm();

// The run-time started by this environment (or taken on at its restart), -1 when none (or it ended).
pid_t StartedRuntimePid();
// The program's arguments after its name, before InitMainForm: when the run-time is present at
// start-up and they name it as RuntimeRestartArguments of the previous instance did, it is the one
// this environment offers to stop on quit.
void SetStartArguments(const std::vector<std::string>& arguments);
// The arguments that keep the run-time started here with the environment started again; none when no
// such run-time runs.
std::vector<std::string> RuntimeRestartArguments();
