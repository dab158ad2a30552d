#include "ide/main/maincommands.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <cstdlib>
#include <unistd.h>

#include "editors/grafcet/grafcompile.h"
#include "editors/grafcet/graffile.h"
#include "editors/grafcet/print/grafprint.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/grafcet/view/grafviewsearch.h"
#include "editors/ladder/print/ladderprint.h"
#include "editors/ladder/view/ladderfind.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/sourceprint.h"
#include "editors/uniedit/finddialogs.h"
#include "ide/modules/modulesource.h"
#include "ide/openmodbus/openmodbusform.h"
#include "ide/main/folderprograms.h"
#include "ide/main/projectchange.h"
#include "ide/main/usertools.h"
#include "ide/projects/projectforms.h"
#include "ide/tree/editorslots.h"
#include "ide/tree/treeselection.h"
#include "pascal/debugger/debugger.h"
#include "pascal/link/runtimelink.h"
#include "platform/paths.h"
#include "tools/serlink/serlinkform.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/windowgroup.h"
#include "unit32/files/filehandle.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/projectui/titleblock.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/objectinput.h"
#include "unit32/runvisu/systemapi.h"

namespace {

enum Command {
  CmdNew = 10, CmdOpen = 11, CmdSave = 12, CmdSaveAs = 13, CmdChangeProject = 14, CmdCut = 16,
  CmdCascade = 17, CmdTile = 18, CmdArrangeIcons = 19, CmdMinimiseAll = 20, CmdCopy = 21, CmdPaste = 22,
  CmdNextWindow = 23, CmdUndo = 24, CmdCloseAll = 25, CmdTitleBlock = 26, CmdPrinterSetup = 40,
  CmdInstallBuilder = 33, CmdProfibus = 34, CmdModbus = 35, CmdModbusTcp = 46,
};

constexpr KeyChord NextWindowKey{9, true};  // Ctrl+Tab, as command 23

// Windows that a menu command only shows.
struct ShowCommand {
  int id;
  const char* window;
};
constexpr ShowCommand ShowCommands[] = {
    {26, "Cartouche"}, {27, "DescProj"}, {28, "VisuDyn"},   {29, "StatusMo"}, {30, "HelpWin"},
    {31, "VisuRefCroix"}, {36, "Builder"}, {37, "UTIL1"},   {38, "Pub"},      {41, "Extrator"},
    {42, "ColLadder"},  {43, "ChangeLang"}, {44, "Rechercher"}, {45, "Traduct"},
};

struct MenuPicture {
  int id;
  const char* bitmap;
};
constexpr MenuPicture MenuPictures[] = {
    {10, "MenuNouveau"}, {11, "MenuOuvrir"}, {12, "MenuEnregistrer"}, {14, "MenuGesProj"},
    {16, "MenuCouper"},  {21, "MenuCopier"}, {22, "MenuColler"},      {24, "MenuUndo"},
    {30, "MenuAide"},    {31, "MenuXRef"},   {33, "MenuIB"},          {34, "MenuCard"},
    {36, "Atomes"},      {37, "MenuInfoV"},  {43, "MenuFTP"},         {44, "MenuRech"},
};

// The grafcet grids search through the main window's own find and replace dialogs.
QPointer<TUniFindDialog> grafcetFind, grafcetReplace;

bool Menu(int id) { return MenuCommandId == id; }

bool LadderOrGrafcet() { return LadderWindowActive || GrafcetWindowActive; }
bool AnyEditor() { return LadderOrGrafcet() || GlobalsEditorActive || ProgramWindowActive; }
TCadreLad* Ladder() { return LadderWindowActive && CurrentLadder ? &CurrentLadder->Grid() : nullptr; }
TCadreGraf* Grafcet() { return GrafcetWindowActive && CurrentGrafcet ? &CurrentGrafcet->Grid() : nullptr; }

bool FileExists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

// The button's hint on the first pass; its enabled state; true when it was clicked.
bool Button(const char16_t* hint, bool enabled = true) {
  if (FirstPassFlag && hint) SetObjectHint(hint);
  SetButtonEnabled(GetObjectName().c_str(), enabled);
  return ObjectClicked();
}

// The window of the kind chosen takes the New as it is shown; false when none was chosen.
bool NewProgram() {
  const std::string kind = ChooseNewProgramKind();
  if (kind == "LAD") {
    OpenLadderFile("");
  } else if (kind == "GRAF") {
    OpenGrafcetFile("");
  } else if (kind == "PROG") {
    OpenProgramWindow("");
  } else if (kind == "MF") {
    CurrentModuleName = NextFreeModuleName();
    ShowWindowOrProgram("EMF");
  }
  return !kind.empty();
}

// Button3, command 11, Ctrl+O: the entry selected in the project tree.
void Open() {
  OpenRequest = Button(u"Ouvrir") || Menu(CmdOpen) || KeyTyped(OpenKey);
  if (!OpenRequest) return;
  // The request goes on only to the window of the entry opened, which reloads it when it held it
  // already: the program window that holds ProgramToOpen, or the global variables' window ("").
  ProgramToOpen.clear();
  const std::string& name = SelectedNodeName;
  switch (SelectedNodeKind) {
    case NodeVariables: ShowWindowOrProgram("EditVars"); return;
    case NodeProgram: OpenProgramWindow(name); return;
    case NodeLadder: OpenLadderFile(ProjectFolder + "/" + name + ".Lad"); break;
    case NodeGrafcet: OpenGrafcetFile(ProjectFolder + "/" + name + ".Gr7"); break;
    case NodeModule:
      CurrentModuleName = name;
      ShowWindowOrProgram("EMF");
      break;
    default: break;
  }
  OpenRequest = false;
}

// Button4, command 12, Ctrl+S. Program and global-variable windows save on the request themselves.
void Save() {
  const bool enabled = AnyEditor() && !SaveRequest;
  SaveRequest = Button(u"Enregistrer", enabled) || Menu(CmdSave) || KeyTyped(SaveKey);
  if (!SaveRequest) return;
  if (TCadreLad* grid = Ladder()) {
    ProjectTreeChanged = grid->FileName.empty();
    grid->SaveLadder(grid->FileName);
  } else if (TCadreGraf* grid = Grafcet()) {
    ProjectTreeChanged = grid->FileName.empty();
    SaveGrafcet(*grid, grid->FileName);
  }
}

void Compile(bool& request, const char16_t* hint, bool enabled, bool load) {
  request = Button(hint, enabled);
  if (!request) return;
  StatusText.clear();
  if (TCadreLad* grid = Ladder()) {
    ProjectTreeChanged = grid->FileName.empty();
    grid->CompileLadder(load);
  } else if (TCadreGraf* grid = Grafcet()) {
    ProjectTreeChanged = grid->FileName.empty();
    CompileGrafcet(*grid, load);
  }
}

void CompileOnly() { Compile(CompileRequest, u"Compiler", AnyEditor(), false); }

void CompileAndLoad() {
  const bool enabled = (LadderOrGrafcet() || ProgramWindowActive) && !Stopped.load();
  Compile(CompileLoadRequest, u"Compiler et Charger dans Moteur Temps Réel", enabled, true);
}

// Button6: the active diagram, or the source of the active text window, on the print target.
void Print() {
  const bool text = (GlobalsEditorActive || ProgramWindowActive) && ActiveCodeEditor;
  const bool enabled = (LadderOrGrafcet() || CrossReferenceActive || text) && PrinterInstalled();
  if (!Button(u"Impression Fenêtre courante", enabled)) return;
  TCadreLad* ladder = Ladder();
  TCadreGraf* grafcet = Grafcet();
  if (!ladder && !grafcet && !text) return;
  Printing = true;
  BeginWaitCursor();
  if (ladder) PrintLadder(*ladder, -1, 255);
  else if (grafcet) PrintGrafcet(*grafcet, -1, 255);
  else PrintSource(*ActiveCodeEditor);
  EndWaitCursor();
  Printing = false;
}

// Button35: for a diagram, the preview window prepares its pages; a text window's file in the text
// preview. A ladder or grafcet window in front is the active editor, whatever program windows are open
// behind it.
void Preview() {
  const bool enabled = (LadderOrGrafcet() || GlobalsEditorActive || CrossReferenceActive || ProgramWindowActive ||
                        ModuleEditorActive) &&
                       PrinterInstalled();
  if (!Button(u"Apercu avant Impression", enabled)) return;
  if (LadderOrGrafcet()) {
    Printing = true;
    ShowWindowOrProgram("Apercu");
  } else if (GlobalsEditorActive && !ProgramWindowActive) {
    PrintTextFile(ProjectFolder + "/MVarglob.pas", TranslateUtf8("Variables Globales"), true, PrintedText::PascalSource);
  } else if (ModuleEditorActive) {
    PrintTextFile(ModulesFolder + "/" + CurrentModuleName + ".MF",
                  TranslateUtf8("Module Fonctionnel") + " " + CurrentModuleName, true, PrintedText::PascalSource);
  } else if (ProgramWindowActive && !CurrentProgramName.empty()) {
    const bool bare = CurrentProgramName.find_first_of("/\\") == std::string::npos;
    PrintTextFile((bare ? ProjectFolder + "/" : std::string()) + CurrentProgramName + ".pas", PrintedProjectTitle(), true,
                  PrintedText::PascalSource);
  }
}

// The edit commands: the button shows the state of the previous pass; a ladder or grafcet grid acts
// here, the other editors on the request.
void Cut() {
  CutRequest = Button(u"Couper", CanCut) || Menu(CmdCut);
  if (!CutRequest) return;
  if (TCadreLad* grid = Ladder()) {
    grid->CopySelection();
    grid->PushUndo();
    grid->DeleteSelection(false);
    CurrentLadder->Repaint();
    CurrentLadder->SetCursorIndex(0);
    CurrentLadder->ToolResetRequested = true;
  } else if (TCadreGraf* grid = Grafcet()) {
    grid->CopySelection();
    grid->PushUndo();
    grid->DeleteSelection(false);
    CurrentGrafcet->Repaint();
    grid->SetCursor(0);
    grid->ToolResetRequested = true;
  }
}

void Copy() {
  CopyRequest = Button(u"Copier", CanCopy) || Menu(CmdCopy);
  if (!CopyRequest) return;
  if (TCadreLad* grid = Ladder()) grid->CopySelection();
  else if (TCadreGraf* grid = Grafcet()) grid->CopySelection();
}

void Paste() {
  PasteRequest = Button(u"Coller", CanPaste) || Menu(CmdPaste);
  if (!PasteRequest) return;
  if (TCadreLad* grid = Ladder()) grid->PasteCells(true);
  else if (TCadreGraf* grid = Grafcet()) grid->PasteCells(true, false);  // the steps keep their numbers
}

void Undo() {
  UndoRequest = Button(u"Défaire", CanUndo) || Menu(CmdUndo);
  if (!UndoRequest) return;
  if (TCadreLad* grid = Ladder()) grid->Undo();
  else if (TCadreGraf* grid = Grafcet()) grid->Undo();
}

void ShowGrafcetSearch(QPointer<TUniFindDialog>& held, bool replace) {
  if (!held) held = new TUniFindDialog(MainHMIForm, replace);
  TUniFindDialog* dialog = held;
  dialog->OnFind = [dialog] {
    if (CurrentGrafcet) FindInGrafcet(*CurrentGrafcet, *dialog);
  };
  dialog->OnReplace = [dialog](bool all) {
    if (CurrentGrafcet) ReplaceInGrafcet(*CurrentGrafcet, *dialog, all);
  };
  ShowAboveGroup(dialog);
}

void Search(bool replace) {
  const bool enabled = AnyEditor();
  bool& request = replace ? ReplaceRequest : FindRequest;
  request = Button(replace ? u"Remplacer" : u"Rechercher", enabled);
  if (!request) return;
  if (Ladder()) {
    ShowAboveGroup(CurrentLadder->FindDialog(replace));
  } else if (Grafcet()) {
    ShowGrafcetSearch(replace ? grafcetReplace : grafcetFind, replace);
  }
}

void Zoom(bool in) {
  if (!Button(in ? u"Zoom+" : u"Zoom-", LadderOrGrafcet())) return;
  if (Ladder()) in ? CurrentLadder->ZoomIn() : CurrentLadder->ZoomOut();
  else if (TCadreGraf* grid = Grafcet()) in ? grid->ZoomIn() : grid->ZoomOut();
}

void SaveAs() {
  if (TCadreLad* grid = Ladder()) {
    grid->SaveLadder("");
    ProjectTreeChanged = true;
  } else if (TCadreGraf* grid = Grafcet()) {
    SaveGrafcet(*grid, "");
    ProjectTreeChanged = true;
  } else {
    SaveAsRequest = true;
  }
}

void ForEachChild(void (*action)(QMdiSubWindow*)) {
  if (!MainHMIForm || !MainHMIForm->MdiArea()) return;
  for (QMdiSubWindow* child : MainHMIForm->MdiArea()->subWindowList())
    if (child->isVisible()) action(child);
}

QMdiArea* Mdi() { return MainHMIForm ? MainHMIForm->MdiArea() : nullptr; }

// The windows one below the other's caption, from the bottom of the stack to the front one, each
// keeping its size (the toolkit's own cascade gives a form the bare caption it asks for).
void Cascade(QMdiArea* area) {
  int placed = 0;
  for (QMdiSubWindow* child : area->subWindowList(QMdiArea::StackingOrder)) {
    if (!child->isVisible() || child->isMinimized()) continue;
    if (child->isMaximized()) child->showNormal();
    const int step = child->widget() ? child->widget()->mapTo(child, QPoint(0, 0)).y() : 0;
    if (step * (placed + 2) > area->viewport()->height()) placed = 0;
    child->move(step * placed, step * placed);
    ++placed;
  }
}

bool WindowCommand(int id) {
  QMdiArea* area = Mdi();
  switch (id) {
    case CmdCascade: if (area) Cascade(area); return true;
    case CmdTile: if (area) area->tileSubWindows(); return true;
    case CmdArrangeIcons:
      // Minimised children line up again at the bottom of the area.
      ForEachChild([](QMdiSubWindow* child) {
        if (child->isMinimized()) child->showMinimized();
      });
      return true;
    case CmdMinimiseAll: ForEachChild([](QMdiSubWindow* child) { child->showMinimized(); }); return true;
    case CmdNextWindow: if (area) area->activateNextSubWindow(); return true;
    case CmdCloseAll: CloseChildWindows(); return true;
    default: return false;
  }
}

// Loads a driver unit into the running run-time when the user agrees to the question (translated).
void OfferDriverLoad(const std::string& question, const std::vector<std::string>& saved, const char* unit) {
  const std::string caption = TranslateUtf8("Chargement Moteur Temps Réel");
  const bool translating = TranslationOn;
  TranslationOn = false;  // both texts are shown as they are
  const int answer = AskYesNo(caption, question);
  TranslationOn = translating;
  if (answer != AnswerYes) return;
  for (const std::string& file : saved) NotifyFileSaved(file);
  LoadRuntimeUnit(unit);  // its refusal goes to the status line
  ShowWindowOrProgram("StatusMo");
}

bool ListsLine(const std::string& path, const std::string& wanted) {
  TextFile file;
  std::string line;
  if (!file.reset(platform::resolvePath(path))) return false;
  while (file.readLine(line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line == wanted) return true;
  }
  return false;
}

void ProfibusSetup() {
  StartFolderProgram(FindFolderProgram("Pfbtool").empty() ? "Pfbtool10" : "Pfbtool", true);
  if (ListsLine(ProjectFolder + "/Prog.oco", "PCBRVDP")) {
    ShowWarning("DOUBLON Driver PROFIBUS", "Le driver Profibus (PCBRVDP.KPU) est déjà géré dans Kalvero I/O");
    return;
  }
  if (!CheckRuntimeAlive() || !FileExists(ProjectFolder + "/PCBRVDP.KPU")) return;
  OfferDriverLoad(TranslateUtf8("Voulez vous charger le Driver Profibus Maintenant"), {"Profiset.DP", "PCBRVDP.PAS"},
                  "PCBRVDP");
}

// The Modbus set-ups stay beside the variable list, whose variables are dragged into them: they are not
// modal, and the driver a set-up compiled is offered once its window has closed, when a save of that
// showing compiled it.
struct ModbusSetupWindow {
  const char* form;
  std::string (*unit)();  // the driver unit the window names
  bool (*saved)();        // a save since the window was shown compiled it
  std::string (*question)(const std::string& unit);
  QPointer<HmiForm> shown;
};
ModbusSetupWindow modbusSetups[] = {
    {"SERLINK", [] { return std::string("PCMODBUS"); }, SerlinkDriverSaved,
     [](const std::string&) { return TranslateUtf8("Voulez vous charger le Driver Modbus Maintenant"); }, nullptr},
    {"PopenModbus", OpenModbusConfigName, OpenModbusDriverSaved,
     [](const std::string& unit) {
       return TranslateFilled("Voulez vous charger le Driver Modbus TCP %1 Maintenant", {unit});
     },
     nullptr},
};

void OfferModbusDriver(const ModbusSetupWindow& setup) {
  const std::string unit = setup.unit();
  if (!CheckRuntimeAlive() || !FileExists(ProjectFolder + "/" + unit + ".KPU")) return;
  OfferDriverLoad(setup.question(unit), {unit + ".PAS"}, unit.c_str());
}

void ModbusSetup(ModbusSetupWindow& setup) {
  setup.shown = FindFormByName(setup.form);
  if (!setup.shown) {
    ShowWindowOrProgram(setup.form, true);
    OfferModbusDriver(setup);
    return;
  }
  ShowFormByName(setup.form);
}

void ModbusSetupClosed() {
  for (ModbusSetupWindow& setup : modbusSetups) {
    if (!setup.shown || setup.shown->isVisible()) continue;
    setup.shown = nullptr;
    if (setup.saved()) OfferModbusDriver(setup);
  }
}

// The printer's own set-up dialog; the PDF file of the Prints folder has none, so its place is told.
void PrinterSetup() {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) {
    ShowInformation("Configuration Imprimante",
                    TranslateUtf8("Impressions en PDF dans : ") + PrintsFolder().toStdString());
    return;
  }
  QPrinter printer(info);
  QPrintDialog dialog(&printer);
  RunDialog(dialog);
}

void MenuOnlyCommand(int id) {
  if (WindowCommand(id)) return;
  for (const ShowCommand& c : ShowCommands)
    if (c.id == id) return ShowWindowOrProgram(c.window);
  switch (id) {
    case CmdSaveAs: SaveAs(); break;
    case CmdChangeProject: ChangeProject(); break;
    case CmdInstallBuilder: ShowWindowOrProgram("KIOINSTALL", true); break;
    case CmdProfibus: ProfibusSetup(); break;
    case CmdModbus: ModbusSetup(modbusSetups[0]); break;
    case CmdModbusTcp: ModbusSetup(modbusSetups[1]); break;
    case CmdPrinterSetup: PrinterSetup(); break;
    default:
      if (id >= FirstUserToolCommand) RunUserTool(id - FirstUserToolCommand);
      break;
  }
}

void MenuStates() {
  const bool anyEditor = AnyEditor();
  SetMenuItemEnabled(CmdOpen, SelectedNodeKind != NodeNone);
  for (int id : {CmdSave, CmdCascade, CmdTile, CmdArrangeIcons, CmdMinimiseAll, CmdCloseAll})
    SetMenuItemEnabled(id, anyEditor);
  SetMenuItemEnabled(CmdSaveAs, LadderOrGrafcet() || ProgramWindowActive);
  SetMenuItemEnabled(CmdCut, CanCut);
  SetMenuItemEnabled(CmdCopy, CanCopy);
  SetMenuItemEnabled(CmdPaste, CanPaste);
  SetMenuItemEnabled(CmdUndo, CanUndo);
}

}  // namespace

std::string HelpFolder(const std::string& programFolder) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* value = std::getenv(name); value && *value) {
      locale = value;
      break;
    }
  const std::string language = locale.substr(0, locale.find_first_of("_.@"));
  const char* suffix = language == "en" || language == "it" ? "US" : language == "fr" ? "FR" : "";
  return programFolder + "/HelpKPLC/HELP" + suffix;
}

void CommandsFirstPass() {
  for (const MenuPicture& picture : MenuPictures) SetMenuItemBitmap(picture.id, picture.bitmap);
  for (int id : {CmdTitleBlock, CmdPrinterSetup}) SetMenuItemEnabled(id, PrinterInstalled());
  SetMenuItemEnabled(CmdInstallBuilder, !FindFolderProgram("KIOINSTALL").empty());
  SetMenuItemEnabled(CmdProfibus, !FindFolderProgram("Pfbtool").empty() || !FindFolderProgram("Pfbtool10").empty());
  HelpPath = HelpFolder(ProgramFolder);
  BuildToolsMenu();
  MenuStates();
}

void CommandsPass() {
  SaveAsRequest = false;
  // A New that made a window is done; one whose choice was closed goes on to the active editor window
  // (the global variables' offers to clear them).
  NewRequest = ObjectClicked() || Menu(CmdNew) || KeyTyped(NewKey);
  if (NewRequest) NewRequest = !NewProgram();
  if (KeyTyped(NextWindowKey)) WindowCommand(CmdNextWindow);
  if (MenuCommandId != 0) MenuOnlyCommand(MenuCommandId);
  ModbusSetupClosed();
  MenuStates();
}

void BindCommands(const BindHandler& bind) {
  bind("Button3", Open);
  bind("Button4", Save);
  bind("Button5", CompileOnly);
  bind("Button38", CompileAndLoad);
  bind("Button6", Print);
  bind("Button35", Preview);
  bind("Button7", Cut);
  bind("Button8", Copy);
  bind("Button9", Paste);
  bind("Button30", Undo);
  bind("Button10", [] { Search(false); });
  bind("Button11", [] { Search(true); });
  bind("Button12", [] { Zoom(true); });
  bind("Button13", [] { Zoom(false); });
  bind("Button34", [] {
    if (Button(u"Mnémoniques")) ShowWindowOrProgram("Mnemo");
  });
  bind("Button37", [] {
    if (Button(u"Liste des Variables")) ShowWindowOrProgram("VarListe");
  });
}
