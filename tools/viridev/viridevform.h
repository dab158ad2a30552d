#pragma once
// The form unit VIRIDEV: the choice between registering and unregistering, the button that runs it and
// the status line.
#include <string>

class HmiForm;

// Loads the form hidden, registers its task and binds its handlers; the library is looked for in
// programFolder. False when the form is missing.
bool InitViridevForm(const std::string& programFolder);
void FreeViridevForm();
HmiForm* ViridevForm();
