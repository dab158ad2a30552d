#pragma once
// The form units of the projects: the projects window EPROJET, the new-program choice CHOIXNOUVEAU
// and the project description DESCPROJ. Each loads its form hidden, registers its task and binds its
// handlers; false when its form is missing.
#include <string>

class HmiForm;

bool InitProjectsForm();
void FreeProjectsForm();
HmiForm* ProjectsForm();
// Whether the projects window, last shown, was closed by its button on a valid project (the same one
// again, too); false when it was closed without a choice.
bool ProjectChosen();

bool InitNewProgramForm();
void FreeNewProgramForm();
HmiForm* NewProgramForm();
// The kind the choice gave: "LAD", "GRAF", "PROG", "MF", or empty when it was cancelled.
extern std::string NewProgramKind;
// Shows the choice modally and gives NewProgramKind.
std::string ChooseNewProgramKind();

bool InitDescriptionForm();
void FreeDescriptionForm();
HmiForm* DescriptionForm();
