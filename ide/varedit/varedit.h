#pragma once
// The global-variable windows of the workbench: the source editor EDITVARS of MVarglob.pas and the
// variable list VARLISTE. Each loads its form hidden, registers its task and binds its handlers; false
// when its form is missing.
#include <string>
#include <vector>

class HmiForm;

bool InitGlobalsEditorForm();
void FreeGlobalsEditorForm();
HmiForm* GlobalsEditorForm();

bool InitVariableListForm();
void FreeVariableListForm();
HmiForm* VariableListForm();

// Clears the current list box and adds every name.
void FillListFromStrings(const std::vector<std::string>& names);
