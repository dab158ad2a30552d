#pragma once
// Where a save under a new name may not land, whichever editor saves: on the project's global-variable
// unit MVarGlob, whose source only the global variables' own writer replaces, nor on a unit whose files
// another window holds (one window per file). Each editor's save under a new name asks here first.
#include <string>

// True when the unit (its folder and name without extension) is such a target: the box under the
// caption (translated) and the status line say why, and nothing may be saved there. The window given
// is the saver's own, whose files are no other window's.
bool RefuseSaveAsTarget(const std::string& caption, const std::string& unit, const void* window);
