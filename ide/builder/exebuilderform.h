#pragma once
// The window CREEREXE ("Créer un Exécutable"): the executable's name, its icon, further compiled units
// and the build of the stand-alone executable from BuilderUnitList and those units.
#include <string>

class HmiForm;

// Loads the window hidden, registers its task and runs one pass (the environment's start-up); the
// engine status window then shows it modally by its name.
bool InitExeBuilder();
void FreeExeBuilder();
HmiForm* ExeBuilderForm();
// The status bar's text of the last build.
const std::string& ExeBuilderStatus();
