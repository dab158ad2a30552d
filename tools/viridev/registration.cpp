#include "tools/viridev/registration.h"

#include <dlfcn.h>

#include <cstdint>

#include "platform/paths.h"

RegistrationOutcome RunRegistration(const std::string& programFolder, bool registerMode) {
  RegistrationOutcome outcome{"Défaut", false};
  const std::string path = platform::resolvePath(programFolder + "/" + ComServerLibrary);
  if (path.empty() || path.front() != '/') return {std::string(ComServerLibrary) + " Non trouvé", true};
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return {std::string(ComServerLibrary) + " Non trouvé", true};
  using Entry = int32_t (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(library, registerMode ? "DllRegisterServer" : "DllUnregisterServer"));
  if (!entry) {
    dlclose(library);
    return {registerMode ? "Procédure de Viridevment non Trouvée" : "Procédure de Dé-Viridevment non Trouvée", true};
  }
  if (entry() == 0) outcome.Status = registerMode ? "Viridevment Ok" : "Dé-Viridevment Ok";
  dlclose(library);
  return outcome;
}
