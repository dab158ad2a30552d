#pragma once
// The step arrays of a grafcet in the project's global-variable unit (MVarGlob.pas).
#include <string>

class GrafcetHost;

// Makes MVarGlob.pas declare name as an array [0..upperBound] of typeName and recompiles it. True when
// the file changed and compiled; a failed compilation shows "Erreur Compilation Vars globales" and
// puts the file back as it was.
bool EnsureGlobalArray(const std::string& name, int upperBound, const std::string& typeName, GrafcetHost& host);

// The global-variable unit changed: the environment's loader reloads it without writing initial
// values (the running values survive; new arrays take theirs) and the run-time reloads it.
void ReloadGlobalsKeepingValues(GrafcetHost& host);
