#include "ide/main/toolbars.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <utility>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/main/folderprograms.h"
#include "pascal/debugger/debugger.h"
#include "unit32/components/animate.h"
#include "unit32/components/bmpbut.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/alignment.h"
#include "unit32/engine/batchrepaint.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/objecttoggle.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/newvar.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/objectinput.h"
#include "unit32/runvisu/objecttext.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"

namespace {

struct Tool {
  const char* button;
  int code;
  const char16_t* hint;
};

// The ladder tools (codes of the grid's cursor); Button22 takes its code only after a module choice.
constexpr Tool LadderTools[] = {
    {"Button20", 2, FrenchText(u"Bobine")},
    {"Button24", 3, FrenchText(u"Branche Verticale")},
    {"Button14", 4, FrenchText(u"Contact à Fermeture")},
    {"Button33", 5, FrenchText(u"Liens")},
    {"Button15", 8, FrenchText(u"Contact à Ouverture")},
    {"Button29", 9, FrenchText(u"Commentaire")},
    {"Button18", 10, FrenchText(u"Front Descendant")},
    {"Button17", 11, FrenchText(u"FrontMontant")},
    {"Button26", 12, FrenchText(u"Bobine RESET")},
    {"Button25", 13, FrenchText(u"Bobine SET")},
    {"Button19", 14, FrenchText(u"Continuité")},
    {"Button36", 16, FrenchText(u"Bloc Programme")},
};
constexpr Tool GrafcetTools[] = {
    {"Button49", 3, FrenchText(u"Continuité")},         {"Button50", 9, FrenchText(u"Commentaire")},
    {"Button47", 17, FrenchText(u"Etape de Base")},     {"Button28", 18, FrenchText(u"Etape")},
    {"Button42", 19, FrenchText(u"Transition")},        {"Button43", 20, FrenchText(u"Divergence en OU")},
    {"Button44", 21, FrenchText(u"Convergence en OU")}, {"Button45", 22, FrenchText(u"Divergence en ET")},
    {"Button46", 23, FrenchText(u"Convergence en ET")}, {"Button48", 24, FrenchText(u"Saut à une étape")},
};

constexpr int ModuleBlockTool = 6;

// A one-shot command of the bar ended: the arrow is pressed again.
bool ladderToolDone = false;
bool grafcetToolDone = false;
bool treeShown = true;
bool gridShown = false;
bool closingSeen = false;

bool AnyEditorActive() {
  return LadderWindowActive || GrafcetWindowActive || GlobalsEditorActive || ProgramWindowActive;
}

void SetLadderTool(int code) {
  if (CurrentLadder) CurrentLadder->SetCursorIndex(code);
}

void SetGrafcetTool(int code) {
  if (CurrentGrafcet) CurrentGrafcet->Grid().SetCursor(code);
}

void ShowObjectIf(bool visible) { visible ? ShowObject() : HideObject(); }

// The handler of one tool button: its hint, and its code on the active grid when clicked.
std::function<void()> ToolHandler(const Tool& tool, void (*setTool)(int)) {
  return [&tool, setTool] {
    if (FirstPassFlag) SetObjectHint(tool.hint);
    if (ObjectClicked()) setTool(tool.code);
  };
}

// The arrow of a tool group: the grid's tool back to none when clicked, when the bar's one-shot
// command ended, the grid ended its tool or placed its element, and when no tool button is pressed
// any more.
template <typename GetTool, typename SetTool>
void Arrow(bool& toolDone, bool& gridReset, bool& placed, bool gridPresent, GetTool getTool, SetTool setTool) {
  HmiObject* arrow = CurrentObject;
  if (ObjectClicked()) setTool(0);
  if (!gridPresent) return;
  if (toolDone || gridReset || placed) {
    toolDone = gridReset = placed = false;
    PressAloneInGroup();
    setTool(0);
    return;
  }
  bool anyPressed = false;
  HmiObject* first = arrow;
  while (first->GroupPrevious) first = first->GroupPrevious;
  for (HmiObject* o = first; o && !anyPressed; o = o->GroupNext) anyPressed = o->PressedLook;
  if (!anyPressed && getTool() != 0) {
    setTool(0);
    SetObjectPressed(true);
  }
}

void LadderArrow() {
  bool none = false, unplaced = false;
  Arrow(ladderToolDone, CurrentLadder ? CurrentLadder->ToolResetRequested : none,
        CurrentLadder ? CurrentLadder->ElementPlaced : unplaced, CurrentLadder != nullptr,
        [] { return CurrentLadder->CursorIndex(); }, SetLadderTool);
}

// A grafcet tool stays for the next click: its grid reports no placed element.
void GrafcetArrow() {
  bool none = false, unplaced = false;
  Arrow(grafcetToolDone, CurrentGrafcet ? CurrentGrafcet->Grid().ToolResetRequested : none, unplaced,
        CurrentGrafcet != nullptr, [] { return CurrentGrafcet->Grid().Cursor; }, SetGrafcetTool);
}

// Ladder one-shot commands: each ends with the arrow pressed again.
void NewSegment() {
  if (FirstPassFlag) SetObjectHint(u"Nouveau Segment");
  if (!ObjectClicked() || !CurrentLadder) return;
  CurrentLadder->Grid().NewSegment();
  ladderToolDone = true;
  SetLadderTool(0);
}

void InsertRow() {
  if (FirstPassFlag) SetObjectHint(u"Inserer une ligne à la Position Courante");
  if (!ObjectClicked() || !CurrentLadder) return;
  CurrentLadder->Grid().InsertRowAtCursor();
  ladderToolDone = true;
}

void InvertModuleInput() {
  if (FirstPassFlag) SetObjectHint(u"Inversion Entrée Module Fonctionnel");
  if (!ObjectClicked() || !CurrentLadder) return;
  ladderToolDone = true;
  SetLadderTool(0);
  CurrentLadder->Grid().InvertModuleInput();
}

// Button22: the block tool after a module was chosen in "ChoixMf".
void ModuleBlock() {
  if (FirstPassFlag) SetObjectHint(u"Choix Module Fonctionnel");
  if (!ObjectClicked()) return;
  ChosenModuleName.clear();
  ShowWindowOrProgram("ChoixMf", true);
  if (ChosenModuleName.empty()) ladderToolDone = true;
  else SetLadderTool(ModuleBlockTool);
}

void RenumberSteps() {
  if (FirstPassFlag) SetObjectHint(u"Renumérotation Automatique des Etapes");
  if (!ObjectClicked() || !CurrentGrafcet) return;
  if (AskYesNo("Renumérotation Automatique de toutes les étapes", "Confirmez la renumérotation ?") == AnswerYes)
    CurrentGrafcet->Grid().RenumberSteps();
}

void LibraryUnits() {
  if (FirstPassFlag) SetObjectHint(u"Intègre Librairies KPU");
  if (ObjectClicked()) ShowWindowOrProgram("KpuInUse");
}

// Button1: latching, pressed at first; its state shows or hides the project tree and its splitter.
void TreeSwitch() {
  if (FirstPassFlag) {
    SetObjectHint(u"Liste des Programmes");
    bool state = false;
    ToggleCurrentObject(state, -2);
    SetObjectPressed(true);
  }
  const bool pressed = IsObjectPressed();
  if (pressed == treeShown && !FirstPassFlag) return;
  treeShown = pressed;
  HmiObject* button = CurrentObject;
  for (const char* name : {"Window2", "Rectang1"})
    if (SelectFormObject(name)) ShowObjectIf(treeShown);
  CurrentObject = button;
  if (CurrentForm) LayoutAlignedObjects(CurrentForm->Client());
}

// Button31: latching; a click sets the grid marks of the active grid to its state.
void GridMarks() {
  if (FirstPassFlag) {
    SetObjectHint(u"Grille");
    ToggleCurrentObject(gridShown, -2);
  }
  if (!ObjectClicked()) return;
  gridShown = IsObjectPressed();
  if (LadderWindowActive && CurrentLadder) CurrentLadder->SetShowGrid(gridShown);
  else if (GrafcetWindowActive && CurrentGrafcet) CurrentGrafcet->Grid().SetShowGrid(gridShown);
}

// Switch2 "Hexa": shown while the debugger is attached; its state is the debugger's number display.
void HexaSwitch() {
  ShowObjectIf(Debugging.load());
  HexDisplay = IsObjectChecked();
}

// Switch3 "VisuDyn": the global-variable editor's live values.
void LiveValuesSwitch() { GlobalsLiveValues = IsObjectChecked(); }

// Button41 and Window9: while the global-variable editor is active and no program window is in use.
void NewVariable() {
  if (FirstPassFlag) SetObjectHint(u"Nouvelle Variable");
  ShowObjectIf(GlobalsEditorActive && !ProgramWindowActive);
  if (!ObjectClicked()) return;
  NewVarType = 3;
  NewVarName.clear();  // no name proposed: the dialog opens empty
  ShowWindowOrProgram("PossibleVar", true);
}

void Suggestion() {
  if (FirstPassFlag)
    if (auto* animation = dynamic_cast<Animate*>(GetRunObject())) animation->SetActive(true);
  ShowObjectIf(GlobalsEditorActive && !ProgramWindowActive);
}

template <typename View>
bool ActiveIn(View* current, View* const (&grids)[GridSlotCount], HmiForm* active) {
  if (!current || !active) return false;
  for (View* grid : grids)
    if (grid && FormOf(grid) == active) return true;
  return false;
}

// The edit state of the active ladder or grafcet grid, and every grid online while one is active.
void LadderAndGrafcetState() {
  if (LadderWindowActive && CurrentLadder) {
    const TCadreLad& grid = CurrentLadder->Grid();
    CanCut = CanCopy = grid.SelectionExists;
    CanPaste = TCadreLad::ClipboardWidth() > 0;
    CanUndo = grid.CanUndo();
  } else if (GrafcetWindowActive && CurrentGrafcet) {
    const TCadreGraf& grid = CurrentGrafcet->Grid();
    CanCut = CanCopy = grid.HasSelection;
    CanPaste = TCadreGraf::ClipboardRows() > 0;
    CanUndo = grid.CanUndo();
  } else if (!AnyEditorActive()) {
    CanCut = CanCopy = CanPaste = CanUndo = false;
  }
  if (!LadderWindowActive && !GrafcetWindowActive) return;
  for (LadderView* view : LadderGrids)
    if (view) view->SetOnlineMode(true);
  for (GrafcetView* view : GrafcetGrids)
    if (view) view->Grid().SetOnlineMode(true);
}

// Each editor shows its own bar: the text bar goes with a program window only while no ladder or grafcet
// is in front of it. The bars that go are hidden before the one that comes shows. So the bars keep to
// one row and the tree and the windows stay where they are.
void ShowBands() {
  BatchRepaint(false);
  const bool textEditor = GlobalsEditorActive || (ProgramWindowActive && !LadderWindowActive && !GrafcetWindowActive);
  const std::pair<const char*, bool> bands[] = {
      {"Window8", !(LadderWindowActive || GrafcetWindowActive || textEditor)},
      {"Window4", LadderWindowActive},
      {"Window5", GrafcetWindowActive},
      {"Window6", textEditor},
  };
  for (bool visible : {false, true})
    for (const auto& [name, shown] : bands)
      if (shown == visible && SelectFormObject(name)) ShowObjectIf(visible);
  BatchRepaint(true);
}

}  // namespace

HmiForm* ActiveForm() {
  if (MainHMIForm && MainHMIForm->MdiArea())
    if (QMdiSubWindow* child = MainHMIForm->MdiArea()->currentSubWindow(); child && child->isVisible())
      if (auto* form = qobject_cast<HmiForm*>(child->widget())) return form;
  return qobject_cast<HmiForm*>(QApplication::activeWindow());
}

void SetButtonEnabled(const char* name, bool enabled) {
  HmiObject* object = FindFormComponent(CurrentForm, name);
  if (!object) return;
  if (auto* button = dynamic_cast<BmpBut*>(object->RunObject.get())) button->ButtonEnabled = enabled;
}

void TrackActiveEditor() {
  if (ClosingPassFlag || closingSeen) {
    closingSeen = true;
    LadderWindowActive = GrafcetWindowActive = false;
    return;
  }
  HmiObject* self = CurrentObject;
  HmiForm* active = ActiveForm();
  LadderWindowActive = ActiveIn(CurrentLadder, LadderGrids, active);
  GrafcetWindowActive = ActiveIn(CurrentGrafcet, GrafcetGrids, active);
  ProgramWindowActive = false;
  for (uint8_t inUse : ProgramSlotInUse) ProgramWindowActive = ProgramWindowActive || inUse;
  ShowBands();
  LadderAndGrafcetState();
  CurrentObject = self;
}

void BindToolBars(const BindHandler& bind) {
  bind("Button1", TreeSwitch);
  bind("Button31", GridMarks);
  bind("Button16", LadderArrow);
  bind("Button27", GrafcetArrow);
  for (const Tool& tool : LadderTools) bind(tool.button, ToolHandler(tool, SetLadderTool));
  for (const Tool& tool : GrafcetTools) bind(tool.button, ToolHandler(tool, SetGrafcetTool));
  bind("Button21", NewSegment);
  bind("Button22", ModuleBlock);
  bind("Button23", InsertRow);
  bind("Button32", InvertModuleInput);
  bind("Button51", RenumberSteps);
  bind("Button52", LibraryUnits);
  bind("Button41", NewVariable);
  bind("Window9", Suggestion);
  bind("Switch2", HexaSwitch);
  bind("Switch3", LiveValuesSwitch);
}

void ResetToolBars() {
  ladderToolDone = grafcetToolDone = gridShown = closingSeen = false;
  treeShown = true;
}
