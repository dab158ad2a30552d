#include "editors/source/window/programwindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "editors/source/codeeditors.h"
#include "editors/source/colmemo.h"
#include "editors/source/completion/wordcompletion.h"
#include "editors/source/sourcefind.h"
#include "editors/source/window/programdebug.h"
#include "editors/source/window/programsave.h"
#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugger.h"
#include "pascal/link/runtimelink.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/controls/tvlistbox.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/files/unitfiles.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/keywordcolours.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/reloadquestion.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/prompt/saveastarget.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

namespace {

// The family: the form each slot loads its one form source as, whether a register name under the
// mouse shows the register while stopped, and how its completion list behaves.
struct FamilyMember {
  const char* formName;
  bool showsRegisters;
  const CompletionVariant& completion;
};
constexpr FamilyMember Family[ProgramSlotCount] = {{"PROG1", true, CompletionFirstProgram},
                                                   {"PROG2", false, CompletionOtherPrograms},
                                                   {"PROG3", false, CompletionOtherPrograms},
                                                   {"PROG4", false, CompletionOtherPrograms}};
constexpr const char* FormSource = "PROG";

enum MenuIds { MenuCopy = 510, MenuPaste = 511, MenuCut = 513, MenuUndo = 514, MenuDelete = 515, MenuSelectAll = 516 };

struct ProgramWindow {
  explicit ProgramWindow(int index)
      : slot(index), debug(Family[index].showsRegisters), completion(Family[index].completion) {}
  const int slot;  // 0 to 3
  HmiForm* form = nullptr;
  ObjectList objects;
  HandlerList handlers;
  TColMemo* editor = nullptr;
  std::string name;  // the program: a name in the project folder, or a path, without extension
  bool modified = false;
  int64_t sourceAge = 0;
  ProgramDebug debug;
  TVListBox* list = nullptr;  // the completion list
  WordCompletion completion;
};

std::array<std::unique_ptr<ProgramWindow>, ProgramSlotCount> windows;
int activeSlot = -1;  // the window that set ProgramWindowActive

std::string Tr(const char* french) { return TranslateUtf8(french); }

// The program's files without extension: a bare name lies in the project folder.
std::string Base(const ProgramWindow& w) {
  return w.name.find_first_of("/\\") == std::string::npos ? ProjectFolder + "/" + w.name : w.name;
}
std::string FilePart(const std::string& path) { return path.substr(path.find_last_of("/\\") + 1); }
// The unit's name in the run-time.
std::string UnitName(const ProgramWindow& w) { return AnsiUpperCase(FileNameNoExt(FilePart(w.name))); }

bool SourceExists(const ProgramWindow& w) { return FileAge(ProgramFile(Base(w), ".Pas")) != 0; }

// Runs code with translation off: the text holds a file name.
template <typename Code>
auto Untranslated(Code code) {
  const bool saved = TranslationOn;
  TranslationOn = false;
  auto result = code();
  TranslationOn = saved;
  return result;
}

void SetCaption(ProgramWindow& w) {
  HmiForm* saved = CurrentForm;
  CurrentForm = w.form;
  Untranslated([&] {
    SetFormCaption(platform::utf8ToWide(FilePart(w.name) + ".Pas"));
    return 0;
  });
  CurrentForm = saved;
}

bool IsActive(const ProgramWindow& w) {
  if (!w.form->isVisible()) return false;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w.form->parentWidget()))
    return sub->mdiArea()->activeSubWindow() == sub;
  return w.form->isActiveWindow();
}

bool EditorHasFocus(const ProgramWindow& w) {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == w.editor || w.editor->isAncestorOf(focus));
}

void LoadSource(ProgramWindow& w) {
  const std::string source = ProgramFile(Base(w), ".Pas");
  if (!w.editor->LoadFile(source)) return;
  w.sourceAge = FileAge(source);
  w.editor->setModified(false);
  w.modified = false;
}

// The work an ended session rescued for the program, offered as the window takes the program: taken, it
// is the window's unsaved text.
void OfferRescue(ProgramWindow& w) {
  if (OfferRescuedWork(ProgramFile(Base(w), ".Pas"), [&w](const std::string& rescue) { return w.editor->TakeText(rescue); }))
    w.modified = true;
}

// Writes the text and compiles it; false when nothing could be written (the text stays modified).
// The line table of a successful compilation goes to the debugging; loaded: the run-time loads it.
// While another program keeps the link, the run-time can neither load the unit nor have its breakpoints
// lifted: it runs on the code it held, which the window's marks and breakpoints still describe, so the
// window keeps them (the unit file is written all the same). A window that holds no program has no file
// to write.
bool SaveAndCompile(ProgramWindow& w, bool load) {
  if (w.name.empty()) return false;
  if (!SourceExists(w)) ProjectTreeChanged = true;
  if (!WriteProgramSource(*w.editor, Base(w))) {
    w.modified = true;
    return false;
  }
  w.modified = false;
  w.sourceAge = FileAge(ProgramFile(Base(w), ".Pas"));
  std::optional<LinkTurn> refused;  // kept open: the load inside it is refused at once
  if ((load && RuntimeConnected()) || w.debug.Planted()) refused.emplace();
  const bool linkHeld = refused && !*refused;
  if (!linkHeld) {
    refused.reset();
    w.debug.Disarm(UnitName(w));
  }
  Compiler compiler;
  if (!CompileProgram(*w.editor, Base(w), compiler)) return true;
  std::string refusal;
  {
    std::optional<LinkTurn> turn;  // the load and the arming, with no other program's load between
    if (load && RuntimeConnected()) turn.emplace();
    if (load) refusal = LoadCompiledUnit(FilePart(w.name));
    if (!linkHeld) w.debug.Refresh(compiler, UnitName(w), load);
  }
  refused.reset();
  if (load) {
    ShowLoadError(refusal);
    NotifyFileSaved(FilePart(w.name) + ".Pas");
  }
  return true;
}

// Before the text is dropped (the window closes, the program quits, another text takes its place): a
// modified text is saved on Yes. True when the work may go: saved, or No; false after a failed save or
// a question closed without an answer.
bool SaveBeforeDropping(ProgramWindow& w, const std::string& caption) {
  if (!w.modified) return true;
  const std::string question = Tr("Voulez vous sauvegarder ?");  // translated here: the box shows it as it is
  const int answer = Untranslated([&] { return AskYesNo(caption, question); });
  return WorkMayGo(answer, [&w] { return SaveAndCompile(w, false) && !w.modified; });
}

std::string ModifiedCaption(const ProgramWindow& w) {
  return Tr("Programme") + " " + FilePart(w.name) + " " + Tr("Modifié");
}

void FirstPass(ProgramWindow& w) {
  w.editor = CreateCodeEditor();
  if (!w.editor) return;
  PrepareKeywordColours();
  w.editor->KeywordColours = KeywordColours;
  w.editor->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(w.editor, &QWidget::customContextMenuRequested, w.editor, [&w](const QPoint& at) {
    if (QMenu* menu = FormPopupMenu(w.form)) menu->popup(w.editor->mapToGlobal(at));
  });
  if (HmiObject* carrier = FindFormComponent(w.form, "Bmp1"); carrier && carrier->RunObject) carrier->RunObject->Run();
  static const std::pair<int, const char*> bitmaps[] = {
      {MenuCopy, "MenuCopier"}, {MenuPaste, "MenuColler"}, {MenuCut, "MenuCouper"}, {MenuUndo, "MenuUndo"},
      {MenuDelete, "MenuSup"}};
  for (auto [id, bitmap] : bitmaps) SetMenuItemBitmap(id, bitmap);
  w.debug.Install(w.editor, w.form);
}

void WhileActive(ProgramWindow& w) {
  activeSlot = w.slot;
  ActiveCodeEditor = w.editor;
  w.editor->SourceName = FilePart(w.name) + ".Pas";
  CurrentProgramName = w.name;
  ProgramWindowActive = true;
  ProgramSlotInUse[w.slot] = 1;
  if (GlobalsSourceChanged()) RebuildGlobalVarLists();
}

// The program's name with the letter case its source has on disk (the tree shows names in capitals).
std::string NameOnDisk(const ProgramWindow& w) {
  if (!SourceExists(w)) return w.name;
  const std::string file = FilePart(ProgramFile(Base(w), ".Pas"));
  return w.name.substr(0, w.name.size() - FilePart(w.name).size()) + file.substr(0, file.rfind('.'));
}

// The program's source, whatever the letter case or the folder it is named with.
bool Holds(const ProgramWindow& w, const std::string& base) {
  return ProgramSlotInUse[w.slot] && !w.name.empty() &&
         platform::sameFile(ProgramFile(Base(w), ".Pas"), ProgramFile(base, ".Pas"));
}

void NewProgram(ProgramWindow& w) {
  // A name no other window holds yet: two new programs are two files.
  w.name = NextNonameBase(ProjectFolder, [&w](const std::string& base) {
    for (const auto& other : windows)
      if (other && other.get() != &w && Holds(*other, base)) return true;
    return false;
  });
  w.debug.Disarm(UnitName(w));
  w.editor->ClearLines();
  const std::string unit = FileNameNoExt(FilePart(w.name));
  for (std::string line : {"Unit " + unit + ";", std::string("Interface"), std::string("Uses MVarGlob;"),
                           std::string("Implementation"), std::string("Begin"), std::string("End.")})
    w.editor->AddLine(QString::fromStdString(line));
  w.editor->setCursorPosition(0, 0);
  w.editor->setModified(false);
  w.modified = false;
  SetCaption(w);
}

// A window shown for New takes its new program at once: the one behind, still active in this pass,
// keeps its own.
void Shown(ProgramWindow& w) {
  ProgramSlotInUse[w.slot] = 1;
  w.name = ProgramToOpen;
  if (w.name.empty()) {
    NewProgram(w);
  } else {
    w.name = NameOnDisk(w);
    SetCaption(w);
    w.debug.Disarm(UnitName(w));
    if (SourceExists(w)) LoadSource(w);
  }
  OfferRescue(w);
}

void AppendDeclarationEnding(ProgramWindow& w) {
  static const std::pair<char, const char*> endings[] = {{'A', " : Array [1..10] Of Integer;"},
                                                         {'B', " : Boolean;"}, {'I', " : Integer;"},
                                                         {'R', " : Real;"},    {'W', " : Word;"}};
  if (!CtrlChordTyped() || w.editor->hasSelectedText()) return;
  const char key = char(LatchedInput.keyCode & 0xFF);
  for (auto [letter, ending] : endings) {
    if (key != letter && key != letter + ('a' - 'A')) continue;
    int line, column;
    w.editor->getCursorPosition(&line, &column);
    const QString text = w.editor->Line(line) + ending;
    w.editor->SetLine(line, text);
    w.editor->setCursorPosition(line, int(text.size()));
    return;
  }
}

// Every 500 ms while the editor has the focus: a source changed on disk may be reloaded, asked once per
// change.
void CheckSourceOnDisk(ProgramWindow& w) {
  const std::string source = ProgramFile(Base(w), ".Pas");
  const int64_t age = FileAge(source);
  if (age == 0 || age == w.sourceAge) return;
  w.sourceAge = age;
  if (AskReloadChangedSource("Fichier Programme a changé", w.modified))
    LoadSource(w);
}

// Open and New replace the text only once it may go.
bool OfferSaveBeforeReplacing(ProgramWindow& w) { return SaveBeforeDropping(w, Tr("Programme Modifié")); }

void SaveAs(ProgramWindow& w) {
  std::string file = ProjectFolder + "/" + FilePart(w.name);
  if (!SelectSaveFile(file, platform::utf8ToWide(Tr("Fichiers Pascal")), "*.Pas",
                      platform::utf8ToWide(Tr("Sauvegarde Programme"))))
    return;
  const std::string name = FileNameNoExt(FilePart(file));
  const std::string unit = ProjectFolder + "/" + name;
  if (name.empty() || RefuseSaveAsTarget("Sauvegarde Programme", unit, &w)) return;
  // The work of another unit of that name, a program or a diagram, goes only when the user agrees.
  const std::string replaced = ReplacedUnitFile(unit, {".Lad", ".Gr7", ".Pas"}, {ProgramFile(Base(w), ".Pas"), file});
  if (!replaced.empty() && AskYesNo(ReplacedFileCaption(replaced), "Ecraser ce fichier ?") != AnswerYes) return;
  w.name = name;
  SetCaption(w);
  SaveAndCompile(w, false);
}

void EditCommands(ProgramWindow& w) {
  if (std::exchange(CopyRequest, false)) w.editor->copy();
  if (std::exchange(PasteRequest, false)) w.editor->paste();
  if (std::exchange(CutRequest, false)) w.editor->removeSelectedText();  // the clipboard keeps what was copied
  if (std::exchange(FindRequest, false)) ShowSourceFind(*w.editor, false);
  if (std::exchange(ReplaceRequest, false)) ShowSourceFind(*w.editor, true);
  if (std::exchange(UndoRequest, false)) w.editor->undo();
}

void PublishEditState(ProgramWindow& w) {
  CanCut = CanCopy = w.editor->hasSelectedText();
  if (Tick100) CanPaste = TColMemo::ClipboardHasText();
  CanUndo = !w.editor->isReadOnly() && w.editor->isUndoAvailable();
  const std::pair<int, bool> states[] = {
      {MenuPaste, CanPaste}, {MenuCopy, CanCopy}, {MenuCut, CanCut}, {MenuUndo, CanUndo}, {MenuDelete, CanCut}};
  for (auto [id, enabled] : states) SetMenuItemEnabled(id, enabled);
}

// Window3, the source editor, every cycle.
void EditorPass(ProgramWindow& w) {
  if (FirstPassFlag && !w.editor) FirstPass(w);
  if (!w.editor) return;
  w.debug.FollowRuntime();
  const bool closing = w.form->ClosingInProgress;
  if (!closing) w.form->CloseAllowed = true;

  if (!closing && !ClosingPassFlag && IsActive(w)) {
    WhileActive(w);
  } else if (activeSlot == w.slot) {
    activeSlot = -1;
    ProgramWindowActive = false;
    if (ActiveCodeEditor == w.editor) ActiveCodeEditor = nullptr;
  }
  if (FirstPassFlag) Shown(w);

  if (closing || ClosingPassFlag || PendingQuitRequest) {
    auto mayGo = [&w] { return SaveBeforeDropping(w, ModifiedCaption(w)); };
    if (!(closing ? mayGo() : WorkMayGoForQuit(&w, mayGo))) {
      // The work stays: the window keeps open and the quit is abandoned.
      w.modified = true;
      w.form->CloseAllowed = !closing;
      PendingQuitRequest = false;
      if (closing || ClosingPassFlag) return;
    } else {
      // The program's quit may yet be abandoned: until it ends, the window keeps its text marked changed.
      if (closing) w.modified = false;
      if (closing || ClosingPassFlag) {
        w.debug.Release();
        if (closing) ProgramSlotInUse[w.slot] = 0;
        return;
      }
    }
  }

  if (ObjectDropped()) {
    int line, column;
    w.editor->getCursorPosition(&line, &column);
    w.editor->insertAt(QString::fromStdU16String(GetDragData()), line, column);
    w.form->activateWindow();
  }
  // The main window's commands go to the active window, wherever the keyboard focus is (a click on the
  // tool bar takes it); typed keys only to the editor that holds the focus.
  if (activeSlot != w.slot) return;
  const bool focused = EditorHasFocus(w);

  switch (MenuCommandId) {
    case MenuCopy: CopyRequest = true; break;
    case MenuPaste: PasteRequest = true; break;
    case MenuCut: case MenuDelete: CutRequest = true; break;
    case MenuUndo: UndoRequest = true; break;
    case MenuSelectAll: w.editor->selectAll(); break;
    default: break;
  }
  if (MenuCommandId >= MenuCopy && MenuCommandId <= MenuSelectAll) MenuCommandId = 0;

  if (w.editor->isModified()) {
    w.editor->setModified(false);
    w.modified = true;
  }
  if (focused) AppendDeclarationEnding(w);
  if (focused && Tick500) CheckSourceOnDisk(w);

  // Open of the program this window holds reloads it; an entry opened elsewhere leaves this text alone.
  if (OpenRequest && Holds(w, ProgramToOpen)) {
    OpenRequest = false;
    if (OfferSaveBeforeReplacing(w)) {
      LoadSource(w);
      OfferRescue(w);
      w.editor->setCursorPosition(0, 0);
    }
  }
  if (SaveRequest || CompileRequest) {
    SaveRequest = CompileRequest = false;
    SaveAndCompile(w, false);
  }
  if (std::exchange(SaveAsRequest, false)) SaveAs(w);
  EditCommands(w);
  if (std::exchange(CompileLoadRequest, false)) SaveAndCompile(w, true);
  PublishEditState(w);
  if (!focused) return;
  w.debug.KeysAndHint();
  if (!Debugging && w.list) w.completion.Offer(*w.editor, *w.list);
}

// ListBox1, the completion list, every cycle.
void ListPass(ProgramWindow& w) {
  if (w.editor && w.list) w.completion.ListPass(*w.editor, *w.list, FirstPassFlag);
}

}  // namespace

bool InitProgramWindows() {
  RegisterToolComponents();
  SetSessionEndSaver("program", [] {
    for (const auto& w : windows)
      if (w && w->form->isVisible() && w->modified && !w->name.empty())
        KeepRescuedWork(ProgramFile(Base(*w), ".Pas"), w->editor->FileBytes());
  });
  SetUnitFileHolder("program", [](const std::string& unit, const void* window) {
    for (const auto& w : windows)
      if (w && w.get() != window && Holds(*w, unit)) return FilePart(w->name) + ".Pas";
    return std::string();
  });
  for (int i = 0; i < ProgramSlotCount; ++i) {
    auto w = std::make_unique<ProgramWindow>(i);
    if (!LoadForm(FormSource, 0, w->form)) return false;
    w->form->SetName(Family[i].formName);
    ProgramWindow* window = w.get();
    RegisterTask(Family[i].formName, w->objects, [window] { FormTaskPass(window->form, window->objects); }, w->form);
    BindObjectEvent(w->objects, w->handlers, w->form, "Window3", [window] { EditorPass(*window); }, EventAlways);
    BindObjectEvent(w->objects, w->handlers, w->form, "ListBox1", [window] { ListPass(*window); }, EventAlways);
    if ((w->list = dynamic_cast<TVListBox*>(FindFormComponent(w->form, "ListBox1")))) {
      w->list->hide();
      w->completion.Attach(*w->list);
    }
    windows[size_t(i)] = std::move(w);
  }
  return true;
}

void FreeProgramWindows() {
  for (auto& w : windows) {
    if (!w) continue;
    w->debug.Uninstall();
    delete w->form;
  }
  SetBreakCallback({});
  for (auto& w : windows) w.reset();
  activeSlot = -1;
}

HmiForm* ProgramWindowForm(int n) { return n >= 1 && n <= ProgramSlotCount && windows[size_t(n - 1)] ? windows[size_t(n - 1)]->form : nullptr; }

TColMemo* ProgramWindowEditor(int n) {
  return n >= 1 && n <= ProgramSlotCount && windows[size_t(n - 1)] ? windows[size_t(n - 1)]->editor : nullptr;
}

ProgramDebug* ProgramWindowDebug(int n) {
  return n >= 1 && n <= ProgramSlotCount && windows[size_t(n - 1)] ? &windows[size_t(n - 1)]->debug : nullptr;
}

std::string ProgramWindowName(int n) {
  return n >= 1 && n <= ProgramSlotCount && windows[size_t(n - 1)] ? windows[size_t(n - 1)]->name : std::string();
}

int ProgramWindowHolding(const std::string& name) {
  if (name.empty()) return 0;
  const std::string base = name.find_first_of("/\\") == std::string::npos ? ProjectFolder + "/" + name : name;
  for (const auto& w : windows)
    if (w && Holds(*w, base)) return w->slot + 1;
  return 0;
}

bool ProgramWindowModified(int n) {
  return n >= 1 && n <= ProgramSlotCount && windows[size_t(n - 1)] && windows[size_t(n - 1)]->modified;
}

void FollowRenamedProgram(const std::string& folder, const std::string& from, const std::string& to) {
  for (const auto& w : windows) {
    if (!w || w->name.empty()) continue;
    const std::string base = Base(*w);
    if (AnsiUpperCase(FilePart(base)) != AnsiUpperCase(from) || !platform::sameFile(FileFolder(base), folder)) continue;
    w->name.replace(w->name.size() - FilePart(w->name).size(), std::string::npos, to);
    SetCaption(*w);
  }
}
