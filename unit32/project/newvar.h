#pragma once
// Exchange with the variable-creation dialogs ("CreVar", "PossibleVar"): the caller sets the proposed
// name and the type code; the dialog answers with the created flag, the final name and the element
// count. GlobalsRewritten is raised by every in-process writer of the global-variable unit: the
// global-variable editor then reloads the file without asking, and clears it.
#include <cstdint>
#include <string>

extern std::string NewVarName;
extern uint8_t NewVarType;
extern bool NewVarCreated;
extern int32_t NewVarCount;
extern bool GlobalsRewritten;
