#pragma once
// KCYCLOR, the run-time's status window: a form of the form engine with a quit button (an SButton
// that asks for a quit password), the engine LED, a button that sends the window to the tray, texts
// (last load error, version, project folder, engine state, company, a tick without real-time
// priority, a program whose cycle holds the scan), the grid of the program units and the list of the
// library units.
//
// Its Window1 handler carries the run-time's life: the first pass builds the program grid; the pass
// after it starts the command thread, which loads the start-up programs and only then marks the
// run-time present in the link (LCYCLOR "Chargé"), and sends the window to the tray (minimises it where
// there is no tray); the closing pass, after a quit request, frees the command thread, empties LCYCLOR
// and removes the tray icon.
//
// Widgets change on the UI thread only: the status that the command thread refreshes is posted to it.
#include "runtime/startup.h"

class HmiForm;

// Call on the UI thread once the application, the link table (its variables bound), the loader and the
// scan engine are set up, and no other run-time is present. Starts the one thread that helps the toolkit
// draw, kept for the program's life (a thread started later, once a program has used up the
// descriptors, would end the run-time). Builds the status form, binds its handlers, resets the link's
// request variables, clears the shared image and runs the form's first pass. The command line gives the
// start-up programs. False when the form cannot be built.
bool InitStatusForm(const CyclorCommandLine& commandLine);
// The status form; nullptr before InitStatusForm and after FreeStatusForm.
HmiForm* StatusForm();
// Asks the run-time to quit from any thread: LCYCLOR emptied, the engine stopped and the form closed
// (its closing pass runs), on the UI thread.
void PostQuitRequest();
// How the program watches its close: called on the UI thread when the quit button's password is
// accepted, before the quit, so that a close that hangs ends the run-time as a quit signal's does.
void SetCloseWatch(void (*watch)());
// Frees the form and its lists and forgets the run-time's state (program end, tests).
void FreeStatusForm();
