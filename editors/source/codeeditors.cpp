/*
 * Gives form code plain functions that act on one TColMemo. CreateCodeEditor swaps a placeholder
 * for an editor, makes it the current object and records it in CodeEditors; the functions after
 * CurrentCodeEditor ask it for their target on each call, so that target can change with
 * CurrentObject and CurrentForm. Caret and selection calls turn 1-based points into QScintilla's
 * 0-based ones, while line calls pass their 0-based index through.
 */
#include "editors/source/codeeditors.h"

#include <Qsci/qscilexer.h>

#include "editors/source/pascallexer.h"
#include "platform/codepage.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/transfer.h"

std::vector<QPointer<TColMemo>> CodeEditors;

TColMemo* CreateCodeEditor() {
  HmiObject* old = CurrentObject;
  if (!FirstPassFlag || !old || !CurrentForm) return nullptr;
  QWidget* placeholder = old->Widget();
  auto* editor = new TColMemo(placeholder->parentWidget());
  // Cut to 15 characters here and again in CurrentCodeEditor, so a longer name still matches;
  // names alike in their first 15 characters cannot be told apart.
  editor->ObjectName = old->Name().substr(0, 15);
  TransferObjectAttributes(old, editor);
  editor->setGeometry(placeholder->geometry());
  editor->setPaper(ToQColor(old->BackColor));
  // The lexer's styles carry their own paper, so the widget's paper alone would not show behind
  // the text. The text colour goes to two styles only, and the others keep the lexer's colours.
  editor->lexer()->setPaper(ToQColor(old->BackColor));
  for (int style : {PascalLexer::Default, PascalLexer::Identifier}) editor->lexer()->setColor(ToQColor(old->ForeColor), style);
  // isVisibleTo answers whether the placeholder would show once its parent does, so the result is
  // right even while the form is still hidden.
  editor->setVisible(placeholder->isVisibleTo(placeholder->parentWidget()));
  delete placeholder;
  CodeEditors.emplace_back(editor);
  CurrentObject = editor;
  return editor;
}

TColMemo* CurrentCodeEditor() {
  std::vector<TColMemo*> live;
  for (const QPointer<TColMemo>& editor : CodeEditors)
    if (editor) live.push_back(editor);
  // A sole live editor is taken whatever the current form or object is, even when there is none.
  if (live.size() == 1) return live.front();
  TColMemo* last = nullptr;
  const std::string name = CurrentObject ? CurrentObject->Name().substr(0, 15) : std::string();
  for (TColMemo* editor : live) {
    if (!CurrentForm || FormOf(editor) != CurrentForm) continue;
    if (!name.empty() && editor->ObjectName == name) return editor;
    // Editors are visited in order of creation, so without a name match the newest one on the form
    // wins.
    last = editor;
  }
  return last;
}

bool HasCodeEditor() { return CurrentCodeEditor() != nullptr; }

void ClearEditorLines() {
  if (TColMemo* e = CurrentCodeEditor()) e->ClearLines();
}

int EditorLineCount() {
  TColMemo* e = CurrentCodeEditor();
  return e ? e->LineCount() : 0;
}

void SetEditorLine(int index, const std::u16string& text) {
  if (TColMemo* e = CurrentCodeEditor()) e->SetLine(index, QString::fromStdU16String(text));
}

std::u16string GetEditorLine(int index) {
  TColMemo* e = CurrentCodeEditor();
  return e ? e->Line(index).toStdU16String() : std::u16string();
}

void AddEditorLine(std::string_view text) {
  TColMemo* e = CurrentCodeEditor();
  if (!e) return;
  e->AddLine(QString::fromStdU16String(platform::ansiToWide(text)));
}

int EditorCaretLine() {
  TColMemo* e = CurrentCodeEditor();
  if (!e) return 0;
  int line, index;
  e->getCursorPosition(&line, &index);
  return line + 1;
}

int EditorCaretColumn() {
  TColMemo* e = CurrentCodeEditor();
  if (!e) return 0;
  int line, index;
  e->getCursorPosition(&line, &index);
  return index + 1;
}

void SetEditorCaret(int column, int line) {
  if (TColMemo* e = CurrentCodeEditor()) e->setCursorPosition(std::max(line - 1, 0), std::max(column - 1, 0));
}

void SetEditorSelStart(int line, int column) {
  if (TColMemo* e = CurrentCodeEditor()) {
    const int l = std::max(line - 1, 0), c = std::max(column - 1, 0);
    e->setSelection(l, c, l, c);
  }
}

void SetEditorSelEnd(int line, int column) {
  TColMemo* e = CurrentCodeEditor();
  if (!e) return;
  int fromLine, fromIndex, toLine, toIndex;
  e->getSelection(&fromLine, &fromIndex, &toLine, &toIndex);
  // Without a selection getSelection answers -1. SetEditorSelStart leaves an empty selection, so
  // the caret it placed serves as the start.
  if (fromLine < 0) e->getCursorPosition(&fromLine, &fromIndex);
  e->setSelection(fromLine, fromIndex, std::max(line - 1, 0), std::max(column - 1, 0));
}

bool TakeEditorModified() {
  TColMemo* e = CurrentCodeEditor();
  if (!e) return false;
  const bool modified = e->isModified();
  e->setModified(false);
  return modified;
}

bool LoadEditorFile(const std::string& path) {
  TColMemo* e = CurrentCodeEditor();
  return e && e->LoadFile(path);
}

bool SaveEditorFile(const std::string& path) {
  TColMemo* e = CurrentCodeEditor();
  return e && e->SaveFile(path);
}

void EditorCopy() {
  if (TColMemo* e = CurrentCodeEditor()) e->copy();
}

void EditorPaste() {
  if (TColMemo* e = CurrentCodeEditor()) e->paste();
}

void EditorDeleteSelection() {
  if (TColMemo* e = CurrentCodeEditor()) e->removeSelectedText();
}

void EditorSelectAll() {
  if (TColMemo* e = CurrentCodeEditor()) e->selectAll();
}

bool EditorHasSelection() {
  TColMemo* e = CurrentCodeEditor();
  return e && e->hasSelectedText();
}

bool EditorCanUndo() {
  TColMemo* e = CurrentCodeEditor();
  return e && !e->isReadOnly() && e->isUndoAvailable();
}

void EditorUndo() {
  if (TColMemo* e = CurrentCodeEditor()) e->undo();
}
