/*
 * Sets the tools up, builds both windows and reads the current project; the end frees them in
 * reverse.
 */
#include "tools/tesker/teskerstart.h"

#include "ide/projects/projectforms.h"
#include "tools/shared/toolstart.h"
#include "tools/tesker/teskerform.h"

bool StartTesker() {
  StartConfigurationTool();
  if (!InitTeskerForm() || !InitProjectsForm()) return false;
  ReadStartProject();
  return true;
}

void EndTesker() {
  FreeProjectsForm();
  FreeTeskerForm();
}
