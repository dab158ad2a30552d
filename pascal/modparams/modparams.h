#pragma once
// The declaration parser of function modules: a module is a unit with one SOBJECT procedure whose
// parameters are the pins of the ladder block it makes. Its first parameter "Entry" (Boolean) is the
// block's power input; the other value parameters are inputs, the VAR parameters outputs.
#include <cstdint>
#include <string>
#include <vector>

class TParser;

struct ModulePin {
  std::string Name;  // as written in the source
  uint8_t Type;      // Pascal type code
};
using PinList = std::vector<ModulePin>;

// The pins of the block type about to be placed in a ladder grid.
extern PinList BlockInputPins;
extern PinList BlockOutputPins;

inline constexpr int MaxModuleParams = 99;

// Reads <path>.MF, else <path>.IMF (path without extension), and fills both pin lists from its
// SOBJECT procedure's heading; the lists are left as they were when neither file exists.
void ReadModuleParams(const std::string& path);
// What reading a module's pins found.
enum class ModulePins {
  NoFile,     // neither file exists: the lists as they were
  NoHeading,  // the file has no SOBJECT procedure heading with its parameter list: the lists emptied
  Read,
};
// The same into the lists given.
ModulePins ReadModulePins(const std::string& path, PinList& inputs, PinList& outputs);
// Parses the parameter list at the scanner's current token (which must be "(") into the pin lists.
void ParseModuleParams(TParser& parser);
// Type code of a parameter's type token: Boolean 3, Integer 4, Real 5, Char 6, Byte 7, String 9,
// IntBool 17, Word 20; literals 2, 1, 0; any other token 18.
uint8_t TokenTypeCode(uint8_t token);
// "Boolean", "Integer", "Real", "String", "All", "Word", else "Unknown".
std::string ParamTypeName(uint8_t typeCode);
