#pragma once
// The project's mnemonics, read from the file MNEMOS of the project folder: one a line, variable, a
// TAB, mnemonic, and optionally a TAB and a comment.
#include "unit32/project/triplestr.h"

extern TripleStr Mnemonics;

// Empties Mnemonics and adds every non-empty line of <ProjectFolder>/MNEMOS, when that file exists.
void LoadMnemonics();
