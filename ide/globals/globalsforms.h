#pragma once
// The form units of the global variables: the creation dialogs CREVAR (a kind fixed by the caller) and
// POSSIBLEVAR (a free type and numbered series), and the variable models MODVAR. Each loads its form
// hidden, registers its task and binds its handlers; false when its form is missing. Callers show them
// modally by name ("CreVar", "PossibleVar", "ModVar").
class HmiForm;

bool InitCreVarForm();
void FreeCreVarForm();
HmiForm* CreVarForm();

bool InitPossibleVarForm();
void FreePossibleVarForm();
HmiForm* PossibleVarForm();

bool InitModVarForm();
void FreeModVarForm();
HmiForm* ModVarForm();
