#pragma once
// The Pascal unit <name>.Pas that a Modbus TCP configuration generates: the PLC as a Modbus TCP client
// through the library unit OpenModbus. Every value written into it is checked first; a row that would
// put anything else than its numbers and variable names into the source refuses the configuration,
// named; a row whose numbers pass the protocol's limits is left out, named, and the others generated.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ide/openmodbus/modbustcpconfig.h"

// A global variable of the project as the checks see it: a scalar of type, or an array low..high of
// elemType (type codes of the unit files).
struct ModbusTcpGlobal {
  uint8_t type = 0, elemType = 0;
  int32_t low = 0, high = 0;
};
using ModbusTcpGlobals = std::map<std::string, ModbusTcpGlobal>;  // by upper-case name

// The exported variables of a compiled global-variable unit (none for a missing file).
ModbusTcpGlobals ReadModbusTcpGlobals(const std::string& unitFile);

// The request types in the order of the grid's list, French; a cell names one in the language shown.
extern const char16_t* const ModbusTcpTypeNames[10];

struct ModbusTcpUnit {
  std::string text;    // the source, lines ending in CR LF
  int requests = 0;    // complete rows
  int typedRows = 0;   // rows of a known type, complete or not
  std::string error;   // (UTF-8, translated) the refused value; empty when text is the unit
  std::vector<std::string> refusedRows;  // (UTF-8, translated) rows left out for a protocol limit, each named
};
// typeNames are the cells' texts of the ten types as the grid shows them (trimmed).
ModbusTcpUnit MakeModbusTcpUnit(const std::string& name, const ModbusTcpConfig& config,
                                const ModbusTcpGlobals& globals, const std::array<std::string, 10>& typeNames);

// Why the configuration cannot make its unit, checked against the project's compiled globals (UTF-8,
// translated); empty when it can.
std::string ModbusTcpRefusal(const std::string& name, const ModbusTcpConfig& config,
                             const std::array<std::string, 10>& typeNames);

// The whole generation in the project folder: the settings checked, the three globals declared (or
// mended) in MVarglob.pas, the rows checked against the compiled globals, <name>.Pas written (the project
// tree asked to refresh) and compiled into its unit file. Refused: the configuration was refused and no
// source written (nothing at all for refused settings). Failed: a caption and a message (UTF-8) say
// what failed. RowsLeftOut: the unit was written and compiled without the rows a protocol limit
// refuses; the message says how many requests it holds and names those rows. Empty: no row has a known
// type; the unit was compiled without a request, so that it exchanges nothing; the message says so.
enum class ModbusTcpOutcome { Generated, Refused, Failed, RowsLeftOut, Empty };
ModbusTcpOutcome GenerateModbusTcpUnit(const std::string& name, const ModbusTcpConfig& config,
                                       const std::array<std::string, 10>& typeNames, std::string& caption,
                                       std::string& message);
