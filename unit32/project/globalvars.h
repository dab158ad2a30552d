#pragma once
// Names of the project's global PLC variables sorted by kind, from the compiled global-variable unit
// MVARGLOB of the project folder: the pick lists of the editors. An array is listed as its name
// followed by "[1]".
#include <cstdint>
#include <string>

#include "unit32/project/namelist.h"

extern NameList GlobalBoolNames;    // Boolean, then Boolean arrays
extern NameList GlobalIntNames;     // Integer and its arrays, Word and its arrays, then Byte
extern NameList GlobalRealNames;    // Real, Single, then Real arrays and Single arrays
extern NameList GlobalStringNames;  // String, then String arrays
extern NameList GlobalVarNames;     // every name above, in the order it was added
extern int32_t GlobalsSourceAge;    // file age last seen for MVARGLOB.Pas; 0 at start
extern uint32_t GlobalVarListsVersion;  // grows at each rebuild: a window showing the lists refills

void RebuildGlobalVarLists();
// True when <ProjectFolder>/MVARGLOB.Pas exists and its age differs from the last one seen (which it
// then becomes); false when the file is missing.
bool GlobalsSourceChanged();
// True when the name (blanks and tabs around it removed), or that name followed by "[1]", is in one
// of the four typed lists.
bool IsGlobalVarName(const std::string& name);
