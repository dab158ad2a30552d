#pragma once
// The environment's view of the compiled globals and its part in placing them in the shared image: the
// one road through which it loads MVARGLOB.
#include <string>

// Loads MVARGLOB.KPU into this process's loader, so that its windows resolve every name the unit
// declares. Then, when no run-time holds the globals (none is connected, or it has no MVARGLOB loaded),
// this program places them: a variable keeps its value where it keeps its place, size and type in the
// layout the image holds, the others take their initial values, and the image's layout stamp becomes
// the unit's. While a run-time holds them, or does not say whether it does, no value is written into
// the image: the run-time places the unit at its next load, and until then the image keeps the layout
// of the compile it runs. True when the unit loaded; LastLoadError says why otherwise.
bool LoadGlobalsView();
