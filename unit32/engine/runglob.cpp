/*
 * Finds the current folder in the registry, then its name by matching data.
 */
#include "unit32/engine/runglob.h"

#include "platform/registry.h"

std::string PascalSystemFolder;
std::string PascalSystemName;

void ReadPascalSystemKey() {
  PascalSystemFolder.clear();
  PascalSystemName.clear();
  platform::regCreateKey(PascalSystemKey);
  auto values = platform::regEnumValues(PascalSystemKey);
  for (const auto& [name, data] : values)
    if (name.empty()) PascalSystemFolder = data;
  if (PascalSystemFolder.empty()) return;
  // A second pass, since the unnamed value may be listed after the named ones.
  for (const auto& [name, data] : values)
    if (!name.empty() && data == PascalSystemFolder) PascalSystemName = name;
}
