#pragma once
// The run-time's side of the command link: a thread that looks at the link variables every 10 ms,
// publishes the heartbeat (LCYCLOR "Chargé"), the run-time's error text (LERRORLOAD: the loader's last
// error, or the fault of a program that the scan engine stopped since) and the program whose cycle
// holds the scan (LSCANHELD, heldcall.h), and serves at most one request per turn, in this order of
// precedence: load (LCHARGEKPU), unload (LERASEKPU), list (LKPUNUMBER), command code (LKPUCOMMANDE),
// period (LFORCETICK with LNOMKPU). The program table
// changes only with the scan engine suspended. It is the only thread that loads and unloads units
// after the start-up.
//
// Names received here reach only the project and Modules folders: the loader takes unit files from
// there alone, and a list file name with a folder part is refused with the loader's "File Not Found "
// text. A load's error is published before the request is emptied, so the requester reads it as soon
// as its wait ends.
#include "runtime/startup.h"

// Binds nothing: the link variables must be bound (BindRuntimeLinkVariables) before.
// Creates the command thread at time-critical priority and lets it run. Given a command line, the
// thread first loads its start-up programs (LoadStartupPrograms): it is the one thread that loads
// units, and at its priority a start-up program stuck in a loop cannot keep it from serving the link.
// Its first turn, after those loads, is the first to say "Chargé".
void StartCommandThread(const CyclorCommandLine* startup = nullptr);
// Asks the command thread to stop and joins it (its current turn finishes first).
void StopCommandThread();

// The thread's procedure: a turn every 10 ms until the thread is freed.
void CommandLoop();
// One turn, without the sleep.
void CommandTurn();
