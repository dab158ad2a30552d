#include "ide/varedit/globalseditor.h"

#include <sys/stat.h>

#include <QApplication>
#include <QCursor>
#include <QToolTip>
#include <algorithm>
#include <utility>
#include <vector>

#include "editors/source/codeeditors.h"
#include "pascal/debugger/debugformat.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/textlines.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/reloadquestion.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/runvisu/runvisu.h"

GlobalsEditorState GlobalsEditor;

namespace {

constexpr int HeaderLines = 3;  // "UNIT", "Interface", "VAR"
constexpr int SelectionEndColumn = 255;

// The declaration lines in the editor, the caret on the first.
void ShowDeclarations(TColMemo& editor, const std::vector<std::string>& declarations) {
  editor.ClearLines();
  editor.setEolMode(QsciScintilla::EolWindows);
  for (const std::string& line : declarations) editor.AddLine(QString::fromStdString(line));
  GlobalsEditor.lineCount = HeaderLines + int(declarations.size());
  editor.setCursorPosition(0, 0);
}

}  // namespace

int64_t GlobalsFileAge() {
  struct stat st;
  if (stat(GlobalsSourcePath().c_str(), &st) != 0) return 0;
  return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool LoadGlobalsSource() {
  TColMemo* editor = CurrentCodeEditor();
  if (!editor) return false;
  std::string text;
  BeginWaitCursor();
  const bool read = ReadGlobalsSource(text);
  if (read) {
    const std::vector<std::string> lines = SplitLines(text);
    std::vector<std::string> declarations;
    for (size_t i = HeaderLines; i < lines.size() && lines[i] != "BEGIN"; ++i) declarations.push_back(lines[i]);
    ShowDeclarations(*editor, declarations);
    editor->setModified(false);
    GlobalsEditor.ageSeen = GlobalsFileAge();
    GlobalsEditor.modified = false;
    GlobalsEditor.initialisation.reset();
  }
  EndWaitCursor();
  return read;
}

void OfferGlobalsRescue() {
  TColMemo* editor = CurrentCodeEditor();
  if (!editor || GlobalsEditor.modified || editor->isModified()) return;
  OfferRescuedWork(GlobalsSourcePath(), [editor](const std::string& rescue) {
    std::string text;
    if (!ReadGlobalsText(rescue, text)) return false;
    GlobalsText parts = ParseGlobals(text);
    ShowDeclarations(*editor, parts.Declarations);
    GlobalsEditor.initialisation = std::move(parts.Initialisation);
    GlobalsEditor.modified = true;
    return true;
  });
}

bool SaveGlobalsSource() {
  TColMemo* editor = CurrentCodeEditor();
  if (!editor) return false;
  const int count = editor->LineCount();
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(editor->Line(i).toStdString());
  GlobalsError error;
  GlobalsEditor.ageSeen = 0;
  GlobalsEditor.lineCount = HeaderLines + count;
  if (!WriteGlobalsSource(lines, error, GlobalsEditor.initialisation)) {
    // Nothing written (unless the unit was removed): the text stays to be saved. Nothing compiled: the
    // status line leaves an earlier compilation's outcome for this refusal.
    GlobalsEditor.modified = GlobalsEditor.modified || !error.text.empty();
    if (error.line > 0) {
      // A character the file's encoding cannot hold: nothing was written, the file stays as seen.
      GlobalsEditor.ageSeen = GlobalsFileAge();
      ShowStatusText(error.text);
      ShowGlobalsError(error.text, error.line, error.column, "Erreur");
    } else if (!error.text.empty()) {
      ShowStatusText(TranslateUtf8("Error OpenFile ") + GlobalsSourcePath());
      ShowInformation("Error OpenFile ", GlobalsSourcePath());
    }
    return false;
  }
  GlobalsEditor.initialisation.reset();
  const bool compiled = CompileGlobalsSource();
  GlobalsEditor.ageSeen = GlobalsFileAge();
  return compiled;
}

bool CompileGlobalsSource() {
  GlobalsError error;
  if (CompileGlobalsUnit(error)) {
    StatusText = "Compilation Ok";
    return true;
  }
  ShowStatusText(error.text);
  ShowGlobalsError(error.text, error.line, error.column, "Erreur Compilation");
  return false;
}

void ShowGlobalsError(const std::string& text, int line, int column, const char* caption) {
  QApplication::beep();
  // The text is translated already: shown as it is, under a translated caption.
  const std::string title = platform::wideToUtf8(TranslateAlways(platform::utf8ToWide(caption)));
  const bool translating = TranslationOn;
  TranslationOn = false;
  ShowInformation(title, text);
  TranslationOn = translating;
  if (line < HeaderLines + 1 || line > GlobalsEditor.lineCount) return;
  const int editorLine = line - HeaderLines;
  const int start = std::max(column, 1);  // the compiler's column is that of the word it met
  SetEditorSelStart(editorLine, start);
  // The end stays on the line: a column past its end would reach into the next lines.
  const int length = int(GetEditorLine(editorLine - 1).size());
  SetEditorSelEnd(editorLine, std::clamp(length + 1, start, SelectionEndColumn));
}

void CheckGlobalsFileChanged() {
  const int64_t age = GlobalsFileAge();
  if (age == 0) return;
  // A writer of this program reloads the file without a question, unless the window holds unsaved
  // changes, which the reload would drop: then it asks as for another program's writing.
  const bool rewritten = std::exchange(GlobalsRewritten, false);
  if (rewritten && !GlobalsEditor.modified) {
    LoadGlobalsSource();
  } else if ((rewritten || age != GlobalsEditor.ageSeen) &&
             AskReloadChangedSource("Fichier MVarglob a changé", GlobalsEditor.modified)) {
    LoadGlobalsSource();
  }
  GlobalsEditor.ageSeen = age;  // asked once for each change, whatever the answer
}

void AppendToCaretLine(const std::string& text) {
  TColMemo* editor = CurrentCodeEditor();
  if (!editor) return;
  int line, index;
  editor->getCursorPosition(&line, &index);
  if (editor->LineCount() == 0) editor->AddLine(QString());
  const QString joined = editor->Line(line) + QString::fromStdString(text);
  editor->SetLine(line, joined);
  editor->setCursorPosition(line, int(joined.size()));
}

std::string GlobalValueText(const std::string& name) {
  const TVarRun* v = FindLiveVar(name);
  if (!v && FindRunVar(name)) return TranslateUtf8(UnavailableValueText);  // the status line says why
  if (!v || !v->Address) return "??";
  TVarDeb deb;
  deb.type = pt::ValueType(v->VarType, v->ElemType);  // a record of one field shows as its field
  deb.name = v->Name;
  deb.low = v->Low;
  deb.high = v->High;
  deb.elemType = v->ElemType;
  deb.elemSize = v->ElemSize;
  uint64_t cursor = reinterpret_cast<uintptr_t>(v->Address);
  return FormatDebugVar(cursor, deb.type, deb, false, {});
}

void ShowValueHint() {
  TColMemo* editor = CurrentCodeEditor();
  if (!editor) return;
  const QString word = editor->WordUnderMouse().toUpper();
  if (word.isEmpty()) return;
  const std::string text = word.toStdString() + " = " + GlobalValueText(word.toStdString());
  if (text == GlobalsEditor.lastHint) return;
  // A blank hint first, so that the hint window opens again at the mouse with the new text.
  const QPoint at = QCursor::pos();
  QToolTip::showText(at, QStringLiteral(" "), editor);
  QToolTip::showText(at, QString::fromStdString(text), editor);
  GlobalsEditor.lastHint = text;
}

void HideValueHint() {
  if (GlobalsEditor.lastHint.empty()) return;
  QToolTip::hideText();
  GlobalsEditor.lastHint.clear();
}
