// The global-variable editor EDITVARS: the declarations of MVarglob.pas in a source editor with typing
// aids, the main window's edit and file requests, compile errors on their line and live values as
// hints.
#include <QKeyEvent>

#include "editors/gridwindow/gridwindow.h"
#include "editors/source/codeeditors.h"
#include "editors/source/sourcefind.h"
#include "ide/varedit/globalseditor.h"
#include "ide/varedit/varedit.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/keywordcolours.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "EDITVARS";
enum Command { CmdCopy = 500, CmdPaste = 501, CmdCut = 503, CmdUndo = 504, CmdDelete = 505, CmdSelectAll = 506 };

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// Ctrl and a letter of the typing aids: the declaration's end appended to the caret's line.
const char* TypingAid(int16_t key) {
  switch (key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key) {
    case 'A': return " : Array [1..10] Of Integer;";
    case 'B': return " : Boolean;";
    case 'G': return " : String;";
    case 'I': return " : Integer;";
    case 'R': return " : Real;";
    case 'W': return " : Word;";
    default: return nullptr;
  }
}

// The editor would act on Ctrl and these letters itself (Ctrl+A selects all): they are left to the
// typing aids.
class TypingAidKeys : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Ctrl+Alt is AltGr on some keyboards: its character is typed.
    return (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier &&
           key->key() >= Qt::Key_A && key->key() <= Qt::Key_Z && TypingAid(int16_t(key->key()));
  }
};

// The modified text offered for saving. False when it stays (a question closed without an answer, a save
// that failed): the window keeps open and the quit is abandoned.
bool OfferToSave() {
  if (WorkMayGo(AskYesNo("Variables Modifiées", "Voulez vous sauvegarder ?"), SaveGlobalsSource)) return true;
  KeepWork(form);
  return false;
}

// A modified text is offered for saving before it goes (OfferToSave).
bool AskToSave() {
  if (!GlobalsEditor.modified) return true;
  if (!OfferToSave()) return false;
  GlobalsEditor.modified = false;
  return true;
}

void CreateEditor() {
  TColMemo* editor = CreateCodeEditor();
  if (!editor) return;
  if (PrepareKeywordColours()) editor->KeywordColours = KeywordColours;
  editor->installEventFilter(new TypingAidKeys(editor));  // goes with the editor
  // The form's popup menu in place of the editor's own.
  editor->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(editor, &QWidget::customContextMenuRequested, editor, [editor](const QPoint& at) {
    if (QMenu* popup = FormPopupMenu(form)) popup->popup(editor->mapToGlobal(at));
  });
}

// A name dragged from the variable list: inserted where it was dropped.
void InsertDropped(TColMemo* editor) {
  const QPoint at = editor->viewport()->mapFrom(form->Client(), QPoint(FormMouseX, FormMouseY));
  long position = editor->SendScintilla(QsciScintilla::SCI_POSITIONFROMPOINT, at.x(), at.y());
  int line, index;
  editor->lineIndexFromPosition(int(position), &line, &index);
  editor->insertAt(QString::fromStdU16String(GetDragData()), line, index);
  editor->setFocus();
}

void FileRequests() {
  if (OpenRequest && ProgramToOpen.empty()) {  // the variables' own entry opened again (a program's names it)
    OpenRequest = false;
    if (AskToSave()) {
      LoadGlobalsSource();
      OfferGlobalsRescue();
    }
  }
  if (SaveRequest || CompileRequest) {
    const bool save = GlobalsEditor.modified || CompileRequest;
    GlobalsEditor.modified = false;  // unless the save writes nothing
    const bool compiled = save && SaveGlobalsSource();
    SaveRequest = false;
    RebuildGlobalVarLists();
    if (CompileRequest && compiled) {
      // The run-time and this program's loader take the new unit (LoadGlobalsView places the values).
      ShowLoadError(LoadCompiledUnit("MVARGLOB"));
      NotifyFileSaved("MVARGLOB.PAS");
    }
    CompileRequest = false;
  }
  if (NewRequest) {  // a New that made no other window (its choice closed) while this one is active
    NewRequest = false;
    if (AskYesNo("Effacement de toutes les variables", "Confirmez l'effacement ") == AnswerYes) {
      ClearEditorLines();
      SetEditorCaret(1, 1);
      GlobalsEditor.modified = true;
    }
  }
}

void EditRequests(TColMemo* editor) {
  auto take = [](bool& request) { return std::exchange(request, false); };
  if (take(CopyRequest)) EditorCopy();
  if (take(PasteRequest)) EditorPaste();
  if (take(CutRequest)) EditorDeleteSelection();
  if (take(FindRequest)) ShowSourceFind(*editor, false);
  if (take(ReplaceRequest)) ShowSourceFind(*editor, true);
  if (take(UndoRequest)) EditorUndo();
}

void PublishEditState() {
  CanCut = CanCopy = EditorHasSelection();
  if (Tick100) CanPaste = TColMemo::ClipboardHasText();
  CanUndo = EditorCanUndo();
  SetMenuItemEnabled(CmdPaste, CanPaste);
  SetMenuItemEnabled(CmdCopy, CanCopy);
  SetMenuItemEnabled(CmdCut, CanCut);
  SetMenuItemEnabled(CmdDelete, CanCut);
  SetMenuItemEnabled(CmdUndo, CanUndo);
}

// Window3: the editor.
void EditorHandler() {
  if (FirstPassFlag && !dynamic_cast<TColMemo*>(CurrentObject)) CreateEditor();
  auto* editor = dynamic_cast<TColMemo*>(CurrentObject);
  if (!editor) return;
  const bool closing = ClosingPassFlag || form->ClosingInProgress;
  if (!form->ClosingInProgress) form->CloseAllowed = true;
  // The frame's current child: active still while a tool-bar button or a dialog is clicked.
  GlobalsEditorActive = FormIsActive(form) && !closing;
  if (GlobalsEditorActive) {
    ActiveCodeEditor = editor;
    editor->SourceName = platform::wideToUtf8(Translate(u"Variables Globales"));
  } else if (ActiveCodeEditor == editor) {
    ActiveCodeEditor = nullptr;
  }
  const bool projectChanged = GlobalsEditor.folderSeen != ProjectFolder;
  if (projectChanged) {
    GlobalsEditor.folderSeen = ProjectFolder;
    if (!LoadGlobalsSource()) ClearEditorLines();  // nothing of another project's file stays
  }
  if ((FirstPassFlag || projectChanged) && !closing) OfferGlobalsRescue();
  if (editor->isModified()) GlobalsEditor.modified = true;
  if (form->ClosingInProgress) {
    AskToSave();
    return;
  }
  // The program's quit asks once, and may yet be abandoned: until it ends, the text stays marked modified.
  if (PendingQuitRequest || ClosingPassFlag) {
    if (GlobalsEditor.modified) WorkMayGoForQuit(form, OfferToSave);
    return;
  }
  if (ObjectDropped()) InsertDropped(editor);
  if (ObjectHasFocus()) {
    const int command = MenuCommandId;
    if (command == CmdCopy) CopyRequest = true;
    if (command == CmdPaste) PasteRequest = true;
    if (command == CmdCut || command == CmdDelete) CutRequest = true;
    if (command == CmdUndo) UndoRequest = true;
    if (command == CmdSelectAll) EditorSelectAll();
    if (TakeEditorModified()) GlobalsEditor.modified = true;
    if (CtrlChordTyped() && !EditorHasSelection())
      if (const char* aid = TypingAid(GetKeyCode())) AppendToCaretLine(aid);
  }
  // The main window's commands go to the active editor window, whoever holds the focus (a click on
  // the tool bar takes it).
  if (GlobalsEditorActive) {
    if (Tick500) CheckGlobalsFileChanged();
    FileRequests();
    EditRequests(editor);
    PublishEditState();
  }
  if (GlobalsLiveValues && IsMouseOverObject())
    ShowValueHint();
  else
    HideValueHint();
}

// Bmp1: the popup menu with its pictures.
void PopupHandler() {
  if (!FirstPassFlag) return;
  auto* popup = dynamic_cast<MPopup*>(GetRunObject());
  if (popup && popup->Pending) popup->Run();
  const struct {
    int id;
    const char* bitmap;
  } pictures[] = {{CmdCopy, "MenuCopier"}, {CmdPaste, "MenuColler"}, {CmdCut, "MenuCouper"},
                  {CmdUndo, "MenuUndo"}, {CmdDelete, "MenuSup"}};
  for (const auto& p : pictures) SetMenuItemBitmap(p.id, p.bitmap);
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

// At the session's end the unsaved text is kept as the rescued work of MVarglob.pas.
void RescueUnsaved() {
  auto* editor = form ? dynamic_cast<TColMemo*>(FindFormComponent(form, "Window3")) : nullptr;
  if (!editor || !(GlobalsEditor.modified || editor->isModified())) return;
  std::vector<std::string> lines;
  for (int i = 0; i < editor->LineCount(); ++i) lines.push_back(editor->Line(i).toStdString());
  RescueGlobals(lines, GlobalsEditor.initialisation);
}

}  // namespace

bool InitGlobalsEditorForm() {
  RegisterToolComponents();
  SetSessionEndSaver("globals", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Bmp1", PopupHandler);
  Bind("Window3", EditorHandler);
  return true;
}

void FreeGlobalsEditorForm() {
  if (ActiveCodeEditor && FormOf(ActiveCodeEditor) == form) ActiveCodeEditor = nullptr;
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  GlobalsEditor = GlobalsEditorState();
}

HmiForm* GlobalsEditorForm() { return form; }
