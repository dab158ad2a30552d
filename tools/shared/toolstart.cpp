#include "tools/shared/toolstart.h"

#include "tools/shared/currentproject.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"

void StartConfigurationTool() {
  InstallFileErrorBox(FileErrorBoxStyle::ConfigurationTool);
  InitProgramFolders();
  RegisterRunComponents();
  RegisterToolComponents();
}

void ReadStartProject() {
  ReadCurrentProject();
  if (!ProjectFolder.empty() && !FolderExists(ProjectFolder)) ProjectFolder.clear();
}
