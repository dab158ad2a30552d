#pragma once
// Whether this process's own loader may read and write the global variables it loaded (MVARGLOB) in the
// shared image: only while the image holds the layout of that unit (ImageHoldsLayout). The environment
// loads a newly compiled unit at once, for its names, while a run-time goes on running the variables of
// the compile before until it loads the new unit; meanwhile the values of those variables are not
// available here: nothing is read from or written to another variable's bytes.
#include <string>

#include "pascal/loader/loader.h"

// What a window shows in place of a value that is not available, and why (translated where shown).
inline constexpr const char* UnavailableValueText = "(Indisponible)";
inline constexpr const char* OtherGlobalsText =
    "Valeurs indisponibles : CYCLOR exécute les variables globales d'une autre compilation et prendra "
    "les nouvelles à son prochain chargement";

// True when the loaded globals place their variables where the image holds them, and when none are
// loaded. While the image holds another compile's layout and the unit file of that compile is on the
// disk (another program compiled it and the run-time loaded it), the loader takes that file again,
// writing no value, and the values are available again.
bool LoadedGlobalsUsable();

// The loader's record of a variable whose value may be read and written here: nullptr for a name not
// loaded, and for MVARGLOB's variables while LoadedGlobalsUsable is false.
const TVarRun* FindLiveVar(const std::string& upperName);
