// The built-in system unit as data: every built-in variable, routine and compiler helper with its
// name, kind, parameters and result type, in registration order, with the programs that register it.
// The compiler enters these names into its symbol tables; the loader binds each one to its native
// storage or code by name. This table is the one source of truth for the names.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "pascal/kpu/typecodes.h"

// The unit name by which programs see the built-ins (and may qualify them: KPSYSTEM.INTTOSTR).
inline constexpr const char* SystemUnitName = "KPSYSTEM";

// The programs that carry a copy of the system unit; each registers its own subset of the table.
enum class BuiltinProgram : uint8_t { Kalbench, Cyclor, Profiset, Serlink, Tesker, Stavio };

inline constexpr uint8_t ProgramBit(BuiltinProgram p) { return uint8_t(1u << unsigned(p)); }

enum class BuiltinKind : uint8_t { Variable, Routine, Helper };

struct BuiltinParam {
  const char* name;  // "" for the placeholder of a routine without parameters
  uint8_t type;      // Pascal type code (pt::)
  bool byValue;      // false: passed by reference (VAR); the callee receives the argument's address
};

struct BuiltinEntry {
  const char* name;             // exactly as registered, mixed case kept (_PARAM1Ext, GetSunSet)
  BuiltinKind kind;
  uint8_t type;                 // variable: its type code; routine or helper: pt::Function or pt::Procedure
  uint8_t result;               // routine or helper: result type code (pt::Unknown = none); variable: pt::Unknown
  uint8_t paramCount;           // routine: number of parameters; helper and variable: 0
  const BuiltinParam* params;   // routine: paramCount entries, or one placeholder when paramCount is 0
  uint8_t programs;             // ProgramBit mask of the programs that register the entry
  int32_t initial;              // variable: its initial value (0 unless the table gives another)

  bool RegisteredIn(BuiltinProgram p) const { return (programs & ProgramBit(p)) != 0; }
};

// The whole table in registration order: variables, then routines, then helpers.
std::span<const BuiltinEntry> BuiltinEntries();

// The entry of that name and kind (names compared exactly), or nullptr.
const BuiltinEntry* FindBuiltin(std::string_view name, BuiltinKind kind);

using BuiltinCallback = std::function<void(const BuiltinEntry&)>;

// The three walks: each calls `callback` once per entry of its kind that `program` registers, in
// registration order. Consumers register helpers, routines and variables, in that order.
void RegisterSystemVars(BuiltinProgram program, const BuiltinCallback& callback);
void RegisterSystemRoutines(BuiltinProgram program, const BuiltinCallback& callback);
void RegisterHelperRoutines(BuiltinProgram program, const BuiltinCallback& callback);
