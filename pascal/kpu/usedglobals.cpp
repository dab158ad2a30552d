#include "pascal/kpu/usedglobals.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// Record layouts nest through member types; a type never holds itself, this bounds a damaged table.
constexpr int MaxTypeDepth = 16;

bool SameStamp(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameNameAnyCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
           return up(x) == up(y);
         });
}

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

}  // namespace

std::string UsedGlobalsPath(const std::string& unitPath) {
  return std::filesystem::path(unitPath).replace_extension(".KPG").string();
}

std::set<std::string> ReachedGlobals(const KpuUnit& unit) {
  std::set<std::string> own, reached;
  for (const KpuVar& v : unit.vars) own.insert(v.name);
  for (const KpuDataFixup& f : unit.dataFixups) {
    const size_t blank = f.name.find(' ');
    if (blank != std::string::npos && f.name.substr(blank + 1) != GlobalVarUnit) continue;
    std::string name = f.name.substr(0, blank);
    if (!own.count(name)) reached.insert(std::move(name));
  }
  return reached;
}

KpuUnit UsedGlobalsRecord(const KpuUnit& unit, const KpuUnit& globals) {
  KpuUnit record;
  record.compileTime = unit.compileTime;
  record.types = globals.types;
  const std::set<std::string> reached = ReachedGlobals(unit);
  for (const KpuVar& v : globals.vars)
    if (v.exported && reached.count(v.name)) record.vars.push_back(v);
  record.dataSize = DataSize(record);
  record.library = true;
  return record;
}

bool UsesGlobals(const KpuUnit& unit) {
  return std::any_of(unit.usedUnits.begin(), unit.usedUnits.end(),
                     [](const std::string& used) { return SameNameAnyCase(used, GlobalVarUnit); });
}

std::vector<std::string> ChangedGlobals(const KpuUnit& unit, const KpuUnit& record, const KpuUnit& globals) {
  std::vector<std::string> changed;
  if (!UsesGlobals(unit) || !SameStamp(record.compileTime, unit.compileTime)) return changed;
  for (const std::string& name : ReachedGlobals(unit)) {
    const KpuVar* was = ExportedVar(record, name);
    if (!was) continue;  // not one of the globals it was compiled against
    const KpuVar* is = ExportedVar(globals, name);
    if (!is || !SameDeclaration(record, *was, globals, *is)) changed.push_back(name);
  }
  return changed;  // sorted, as the set it comes from
}
