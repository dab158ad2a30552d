#pragma once
// The unit tool windows, form units opened by name: the build window BUILDER ("Builder"), the unit
// browser UTIL1, the unit properties PROPKPU ("PropKpu", shown modally) and the units-in-use window
// KPUINUSE ("KpuInUse"). Each Init loads its form hidden, registers its task and binds its handlers,
// false when its form is missing; each Free releases the form and the window's state.
#include <string>

class HmiForm;

bool InitBuilderForm();
void FreeBuilderForm();
HmiForm* BuilderForm();

bool InitKpuBrowserForm();
void FreeKpuBrowserForm();
HmiForm* KpuBrowserForm();

// The unit the properties window shows: a path without extension, set before showing "PropKpu".
extern std::string KpuPropertiesPath;
bool InitKpuPropertiesForm();
void FreeKpuPropertiesForm();
HmiForm* KpuPropertiesForm();

bool InitKpuInUseForm();
void FreeKpuInUseForm();
HmiForm* KpuInUseForm();
