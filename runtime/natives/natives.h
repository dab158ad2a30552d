#pragma once
// The run-time's native libraries: the STDCALL externals that library units declare, served from C++.
// Called once at the run-time's start-up, before any unit is loaded.
void RegisterRuntimeNatives();
