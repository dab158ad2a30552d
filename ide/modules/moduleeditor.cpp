#include "ide/modules/moduleeditor.h"

#include <QApplication>
#include <QMdiArea>
#include <QLocale>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "editors/source/codeeditors.h"
#include "editors/source/colmemo.h"
#include "editors/source/completion/wordcompletion.h"
#include "editors/source/window/programdebug.h"
#include "ide/help/helpform.h"
#include "ide/modules/helptexteditor.h"
#include "ide/modules/modulepreview.h"
#include "ide/modules/modulesource.h"
#include "ide/modules/vmodule.h"
#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugger.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/unitfiles.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/keywordcolours.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/prompt/saveastarget.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

bool ModuleEditorOpen = false;

namespace {

constexpr const char* FormName = "EMF";
constexpr const char* InputGrid = "Window3";
constexpr const char* OutputGrid = "Window4";
constexpr int ParamRows = 10;
constexpr int16_t KeyDelete = 46;
constexpr uint32_t Navy = 0x800000;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
TColMemo* editor = nullptr;
TVListBox* completionList = nullptr;
WordCompletion completion(CompletionFirstProgram);
ProgramDebug debug(false);

std::string name;  // the module edited; empty: none
ModuleText module;
bool modified = false;     // text, parameters or uses changed since the last writing
int bodyLine = 7;          // the file line shown as the editor's first line
bool resetPending = false;  // the editor gets "Begin", "End;" in the next pass

std::string Tr(const char* french) { return TranslateUtf8(french); }
std::string Utf8(const std::u16string& text) { return platform::wideToUtf8(text); }
std::u16string Wide(const std::string& text) { return platform::utf8ToWide(text); }

std::string ModuleFile(const std::string& module, const char* extension) {
  return platform::resolvePath(ModulesFolder + "/" + module + extension);
}
bool Exists(const std::string& path) { return access(platform::resolvePath(path).c_str(), F_OK) == 0; }

void OnForm(const std::function<void()>& code) { WithFormCurrent(form, code); }

void SetModuleCaption(const std::string& caption) {
  OnForm([&] {
    const bool saved = TranslationOn;
    TranslationOn = false;
    SetFormCaption(Wide(caption));
    TranslationOn = saved;
  });
}

void ShowError(const std::string& caption, const std::string& text) { ShowErrorMessage(caption, text); }

// ---- Parameter grids ----------------------------------------------------------------------------------

bool IsOutputGrid(const char* grid) { return grid == OutputGrid; }

// Selects the grid object; false until its grid was made.
bool SelectGrid(const char* grid) { return SelectFormObject(grid) && dynamic_cast<TQlGrid*>(CurrentObject); }

// Rows 1 to 10 of the grid: names trimmed and lower-cased, rows without a name skipped.
ModuleParams ReadGrid(const char* grid) {
  ModuleParams params;
  OnForm([&] {
    if (!SelectGrid(grid)) return;
    for (int row = 1; row <= ParamRows; ++row) {
      const std::string param = AsciiLower(TrimBlanks(Utf8(GetCellText(0, row))));
      if (!param.empty()) params.push_back({param, ParamTypeOfText(Utf8(GetCellText(1, row)), IsOutputGrid(grid))});
    }
  });
  return params;
}

void ReadInputGrid() { module.inputs = ReadGrid(InputGrid); }
void ReadOutputGrid() { module.outputs = ReadGrid(OutputGrid); }

void FillGrid(const char* grid, const ModuleParams& params) {
  OnForm([&] {
    if (!SelectGrid(grid)) return;
    for (int row = 1; row <= ParamRows; ++row) {
      const bool named = size_t(row - 1) < params.size();
      SetCellText(0, row, named ? Wide(params[size_t(row - 1)].name) : u"");
      SetCellText(1, row, named ? Wide(ParamTypeText(params[size_t(row - 1)].type)) : u"");
    }
    TakeGridModified();
  });
}

void ShowModuleParameters() {
  FillGrid(InputGrid, module.inputs);
  FillGrid(OutputGrid, module.outputs);
}

void ShowUses() {
  OnForm([] {
    if (!SelectFormObject("ListBox1")) return;
    ClearListBox();
    for (const std::string& unit : module.uses) AddListBoxItem(Wide(unit));
  });
}

// "ENTRY", or a name another row of either grid holds.
bool IsParameterNameTaken(const std::string& param, const char* grid, int row) {
  if (AsciiUpper(param) == "ENTRY") return true;
  bool taken = false;
  for (const char* g : {InputGrid, OutputGrid}) {
    if (!SelectGrid(g)) continue;
    for (int r = 1; r <= ParamRows; ++r)
      if ((g != grid || r != row) && AsciiUpper(TrimBlanks(Utf8(GetCellText(0, r)))) == AsciiUpper(param)) taken = true;
  }
  SelectFormObject(grid);
  return taken;
}

void RebuildList(const char* grid) { IsOutputGrid(grid) ? ReadOutputGrid() : ReadInputGrid(); }

void CreateParamGrid() {
  CreateGrid(2, ParamRows + 1, 0, 1);
  SetGridOptions(goFixedVertLine | goFixedHorzLine | goHorzLine | goVertLine | goEditing);
  SetFixedTextColor(Navy);
  SetColWidth(0, 130);
  SetColWidth(1, 100);
  SetCellText(0, 0, Translate(u"Nom"));
  SetCellText(1, 0, Translate(u"Type"));
  SetEditableCells([](int col, int) { return col != 1; });  // only names are typed: types by double clicks
  TakeGridModified();
}

void NameEdited(const char* grid, int row) {
  modified = true;
  const std::string param = TrimBlanks(Utf8(GetCellText(0, row)));
  if (param.empty()) {
    SetCellText(1, row, u"");
  } else if (!IsModuleIdentifier(param)) {
    SetCellText(0, row, u"");
    SetCellText(1, row, u"");
    ShowError("Erreur", "Nom de paramètre Incorrect");
  } else if (IsParameterNameTaken(param, grid, row)) {
    SetCellText(0, row, u"");
    SetCellText(1, row, u"");
    ShowError("Erreur", "Nom de paramètre existant");
  } else {
    SetCellText(1, row, u"Integer");
  }
  SelectFormObject(grid);
  TakeGridModified();
  RebuildList(grid);
}

void GridPass(const char* grid) {
  if (!SelectFormObject(grid)) return;
  if (FirstPassFlag && !dynamic_cast<TQlGrid*>(CurrentObject)) CreateParamGrid();
  auto* g = dynamic_cast<TQlGrid*>(CurrentObject);
  if (!g) return;
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  if (TakeGridModified()) {
    const int changedRow = LastChangedRow();
    if (LastChangedCol() == 0 && changedRow >= 1 && changedRow <= ParamRows) NameEdited(grid, changedRow);
  }
  // The double click's press made its cell the current one.
  if (TakeGridClicked() && col == 1 && row >= 1 && row <= ParamRows && !TrimBlanks(GetCellText(0, row)).empty()) {
    SetCellText(1, row, Wide(NextParamTypeText(Utf8(GetCellText(1, row)), IsOutputGrid(grid))));
    TakeGridModified();
    modified = true;
    RebuildList(grid);
  }
  if (LatchedInput.keyCode == KeyDelete && g->hasFocus() && !g->EditorShown() && row >= 1) {
    LatchedInput.keyCode = 0;
    SetCellText(0, row, u"");
    SetCellText(1, row, u"");
    TakeGridModified();
    modified = true;
    RebuildList(grid);
  }
}

// ---- Files and compilation ----------------------------------------------------------------------------

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> EditorLines() {
  std::vector<std::string> lines;
  if (!editor) return lines;
  for (int i = 0; i < editor->LineCount(); ++i) {
    std::string line = editor->Line(i).toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Both files replaced whole; false after a failed write, reported. A module written for the first time
// joins the project tree's Modules at once, whatever its compile says.
bool WriteModuleFiles() {
  const std::string mf = ModuleFile(name, ".Mf"), imf = ModuleFile(name, ".IMf");
  const bool created = !Exists(mf);
  module.body = EditorLines();
  for (const auto& [path, lines] : {std::pair{mf, ModuleFileLines(name, module)},
                                    std::pair{imf, ModuleInterfaceLines(name, module)}}) {
    if (platform::replaceFile(path, JoinLines(lines)) != 0) {
      StatusText = Tr("Error WriteFile ") + path;
      ShowError("Erreur", StatusText);
      return false;
    }
  }
  RescuedWorkSaved(mf);
  bodyLine = ModuleBodyFirstLine(module);
  if (created) ProjectTreeChanged = true;
  return true;
}

// At the session's end a modified module is kept as the rescued work of its .Mf, written as it would be.
void RescueUnsaved() {
  if (name.empty() || !(modified || (editor && editor->isModified()))) return;
  ModuleText unsaved = module;
  unsaved.body = EditorLines();
  KeepRescuedWork(ModuleFile(name, ".Mf"), JoinLines(ModuleFileLines(name, unsaved)));
}

// The caret on the error, the rest of its line selected, the focus to the editor.
void ShowModuleError(const Compiler& compiler) {
  if (!editor) return;
  const int line = std::clamp(compiler.errorLine - bodyLine, 0, std::max(editor->LineCount() - 1, 0));
  const int column = std::max(compiler.errorColumn - 1, 0);
  editor->setCursorPosition(line, column);
  // To column 255 at most: an index past the line's end would reach into the next line.
  const int end = std::min(255, int(editor->Line(line).size()));
  editor->setSelection(line, std::min(column, end), line, end);
  editor->setFocus();
}

bool SaveAndCompile() {
  if (name.empty() || !modified) return true;
  if (!WriteModuleFiles()) return false;
  modified = false;
  StatusText.clear();
  debug.Disarm(AsciiUpper(name));
  Compiler compiler;
  compiler.collectDebugInfo = true;
  compiler.lineOffset = bodyLine - 1;  // the tables in the editor's numbering
  const bool ok = compiler.CompileFile(ModuleFile(name, ".Mf"));
  StatusText = compiler.errorText;
  if (!ok) {
    QApplication::beep();
    ShowModuleError(compiler);
    modified = true;  // still to be compiled: another module may not replace it yet
    return false;
  }
  if (!compiler.WriteKpuFile()) {
    modified = true;
    ShowStatusText(compiler.writeError);
    ShowError("Erreur", compiler.writeError);
    return false;
  }
  StatusText = "Compilation Ok";
  debug.Refresh(compiler, AsciiUpper(name), true);
  return true;
}

void ResetEditorText() {
  if (!editor) return;
  editor->ClearLines();
  editor->AddLine("Begin");
  editor->AddLine("End;");
  editor->setCursorPosition(0, 0);
}

void LoadModuleFile(const std::string& path) {
  module = ModuleText();
  module.uses = {"Sysplc"};
  bodyLine = ModuleBodyFirstLine(module);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ResetEditorText();
  } else {
    std::stringstream text;
    text << in.rdbuf();
    int line = 0;
    module = ReadModuleText(text.str(), line);
    if (line > 0) bodyLine = line;
    if (editor) {
      editor->ClearLines();
      for (const std::string& bodyText : module.body) editor->AddLine(QString::fromStdString(bodyText));
      editor->setCursorPosition(0, 0);
    }
  }
  if (editor) editor->setModified(false);
  modified = false;
  ShowModuleParameters();
  ShowUses();
}

// The work an ended session rescued for the module just loaded: taken, it is the editor's unsaved module.
void OfferRescue() {
  const bool taken = OfferRescuedWork(ModuleFile(name, ".Mf"), [](const std::string& rescue) {
    if (!Exists(rescue)) return false;
    LoadModuleFile(rescue);
    return true;
  });
  if (taken) modified = true;
}

// The name the main window or the tree asked for: no folder, no extension, upper case.
std::string RequestedName() {
  std::string requested = CurrentModuleName.substr(CurrentModuleName.find_last_of("/\\") + 1);
  if (size_t dot = requested.find('.'); dot != std::string::npos) requested.resize(dot);
  return AsciiUpper(requested);
}

// True when the module asked for was loaded.
bool OpenRequested() {
  const std::string requested = RequestedName();
  if (requested.empty() || requested == AsciiUpper(name)) {
    CurrentModuleName = name;
    return false;
  }
  if (!IsModuleIdentifier(requested)) {
    CurrentModuleName = name;
    ShowError("Erreur Nom Module", "Nom de module Invalide ou existant");
    return false;
  }
  if (!SaveAndCompile()) {
    CurrentModuleName = name;
    return false;
  }
  StatusText.clear();
  name = CurrentModuleName = requested;
  debug.Disarm(name);
  LoadModuleFile(ModuleFile(name, ".mf"));
  OfferRescue();
  SetModuleCaption(name);
  PreviewCloseRequest = true;
  OnForm([] {
    if (SelectFormObject("Window2")) ShowObject();
  });
  return true;
}

// The window hides or the program quits: a modified module is offered for saving, Yes writing and
// compiling it; No drops the changes, the editor holding the module's files again -- but for the program's
// quit, which asks once and may yet be abandoned: until it ends, the module stays as it is, marked
// modified. False when the work stays: the question closed without an answer, its writing or its
// compilation failed.
bool SaveBeforeClosing(bool quitting) {
  if (name.empty() || !modified) return true;
  const std::string caption = Tr("Module") + " " + name + " " + Tr("Modifié");
  bool saved = false;
  auto mayGo = [&caption, &saved] {
    return AskSaveBeforeClosing(form, caption, [&saved] { return saved = SaveAndCompile(); });
  };
  if (quitting) return WorkMayGoForQuit(form, mayGo);
  if (!mayGo()) return false;
  if (!saved) LoadModuleFile(ModuleFile(name, ".mf"));
  modified = false;
  return true;
}

// The window opens below the main window's tool bar, where it would hide the save, compile and preview
// buttons.
void KeepBelowToolBar() {
  if (!MainHMIForm || MainHMIForm == form || !MainHMIForm->MdiArea()) return;
  const int top = MainHMIForm->MdiArea()->mapToGlobal(QPoint(0, 0)).y();
  if (form->frameGeometry().top() < top) form->move(form->x(), top);
}

// ---- Handlers -----------------------------------------------------------------------------------------

void FirstEditorPass() {
  editor = CreateCodeEditor();
  if (!editor) return;
  PrepareKeywordColours();
  editor->KeywordColours = KeywordColours;
  debug.Install(editor, form);
  modified = false;
}

// Edit1, the source editor, every pass.
void EditorPass() {
  if (FirstPassFlag && !editor) FirstEditorPass();
  if (!editor) return;
  debug.FollowRuntime();
  if (editor->isModified()) {
    editor->setModified(false);
    modified = true;
  }
  const bool closing = form->ClosingInProgress || ClosingPassFlag;
  if (!form->ClosingInProgress) form->CloseAllowed = true;
  if ((closing || PendingQuitRequest) && !SaveBeforeClosing(!form->ClosingInProgress) && closing) return;
  if (closing) {
    ModuleEditorOpen = ModuleEditorActive = false;
    if (ActiveCodeEditor == editor) ActiveCodeEditor = nullptr;
    PreviewCloseRequest = true;
    debug.Release();
    return;
  }
  if (FirstPassFlag) {
    ModuleEditorOpen = true;
    KeepBelowToolBar();
    editor->viewport()->update();
  }
  ModuleEditorActive = form->isActiveWindow();
  if (ModuleEditorActive) ActiveCodeEditor = editor;
  else if (ActiveCodeEditor == editor) ActiveCodeEditor = nullptr;
  // The module shown again without a change is offered its rescued work as at its loading.
  if (!OpenRequested() && FirstPassFlag && !name.empty() && !modified) OfferRescue();
  if (std::exchange(resetPending, false)) ResetEditorText();
  debug.KeysAndHint();
  if (!Debugging && completionList) completion.Offer(*editor, *completionList);
}

void CompletionPass() {
  if (editor && completionList) completion.ListPass(*editor, *completionList, FirstPassFlag);
}

// ListBox1, the used units: a dropped unit name is added once; Delete removes the selected one.
void UsesPass() {
  if (ObjectDropped()) {
    const std::string unit = TrimBlanks(Utf8(GetDragData()));
    const bool held = std::any_of(module.uses.begin(), module.uses.end(),
                                  [&](const std::string& used) { return AsciiUpper(used) == AsciiUpper(unit); });
    if (IsModuleIdentifier(unit) && !held) {
      module.uses.push_back(unit);
      AddListBoxItem(Wide(unit));
      modified = true;
    }
  }
  if (LatchedInput.keyCode == KeyDelete && ObjectHasFocus()) {
    LatchedInput.keyCode = 0;
    const int selected = GetListBoxIndex();
    if (selected >= 0 && size_t(selected) < module.uses.size()) {
      module.uses.erase(module.uses.begin() + selected);
      DeleteListBoxItem(selected);
      modified = true;
    }
  }
}

// The compiled units of the Modules folder that are no ladder, module or grafcet.
std::vector<std::string> LibraryUnitNames() {
  std::vector<std::string> files, names;
  ListFiles(files, ModulesFolder + "/*.KPU");
  for (const std::string& file : files) {
    const std::string unit = FileNameNoExt(file);
    bool made = false;
    for (const char* ext : {".Lad", ".Mf", ".Gr7"}) made |= Exists(ModulesFolder + "/" + unit + ext);
    if (!made) names.push_back(AsciiUpper(unit));
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Combo1, the library units: refilled on each opening; its selected name is dragged.
void LibraryPass() {
  if (FirstPassFlag) {
    ClearCombo();
    for (const std::string& unit : LibraryUnitNames()) AddComboItem(Wide(unit));
  }
  const std::u16string selected = GetComboText();
  if (!selected.empty()) StartObjectDrag(selected);
}

void NewModule() {
  // Cancelling the box answers its default name, as confirming it unchanged would.
  QString answer = QString::fromStdString(NextFreeModuleName());
  PromptInput(QString::fromStdString(Tr("Nouveau Module")), QString::fromStdString(Tr("Nom")), answer);
  const std::string newName = TrimBlanks(answer.toStdString());
  if (newName.empty()) return;
  if (!IsModuleIdentifier(newName) || Exists(ModulesFolder + "/" + newName + ".mf")) {
    ShowError("Erreur Nom Module", "Nom de module Invalide ou existant");
    return;
  }
  SaveAndCompile();
  if (!StatusText.empty() && StatusText != "Compilation Ok") return;
  name = CurrentModuleName = newName;
  debug.Disarm(AsciiUpper(name));
  SetModuleCaption(name);
  module = ModuleText();
  module.uses = {"Sysplc"};
  bodyLine = ModuleBodyFirstLine(module);
  ShowModuleParameters();
  ShowUses();
  resetPending = true;
  modified = true;
}

// Another unit of the library goes only when the user agrees: its source, or the compiled unit of one
// shipped without a source (SysPLC among them). The module's own files are its own to write; the file
// exactly as the save dialog named it was asked about there.
bool MayReplace(const std::string& unit, const std::string& chosen) {
  if (AsciiUpper(FileNamePart(unit)) == AsciiUpper(name)) return true;
  std::string replaced = ReplacedUnitFile(unit, {".Mf", ".Lad", ".Gr7", ".Pas"}, {chosen});
  if (replaced.empty() && ReplacedUnitFile(unit, {".Mf", ".Lad", ".Gr7", ".Pas"}, {}).empty())
    replaced = ReplacedUnitFile(unit, {".KPU"}, {});
  return replaced.empty() || AskYesNo(ReplacedFileCaption(replaced), "Ecraser ce fichier ?") == AnswerYes;
}

void SaveAs() {
  std::string file = ModulesFolder + "/" + name + ".Mf";
  if (!SelectSaveFile(file, Wide(Tr("Modules Fonctionnels")), "*.Mf", Wide(Tr("Enregister Sous")))) return;
  const std::string chosen = FileNameNoExt(file.substr(file.find_last_of("/\\") + 1));
  if (!IsModuleIdentifier(chosen)) {
    ShowError("Erreur Nom Module", "Nom de module Invalide ou existant");
    return;
  }
  const std::string unit = ModulesFolder + "/" + chosen;
  if (RefuseSaveAsTarget("Enregister Sous", unit, form) || !MayReplace(unit, file)) return;
  if (chosen != name) modified = true;  // the files of the new name are written
  name = CurrentModuleName = chosen;
  SaveAndCompile();
  SetModuleCaption(name);
}

void OnClick(const char16_t* hint, bool enabled, void (*action)()) {
  if (FirstPassFlag && hint) SetObjectHint(hint);
  if (QWidget* button = GetObjectHandle()) button->setEnabled(enabled);
  if (enabled && ObjectClicked()) action();
}

void NewButton() { OnClick(nullptr, true, NewModule); }
void SaveButton() { OnClick(nullptr, !name.empty(), SaveAs); }
void CompileButton() {
  OnClick(nullptr, !Stopped, [] {
    if (name.empty()) return;
    modified = true;
    SaveAndCompile();
  });
}
void HelpTextButton() {
  OnClick(nullptr, !name.empty(), [] {
    if (!EditHelpText(ModuleFile(name, ".txt"))) ShowError("Erreur", Tr("Error RunProgram ") + HelpEditorValue);
  });
}
void HelpButton() {
  OnClick(nullptr, true, [] {
    ShowHelpTopic(QLocale::system().language() == QLocale::French ? u"modules fonctionnels" : u"Functions Blocks");
  });
}
void AspectButton() {
  OnClick(nullptr, true, [] {
    if (!SelectFormObject("Window2")) return;
    if (IsObjectVisible()) {
      HideObject();
      if (!name.empty()) ShowFormByName("VModule");
    } else {
      PreviewCloseRequest = true;
      ShowObject();
    }
  });
}

void Bind(const char* object, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, object, std::move(handler), EventAlways);
}

}  // namespace

bool InitModuleEditor() {
  SetSessionEndSaver("module", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind(InputGrid, [] { GridPass(InputGrid); });
  Bind(OutputGrid, [] { GridPass(OutputGrid); });
  Bind("Edit1", EditorPass);
  Bind("ListBox2", CompletionPass);
  Bind("ListBox1", UsesPass);
  Bind("Combo1", LibraryPass);
  Bind("Button3", NewButton);
  Bind("Button4", SaveButton);
  Bind("Button6", CompileButton);
  Bind("Button7", HelpTextButton);
  Bind("Button5", HelpButton);
  Bind("Button1", AspectButton);
  if ((completionList = dynamic_cast<TVListBox*>(FindFormComponent(form, "ListBox2")))) {
    completionList->hide();
    completion.Attach(*completionList);
  }
  return true;
}

void FreeModuleEditor() {
  debug.Uninstall();
  delete form;
  form = nullptr;
  editor = nullptr;
  completionList = nullptr;
  objects.clear();
  handlers.clear();
  name.clear();
  module = ModuleText();
  modified = resetPending = false;
  ModuleEditorOpen = false;
  completion = WordCompletion(CompletionFirstProgram);
}

HmiForm* ModuleEditorForm() { return form; }
TColMemo* ModuleEditorText() { return editor; }
const std::string& EditedModuleName() { return name; }
const ModuleText& EditedModule() { return module; }
bool SaveAndCompileModule() { return SaveAndCompile(); }

void FollowRenamedModule(const std::string& folder, const std::string& from, const std::string& to) {
  if (name.empty() || AsciiUpper(name) != AsciiUpper(from) || !platform::sameFile(ModulesFolder, folder)) return;
  name = CurrentModuleName = to;
  SetModuleCaption(name);
}
