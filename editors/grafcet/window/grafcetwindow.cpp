#include "editors/grafcet/window/grafcetwindow.h"

#include <array>

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/graflive.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/gridwindow/gridwindow.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalvars.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormSource = "GRAFCETWINDOW";

enum Command {
  Undo = 200, Paste = 201, Delete = 202, Cut = 203, Copy = 204, ResetSteps = 205, InsertRow = 207,
  DeleteRow = 208, AppendRow = 209, Watch = 210, Force = 211, CrossReferences = 212,
};

std::array<GridWindow, GridSlotCount> windows;

// The save question when the window closes or the program quits; a closing window then frees its slot.
void CloseGrid(GridWindow& w, TCadreGraf& grid) {
  bool hiding = FormHiding(w.form);
  if (grid.Modified) {
    bool discard = ConfirmDiscard(w.form, grid.FileName, [&grid] {
      grid.FileName = TrimBlanks(grid.FileName);
      if (!SaveGrafcet(grid, grid.FileName)) return false;
      ProjectTreeChanged = true;
      return true;
    });
    if (!discard) return;
    grid.Modified = false;
  }
  if (hiding) grid.NewGrafcet();
  GrafcetWindowActive = false;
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
    case ResetSteps:
      if (AskYesNo("Réinitialisation du Grafcet", "Confirmez l'initialisation du Grafcet") == AnswerYes)
        ResetGrafcetSteps(grid);
      MenuCommandId = 0;  // no other handler of this pass acts on it
      return;
    default: return;
  }
  grid.Host().Repaint();
}

// The window's handler, every pass while it is shown, and in its closing pass.
void WindowPass(GridWindow& w) {
  GrafcetView* view = GrafcetGrids[w.slot - 1];
  if (!view) return;
  TCadreGraf& grid = view->Grid();
  if (!FormHiding(w.form)) w.form->CloseAllowed = true;
  if (FirstPassFlag) {
    SetGridMenuBitmaps(Cut, Copy, Paste, Undo, Delete, CrossReferences);
    LoadedVarCache.Clear();
    w.backup.Restart();
  }
  if (w.backup.Due() && grid.Modified) WriteGridBackup(grid.FileName, GrafcetImage(grid, true));
  bool active = FormIsActive(w.form);
  if (active) {
    GrafcetWindowActive = true;
    CurrentGrafcet = view;
    if (GlobalsSourceChanged()) RebuildGlobalVarLists();
  }
  if (FormHiding(w.form) || ClosingPassFlag || PendingQuitRequest) CloseGrid(w, grid);
  if (ClosingPassFlag) return;
  UpdateMenu(grid);
  if (active) Execute(grid, MenuCommandId);
}

}  // namespace

bool InitGrafcetWindows() {
  RegisterToolComponents();  // the popup menus
  SetSessionEndSaver("grafcet", [] {
    for (GrafcetView* view : GrafcetGrids)
      if (view && view->Grid().Modified) WriteGridBackup(view->Grid().FileName, GrafcetImage(view->Grid(), true));
  });
  for (int i = 0; i < GridSlotCount; ++i) {
    GridWindow& w = windows[size_t(i)];
    if (!LoadGridWindow(w, i + 1, FormSource, "GRAF", [&w] { WindowPass(w); })) return false;
    if (!GrafcetGrids[i] && SelectFormObject("Window1")) {
      GrafcetGrids[i] = CreateGrafcetGrid();
      GrafcetGrids[i]->Grid().NewGrafcet();
    }
  }
  return true;
}

void FreeGrafcetWindows() {
  for (int i = 0; i < GridSlotCount; ++i) {
    GridWindow& w = windows[size_t(i)];
    if (CurrentGrafcet == GrafcetGrids[i]) CurrentGrafcet = nullptr;
    GrafcetGrids[i] = nullptr;
    FreeGridWindow(w);
  }
}
