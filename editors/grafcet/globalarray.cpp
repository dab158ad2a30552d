/*
 * Passes array declarations on to the project's global-variable unit and asks the host to reload
 * that unit; any result other than Declared returns false, but only a failure is shown to the
 * user.
 */
#include "editors/grafcet/globalarray.h"

#include "editors/grafcet/grafhost.h"
#include "unit32/project/globalsfile.h"

bool EnsureGlobalArray(const std::string& name, int upperBound, const std::string& typeName, GrafcetHost& host) {
  std::string error;
  GlobalDeclareResult result = DeclareGlobalArray(name, upperBound, typeName, error);
  if (result == GlobalDeclareResult::Failed) ShowCompileError(host, "Erreur Compilation Vars globales", error);
  return result == GlobalDeclareResult::Declared;
}

void ReloadGlobalsKeepingValues(GrafcetHost& host) {
  host.ReloadAfterCompile("MVARGLOB");
  host.NotifyFileSaved("MVARGLOB.PAS");
}
