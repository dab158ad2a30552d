#pragma once
// One run-time per user (and per KPLC_INSTANCE): a second start must end before it touches anything of
// the running one.
#include "platform/shm.h"

enum class InstanceClaim { Taken, OtherRuns, Failed };

// Takes the run-time's instance mark, a shared block "CYCLOR" that its holder keeps open (OtherRuns
// when another run-time holds it, Failed when no shared block can be opened). The mark goes with the
// block -- closed by hand or at process end, also a crash -- and the last holder removes it.
InstanceClaim ClaimRuntimeInstance(platform::SharedBlock& mark);

// True when a run-time holds the instance mark; probes without creating or taking it (the
// environment's presence test).
bool RuntimeInstanceHeld();
// The same probe, naming the run-time: the process id that holds the mark, 0 when none does (-1 when
// one does whose id the system does not tell). A run-time that ended and another that took its place
// between two probes are told apart.
pid_t RuntimeInstanceHolder();

// True when the link table's LCYCLOR reads "Remote": a run-time reached by other means answers there
// already. A "Chargé" there was left by a run-time of this instance that was killed: a live one holds
// the instance mark, which the caller has taken. Looks the variable up without adding it.
bool RuntimeAnswering();
