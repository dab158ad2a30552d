#pragma once
// The native libraries that units of the run-time reach through STDCALL declarations.

// Registers every native library; called once at start-up, before any unit is loaded.
void RegisterRuntimeNatives();
// Releases what the libraries hold that outlives the process (shared blocks); at the run-time's end.
void CloseRuntimeNatives();
