#include "editors/ladder/window/ladderwindow.h"

#include <array>

#include "editors/gridwindow/gridwindow.h"
#include "tools/shared/toolcomponents.h"
#include "editors/ladder/view/ladderview.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/gestfile.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalvars.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormSource = "LADDERWINDOW";
// More columns than this and the current column may be deleted.
constexpr int BaseColumnCount = 12;

enum Command {
  Undo = 600, Paste = 601, Delete = 602, Cut = 603, Copy = 604, InsertColumn = 605, DeleteColumn = 606,
  InsertRow = 607, DeleteRow = 608, AppendRow = 609, Watch = 610, Force = 611, CrossReferences = 612,
};

std::array<GridWindow, GridSlotCount> windows;

// The save question when the window closes or the program quits; a closing window then frees its slot.
void CloseGrid(GridWindow& w, LadderView& view) {
  TCadreLad& grid = view.Grid();
  bool hiding = FormHiding(w.form);
  if (grid.Modified) {
    bool discard = ConfirmDiscard(w.form, grid.FileName, [&grid] {
      grid.FileName = TrimBlanks(grid.FileName);
      if (!grid.SaveLadder(grid.FileName)) return false;
      ProjectTreeChanged = true;
      return true;
    });
    if (!discard) return;
    grid.Modified = false;
  }
  if (hiding) grid.NewLadder();
  LadderWindowActive = false;
}

void UpdateMenu(TCadreLad& grid) {
  SetMenuItemEnabled(Undo, grid.CanUndo());
  for (int id : {Cut, Copy, Delete}) SetMenuItemEnabled(id, grid.SelectionExists);
  SetMenuItemEnabled(Paste, TCadreLad::ClipboardWidth() > 0);
  SetMenuItemEnabled(DeleteColumn, grid.ColumnCount > BaseColumnCount);
  SetMenuItemEnabled(Watch, true);
  SetMenuItemEnabled(Force, true);
}

void Execute(LadderView& view, int command) {
  TCadreLad& grid = view.Grid();
  switch (command) {
    case Undo: grid.Undo(); break;
    case Cut:  // the deletion keeps one undo state
      grid.CopySelection();
      grid.DeleteSelection(false);
      view.ResetTool();
      break;
    case Copy: grid.CopySelection(); break;
    case Paste: grid.PasteCells(true); break;
    case Delete:
      grid.CopySelection();
      grid.DeleteSelection(true);
      break;
    case InsertColumn: grid.InsertColumn(grid.Current); break;
    case DeleteColumn: grid.DeleteColumn(grid.Current); break;
    case InsertRow: grid.InsertRow(grid.Current); break;
    case DeleteRow: grid.DeleteRow(grid.Current); break;
    case AppendRow: grid.AddRowAtEnd(); break;
    case Watch: ShowFormByName("VisuDyn"); return;
    case Force: view.ToggleLiveValue(); return;
    case CrossReferences: ShowFormByName("VisuRefCroix"); return;
    default: return;
  }
  view.Repaint();
}

// The window's handler, every pass while it is shown, and in its closing pass.
void WindowPass(GridWindow& w) {
  LadderView* view = LadderGrids[w.slot - 1];
  if (!view) return;
  TCadreLad& grid = view->Grid();
  if (!FormHiding(w.form)) w.form->CloseAllowed = true;
  if (FirstPassFlag) {
    SetGridMenuBitmaps(Cut, Copy, Paste, Undo, Delete, CrossReferences);
    LoadedVarCache.Clear();
    w.backup.Restart();
  }
  if (w.backup.Due() && grid.Modified) WriteGridBackup(grid.FileName, grid.StateBytes());
  bool active = FormIsActive(w.form);
  if (active) {
    LadderWindowActive = true;
    CurrentLadder = view;
    if (GlobalsSourceChanged()) RebuildGlobalVarLists();
  }
  if (FormHiding(w.form) || ClosingPassFlag || PendingQuitRequest) CloseGrid(w, *view);
  if (!active || ClosingPassFlag) return;
  UpdateMenu(grid);
  Execute(*view, MenuCommandId);
}

}  // namespace

bool InitLadderWindows() {
  RegisterToolComponents();  // the popup menus
  SetSessionEndSaver("ladder", [] {
    for (LadderView* view : LadderGrids)
      if (view && view->Grid().Modified) WriteGridBackup(view->Grid().FileName, view->Grid().StateBytes());
  });
  for (int i = 0; i < GridSlotCount; ++i) {
    GridWindow& w = windows[size_t(i)];
    if (!LoadGridWindow(w, i + 1, FormSource, "LAD", [&w] { WindowPass(w); })) return false;
    if (!LadderGrids[i] && SelectFormObject("Window1")) {
      LadderGrids[i] = CreateLadderGrid();
      LadderGrids[i]->Grid().NewLadder();
    }
  }
  return true;
}

void FreeLadderWindows() {
  for (int i = 0; i < GridSlotCount; ++i) {
    GridWindow& w = windows[size_t(i)];
    if (CurrentLadder == LadderGrids[i]) CurrentLadder = nullptr;
    LadderGrids[i] = nullptr;
    FreeGridWindow(w);
  }
}
