// The scan tables: the built-in routines, then what each scanned unit file exports.
#include "pascal/unittools/scantables.h"

#include "pascal/sysunit/builtin_table.h"
#include "pascal/unittools/scanhost.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

// Holds the global scan tables, fills them from the built-in routines and from unit files, and
// formats their entries as Pascal text. ClearScanTables empties them and loads the built-ins;
// ScanKpuFile then appends what one unit exports. Both add routines through
// RegisterScannedRoutine, which can also add the name to CompletionWords. ResetCompletionWords has
// to run before ClearScanTables, which adds words without clearing the old ones.
std::vector<ScannedRoutine> ScannedRoutines;
std::vector<ScannedVariable> ScannedVariables;
std::vector<ScannedType> ScannedTypes;
// Filled in scan order; RefreshModuleLibrary sorts it once all units are scanned.
NameList CompletionWords;

void ResetCompletionWords() {
  static const char* const Fixed[] = {"Begin",   "End",     "Repeat",  "Until",  "While",     "Integer;", "Word;",
                                      "Boolean;", "Real;",  "Single;", "Double;", "Array [",  "Record",   "Function",
                                      "Procedure", "Else",  "Then",    "String;", "Start_Prog", "Entry"};
  CompletionWords.Clear();
  for (const char* word : Fixed) CompletionWords.Add(word);
}

void ClearScanTables() {
  ScannedRoutines.clear();
  ScannedVariables.clear();
  ScannedTypes.clear();
  // The built-ins come first in the table and keep SystemScanUnit as their unit, so they form a
  // block of their own in the routine list.
  RegisterSystemRoutines(BuiltinProgram::Kalbench, [](const BuiltinEntry& e) {
    std::vector<ScannedParam> params;
    for (int i = 0; i < e.paramCount; ++i) params.push_back({e.params[i].byValue, e.params[i].type, e.params[i].name});
    RegisterScannedRoutine(e.name, e.type, e.result, std::move(params), true);
  });
}

// Returns the new entry, or null when the routine is left out. The pointer goes into
// ScannedRoutines, so it holds only until the next routine is added or the table is cleared.
ScannedRoutine* RegisterScannedRoutine(const std::string& name, uint8_t kind, uint8_t result,
                                       std::vector<ScannedParam> params, bool completion) {
  std::string upper;
  for (char c : AnsiUpperCase(name))
    if (c != ' ' && c != '\t') upper += c;
  // Tested on the upper-case name without blanks, so "Compute X" is left out as well as "COMPUTE".
  // A shorter name such as "COMP" does not match and is kept.
  if (kind == 13 || upper.empty() || upper.compare(0, 7, "COMPUTE") == 0) return nullptr;
  ScannedRoutines.push_back({upper, kind, result, std::move(params), SystemScanUnit, completion});
  if (completion) CompletionWords.Add(upper);
  return &ScannedRoutines.back();
}

void ScanKpuFile(const std::string& pathWithoutExtension, ScanHost& host) {
  std::string file = pathWithoutExtension + ".KPU";
  // "Scanning " takes 9 of the 30 characters, which leaves 21 for the start of the path.
  host.SetStepText(("Scanning " + file).substr(0, 30));
  std::string unitName = FileNameNoExt(pathWithoutExtension);
  KpuUnit unit;
  // Nothing has been added yet, so a unit that fails to read leaves the tables as they were.
  if (ReadKpuFile(file, unit) != KpuError::None) return;

  for (KpuType& t : unit.types) {
    if (t.name.empty()) return;
    ScannedTypes.push_back({t.name, std::move(t.members), unitName});
  }
  for (KpuVar& v : unit.vars) {
    if (!v.exported) continue;
    // With the initial text cleared, VariableLine prints the type without an "=" part.
    if (pt::Strip(v.type) == pt::ConstStr) v.initial.clear();
    ScannedVariables.push_back({v.name, v.type, v.initial, v.elemType, v.low, v.high, unitName});
  }
  for (const KpuRoutine& r : unit.routines) {
    if (!r.exported) continue;
    std::vector<ScannedParam> params;
    for (const KpuParam& p : r.params) params.push_back({p.byValue, p.type, p.name});
    // Routines of a graphic unit enter the table but not the completion words. The unit name is
    // set at once, before another registration can move the entry.
    if (ScannedRoutine* entry = RegisterScannedRoutine(r.name, r.kind, r.result, std::move(params), !unit.graphic))
      entry->unit = unitName;
  }
}

bool IsGraphicUnit(const std::string& name) {
  for (const std::string& path : {name, ProjectFolder + "/" + name, ModulesFolder + "/" + name}) {
    KpuUnit unit;
    KpuError error = ReadKpuFile(path + ".KPU", unit);
    // Only an Io result goes on to the next folder. The first file giving any other result decides
    // the answer, and one with an error counts as not graphic.
    if (error != KpuError::Io) return error == KpuError::None && unit.graphic != 0;
  }
  return false;
}

std::string RoutineDeclaration(size_t index) {
  if (index >= ScannedRoutines.size()) return {};
  const ScannedRoutine& r = ScannedRoutines[index];
  bool function = r.kind == pt::Function;
  std::string text = (function ? "Function " : "Procedure ") + r.name;
  if (!r.params.empty()) {
    text += " (";
    for (const ScannedParam& p : r.params) text += (p.byValue ? " " : "Var ") + p.name + ":" + TypeCodeName(p.type) + "; ";
    // Each parameter ends in "; ", and the last such pair becomes the closing bracket. A by
    // reference and B by value, both Integer, give "(Var A:Integer;  B:Integer)", with two spaces
    // because a value parameter starts with one.
    text.replace(text.size() - 2, 2, ")");
  }
  if (function) text += " : " + TypeCodeName(r.result);
  return text + ";";
}

// Codes are compared after pt::Strip. A code without a case gives an empty name, so a declaration
// then shows nothing after its colon.
std::string TypeCodeName(uint8_t code) {
  switch (pt::Strip(code)) {
    case pt::ConstReal: return "ConstReal";
    case pt::ConstInt: return "ConstInt";
    case pt::ConstStr: return "ConstStr";
    case pt::Boolean: case pt::IntBool: return "Boolean";
    case pt::Integer: return "Integer";
    case pt::Real: return "Real";
    case pt::Char: return "Char";
    case pt::Byte: return "Byte";
    case pt::String: return "String";
    case pt::Array: return "Array";
    case pt::Function: return "Function";
    case pt::Procedure: return "Procedure";
    case pt::Pointer: return "Pointer";
    case pt::PointerObj: return "PointerObj";
    case pt::Unknown: return "Unknown";
    case pt::All: return "All";
    case pt::Word: return "Word";
    case pt::Record: return "Record";
    case pt::OtherType: return "Other Type";
    case pt::TColor: return "TColor";
    case pt::Single: return "Single";
    case pt::Double: return "Double";
    case pt::OpenParams: return "OpenParams";
    default: return {};
  }
}
