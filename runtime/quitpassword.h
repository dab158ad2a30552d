#pragma once
// The quit passwords of the run-time's status window. They are a setting of the registry store -- the
// value QuitPasswords of the key below, salted password hashes (platform/password.h) of the accepted
// answers separated by ";" -- so that they are never kept in clear. When the value is missing it is
// written with hashes of the two passwords the run-time has always accepted. An entry of the older
// form, the unsalted SHA-256 digest in hexadecimal, still accepts its password and is then replaced by a
// hash of it.
#include <string>

inline constexpr const char* CyclorSettingsKey = "\\SOFTWARE\\BREVANE\\CYCLOR";
inline constexpr const char* QuitPasswordsValue = "QuitPasswords";

// The hash stored for a password: of its text without surrounding blanks and tabs, in upper case.
std::string QuitPasswordHash(const std::string& password);
// True when the answer (Windows-1252), so normalised, is one of the quit passwords; an empty answer
// never is.
bool QuitPasswordAccepted(const std::string& answer);
