#include "editors/source/sourcefind.h"

#include "editors/source/colmemo.h"
#include "editors/uniedit/finddialogs.h"

namespace {

const char* DialogName(bool replace) { return replace ? "kplcReplaceDialog" : "kplcFindDialog"; }

// From the caret on; false when the text occurs nowhere.
bool FindNext(TColMemo* editor, const QString& text) {
  return !text.isEmpty() && editor->findFirst(text, false, false, false, true);
}

// The selection is replaced when it is the text searched for, then the next one is selected. All:
// every occurrence from the start, once each.
void Replace(TColMemo* editor, const QString& text, const QString& with, bool all) {
  if (text.isEmpty()) return;
  if (all) {
    editor->beginUndoAction();
    if (editor->findFirst(text, false, false, false, false, true, 0, 0)) {
      do editor->replace(with);
      while (editor->findNext());
    }
    editor->endUndoAction();
    return;
  }
  if (editor->hasSelectedText() && editor->selectedText().compare(text, Qt::CaseInsensitive) == 0) editor->replace(with);
  FindNext(editor, text);
}

}  // namespace

TUniFindDialog* OpenEditorFindDialog(TColMemo* editor, bool replace) {
  if (!editor) return nullptr;
  auto* dialog = editor->findChild<TUniFindDialog*>(DialogName(replace), Qt::FindDirectChildrenOnly);
  if (!dialog) {
    dialog = new TUniFindDialog(editor, replace);
    dialog->setObjectName(DialogName(replace));
    dialog->setWindowFlag(Qt::Window);
    dialog->OnFind = [editor, dialog] { FindNext(editor, QString::fromStdU16String(dialog->FindText())); };
    dialog->OnReplace = [editor, dialog](bool all) {
      Replace(editor, QString::fromStdU16String(dialog->FindText()), QString::fromStdU16String(dialog->ReplaceText()), all);
    };
  }
  const QString word = editor->WordAtCaret();
  if (!word.isEmpty()) dialog->SetFindText(word.toStdU16String());
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
  return dialog;
}
