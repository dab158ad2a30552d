#pragma once
// Registering the product's COM server: KPLCOM.DLL of the program folder (by absolute path, never
// through a search path or the current folder) is loaded, its self-registration export
// DllRegisterServer or DllUnregisterServer called (int32_t f(void), 0 on success) and the library
// released. A missing library or export is an error; an export that answers a failure leaves the
// plain status "Défaut".
#include <string>

inline constexpr const char* ComServerLibrary = "KPLCOM.DLL";

struct RegistrationOutcome {
  std::string Status;  // the status line, in French (translated for display)
  bool Error = false;  // shown as an error: red, with a beep
};

RegistrationOutcome RunRegistration(const std::string& programFolder, bool registerMode);
