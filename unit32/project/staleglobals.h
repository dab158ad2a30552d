#pragma once
// The programs of a folder that the global-variable unit as it is now leaves stale: a program whose
// code was compiled against another declaration of a global it uses would read and write the wrong
// bytes of it with this unit, so the run-time's loader refuses it once it holds this unit, until it is
// compiled again. What each program was compiled against
// is the record its compile kept beside its unit file (pascal/kpu/usedglobals.h), so the finding
// follows the files alone, whichever program changed the globals and however often since.
#include <string>
#include <vector>

struct StaleProgram {
  std::string name;                    // the unit's name as the loader gives it (upper case)
  std::vector<std::string> variables;  // the globals it uses whose declaration differs, sorted
};

// The unit files of the folder that use the global-variable unit and were compiled against another
// declaration (type, size, bounds, record layout) of a global their code reaches, or against one that
// the folder's MVarglob.KPU no longer declares (ChangedGlobals, pascal/kpu/usedglobals.h); sorted by
// name. Nothing without a readable MVarglob.KPU, nor for a unit file without its record.
std::vector<StaleProgram> FindStalePrograms(const std::string& folder);

// "ALARME (MESURES), POMPE (DEBIT, NIVEAU)".
std::string StaleProgramsText(const std::vector<StaleProgram>& programs);

// After a compile of the global-variable unit: once this program is back in its event loop (the road
// that compiled it done, with the units it compiles along), the stale programs of the project folder
// are named in the status line (the environment's) as long as there are some, and in a box when a
// program or a global is among them that the previous compile did not find.
void TellStaleProgramsSoon();
