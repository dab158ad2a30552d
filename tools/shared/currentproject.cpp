/*
 * Finds the current project by matching the list's unnamed value, a folder, against the named
 * ones, and requires that folder to exist.
 */
#include "tools/shared/currentproject.h"

#include "platform/registry.h"
#include "unit32/engine/formops.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/projectfolder.h"

void ReadCurrentProject() {
  ProjectFolder.clear();
  ProjectName.clear();
  platform::regCreateKey(ProjectListKey);
  const auto values = platform::regEnumValues(ProjectListKey);
  // Two passes, so the match does not depend on where the unnamed value comes in the enumeration.
  for (const auto& [name, folder] : values)
    if (name.empty()) ProjectFolder = folder;
  if (ProjectFolder.empty()) return;
  for (const auto& [name, folder] : values)
    if (!name.empty() && folder == ProjectFolder) {
      ProjectName = name;
      return;
    }
}

bool RequireCurrentProject() {
  ReadCurrentProject();
  if (!ProjectFolder.empty() && FolderExists(ProjectFolder)) return true;
  if (FindFormByName("EPROJET")) ShowFormByName("EPROJET");
  // False even when the window was shown: a choice made there counts at the next call.
  return false;
}
