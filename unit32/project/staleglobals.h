#pragma once
// The programs of the project that the global-variable unit as it is now leaves stale: a program whose
// code was compiled against another declaration of a global it uses reads and writes the wrong bytes of
// it once it runs with this unit, until it is compiled again. What each program was compiled against
// is the record its compile kept beside its unit file (pascal/kpu/usedglobals.h), so the finding
// follows the files alone, whichever program changed the globals and however often since.
#include <string>
#include <vector>

struct StaleProgram {
  std::string name;                    // the unit's name as the loader gives it (upper case)
  std::vector<std::string> variables;  // the globals it uses whose declaration differs, sorted
};

// The unit files of the project folder that use the global-variable unit and were compiled against
// another declaration (type, size, bounds, record layout) of a global their code reaches, or against
// one that MVarglob.KPU no longer declares; sorted by name. Nothing without a readable MVarglob.KPU,
// nor for a unit file without its record.
std::vector<StaleProgram> FindStalePrograms();

// "ALARME (MESURES), POMPE (DEBIT, NIVEAU)".
std::string StaleProgramsText(const std::vector<StaleProgram>& programs);

// After a compile of the global-variable unit: once this program is back in its event loop (the road
// that compiled it done, with the units it compiles along), the stale programs are named in the status
// line (the environment's) and in a box, as long as there are some.
void TellStaleProgramsSoon();
