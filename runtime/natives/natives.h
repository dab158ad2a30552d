#pragma once
// The run-time's native libraries: the STDCALL externals that library units declare, served from C++.

// Registers every native library; called once at start-up, before any unit is loaded.
void RegisterRuntimeNatives();
// Releases what the libraries hold that outlives the process (shared blocks); at the run-time's end.
void CloseRuntimeNatives();
