#pragma once
// The form unit PROFISET: Profiset's main window with the GSD browser, the module list, the variable
// lists and the slave grid; saving writes Profiset.DP, generates and compiles the driver unit PCBRVDP
// and names it in Serveur.cfg. The card and test pages are cardpages.h's.
#include <string>

class HmiForm;
class SlaveSheet;

// Loads the form hidden, registers its task and binds its handlers; false when the form is missing.
bool InitProfisetForm();
void FreeProfisetForm();
HmiForm* ProfisetForm();

// The grid's content and the slave table behind it.
SlaveSheet& ProfisetSheet();
// After the project form: when the project changed, a modified table is offered for saving into the
// former project's folder, then the new project's table is loaded; where the table stays (a question
// closed without an answer, a save that failed), so does the former project.
void FollowProjectChange(const std::string& formerFolder);
// Saves the table, generates the driver unit, writes Serveur.cfg and the period; true when the driver
// unit compiled.
bool SaveAndGenerate();
