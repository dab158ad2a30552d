#pragma once
// The cross-reference window VISUREFCROIX: the names that the project's programs use (all programs or
// one), with their mnemonics and the programs that use them, the usage report of the global variables,
// and the table saved to, read back from and printed through Prints/CrossRef.txt. InitXrefForm loads
// the form hidden, registers its task, binds its handlers and reads the saved table back; false when
// its form is missing.
class HmiForm;

bool InitXrefForm();
void FreeXrefForm();
HmiForm* XrefForm();
