#include "unit32/loadedvars/liveglobals.h"

#include "pascal/kpu/usedglobals.h"
#include "pascal/link/globalsview.h"
#include "pascal/machine/sharedimage.h"

bool LoadedGlobalsUsable() {
  const TProgRun* view = FindProgram(GlobalVarUnit);
  if (!view || ImageHoldsLayout(view->Stamp)) return true;
  // The unit file is looked at once for each layout and view met, not at every value.
  static double layoutTried = 0, viewTried = 0;
  const double layout = SharedImageLayout();
  if (layout == layoutTried && view->Stamp == viewTried) return false;
  layoutTried = layout;
  viewTried = view->Stamp;
  if (ReadKpuStamp(GlobalVarUnit) != layout) return false;
  LoadGlobalsView();
  view = FindProgram(GlobalVarUnit);
  return !view || ImageHoldsLayout(view->Stamp);
}

const TVarRun* FindLiveVar(const std::string& upperName) {
  const bool usable = LoadedGlobalsUsable();  // first: it may load the unit again
  const TVarRun* v = FindRunVar(upperName);
  return v && (usable || v->UnitName != GlobalVarUnit) ? v : nullptr;
}
