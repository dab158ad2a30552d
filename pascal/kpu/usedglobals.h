// What a unit was compiled against of the project's global-variable unit MVARGLOB. A unit's code holds
// the type, size, bounds and record layout of every global it uses as they were when it was compiled,
// and links to MVARGLOB by name alone; so the compiler keeps, beside each unit file that uses MVARGLOB,
// the declarations of the globals its code reaches as it read them: <name>.KPG, in the unit file's own
// format (record types and variables only), under the unit's own stamp. A record whose stamp is not
// that of the unit file beside it belongs to another build of the unit and tells nothing.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"

inline constexpr const char* GlobalVarUnit = "MVARGLOB";

// <folder>/<name>.KPG for the unit file <folder>/<name>.KPU.
std::string UsedGlobalsPath(const std::string& unitPath);

// The globals of MVARGLOB the unit's code reaches: the names of its data fix-ups, unqualified or
// qualified by MVARGLOB, but for the unit's own variables (which its own data holds).
std::set<std::string> ReachedGlobals(const KpuUnit& unit);

// The record of the unit compiled against globals: the exported variables of globals that the unit's
// code reaches and every record type of globals, under the unit's stamp.
KpuUnit UsedGlobalsRecord(const KpuUnit& unit, const KpuUnit& globals);

// True when the unit uses MVARGLOB (any letter case).
bool UsesGlobals(const KpuUnit& unit);

// The one comparison of what a unit was compiled against with the globals it meets: the globals the
// unit's code reaches whose declaration (type, size, an array's element type, element size and bounds,
// a record type's layout) differs between its record and `globals`, or that `globals` no longer
// declares; sorted. Empty when the unit does not use MVARGLOB, or when the record is another build's
// (its stamp is not the unit's): such a unit is taken as it is.
std::vector<std::string> ChangedGlobals(const KpuUnit& unit, const KpuUnit& record, const KpuUnit& globals);
