#include "ide/tree/editorslots.h"

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/window/programwindow.h"
#include "ide/modules/moduleeditor.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
  return AnsiUpperCase(a) == AnsiUpperCase(b);
}

// The slot a file goes to: the first whose grid is free or holds the file; -1 when none does.
template <typename Grid>
int ChooseSlot(Grid* const (&grids)[GridSlotCount], const std::string& path) {
  for (int i = 0; i < GridSlotCount; ++i) {
    if (!grids[i]) continue;
    auto& grid = grids[i]->Grid();
    if ((grid.FileName.empty() && !grid.Modified) || SameFile(grid.FileName, path)) return i;
  }
  return -1;
}

// Loads the file into the view's grid, then offers the work an ended session rescued for it: taken, it is
// the grid's unsaved work on the file.
template <typename View, typename Load>
void LoadOfferingRescue(View& view, const std::string& path, Load load) {
  auto& grid = view.Grid();
  if (!load(grid, path) || path.empty()) return;
  const std::string file = grid.FileName;
  if (!OfferRescuedWork(file, [&](const std::string& rescue) { return load(grid, rescue); })) return;
  grid.FileName = file;
  grid.Modified = true;
  view.SetCaption(file);
}

// Places the file in the chosen grid; Save and Load are the grid kind's own file operations.
template <typename Grid, typename Save, typename Load>
void OpenInSlot(Grid* const (&grids)[GridSlotCount], Grid*& current, const char* formPrefix,
                const char* caption, const std::string& path, Save save, Load load) {
  int slot = ChooseSlot(grids, path);
  if (slot >= 0) {
    ShowFormByName(formPrefix + std::to_string(slot + 1));
  } else {
    slot = GridSlotCount - 1;
    if (!grids[slot]) return;
  }
  current = grids[slot];
  auto& grid = current->Grid();
  if (!grid.Modified) {
    LoadOfferingRescue(*current, path, load);
    return;
  }
  grid.Modified = false;
  switch (AskYesNoCancel(caption, "Voulez vous sauvegarder ?")) {
    case AnswerYes:
      // The diagram is saved and stays in its window; the requested file is not loaded. A failed save
      // leaves it modified, so that its changes are asked about again.
      grid.Modified = true;
      save(grid, grid.FileName);
      break;
    case AnswerNo: LoadOfferingRescue(*current, path, load); break;
    default: grid.Modified = true; break;
  }
}

// Each grid holding one of the files <folder>/<from>.* holds it as <to> with the same extension.
template <typename Grid>
void FollowRename(Grid* const (&grids)[GridSlotCount], const std::string& folder, const std::string& from,
                  const std::string& to) {
  for (Grid* view : grids) {
    if (!view || view->Grid().FileName.empty()) continue;
    std::string& file = view->Grid().FileName;
    const std::string name = FileNamePart(file);
    const size_t dot = name.find('.');
    if (AnsiUpperCase(name.substr(0, dot)) != AnsiUpperCase(from) || !platform::sameFile(FileFolder(file), folder))
      continue;
    file = FileFolder(file) + "/" + to + (dot == std::string::npos ? std::string() : name.substr(dot));
    view->SetCaption(file);
  }
}

}  // namespace

void FollowRenamedFiles(const std::string& folder, const std::string& from, const std::string& to) {
  FollowRename(LadderGrids, folder, from, to);
  FollowRename(GrafcetGrids, folder, from, to);
  FollowRenamedProgram(folder, from, to);
  FollowRenamedModule(folder, from, to);
}

void OpenLadderFile(const std::string& path) {
  OpenInSlot(LadderGrids, CurrentLadder, "LAD", FrenchText("Ladder Modifié"), path,
             [](TCadreLad& grid, const std::string& name) { return grid.SaveLadder(name); },
             [](TCadreLad& grid, const std::string& file) {
               if (!file.empty()) return grid.LoadLadder(file);
               grid.NewLadder();
               return true;
             });
}

void OpenGrafcetFile(const std::string& path) {
  OpenInSlot(GrafcetGrids, CurrentGrafcet, "GRAF", FrenchText("Grafcet Modifié"), path,
             [](TCadreGraf& grid, const std::string& name) { return SaveGrafcet(grid, name); },
             [](TCadreGraf& grid, const std::string& file) {
               if (!file.empty()) return LoadGrafcet(grid, file);
               grid.NewGrafcet();
               return true;
             });
}

void OpenProgramWindow(const std::string& name) {
  ProgramToOpen = name;  // also what the window that holds it reloads at Open
  // A program has one window: the one that holds it comes to the front.
  if (const int holding = ProgramWindowHolding(name)) {
    ShowFormByName("Prog" + std::to_string(holding));
    return;
  }
  for (int i = 0; i < ProgramSlotCount; ++i) {
    if (ProgramSlotInUse[i] == 0) {
      ShowFormByName("Prog" + std::to_string(i + 1));
      return;
    }
  }
  if (HmiForm* last = FindFormByName("Prog4")) {
    HmiForm* before = CurrentForm;
    CurrentForm = last;
    CloseCurrentForm();
    CurrentForm = before;
    // Its work kept (a question closed without an answer, a failed save): nothing takes its place.
    if (last->isVisible()) {
      NewRequest = OpenRequest = false;
      return;
    }
  }
  ShowFormByName("Prog4");
}
