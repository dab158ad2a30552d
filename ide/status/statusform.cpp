// The engine status window on the command link: filled from the run-time on opening and whenever the
// run-time reports a change, each edit, drop, Delete and button sent to the run-time as one command.
#include "ide/status/statusform.h"

#include <unistd.h>

#include <QWindow>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "ide/status/taskcells.h"
#include "pascal/link/runtimelink.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/components/bmpbut.h"
#include "unit32/components/runcomponents.h"
#include "unit32/components/sprogressb.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/objecttoggle.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/textroutines.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"
#include "unit32/varkpu/varkpu.h"

namespace {

constexpr const char* FormName = "STATUSMO";
constexpr const char* Grid = "Window1";
constexpr const char* EngineButton = "Button4";
constexpr int ColPeriod = 1, ColName = 2, ColStatus = 3;
constexpr int16_t KeyDelete = 46;
constexpr int32_t GridOptions = 8591;
constexpr const char16_t* ListFilter = FrenchText(u"Fichiers de Configuration");
constexpr const char* ListPattern = "*.PLC";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

std::vector<std::string> loadedUnits;  // as the run-time listed them
int nextRow = 1;                       // the task grid's next free row
bool engineRunning = false;            // the state Button4 shows: the run-time's, as last asked
bool runtimeAbsent = false;            // the opening fill found no run-time answering
bool librariesAnswered = true;         // the run-time answers code 12; asked again at each opening
uint32_t runtimeTurnsShown = 0;        // the run-time's turn the window shows (RuntimeTurns)
bool newcomerUnanswered = false;       // a run-time came that has not answered a fill yet
bool stale = false;                    // the last fill could not have the link's turn: tried again
constexpr uint32_t StaleTryMs = 50;    // how long each new try waits for the turn, every 100 ms

std::string Cell(int col, int row) { return TrimBlanks(platform::wideToUtf8(GetCellText(col, row))); }
void SetCell(int col, int row, const std::string& text) { SetCellText(col, row, platform::utf8ToWide(text)); }

void SetTitles() {
  SetCellText(ColPeriod, 0, Translate(u"Appels (ms)"));
  SetCellText(ColName, 0, Translate(u"Programme"));
  SetCellText(ColStatus, 0, Translate(u"Statuts"));
}

void CreateTheGrid() {
  CreateGrid(4, 2, 1, 1);
  SetGridOptions(GridOptions);
  SetEditableCells([](int col, int) { return col != ColName; });
  SetColWidth(0, 9);
  SetColWidth(ColPeriod, 80);
  SetColWidth(ColName, 175);
  SetColWidth(ColStatus, 38);
}

bool IsLoaded(const std::string& name) {
  return std::any_of(loadedUnits.begin(), loadedUnits.end(),
                     [&](const std::string& unit) { return SameAnsiText(unit, name); });
}

bool FileExists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

SProgressB* ProgressBar() {
  return SelectFormObject("Window2") ? dynamic_cast<SProgressB*>(GetRunObject()) : nullptr;
}

// The project's and the Modules folder's compiled units that are neither loaded nor a function
// module's, each once, in listing order.
std::vector<std::string> UnloadedPrograms() {
  std::vector<std::string> names;
  ListFileNames(names, ProjectFolder + "/*.Kpu");
  ListFileNames(names, ModulesFolder + "/*.Kpu");
  std::vector<std::string> listed;
  for (const std::string& name : names) {
    if (IsLoaded(name) || FileExists(ProjectFolder + "/" + name + ".mf")) continue;
    if (std::any_of(listed.begin(), listed.end(), [&](const std::string& l) { return l == name; })) continue;
    listed.push_back(name);
  }
  return listed;
}

std::vector<std::string> shownPrograms;  // what ListBox2 shows

// ListBox2 shows the unloaded programs; it is filled again only when they changed, keeping the
// selected index.
void ListUnloadedPrograms() {
  std::vector<std::string> names = UnloadedPrograms();
  if (!SelectFormObject("ListBox2") || (names == shownPrograms && GetObjectItemCount() == int(names.size()))) return;
  const int selected = GetObjectItemIndex();
  ClearObjectItems();
  for (const std::string& name : names) AddObjectItem(platform::utf8ToWide(name));
  SetObjectItemIndex(selected < GetObjectItemCount() ? selected : -1);
  shownPrograms = std::move(names);
}

// How the run-time holds its units, asked once for all of them; empty when it gave no answer. A
// run-time that leaves code 12 unanswered (it answers codes 1 to 11 only) is not asked again until the
// window opens again or finds no run-time: it costs one timeout, and the units' files tell.
std::vector<bool> HeldLibraries() {
  std::vector<bool> library;
  if (loadedUnits.empty() || !librariesAnswered) return library;
  if (!HeldAsLibraries(loadedUnits.size(), library)) librariesAnswered = !LastCommandTimedOut();
  return library;
}

// Fills the window from the run-time, all of it asked in one turn of the link so that it shows one
// state of the run-time. The engine state is asked once; after a command that timed out no other is
// sent, so a silent run-time costs one timeout. Gives the engine state. When the turn is not had
// (another program keeps the link; tryMs: a turn tried for that long only) nothing is asked: the window
// keeps what it showed, says that it is no longer known, and is filled again once the turn is had.
bool Fill(uint32_t tryMs = 0) {
  BeginWaitCursor();
  bool running, timedOut;
  std::vector<bool> held, library, programRunning;
  std::vector<int32_t> periods;
  {
    std::optional<LinkTurn> turn;
    tryMs ? turn.emplace(tryMs) : turn.emplace();
    stale = !*turn;
    if (stale) {
      EndWaitCursor();
      return engineRunning;
    }
    running = IsRuntimeRunning();
    runtimeAbsent = LastCommandTimedOut();
    if (runtimeAbsent) librariesAnswered = true;  // the next run-time is asked
    loadedUnits.clear();
    if (!runtimeAbsent) ListLoadedUnits(loadedUnits);
    timedOut = runtimeAbsent || LastCommandTimedOut();
    // As the run-time holds them: a unit compiled again since its load may say otherwise in its file.
    if (!timedOut) held = HeldLibraries();
    SProgressB* bar = ProgressBar();
    if (bar) {
      bar->SetMin(0);
      bar->SetMax(std::max<int>(1, int(loadedUnits.size())));
      bar->SetPosition(0);
    }
    // The units up to the first program whose state went unanswered.
    for (size_t i = 0; i < loadedUnits.size(); ++i) {
      if (bar) bar->SetPosition(int(i) + 1);
      int32_t period = 10;
      bool isLibrary = ReadKpuHeader(loadedUnits[i] + ".KPU", period);
      if (i < held.size()) isLibrary = held[i];
      periods.push_back(period);
      library.push_back(isLibrary);
      programRunning.push_back(!isLibrary && running && !timedOut && IsProgramRunning(loadedUnits[i]));
      if (isLibrary) continue;
      timedOut = timedOut || (running && LastCommandTimedOut());
      if (timedOut) break;
    }
  }

  if (SelectFormObject("ListBox1")) ClearObjectItems();
  BuilderUnitList.clear();
  SelectFormObject(Grid);
  ClearGrid();
  SetTitles();
  SetGridRedraw(false);

  nextRow = 1;
  for (size_t i = 0; i < library.size(); ++i) {
    const std::string& name = loadedUnits[i];
    if (library[i]) {
      if (SelectFormObject("ListBox1")) AddObjectItem(platform::utf8ToWide(name));
      continue;
    }
    SelectFormObject(Grid);
    SetRowCount(std::max(2, nextRow + 1));
    SetRowHeight(nextRow, 14);
    SetCell(ColName, nextRow, name);
    SetCell(ColStatus, nextRow, programRunning[i] ? "Run" : "Stop");
    SetCell(ColPeriod, nextRow, std::to_string(periods[i]));
    BuilderUnitList.push_back(name);
    ++nextRow;
  }
  for (const std::string& name : loadedUnits) BuilderUnitList.push_back(name);

  SelectFormObject(Grid);
  SetRowCount(std::max(2, nextRow));
  for (int row = 0; row < std::max(2, nextRow); ++row) SetRowHeight(row, 14);
  TakeGridModified();
  SetGridRedraw(true);
  ListUnloadedPrograms();
  LoadGlobalVarTable();
  EndWaitCursor();
  return running && !runtimeAbsent;
}

void ShowEngineState() {
  if (!SelectFormObject(EngineButton)) return;
  SetObjectPressed(engineRunning);
  SetObjectText(Translate(engineRunning ? u"Moteur en Run" : u"Moteur en Stop"));
}

void SendEngineState() { engineRunning ? StartRuntimeEngine() : StopRuntimeEngine(); }

// The window and its engine button as the run-time has them: a load or an unload also starts the engine.
// A button whose state is the run-time's keeps its look, which a click latched since has turned for
// Button4's handler.
void FillFromRuntime(uint32_t tryMs = 0) {
  const bool running = Fill(tryMs);
  if (running == engineRunning) return;
  engineRunning = running;
  ShowEngineState();
}

// A run-time gone holds nothing: no program, no library, no engine running.
void ShowRuntimeGone() {
  loadedUnits.clear();
  BuilderUnitList.clear();
  if (SelectFormObject("ListBox1")) ClearObjectItems();
  SelectFormObject(Grid);
  ClearGrid();
  SetTitles();
  nextRow = 1;
  SetRowCount(2);
  TakeGridModified();
  ListUnloadedPrograms();
  runtimeAbsent = true;
  stale = false;
  engineRunning = false;
  ShowEngineState();
}

// The window follows the run-time: emptied when it went, filled from the one that came (asked again
// every 500 ms until it answers: one just started may not serve commands yet), and filled again after
// each change a run-time reports, and every 100 ms while a fill could not have the link's turn.
void FollowRuntime() {
  const bool turned = RuntimeTurns != runtimeTurnsShown;
  const bool changed = TakeRefreshFlag();
  if (turned) {
    runtimeTurnsShown = RuntimeTurns;
    newcomerUnanswered = !RuntimeGone;
    if (RuntimeGone) ShowRuntimeGone();
  }
  if (newcomerUnanswered) {
    if (!turned && !Tick500) return;
    librariesAnswered = true;
    FillFromRuntime();
    newcomerUnanswered = runtimeAbsent;
  } else if (changed && !RuntimeGone) {
    FillFromRuntime();
  } else if (stale && !RuntimeGone && Tick100) {
    FillFromRuntime(StaleTryMs);
  }
}

// The cell the user changed: the status or the period of that row's program.
void CellEdited(int col, int row) {
  const std::string name = Cell(ColName, row);
  if (name.empty() || row < 1) return;
  if (col == ColStatus) {
    const std::string status = StatusFromText(Cell(ColStatus, row));
    SetCell(ColStatus, row, status);
    SetProgramRunning(name, status == "Run");
  } else if (col == ColPeriod) {
    const int32_t period = PeriodFromText(Cell(ColPeriod, row));
    SetCell(ColPeriod, row, std::to_string(period));
    WriteKpuPeriod(platform::resolvePath(ProjectFolder + "/" + name + ".KPU"), period, 0);
    SetProgramPeriod(name, period);
  }
}

void UnloadUnit(const std::string& name) {
  if (name.empty()) return;
  LoadedVarCache.Clear();
  RequestUnitErase(name);
  SetRefreshFlag();
}

// The task window stays above the main window while it is open: a press on the project tree, which
// starts a drag onto the task grid, activates the main window without covering the grid.
void KeepAboveMainWindow() {
  if (!MainHMIForm || MainHMIForm == form) return;
  form->winId();
  MainHMIForm->winId();
  if (QWindow* window = form->windowHandle()) window->setTransientParent(MainHMIForm->windowHandle());
}

void GridHandler() {
  if (!SelectFormObject(Grid)) return;
  if (FirstPassFlag) {
    KeepAboveMainWindow();
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) CreateTheGrid();
    librariesAnswered = true;
    runtimeTurnsShown = RuntimeTurns;
    newcomerUnanswered = false;
    TakeRefreshFlag();
    if (RuntimeGone) ShowRuntimeGone();
    else engineRunning = Fill();
    return;
  }
  if (ClosingPassFlag) return;
  FollowRuntime();
  SelectFormObject(Grid);

  int col = 0, row = 0;
  GetCurrentCell(col, row);
  if (TakeGridModified()) {
    row = LastChangedRow();
    CellEdited(LastChangedCol(), row);
    TakeGridModified();
  }
  if (ObjectDropped()) {
    const std::string name = TrimBlanks(platform::wideToUtf8(GetDragData()));
    if (!name.empty()) {
      LoadedVarCache.Clear();
      LoadRuntimeUnit(name);  // its refusal goes to the status line
      SetRefreshFlag();
    }
  }
  if (ObjectHasFocus() && GetKeyCode() == KeyDelete) UnloadUnit(Cell(ColName, row));
}

void LibraryList() {
  if (!FirstPassFlag && ObjectHasFocus() && GetKeyCode() == KeyDelete)
    UnloadUnit(TrimBlanks(platform::wideToUtf8(GetSelectedItemText())));
}

// The list follows the compilations made while the window is open.
void ProgramList() {
  if (!FirstPassFlag && Tick500) ListUnloadedPrograms();
  SelectFormObject("ListBox2");
  StartObjectDrag(GetSelectedItemText());
}

// The name part (before its first dot) of the file the dialog chose; empty when cancelled.
std::string ChosenListName(bool save, const char16_t* title) {
  std::string file = ProjectFolder + "/Prog.Plc";
  const bool chosen = save ? SelectSaveFile(file, ListFilter, ListPattern, title)
                           : SelectOpenFile(file, ListFilter, ListPattern, title);
  if (!chosen) return "";
  std::string name = file.substr(file.find_last_of("\\/") + 1);
  return name.substr(0, name.find('.'));
}

std::string ListPath(const std::string& name) { return platform::resolvePath(ProjectFolder + "/" + name + ".Plc"); }

void SaveButton() {
  if (FirstPassFlag) SetObjectHint(u"Sauvegarde Configuration Actuelle");
  if (!ObjectClicked()) return;
  const std::string name = ChosenListName(true, u"Sauvegarde dans un Fichier de Configuration");
  if (name.empty() || !SelectFormObject(Grid)) return;
  const std::string path = ListPath(name);
  // With nothing loaded the list is deleted and nothing is written.
  if (loadedUnits.empty()) {
    unlink(path.c_str());
    return;
  }
  std::vector<std::string> names;
  for (int row = 1; row < nextRow; ++row) names.push_back(Cell(ColName, row));
  // In Windows-1252, as every text file of the project; the run-time reads either.
  if (platform::replaceFile(path, platform::utf8ToAnsi(TaskListText(names))) != 0) {
    ReportFileError("Error OpenFile ", path);
    return;
  }
  NotifyFileSaved(name + ".PLC");
}

void ClearButton() {
  if (FirstPassFlag) SetObjectHint(u"Effacement de toutes les Taches");
  if (!ObjectClicked()) return;
  if (AskYesNo("Effacement de toutes les taches", "Confirmez ?") != AnswerYes) return;
  UnloadRuntimeUnits();
  LoadedVarCache.Clear();
  SetRefreshFlag();
}

void LoadButton() {
  if (FirstPassFlag) SetObjectHint(u"Chargement Dernière Configuration");
  if (!ObjectClicked()) return;
  const std::string name = ChosenListName(false, u"Chargement d'un Fichier de Configuration");
  if (name.empty() || !FileExists(ListPath(name))) return;
  // A list that cannot be read changes nothing, not even the engine's state.
  if (std::string text; !ReadWholeFile(ListPath(name), text)) {
    ShowStatusText(UnreadableListText + name + ".PLC");
    return;
  }
  if (AskYesNo("Changement de Configuration", "Confirmez ?") != AnswerYes) return;
  StopRuntimeEngine();
  LoadedVarCache.Clear();
  LoadRuntimeProgramList(name + ".PLC");  // what it could not load goes to the status line
  SetRefreshFlag();
  NotifyFileSaved(name + ".PLC");
}

void EngineButtonHandler() {
  if (ClosingPassFlag) return;
  if (FirstPassFlag) {
    // An engine state that could not be read is not sent back: it may not be the run-time's.
    if (runtimeAbsent) ShowWarning("Erreur", "Moteur CYCLOR Absent");
    else if (!stale) SendEngineState();
    ShowEngineState();
    return;
  }
  const bool shown = engineRunning;
  ToggleCurrentObject(engineRunning, 255);
  if (engineRunning == shown) return;
  ShowEngineState();
  SendEngineState();
  SetRefreshFlag();
}

// Broken into the lines the window holds: every unit a load lost, and the way out of a held scan, show.
void ShowWhole(const std::u16string& text) {
  constexpr int Margin = 8;  // between a text and the window's right edge
  const std::u16string lines = FittingTheForm(text, Margin);
  if (GetObjectText() != lines) SetObjectText(lines);
}

// Text3: the run-time's last load error; while no run-time is there, that it is gone.
void LoadErrorText() {
  ShowWhole(RuntimeGone ? Translate(platform::utf8ToWide(RuntimeAbsentText)) : platform::utf8ToWide(GetLoadError()));
}

// Text4: the program whose cycle holds the run-time's scan, while it holds it; else, while another
// program keeps the link, that what the window shows may no longer be true.
void ScanHeldLine() {
  const std::string held = ScanHeldUnit();
  if (!held.empty()) ShowWhole(platform::utf8ToWide(ScanHeldText(held)));
  else ShowWhole(stale ? Translate(u"Etat des tâches inconnu : la liaison au moteur CYCLOR est tenue par un autre "
                                   u"programme ; il est relu dès qu'elle est libre")
                       : u"");
}

// The executable builder needs the i386 run-time image of the program folder.
void BuilderButton() {
  if (FirstPassFlag) {
    if (auto* button = dynamic_cast<BmpBut*>(GetRunObject()))
      button->ButtonEnabled = FileExists(ProgramFolder + "/i386/cyclor");
    return;
  }
  if (ObjectClicked()) ShowFormModal("CREEREXE");
}

void ProgressHandler() {
  if (!FirstPassFlag) return;
  if (auto* bar = dynamic_cast<SProgressB*>(GetRunObject())) bar->SetPosition(0);
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitStatusForm() {
  RegisterRunComponents();  // the bitmap buttons and the progress bar
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  // The grid's handler fills the window and learns the engine state before Button4's runs.
  Bind(Grid, GridHandler);
  Bind("ListBox1", LibraryList);
  Bind("ListBox2", ProgramList);
  Bind("Button1", SaveButton);
  Bind("Button2", ClearButton);
  Bind("Button3", LoadButton);
  Bind(EngineButton, EngineButtonHandler);
  Bind("Button5", BuilderButton);
  Bind("Text3", LoadErrorText);
  Bind("Text4", ScanHeldLine);
  Bind("Window2", ProgressHandler);
  return true;
}

void FreeStatusForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  loadedUnits.clear();
  shownPrograms.clear();
  nextRow = 1;
  engineRunning = runtimeAbsent = newcomerUnanswered = stale = false;
  librariesAnswered = true;
  runtimeTurnsShown = 0;
}

HmiForm* StatusForm() { return form; }
