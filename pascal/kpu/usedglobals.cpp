#include "pascal/kpu/usedglobals.h"

#include <filesystem>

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
