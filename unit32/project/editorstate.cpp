/*
 * Defines the state shared by the main window and its editors, and keeps two registries of
 * callbacks keyed by editor family. Session end runs the registered savers, while a query about a
 * unit's file goes through the holders until one answers. ResetEditorState clears flags, slots and
 * names but leaves both registries filled, so families need not register again after it.
 */
#include "unit32/project/editorstate.h"

#include <map>

LadderView* LadderGrids[GridSlotCount] = {};
GrafcetView* GrafcetGrids[GridSlotCount] = {};
LadderView* CurrentLadder = nullptr;
GrafcetView* CurrentGrafcet = nullptr;
uint8_t ProgramSlotInUse[ProgramSlotCount] = {};
std::string ProgramToOpen;
std::string CurrentProgramName;
TColMemo* ActiveCodeEditor = nullptr;
TColMemo* StoppedEditor = nullptr;
bool LadderWindowActive = false;
bool GrafcetWindowActive = false;
bool ProgramWindowActive = false;
bool GlobalsEditorActive = false;
bool ModuleEditorActive = false;
bool CrossReferenceActive = false;
bool PendingQuitRequest = false;
bool RestartAfterQuit = false;
bool NewRequest = false, OpenRequest = false, SaveRequest = false, SaveAsRequest = false;
bool CompileRequest = false, CompileLoadRequest = false;
bool CutRequest = false, CopyRequest = false, PasteRequest = false, UndoRequest = false;
bool FindRequest = false, ReplaceRequest = false;
bool CanCut = false, CanCopy = false, CanPaste = false, CanUndo = false;
bool ProjectTreeChanged = false;
bool Printing = false;
bool GlobalsLiveValues = false;
std::string ChosenModuleName;
std::string CurrentModuleName;
std::vector<std::string> BuilderUnitList;
bool RuntimeGone = false;
uint32_t RuntimeTurns = 0;

void ResetEditorState() {
  // Only the pointers are dropped; the grids themselves are not deleted here.
  for (auto& grid : LadderGrids) grid = nullptr;
  for (auto& grid : GrafcetGrids) grid = nullptr;
  CurrentLadder = nullptr;
  CurrentGrafcet = nullptr;
  for (auto& slot : ProgramSlotInUse) slot = 0;
  ProgramToOpen.clear();
  CurrentProgramName.clear();
  ActiveCodeEditor = StoppedEditor = nullptr;
  LadderWindowActive = GrafcetWindowActive = ProgramWindowActive = false;
  GlobalsEditorActive = ModuleEditorActive = CrossReferenceActive = false;
  PendingQuitRequest = false;
  NewRequest = OpenRequest = SaveRequest = SaveAsRequest = false;
  CompileRequest = CompileLoadRequest = false;
  CutRequest = CopyRequest = PasteRequest = UndoRequest = false;
  FindRequest = ReplaceRequest = false;
  CanCut = CanCopy = CanPaste = CanUndo = false;
  ProjectTreeChanged = false;
  Printing = GlobalsLiveValues = false;
  ChosenModuleName.clear();
  BuilderUnitList.clear();
  CurrentModuleName.clear();
  RuntimeGone = false;
  RuntimeTurns = 0;
}

namespace {
// The map is built on the first call, so a family can register even during static initialisation,
// whatever order the source files are initialised in.
std::map<std::string, std::function<void()>>& Savers() {
  static std::map<std::string, std::function<void()>> savers;
  return savers;
}
}  // namespace

// Registering a family again replaces its earlier saver.
void SetSessionEndSaver(const std::string& family, std::function<void()> saver) { Savers()[family] = std::move(saver); }

void SaveForSessionEnd() {
  // Savers run in order of family name. Each must be callable: an empty std::function throws, and
  // the families after it would not be saved.
  for (auto& [family, saver] : Savers()) saver();
}

namespace {
std::map<std::string, UnitFileHolder>& Holders() {
  static std::map<std::string, UnitFileHolder> holders;
  return holders;
}
}  // namespace

void SetUnitFileHolder(const std::string& family, UnitFileHolder holder) { Holders()[family] = std::move(holder); }

std::string UnitFileHeldElsewhere(const std::string& unit, const void* window) {
  // Holders are asked in order of family name, and the first non-empty answer ends the search.
  for (auto& [family, holder] : Holders())
    if (std::string file = holder(unit, window); !file.empty()) return file;
  return {};
}
