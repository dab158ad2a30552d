#pragma once
// Registers every native library that units of the run-time reach through STDCALL declarations; called
// once at start-up, before units load.
void RegisterRuntimeNatives();
