#pragma once
// The watch of a held scan: a unit whose one cycle call has not returned for longer than
// HeldCallLimitMs holds the engine, and no other unit is called meanwhile. The watch runs outside the
// tick, on a thread that looks now and then (the run-time's command thread, every 10 ms); the tick only
// notes which call it is in (ScanCallNow). A call is timed from the first look that saw it, so a watch
// that looks late reports late, never early.
#include <cstdint>
#include <string>

// Well above any honest scan (a cycle is meant to take well under a millisecond), short enough to be
// told while the engineer still looks.
inline constexpr uint32_t HeldCallLimitMs = 1000;

// The debugger holds a thread of unit code at a stop (set and cleared by the run-time's debug stub, in
// its signal handler): a call stopped there is no loop, and is timed afresh once the debugger lets it go.
void SetStoppedByDebugger(bool stopped);

// Looks at the scan at time nowMs (monotonic ms): the name of the unit whose call has been seen running
// for more than HeldCallLimitMs, empty while the scan moves or the debugger holds it. Called from the one thread that unloads
// units, so that the unit it names is still loaded.
std::string WatchHeldCall(uint32_t nowMs);
