#include "editors/grafcet/grafcompile.h"

#include <unistd.h>

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/grafgen.h"
#include "pascal/compiler/compiler.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

// The cell becomes current and selected, in view.
void PointAt(TCadreGraf& grid, grafcet::Cellule* cell) {
  if (!cell) return;
  grid.SetCurrent(cell);
  cell->Selected = true;
  grid.HasSelection = true;
  grid.BringIntoView(cell);
  grid.Host().Repaint();
}

}  // namespace

bool CompileGrafcet(TCadreGraf& grid, bool load) {
  GrafcetHost& host = grid.Host();
  host.BeginWaitCursor();
  SaveGrafcet(grid, grid.FileName);
  if (grid.FileName.empty()) {  // no name was given: nothing to compile
    host.EndWaitCursor();
    return false;
  }
  // Emptied first: a chart that does not generate must not leave an earlier "Compilation OK" shown.
  StatusText.clear();
  GrafcetUnit unit;
  std::string source = GrafcetUnitSourcePath(grid);
  if (!GenerateGrafcetUnit(grid, unit)) {
    PointAt(grid, unit.ErrorCell >= 0 ? grid.Cells[static_cast<size_t>(unit.ErrorCell)].get() : nullptr);
    ShowCompileError(host, "Erreur Compilation", unit.ErrorText);
    host.EndWaitCursor();
    return false;
  }
  std::string name = grid.GrafName;
  Compiler compiler;
  bool ok = compiler.CompileFile(source);
  if (ok) {
    host.Repaint();
    LoadedVarCache.Clear();
    ok = compiler.WriteKpuFile();
    if (!ok) ShowCompileError(host, "Erreur Compilation", compiler.writeError);
  } else {
    PointAt(grid, CellOfGeneratedLine(grid, compiler.errorLine));
    ShowCompileError(host, "Erreur Compilation", compiler.errorText);
  }
  if (ok) {
    if (load) {
      host.ReloadAfterCompile(name);
      host.NotifyFileSaved(name + ".GR7");
    }
    StatusText = "Compilation OK";
  }
  host.EndWaitCursor();
  unlink(source.c_str());  // the name it was written with
  return ok;
}
