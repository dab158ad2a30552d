/*
 * Connects the ladder views to the shared grid window code. Loading the windows puts a view in
 * each free LadderGrids slot, and WindowPass then runs on every pass of a window: it hands the
 * grid to GridWindowPass as a document, updates the menu and executes the chosen command. Two
 * callbacks go over all the views, one to find which of them holds a unit, the other to rescue
 * modified ladders at the session's end.
 */
#include "editors/ladder/window/ladderwindow.h"

#include "editors/gridwindow/gridwindow.h"
#include "editors/ladder/laddergen.h"
#include "tools/shared/toolcomponents.h"
#include "editors/ladder/view/ladderview.h"
#include "platform/paths.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormSource = "LADDERWINDOW";
// More columns than this and the current column may be deleted.
constexpr int BaseColumnCount = 12;

enum Command {
  Undo = 600, Paste = 601, Delete = 602, Cut = 603, Copy = 604, InsertColumn = 605, DeleteColumn = 606,
  InsertRow = 607, DeleteRow = 608, AppendRow = 609, Watch = 610, Force = 611, CrossReferences = 612,
};

GridWindows windows;

// The functions keep a reference to the grid, so a document must not outlive it; callers build a
// new one for each use.
GridDocument Document(TCadreLad& grid) {
  return {grid.FileName, grid.Modified, [&grid] { return grid.SaveLadder(grid.FileName); },
          [&grid] { grid.NewLadder(); }, [&grid] { return grid.StateBytes(); }};
}

void UpdateMenu(TCadreLad& grid) {
  SetMenuItemEnabled(Undo, grid.CanUndo());
  for (int id : {Cut, Copy, Delete}) SetMenuItemEnabled(id, grid.SelectionExists);
  SetMenuItemEnabled(Paste, TCadreLad::ClipboardWidth() > 0);
  SetMenuItemEnabled(DeleteColumn, grid.ColumnCount > BaseColumnCount);
  SetMenuItemEnabled(Watch, true);
  SetMenuItemEnabled(Force, true);
}

// Commands that break out of the switch changed or read the grid and end in a repaint; those that
// return leave the view's painting to others, and an unknown id does nothing.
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
      // Delete copies first as Cut does, so the deleted cells replace what was copied before.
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
  // Slots count from 1 and LadderGrids from 0: slot 1 uses LadderGrids[0].
  LadderView* view = LadderGrids[w.slot - 1];
  if (!view) return;
  if (FirstPassFlag) SetGridMenuBitmaps(Cut, Copy, Paste, Undo, Delete, CrossReferences);
  bool active = GridWindowPass(w, Document(view->Grid()), LadderWindowActive, [view] { CurrentLadder = view; });
  // The menu and its command belong to the active window; in the closing pass GridWindowPass still
  // runs but no command does.
  if (!active || ClosingPassFlag) return;
  UpdateMenu(view->Grid());
  Execute(*view, MenuCommandId);
}

}  // namespace

bool InitLadderWindows() {
  RegisterToolComponents();  // the popup menus
  SetUnitFileHolder("ladder", [](const std::string& unit, const void* window) {
    for (LadderView* view : LadderGrids)
      if (view && view != window && !view->Grid().FileName.empty() &&
          platform::sameFile(LadderUnitSourcePath(view->Grid()), unit + ".Pas"))
        return FileNamePart(view->Grid().FileName);
    return std::string();
  });
  SetSessionEndSaver("ladder", [] {
    for (LadderView* view : LadderGrids)
      if (view) RescueModified(Document(view->Grid()));
  });
  return LoadGridWindows(windows, FormSource, "LAD", WindowPass, [](int i) {
    // A slot that already has a view keeps it; otherwise the object selected here is the one
    // CreateLadderGrid replaces.
    if (!LadderGrids[i] && SelectFormObject("Window1")) {
      LadderGrids[i] = CreateLadderGrid();
      LadderGrids[i]->Grid().NewLadder();
    }
  });
}

void FreeLadderWindows() {
  FreeGridWindows(windows, [](int i) {
    // Compared before the slot is cleared, so that CurrentLadder does not go on pointing to a view
    // of a freed window.
    if (CurrentLadder == LadderGrids[i]) CurrentLadder = nullptr;
    LadderGrids[i] = nullptr;
  });
}
