#pragma once
// The step arrays of a grafcet in the project's global-variable unit (MVarGlob.pas).
#include <string>

class GrafcetHost;

// Makes MVarGlob.pas declare name as an array [0..upperBound] of typeName and recompiles it. True when
// the file changed and compiled; a failed compilation shows "Erreur Compilation Vars globales" and
// puts the file back as it was.
bool EnsureGlobalArray(const std::string& name, int upperBound, const std::string& typeName, GrafcetHost& host);

// The global-variable unit changed: the run-time is asked to take it and the environment's loader takes
// it again (the values placed as LoadGlobalsView decides, pascal/link/globalsview.h).
void ReloadGlobalsKeepingValues(GrafcetHost& host);
