#pragma once
// What the compiled units offer, as the environment publishes it: the scan tables (the built-in
// routines of the system unit, then the exported routines and variables and the declared types of every
// scanned unit, each entry naming its unit) and the completion words of the code editors.
#include <cstdint>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"
#include "unit32/project/namelist.h"

class ScanHost;

struct ScannedParam {
  bool byValue = true;  // false: VAR
  uint8_t type = pt::Unknown;
  std::string name;
};

struct ScannedRoutine {
  std::string name;  // upper case
  uint8_t kind = pt::Procedure;
  uint8_t result = pt::Unknown;
  std::vector<ScannedParam> params;
  std::string unit;
  bool completion = false;
};

struct ScannedVariable {
  std::string name;
  uint8_t type = pt::Unknown;
  std::string initial;  // empty for a string constant
  uint8_t elemType = pt::Unknown;
  int32_t low = 0, high = 0;
  std::string unit;
};

struct ScannedType {
  std::string name;
  std::vector<KpuMember> members;
  std::string unit;
};

inline constexpr const char* SystemScanUnit = "System";

// Filled by a refresh, kept until the next one.
extern std::vector<ScannedRoutine> ScannedRoutines;
extern std::vector<ScannedVariable> ScannedVariables;
extern std::vector<ScannedType> ScannedTypes;
// The fixed words, then every routine registered for completion; sorted when a refresh ends.
extern NameList CompletionWords;

// The 20 fixed words in place of whatever the list held.
void ResetCompletionWords();

// Empties the three tables and registers Kalbench's built-in routines again (unit "System").
void ClearScanTables();

// Appends a routine of unit "System" unless its kind is 13, its name (upper-cased, blanks and tabs
// removed) is empty or starts with COMPUTE. With completion, the name joins CompletionWords. Returns
// the entry, valid until the next registration, or nullptr when nothing was added.
ScannedRoutine* RegisterScannedRoutine(const std::string& name, uint8_t kind, uint8_t result,
                                       std::vector<ScannedParam> params, bool completion);

// Reads <pathWithoutExtension>.KPU into the tables. A missing, foreign, truncated or damaged file adds
// nothing; a type without a name ends what is taken from the file.
void ScanKpuFile(const std::string& pathWithoutExtension, ScanHost& host);

// The graphic-unit flag of name.KPU: at the path it names, else in the project folder, else in the
// Modules folder; false when none is found or it is no readable unit file.
bool IsGraphicUnit(const std::string& name);

// "Function NAME ( A:Integer; Var B:Real) : Boolean;" of the routine entry; empty out of range.
std::string RoutineDeclaration(size_t index);

// The name of a type code in the lists (bit 7 ignored); empty for an unassigned code.
std::string TypeCodeName(uint8_t code);
