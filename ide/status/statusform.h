#pragma once
// The engine status window STATUSMO: what the run-time has loaded (programs with their period and run
// state on the task grid, library units), the project's compiled programs it has not, the scan
// engine's Run/Stop button and the task list files (.Plc). Every change goes to the run-time through
// the command link and the window is filled again from the run-time when it reports a change.
// InitStatusForm loads the form hidden, registers its task and binds its handlers; false when its form
// is missing.
class HmiForm;

bool InitStatusForm();
void FreeStatusForm();
HmiForm* StatusForm();
