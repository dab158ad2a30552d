#pragma once
// The programs of the project that a compile of the global-variable unit leaves stale. A program's code
// holds the type, size, bounds and record layout of every global it uses as they were when it was
// compiled, and links to a new global-variable unit by name alone: a program compiled against another
// declaration of a global it uses reads and writes the wrong bytes of it once it runs with the new
// unit. The globals it uses are those its unit file's fix-ups name.
//
// The declaration a program was compiled against is taken to be the unit the compile replaced; a
// program found stale keeps the declaration it was found stale against until its own unit file is
// compiled again, so that a later compile (a comment, another variable) names it again, and one that
// gives its globals back their former declaration no longer does.
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"

struct StaleProgram {
  std::string name;                    // the unit's name as the loader gives it (upper case)
  std::vector<std::string> variables;  // the globals it uses whose declaration differs, sorted
};

// After a successful compile of the global-variable unit: before is the unit file it replaced (nullptr
// when there was none), after the new one. Reads the unit files of the project folder that use the
// global-variable unit and returns those that are stale, sorted by name.
std::vector<StaleProgram> FindStalePrograms(const KpuUnit* before, const KpuUnit& after);

// What FindStalePrograms found at this program's last compile of the global-variable unit.
const std::vector<StaleProgram>& StaleProgramsAfterGlobals();

// "ALARME (MESURES), POMPE (DEBIT, NIVEAU)".
std::string StaleProgramsText(const std::vector<StaleProgram>& programs);
