#pragma once
// The form unit EVARGLOB of the configuration tools: the project's global-variable unit MVarglob.pas
// edited in two source editors (declarations above, initialisation below). Closing after a change
// writes the file and compiles it; a compile error keeps the form open on the faulty line. It also
// prints both parts.
#include <QString>

class HmiForm;

// Loads the form hidden, registers its task and binds its handlers; false when the form is missing.
bool InitGlobalsForm();
void FreeGlobalsForm();
HmiForm* GlobalsForm();

// The line's text followed by the type that Ctrl and the key give (A, B, I, R, S in either case);
// the line unchanged for another key.
QString AppendTypeSuffix(const QString& line, int key);
