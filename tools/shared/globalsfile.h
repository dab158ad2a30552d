#pragma once
// Where a compile error in MVarglob.pas lies in the tools' global-variable form, whose two editors hold
// the unit's parts (GlobalsText, as the unit's one writer reads and writes them).
#include "unit32/project/globalsfile.h"

// Where a compile error at 1-based file line L of a composed file lies: the declarations' line L - 3, or,
// past "BEGIN", the initialisation's line L - (n + 4) for n declaration lines; kept inside the editor's
// lines.
struct GlobalsErrorPlace {
  bool Initialisation = false;
  int Line = 1;  // 1-based line of that editor
};
GlobalsErrorPlace PlaceGlobalsError(int fileLine, const GlobalsText& written);
