/*
 * Brings the tool up and takes it down: the shared set-up comes before the windows, the first
 * window that fails ends the start before the port and project are touched, and the main window is
 * freed last.
 */
#include "tools/profiset/profisetstart.h"

#include <cstdio>
#include <string>

#include "ide/projects/projectforms.h"
#include "pascal/machine/portspace.h"
#include "tools/profiset/paramforms.h"
#include "tools/profiset/profisetform.h"
#include "tools/shared/globalsform.h"
#include "tools/shared/toolstart.h"

bool StartProfiset() {
  StartConfigurationTool();
  if (!InitProfisetForm() || !InitParamForms() || !InitGlobalsForm() || !InitProjectsForm()) return false;
  std::string portError;
  if (!OpenPortDevice(portError)) std::fprintf(stderr, "profiset: %s\n", portError.c_str());
  ReadStartProject();
  return true;
}

void EndProfiset() {
  FreeParamForms();
  FreeProjectsForm();
  FreeGlobalsForm();
  FreeProfisetForm();
}
