#pragma once
// The registry store that stands in for HKEY_CURRENT_USER: one text file per user,
// $XDG_CONFIG_HOME/kplc/registry.txt (registry.<KPLC_INSTANCE>.txt when that variable is set;
// XDG_CONFIG_HOME defaults to ~/.config).
//
// Keys are paths such as "SOFTWARE\\BREVANE\\QLCONTACT" (leading, trailing and doubled separators do not
// count); key and value names are compared without regard to case and keep the case of their first
// write. The value name "" is the key's unnamed default value. Values are UTF-8 strings. Every write
// re-reads the file and replaces it atomically under a lock, so writers in several processes lose nothing;
// it first removes the temporary files that writers killed in the middle of a write left beside it.
#include <string>
#include <utility>
#include <vector>

namespace platform {

bool regReadString(const std::string& key, const std::string& valueName, std::string& out);
// Creates the key when needed. False when the file cannot be written or the key holds a line break.
bool regWriteString(const std::string& key, const std::string& valueName, const std::string& value);
// Creates the key, without values, when it does not exist. False when the file cannot be written.
bool regCreateKey(const std::string& key);
// True when the value existed and is gone.
bool regDeleteValue(const std::string& key, const std::string& valueName);
// The key's values (name, value) in the order they were first written.
std::vector<std::pair<std::string, std::string>> regEnumValues(const std::string& key);
// True when the key or a key below it has been written.
bool regKeyExists(const std::string& key);

// The store's file.
std::string registryPath();

}  // namespace platform
