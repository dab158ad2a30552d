#include "tools/serlink/serlinkstart.h"

#include "ide/projects/projectforms.h"
#include "tools/serlink/serlinkform.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/globalsform.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"

bool StartSerlink() {
  InstallFileErrorBox(FileErrorBoxStyle::ConfigurationTool);
  InitProgramFolders();
  RegisterRunComponents();
  RegisterToolComponents();
  if (!InitSerlinkForm() || !InitGlobalsForm() || !InitProjectsForm()) return false;
  ReadCurrentProject();
  if (!ProjectFolder.empty() && !FolderExists(ProjectFolder)) ProjectFolder.clear();
  return true;
}

void EndSerlink() {
  FreeProjectsForm();
  FreeGlobalsForm();
  FreeSerlinkForm();
}
