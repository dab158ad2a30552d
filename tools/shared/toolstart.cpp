/*
 * Holds the setup a tool runs before its windows, the project read that follows them, and a signal
 * watch that ends the program.
 */
#include "tools/shared/toolstart.h"

#include "tools/shared/currentproject.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/engine/engine.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/sessionend.h"

namespace {

// What the UI thread may take to end the program once the session ended.
constexpr auto QuitLimit = std::chrono::seconds(10);

}  // namespace

void StartConfigurationTool() {
  InstallFileErrorBox(FileErrorBoxStyle::ConfigurationTool);
  InitProgramFolders();
  RegisterRunComponents();
  RegisterToolComponents();
}

bool WatchToolSessionEnd() {
  return WatchSessionEnd([] {
    // While the work is not kept, neither the quit request nor its ten-second limit is set.
    if (!KeepWorkAtSessionEnd()) return;
    QuitRequest = true;
    EndProgramWithin(QuitLimit);
  });
}

void ReadStartProject() {
  ReadCurrentProject();
  // Clearing the path makes a vanished folder look like no project, so callers test one state.
  if (!ProjectFolder.empty() && !FolderExists(ProjectFolder)) ProjectFolder.clear();
}
