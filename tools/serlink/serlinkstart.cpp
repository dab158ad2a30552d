/*
 * Builds the windows one after another, reads the current project last, and frees the windows in
 * the reverse order.
 */
#include "tools/serlink/serlinkstart.h"

#include "ide/projects/projectforms.h"
#include "tools/serlink/serlinkform.h"
#include "tools/shared/globalsform.h"
#include "tools/shared/toolstart.h"

bool StartSerlink() {
  StartConfigurationTool();
  // The first window that fails ends the start before a project is read.
  if (!InitSerlinkForm() || !InitGlobalsForm() || !InitProjectsForm()) return false;
  ReadStartProject();
  return true;
}

void EndSerlink() {
  FreeProjectsForm();
  FreeGlobalsForm();
  FreeSerlinkForm();
}
