/*
 * Loads the COM library, calls its register or unregister entry point and returns a status text
 * with a flag, true when no entry point could be called, false once one has run.
 */
#include "tools/viridev/registration.h"

#include <dlfcn.h>

#include <cstdint>

#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"

RegistrationOutcome RunRegistration(const std::string& programFolder, bool registerMode) {
  // Stays the answer when the entry point returns anything but 0.
  RegistrationOutcome outcome{FrenchText("Défaut"), false};
  const std::string path = platform::resolvePath(programFolder + "/" + ComServerLibrary);
  // Given a name without a slash, dlopen would search the system's library directories instead of
  // the program folder.
  if (path.empty() || path.front() != '/') return {ComServerLibrary + TranslateUtf8(" Non trouvé"), true};
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return {ComServerLibrary + TranslateUtf8(" Non trouvé"), true};
  using Entry = int32_t (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(library, registerMode ? "DllRegisterServer" : "DllUnregisterServer"));
  if (!entry) {
    dlclose(library);
    return {registerMode ? FrenchText("Procédure de Viridevment non Trouvée")
                         : FrenchText("Procédure de Dé-Viridevment non Trouvée"),
            true};
  }
  if (entry() == 0) outcome.Status = registerMode ? FrenchText("Viridevment Ok") : FrenchText("Dé-Viridevment Ok");
  dlclose(library);
  return outcome;
}
