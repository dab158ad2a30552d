/*
 * Compares each compiled program in a folder with the current global-variable unit and reports
 * those whose globals have changed. A program counts only if it reads cleanly, uses the globals
 * and has a readable record. The result can go straight to StaleProgramsText for display.
 */
#include "unit32/project/staleglobals.h"

#include <algorithm>
#include <filesystem>

#include "pascal/kpu/usedglobals.h"
#include "unit32/project/projecttext.h"

namespace fs = std::filesystem;

std::vector<StaleProgram> FindStalePrograms(const std::string& folder) {
  std::vector<StaleProgram> stale;
  KpuUnit globals;
  if (ReadKpuFile(folder + "/" + GlobalVarUnit + ".KPU", globals) != KpuError::None) return stale;
  std::error_code ec;
  // With ec, a folder that can't be opened gives an empty loop and not an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || AnsiUpperCase(entry.path().extension().string()) != ".KPU") continue;
    const std::string file = entry.path().filename().string();
    const std::string name = AnsiUpperCase(file.substr(0, file.find('.')));
    KpuUnit unit, record;
    // The tests run in order, so the record is read only for a unit that loaded and uses the
    // globals.
    if (name == GlobalVarUnit || ReadKpuFile(entry.path().string(), unit) != KpuError::None || !UsesGlobals(unit) ||
        ReadKpuFile(UsedGlobalsPath(entry.path().string()), record) != KpuError::None)
      continue;
    std::vector<std::string> variables = ChangedGlobals(unit, record, globals);
    if (!variables.empty()) stale.push_back({name, std::move(variables)});
  }
  // Directory iteration has no specified order, so sorting makes the result repeatable.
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
