#pragma once
// The refresh of the environment's unit library, run when the main window has started and whenever
// another project becomes current: scans the units of the Modules folder and of the project into the
// scan tables and lists, rebuilds the completion words, and tidies the project: copies of library
// units and stale companion files go, new function modules move into the Modules folder.
#include "pascal/unittools/scanhost.h"

void RefreshModuleLibrary(ScanHost& host);
