#pragma once
// The window CREEREXE ("Créer un Exécutable"): the executable's name, its icon, further compiled units
// and the build of the stand-alone executable from BuilderUnitList and those units.
#include <string>

class HmiForm;

// Loads the window on the first call, then shows it.
void ShowExeBuilder();
void FreeExeBuilder();
HmiForm* ExeBuilderForm();
// The status bar's text of the last build.
const std::string& ExeBuilderStatus();
