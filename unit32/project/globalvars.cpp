/*
 * Fills the editors' pick lists from the compiled unit and answers whether a name is in them. A
 * rebuild empties the shared lists, then adds one batch for each type, scalars and arrays apart,
 * and raises the version last. Source changes are watched separately: GlobalsSourceChanged
 * compares file ages and rebuilds nothing itself.
 */
#include "unit32/project/globalvars.h"

#include <sys/stat.h>

#include "pascal/kpu/typecodes.h"
#include "platform/paths.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/projectfolder.h"

NameList GlobalBoolNames;
NameList GlobalIntNames;
NameList GlobalRealNames;
NameList GlobalStringNames;
NameList GlobalVarNames;
int32_t GlobalsSourceAge = 0;
uint32_t GlobalVarListsVersion = 0;

namespace {

// One sorted batch appended to a typed list and to GlobalVarNames.
void AppendBatch(const std::string& unitFile, NameList& list, uint8_t type, bool arrays) {
  NameList batch;
  if (arrays)
    ListKpuArrayVars(unitFile, batch, type);
  else
    ListKpuVars(unitFile, batch, type);
  for (const std::string& name : batch.Names()) {
    std::string entry = arrays ? name + "[1]" : name;
    list.Add(entry);
    GlobalVarNames.Add(entry);
  }
}

}  // namespace

void RebuildGlobalVarLists() {
  // AppendBatch only adds, so without this clearing, names gone from the unit would stay listed.
  for (NameList* list : {&GlobalBoolNames, &GlobalIntNames, &GlobalRealNames, &GlobalStringNames, &GlobalVarNames})
    list->Clear();
  const std::string unitFile = ProjectFolder + "/MVARGLOB.Kpu";
  // The order of these calls is the order of the entries, since each batch goes to the end of its
  // lists.
  AppendBatch(unitFile, GlobalIntNames, pt::Integer, false);
  AppendBatch(unitFile, GlobalIntNames, pt::Integer, true);
  AppendBatch(unitFile, GlobalIntNames, pt::Word, false);
  AppendBatch(unitFile, GlobalIntNames, pt::Word, true);
  AppendBatch(unitFile, GlobalRealNames, pt::Real, false);
  AppendBatch(unitFile, GlobalRealNames, pt::Single, false);
  AppendBatch(unitFile, GlobalRealNames, pt::Real, true);
  AppendBatch(unitFile, GlobalRealNames, pt::Single, true);
  AppendBatch(unitFile, GlobalIntNames, pt::Byte, false);
  AppendBatch(unitFile, GlobalBoolNames, pt::Boolean, false);
  AppendBatch(unitFile, GlobalBoolNames, pt::Boolean, true);
  AppendBatch(unitFile, GlobalStringNames, pt::String, false);
  AppendBatch(unitFile, GlobalStringNames, pt::String, true);
  ++GlobalVarListsVersion;
}

bool GlobalsSourceChanged() {
  struct stat st;
  if (stat(platform::resolvePath(ProjectFolder + "/MVARGLOB.Pas").c_str(), &st) != 0) return false;
  // Milliseconds, so that a rewrite within the same second is seen too; only inequality matters.
  // Counted in 32 bits, wrapping: a time_t of 32 bits would overflow before the cut.
  int32_t age = static_cast<int32_t>(static_cast<uint32_t>(st.st_mtim.tv_sec) * 1000u +
                                     static_cast<uint32_t>(st.st_mtim.tv_nsec / 1000000));
  // A time of 5 s and 250000000 ns gives 5250. The new age is stored below, so a change is
  // reported once: a second call returns false until the file changes again.
  if (age == GlobalsSourceAge) return false;
  GlobalsSourceAge = age;
  return true;
}

bool IsGlobalVarName(const std::string& name) {
  std::string n = TrimBlanks(name);
  // An array TAB is stored as "TAB[1]", so the second test finds it by its bare name.
  // GlobalVarNames is not searched, as it only repeats these entries.
  for (const NameList* list : {&GlobalBoolNames, &GlobalIntNames, &GlobalRealNames, &GlobalStringNames})
    if (list->Contains(n) || list->Contains(n + "[1]")) return true;
  return false;
}
