#include "tools/shared/globalsform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryFile>
#include <string>

#include "editors/source/codeeditors.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/closehook.h"
#include "tools/shared/globalsfile.h"
#include "tools/shared/printsource.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/components/runcomponents.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "EVARGLOB";
constexpr int LastColumn = 255;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
CloseObj closeHook;

QPointer<TColMemo> declarations, initialisation;
bool declarationsChanged = false, initialisationChanged = false;
bool loadPending = false;
GlobalsText written;  // the layout of the last file written
std::string errorText;
int errorLine = 0, errorColumn = 0;

std::string SourcePath() { return ProjectFolder + "/MVarglob.pas"; }
std::string Tr(const char* french) { return TranslateUtf8(french); }
bool Exists(const std::string& path) { return QFile::exists(QString::fromStdString(platform::resolvePath(path))); }

// The editors' lines in UTF-8, as the unit's writer takes them.
std::vector<std::string> EditorLines(const TColMemo* editor) {
  std::vector<std::string> lines;
  if (editor)
    for (int i = 0; i < editor->LineCount(); ++i) lines.push_back(editor->Line(i).toStdString());
  return lines;
}

void FillEditor(TColMemo* editor, const std::vector<std::string>& lines) {
  if (!editor) return;
  editor->ClearLines();
  for (const std::string& line : lines) editor->AddLine(QString::fromStdString(line));
  editor->setModified(false);
}

// The closing pass empties an editor; that is no change of the file.
void Empty(TColMemo* editor) {
  if (!editor) return;
  editor->ClearLines();
  editor->setModified(false);
}

void ShowGlobalsError();

// The file is read in its own encoding by the unit's writer.
void LoadGlobals() {
  declarationsChanged = initialisationChanged = false;
  std::string content;
  if (!ReadGlobalsSource(content)) {
    ShowErrorMessage("Error OpenTextFile", SourcePath());
    return;
  }
  const GlobalsText text = ParseGlobals(content);
  FillEditor(declarations, text.Declarations);
  FillEditor(initialisation, text.Initialisation);
}

// Writes MVarglob.pas from the editors through the one writer of the unit, in the file's encoding, its
// former content kept in MVARGLOB.Bak; declarations that are all blank remove the unit. A file that
// could not be written is reported once the writer is done; a character the file's encoding cannot hold
// is shown as a compile error is, and nothing is written.
GlobalsSaved SaveGlobals() {
  errorText.clear();
  GlobalsText text{EditorLines(declarations), EditorLines(initialisation)};
  std::vector<std::string> failed;
  GlobalsError refusal;
  const GlobalsSaved saved = WriteGlobalsParts(text.Declarations, text.Initialisation, failed, refusal);
  for (const std::string& file : failed) ShowErrorMessage("Error AppendTextFile", file);
  if (saved == GlobalsSaved::Written || saved == GlobalsSaved::Refused) written = std::move(text);
  if (saved == GlobalsSaved::Refused) {
    errorText = refusal.text;
    errorLine = refusal.line;
    errorColumn = refusal.column;
    ShowGlobalsError();
  }
  return saved;
}

void ShowGlobalsError() {
  QApplication::beep();
  const GlobalsErrorPlace place = PlaceGlobalsError(errorLine, written);
  if (TColMemo* editor = place.Initialisation ? initialisation : declarations; editor && errorLine > 0) {
    // From the error's column to the end of the line; the whole line when the column lies past its text.
    const int line = place.Line - 1, end = std::min<int>(LastColumn - 1, int(editor->Line(line).size()));
    const int column = errorColumn - 1 < end ? std::max(errorColumn - 1, 0) : 0;
    editor->setSelection(line, column, line, end);
    editor->setFocus();
  }
  HmiObject* saved = CurrentObject;
  if (SelectFormObject("Text2")) SetObjectText(platform::utf8ToWide(errorText));
  CurrentObject = saved;
}

// Compiles the file just written as every writer of the unit does (the programs it leaves stale are
// named); the unit file is replaced only when the compilation succeeded.
bool CompileGlobals() {
  GlobalsError error;
  if (CompileGlobalsUnit(error)) return true;
  errorText = error.text;
  errorLine = error.line;
  errorColumn = error.column;
  ShowGlobalsError();
  return false;
}

bool Changed() {
  declarationsChanged = declarationsChanged || (declarations && declarations->isModified());
  initialisationChanged = initialisationChanged || (initialisation && initialisation->isModified());
  return declarationsChanged || initialisationChanged;
}

// The close saves the changes, but for the session's end, which keeps them in the backup alone.
void CloseProcedure(bool& canClose) {
  canClose = true;
  if (!Changed() || PromptsEnded()) return;
  const GlobalsSaved saved = SaveGlobals();
  if (saved == GlobalsSaved::Failed || saved == GlobalsSaved::Refused ||
      (saved == GlobalsSaved::Written && !CompileGlobals())) {
    canClose = false;
    return;
  }
  declarationsChanged = initialisationChanged = false;
}

// At the session's end the unsaved text is kept as the rescued work of MVarglob.pas.
void RescueUnsaved() {
  if (form && form->isVisible() && Changed()) RescueGlobals(EditorLines(declarations), EditorLines(initialisation));
}

// The work an ended session rescued for MVarglob.pas: taken, it fills both editors as unsaved text, which
// the close saves.
void OfferRescue() {
  OfferRescuedWork(GlobalsSourcePath(), [](const std::string& rescue) {
    std::string content;
    if (!ReadGlobalsText(rescue, content)) return false;
    const GlobalsText text = ParseGlobals(content);
    FillEditor(declarations, text.Declarations);
    FillEditor(initialisation, text.Initialisation);
    declarationsChanged = initialisationChanged = true;
    return true;
  });
}

void PrintGlobals() {
  if (SaveGlobals() != GlobalsSaved::Written || !CompileGlobals()) return;
  QTemporaryFile listing(QString::fromStdString(ProjectFolder) + "/GlobalsXXXXXX.txt");
  if (!listing.open()) {
    ShowErrorMessage("Error AppendTextFile", listing.fileTemplate().toStdString());
    return;
  }
  std::string text;
  for (const std::string& line : written.Declarations) text += line + "\n";
  text += "\n" + Tr("Initialisation") + "\n";
  for (const std::string& line : written.Initialisation) text += line + "\n";
  listing.write(text.data(), qint64(text.size()));
  listing.flush();
  PrintSourceFile(listing.fileName().toStdString(), QString::fromStdString(Tr("Variables Globales")),
                  QStringLiteral("MVarglob.pas"));
}

// Window4: the declarations editor.
void DeclarationsEditor() {
  if (FirstPassFlag && !dynamic_cast<TColMemo*>(CurrentObject)) {
    declarations = CreateCodeEditor();
    loadPending = true;
    return;
  }
  if (FirstPassFlag || loadPending) {
    loadPending = false;
    HookCloseQuery(closeHook, CloseProcedure);
    declarationsChanged = initialisationChanged = false;
    if (Exists(SourcePath())) LoadGlobals();
    OfferRescue();
    errorText.clear();
  }
  if (ClosingPassFlag) {
    Empty(declarations);
    return;
  }
  if (declarations && CtrlChordTyped() && ObjectHasFocus()) {
    int line, index;
    declarations->getCursorPosition(&line, &index);
    const QString text = declarations->Line(line);
    const QString appended = AppendTypeSuffix(text, GetKeyCode());
    if (appended != text) {
      declarations->SetLine(line, appended);
      declarations->setCursorPosition(line, int(appended.size()));
    }
  }
  if (TakeEditorModified()) declarationsChanged = true;
}

// Window3: the initialisation editor.
void InitialisationEditor() {
  if (FirstPassFlag && !dynamic_cast<TColMemo*>(CurrentObject)) {
    initialisation = CreateCodeEditor();
    return;
  }
  if (ClosingPassFlag) {
    Empty(initialisation);
    return;
  }
  if (TakeEditorModified()) initialisationChanged = true;
}

// Rectang1: the objects after the splitter in its group (the label "Initialisation :") follow its top,
// shown over it.
void Splitter() {
  HmiObject* splitter = CurrentObject;
  const int top = splitter->Widget()->y();
  for (HmiObject* o = splitter->GroupNext; o; o = o->GroupNext) {
    o->Widget()->move(o->Widget()->x(), top);
    o->Widget()->raise();
  }
}

void ErrorText() { SetObjectText(u""); }

void PrintButton() {
  if (FirstPassFlag) SetObjectHint(u"Imprimer");
  if (ObjectClicked()) PrintGlobals();
}

}  // namespace

QString AppendTypeSuffix(const QString& line, int key) {
  switch (key) {
    case 'A': return line + " : Array [1..10] Of Integer;";
    case 'B': return line + " : Boolean;";
    case 'I': return line + " : Integer;";
    case 'R': return line + " : Real;";
    case 'S': return line + " : String;";
    default: return line;
  }
}

bool InitGlobalsForm() {
  RegisterRunComponents();
  SetSessionEndSaver("toolglobals", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  BindObjectEvent(objects, handlers, form, "Window4", DeclarationsEditor, EventAlways);
  BindObjectEvent(objects, handlers, form, "Window3", InitialisationEditor, EventAlways);
  BindObjectEvent(objects, handlers, form, "Rectang1", Splitter, EventAnyInput);
  BindObjectEvent(objects, handlers, form, "Button1", PrintButton, EventAnyInput);
  BindObjectEvent(objects, handlers, form, "Text2", ErrorText, EventFirstPass);
  return true;
}

void FreeGlobalsForm() {
  if (form) form->CloseQuery = nullptr;
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* GlobalsForm() { return form; }
