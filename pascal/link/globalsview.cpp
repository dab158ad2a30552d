#include "pascal/link/globalsview.h"

#include <unordered_map>
#include <utility>

#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/kpu/usedglobals.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/initvalue.h"
#include "pascal/loader/loader.h"
#include "pascal/machine/sharedimage.h"

namespace {

// Where a variable of the unit lies in the image, as the loader places it.
struct Place {
  int32_t offset, size;
  uint8_t type;
  bool operator==(const Place&) const = default;
};

template <class Each>
void ForEachPlace(const KpuUnit& unit, Each each) {
  int32_t at = 0;
  for (const KpuVar& v : unit.vars) {
    if (pt::Strip(v.type) == pt::ConstInt) continue;  // folded into the code, takes no room
    each(v, Place{at, v.size, v.type});
    at += v.size;
  }
}

bool RuntimeHoldsGlobals() {
  if (!RuntimeConnected()) return false;
  LinkTurn turn;
  const bool loaded = IsProgramLoaded(GlobalVarUnit);
  return loaded || LastCommandTimedOut();
}

}  // namespace

bool LoadGlobalsView() {
  // The layout the image holds, and where it places the variables when it is the one of the unit this
  // program held so far (a run-time's loader stamps the image at every load: read it before).
  const double layout = SharedImageLayout();
  std::unordered_map<std::string, Place> before;
  if (const KpuUnit* held = LoadedGlobals(); held && layout == held->compileTime)
    ForEachPlace(*held, [&](const KpuVar& v, Place p) { before.emplace(v.name, p); });
  const bool values = std::exchange(InitValuesFlag, false);
  const bool loaded = LoadUnit(std::string(GlobalVarUnit) + ".KPU");
  InitValuesFlag = values;
  const KpuUnit* unit = LoadedGlobals();
  const TProgRun* view = FindProgram(GlobalVarUnit);
  if (!loaded || !unit || !view || layout == unit->compileTime || RuntimeHoldsGlobals()) return loaded;
  ForEachPlace(*unit, [&](const KpuVar& v, Place p) {
    if (auto kept = before.find(v.name); kept == before.end() || !(kept->second == p))
      WriteInitialValue(view->DataBlock + p.offset, v);
  });
  SetSharedImageLayout(unit->compileTime);
  return true;
}
