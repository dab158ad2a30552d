#pragma once
// The text of a function module: <Modules>/<name>.Mf is a unit whose SOBJECT procedure's parameters are
// the block's pins, written from the module editor's parameter lists, used units and body; <name>.IMf
// holds its interface alone. Reading takes the lists and the body back with the reduced scanner.
#include <cstdint>
#include <string>
#include <vector>

struct ModuleParam {
  std::string name;  // lower case
  uint8_t type;      // Pascal type code
};
using ModuleParams = std::vector<ModuleParam>;

struct ModuleText {
  std::vector<std::string> uses;  // each name once, "Sysplc" first unless removed
  ModuleParams inputs, outputs;
  std::vector<std::string> body;  // the editor's lines
};

// "Noname" when the Modules folder holds no Noname.MF (any letter case), else Noname<n> with the smallest
// free n >= 1.
std::string NextFreeModuleName();

// A letter or "_", then letters, digits and "_", and no keyword of the dialect.
bool IsModuleIdentifier(const std::string& name);

// The grid's type text of a code ("Integer", "Word", "Real", "String", "Boolean", "All"); codes the
// grids do not offer show as "Integer".
std::string ParamTypeText(uint8_t type);
// The code of a grid's type text: Boolean is IntBool for outputs, Word is an output type only; any
// other text counts as Integer.
uint8_t ParamTypeOfText(const std::string& text, bool output);
// The type after a double click: inputs Integer, Boolean, String, Real; outputs Integer, Word,
// Boolean, String, Real, All; round and round, any other text to Integer.
std::string NextParamTypeText(const std::string& text, bool output);

// "SObject Procedure NAME( Entry : Boolean ;in:Type;Var out:Type);"
std::string ModuleHeaderLine(const std::string& name, const ModuleParams& inputs, const ModuleParams& outputs);
// The lines of the .Mf: UNIT, Interface, the uses line (when there are uses), the header, Implementation,
// the header again, the body from its first line to its last non-blank one, and "End;" unless that
// last line is one. The .IMf is its lines up to Implementation.
std::vector<std::string> ModuleFileLines(const std::string& name, const ModuleText& module);
// The file line of the first body line in ModuleFileLines (1-based).
int ModuleBodyFirstLine(const ModuleText& module);
std::vector<std::string> ModuleInterfaceLines(const std::string& name, const ModuleText& module);

// Reads a module's text: uses ("Sysplc" first, then the names of its USES clauses, each once), the
// parameters of the implementation header (or of the last header of the text), and the text's lines
// from the line of the header's first following token: bodyLine tells that line (1-based; 0 when the
// text has no header, and then the body is empty).
ModuleText ReadModuleText(const std::string& text, int& bodyLine);
