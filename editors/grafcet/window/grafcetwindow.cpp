/*
 * Runs the grafcet windows on top of the shared grid window code. Each pass, WindowPass finds its
 * slot's view, wraps the grid in a GridDocument for GridWindowPass to back up, activate or close,
 * then refreshes the popup menu and executes the pending command if the window is active.
 * InitGrafcetWindows also registers the callbacks that report which open grafcet holds a unit and
 * that rescue modified grids at session end; they read GrafcetGrids when called.
 */
#include "editors/grafcet/window/grafcetwindow.h"

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/grafgen.h"
#include "editors/grafcet/graflive.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/gridwindow/gridwindow.h"
#include "tools/shared/toolcomponents.h"
#include "platform/paths.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormSource = "GRAFCETWINDOW";

enum Command {
  Undo = 200, Paste = 201, Delete = 202, Cut = 203, Copy = 204, ResetSteps = 205, InsertRow = 207,
  DeleteRow = 208, AppendRow = 209, Watch = 210, Force = 211, CrossReferences = 212,
};

GridWindows windows;

// The document refers to the grid's own name and flag and its callbacks capture the grid, so it
// must not outlive the grid; WindowPass builds a new one each pass.
GridDocument Document(TCadreGraf& grid) {
  return {grid.FileName, grid.Modified, [&grid] { return SaveGrafcet(grid, grid.FileName); },
          [&grid] { grid.NewGrafcet(); }, [&grid] { return GrafcetImage(grid, true); }};
}

void UpdateMenu(TCadreGraf& grid) {
  SetMenuItemEnabled(Undo, grid.CanUndo());
  for (int id : {Cut, Copy, Delete}) SetMenuItemEnabled(id, grid.HasSelection);
  SetMenuItemEnabled(Paste, TCadreGraf::ClipboardRows() > 0);
  for (int id : {ResetSteps, Watch, Force}) SetMenuItemEnabled(id, true);
}

void Execute(TCadreGraf& grid, int command) {
  switch (command) {
    case Undo: grid.Undo(); break;
    case Cut: {
      GrafUndoStep step(grid, true);
      grid.CopySelection();
      grid.DeleteSelection(false);
      grid.SetCursor(gcDefault);
      grid.ToolResetRequested = true;
      break;
    }
    case Copy: grid.CopySelection(); break;
    case Paste: grid.PasteCells(true, true); break;
    case Delete: {
      GrafUndoStep step(grid, true);
      grid.CopySelection();
      grid.DeleteSelection(true);
      break;
    }
    case InsertRow: grid.InsertRow(grid.Current); break;
    case DeleteRow: grid.DeleteRow(grid.Current); break;
    case AppendRow: grid.AppendRow(); break;
    case Watch: ShowFormByName("VisuDyn"); return;
    case Force: ToggleStepLive(grid.Current); return;
    case CrossReferences: ShowFormByName("VisuRefCroix"); return;
    // The command is cleared after No as well as Yes.
    case ResetSteps:
      if (AskYesNo("Réinitialisation du Grafcet", "Confirmez l'initialisation du Grafcet") == AnswerYes)
        ResetGrafcetSteps(grid);
      MenuCommandId = 0;  // no other handler of this pass acts on it
      return;
    default: return;
  }
  // Reached only by the commands that break; the forms, the live toggle, the reset and an unknown
  // id return without a repaint.
  grid.Host().Repaint();
}

// The window's handler, every pass while it is shown, and in its closing pass.
void WindowPass(GridWindow& w) {
  GrafcetView* view = GrafcetGrids[w.slot - 1];
  if (!view) return;
  TCadreGraf& grid = view->Grid();
  if (FirstPassFlag) SetGridMenuBitmaps(Cut, Copy, Paste, Undo, Delete, CrossReferences);
  bool active = GridWindowPass(w, Document(grid), GrafcetWindowActive, [view] { CurrentGrafcet = view; });
  if (ClosingPassFlag) return;
  UpdateMenu(grid);
  // Commands run in the active window alone, so one popup choice is not carried out on every open
  // grid.
  if (active) Execute(grid, MenuCommandId);
}

}  // namespace

bool InitGrafcetWindows() {
  RegisterToolComponents();  // the popup menus
  SetUnitFileHolder("grafcet", [](const std::string& unit, const void* window) {
    // The asking window is left out, as are grids without a file name; an empty result means no
    // other window holds the unit.
    for (GrafcetView* view : GrafcetGrids)
      if (view && view != window && !view->Grid().FileName.empty() &&
          platform::sameFile(GrafcetUnitSourcePath(view->Grid()), unit + ".Pas"))
        return FileNamePart(view->Grid().FileName);
    return std::string();
  });
  SetSessionEndSaver("grafcet", [] {
    for (GrafcetView* view : GrafcetGrids)
      if (view) RescueModified(Document(view->Grid()));
  });
  return LoadGridWindows(windows, FormSource, "GRAF", WindowPass, [](int i) {
    if (!GrafcetGrids[i] && SelectFormObject("Window1")) {
      GrafcetGrids[i] = CreateGrafcetGrid();
      GrafcetGrids[i]->Grid().NewGrafcet();
    }
  });
}

void FreeGrafcetWindows() {
  FreeGridWindows(windows, [](int i) {
    // The comparison must come before the slot is cleared, or CurrentGrafcet would keep pointing
    // at a grid that is deleted with its form.
    if (CurrentGrafcet == GrafcetGrids[i]) CurrentGrafcet = nullptr;
    GrafcetGrids[i] = nullptr;
  });
}
