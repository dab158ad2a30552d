#pragma once
// The variable lists of the fieldbus tools' tool bands: the project's exported variables of a type
// (from <project>/MVarglob.Kpu) to drag into a request table, and the status globals of their drivers.
#include <cstdint>
#include <string>
#include <vector>

// How the lists show a name: its first letter as stored, the rest in lower case.
std::u16string ListedName(const std::string& name);
// Fills the current list object with the variables of the type, then its arrays as "name[1]"; gives
// both name lists.
void FillVariableList(uint8_t type, std::vector<std::string>& plain, std::vector<std::string>& arrays);
// Declares the driver's status array (Boolean 0..255) unless arrays holds it, and its link flag (a
// Boolean) unless plain holds it, names compared as the lists show them; a declaration that fails to
// compile shows "Erreur Compilation Vars globales". The current form and object stay.
void DeclareStatusGlobals(const std::vector<std::string>& plain, const std::vector<std::string>& arrays,
                          const char* statusArray, const char* linkFlag);
