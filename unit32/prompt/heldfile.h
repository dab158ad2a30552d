#pragma once
// One window per file: a save under a new name that lands on a unit another window holds is refused with
// a word, and the other window keeps its file and its work.
#include <string>

// True when a window other than the one given holds a file of the unit (its folder and name without
// extension): the box under the caption (translated) names that file, and nothing may be saved there.
bool RefuseUnitHeldElsewhere(const std::string& caption, const std::string& unit, const void* window);
