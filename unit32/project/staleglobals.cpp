#include "unit32/project/staleglobals.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "pascal/kpu/usedglobals.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"

namespace fs = std::filesystem;

namespace {

// Record layouts nest through member types; a type never holds itself, this bounds a damaged table.
constexpr int MaxTypeDepth = 16;

bool SameStamp(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

const KpuVar* ExportedVar(const KpuUnit& unit, const std::string& name) {
  for (const KpuVar& v : unit.vars)
    if (v.exported && v.name == name) return &v;
  return nullptr;
}

const KpuType* TypeNamed(const KpuUnit& unit, const std::string& name) {
  for (const KpuType& t : unit.types)
    if (t.name == name) return &t;
  return nullptr;
}

bool SameType(const KpuUnit& a, const std::string& nameA, const KpuUnit& b, const std::string& nameB, int depth);

bool SameMember(const KpuUnit& a, const KpuMember& x, const KpuUnit& b, const KpuMember& y, int depth) {
  return x.name == y.name && pt::Strip(x.type) == pt::Strip(y.type) && x.size == y.size &&
         pt::Strip(x.elemType) == pt::Strip(y.elemType) && x.low == y.low && x.high == y.high &&
         SameType(a, x.typeName, b, y.typeName, depth + 1);
}

// The same record type by name and layout in both units; a name neither unit declares (a type of
// another unit) by name alone.
bool SameType(const KpuUnit& a, const std::string& nameA, const KpuUnit& b, const std::string& nameB, int depth) {
  if (nameA != nameB) return false;
  if (nameA.empty()) return true;
  const KpuType* x = TypeNamed(a, nameA);
  const KpuType* y = TypeNamed(b, nameB);
  if (!x || !y) return !x && !y;
  if (depth > MaxTypeDepth || x->size != y->size || x->members.size() != y->members.size()) return false;
  for (size_t i = 0; i < x->members.size(); ++i)
    if (!SameMember(a, x->members[i], b, y->members[i], depth)) return false;
  return true;
}

// Everything of a global that compiled code depends on: its type, its size, an array's element type,
// element size and bounds, and the layout of its record type.
bool SameDeclaration(const KpuUnit& a, const KpuVar& x, const KpuUnit& b, const KpuVar& y) {
  return pt::Strip(x.type) == pt::Strip(y.type) && x.size == y.size && pt::Strip(x.elemType) == pt::Strip(y.elemType) &&
         x.elemSize == y.elemSize && x.low == y.low && x.high == y.high && x.objectType == y.objectType &&
         SameType(a, x.recordType, b, y.recordType, 0);
}

bool UsesGlobals(const KpuUnit& unit) {
  return std::any_of(unit.usedUnits.begin(), unit.usedUnits.end(),
                     [](const std::string& used) { return SameAnsiText(used, GlobalVarUnit); });
}

// The globals the program's code reaches whose declaration in the record it was compiled against
// differs from that in now, or that now no longer declares.
std::vector<std::string> ChangedGlobals(const KpuUnit& program, const KpuUnit& record, const KpuUnit& now) {
  std::vector<std::string> changed;
  for (const std::string& name : ReachedGlobals(program)) {
    const KpuVar* was = ExportedVar(record, name);
    if (!was) continue;  // not one of the globals it was compiled against
    const KpuVar* is = ExportedVar(now, name);
    if (!is || !SameDeclaration(record, *was, now, *is)) changed.push_back(name);
  }
  return changed;  // sorted, as the set it comes from
}

}  // namespace

std::vector<StaleProgram> FindStalePrograms() {
  std::vector<StaleProgram> stale;
  KpuUnit globals;
  if (ReadKpuFile(ProjectFolder + "/" + GlobalVarUnit + ".KPU", globals) != KpuError::None) return stale;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(ProjectFolder, ec)) {
    if (!entry.is_regular_file(ec) || AnsiUpperCase(entry.path().extension().string()) != ".KPU") continue;
    const std::string file = entry.path().filename().string();
    const std::string name = AnsiUpperCase(file.substr(0, file.find('.')));
    KpuUnit unit, record;
    if (name == GlobalVarUnit || ReadKpuFile(entry.path().string(), unit) != KpuError::None || !UsesGlobals(unit) ||
        ReadKpuFile(UsedGlobalsPath(entry.path().string()), record) != KpuError::None ||
        !SameStamp(record.compileTime, unit.compileTime))
      continue;
    std::vector<std::string> variables = ChangedGlobals(unit, record, globals);
    if (!variables.empty()) stale.push_back({name, std::move(variables)});
  }
  std::sort(stale.begin(), stale.end(), [](const StaleProgram& a, const StaleProgram& b) { return a.name < b.name; });
  return stale;
}

std::string StaleProgramsText(const std::vector<StaleProgram>& programs) {
  std::string text;
  for (const StaleProgram& p : programs) {
    if (!text.empty()) text += ", ";
    text += p.name + " (";
    for (size_t i = 0; i < p.variables.size(); ++i) text += (i ? ", " : "") + p.variables[i];
    text += ")";
  }
  return text;
}
