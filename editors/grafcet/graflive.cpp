// Online display: the step boxes show the live state of the running program's steps.
#include "editors/grafcet/graflive.h"

#include <algorithm>

#include "pascal/loader/loader.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/varkpu/varkpu.h"

using grafcet::Cellule;

namespace {

// GrafName "Graf3" and step 12 give "Graf3[12]", so GrafName must be set before a step is read or
// written.
std::string StepVariable(const TCadreGraf& grid, const Cellule& cell) {
  return grid.GrafName + "[" + std::to_string(cell.StepNumber) + "]";
}

}  // namespace

void TCadreGraf::SetOnlineMode(bool on) {
  // A repeated call with on set still refreshes the steps; the caches are dropped just when the
  // mode changes.
  if (on) RefreshLiveSteps();
  if (Online == on) return;
  LoadedVarCache.Clear();
  ClearVarCache();
  Online = on;
  host_->Repaint();
  GrafName = FileNameNoExt(FileName);
  // The environment's own loader normally holds only the global variables: this seldom finds one.
  if (TProgRun* program = FindProgram(GrafName)) program->State = on ? 0 : 1;
}

bool TCadreGraf::UpdateLiveState(Cellule& cell) {
  if (!cell.IsStep()) return false;
  bool active = GetLoadedBool(StepVariable(*this, cell));
  bool changed = active != cell.LiveActive;
  cell.LiveActive = active;
  return changed;
}

void TCadreGraf::RefreshLiveSteps() {
  if (!host_->IsShown()) return;
  GrafRect visible{0, 0, ClientW, ClientH};
  // A negative FirstVisible is raised to 0 before the cast, which would otherwise make it a huge
  // index and end the loop at once.
  for (size_t i = static_cast<size_t>(std::max(0, FirstVisible)); i < Cells.size(); ++i) {
    Cellule& c = *Cells[i];
    if (c.IsEmpty() || !ClientRect(c).Intersects(visible)) continue;
    // UpdateLiveState stands first in the test so that a selected step takes its new state too,
    // though it is not repainted here.
    if (UpdateLiveState(c) && !c.Selected) host_->RepaintCell(c);
  }
}

void ToggleStepLive(Cellule* cell) {
  if (!cell || !cell->IsStep() || !cell->Grid) return;
  TCadreGraf& grid = *cell->Grid;
  grid.Host().Beep();
  // Inverts the state last stored in the cell; the program's value is not read again first.
  cell->LiveActive = !cell->LiveActive;
  SetLoadedBool(StepVariable(grid, *cell), cell->LiveActive);
  grid.Host().Repaint();
}

void ResetGrafcetSteps(TCadreGraf& grid) {
  // StepVariable builds the names from GrafName, so it is set before the loop.
  grid.GrafName = FileNameNoExt(grid.FileName);
  for (const auto& c : grid.Cells)
    if (c->IsStep()) SetLoadedBool(StepVariable(grid, *c), c->Kind == gkInitialStep);
}
