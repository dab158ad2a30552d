/*
 * Sets the global folder paths at start, preferring the registered project folder when it exists.
 */
#include "unit32/project/projectfolder.h"

#include "platform/process.h"
#include "platform/registry.h"
#include "unit32/files/gestfile.h"

std::string ProgramFolder;
std::string ModulesFolder;
std::string ProjectFolder;

void InitProgramFolders() {
  ProgramFolder = platform::programFolder();
  ModulesFolder = ProgramFolder + "/Modules";
}

void InitProjectFolders() {
  // Has to come first, because ProgramFolder is the fallback for ProjectFolder below.
  InitProgramFolders();
  std::string registered;
  if (platform::regReadString(ProjectListKey, "", registered) && !registered.empty() && FolderExists(registered))
    ProjectFolder = registered;
  else
    ProjectFolder = ProgramFolder;
}
