/*
 * Binds each dialog to its editor: a dynamic property of the editor holds the dialog, and the
 * dialog's callbacks run the searches. The callbacks read the dialog's texts when they run, and
 * refer to both objects, so they must not run once either is gone.
 */
#include "editors/source/sourcefind.h"

#include "editors/source/colmemo.h"
#include "editors/uniedit/finddialogs.h"
#include "unit32/engine/windowgroup.h"

namespace {

bool FindNext(TColMemo& editor, const TUniFindDialog& dialog) {
  const QString text = QString::fromStdU16String(dialog.FindText());
  return !text.isEmpty() && editor.findFirst(text, false, false, false, true);
}

// Every occurrence in the text, from its start to its end once: a replacement that still holds the
// searched text is not searched again. One undo step takes them all back.
void ReplaceAll(TColMemo& editor, const TUniFindDialog& dialog, const QString& with) {
  const QString text = QString::fromStdU16String(dialog.FindText());
  if (text.isEmpty() || !editor.findFirst(text, false, false, false, false, true, 0, 0)) return;
  editor.beginUndoAction();
  // The first match is already selected here. Each later search starts at the caret, behind the
  // new text, and does not wrap: replacing "a" with "aa" turns "aba" into "aabaa" and ends.
  do editor.replace(with);
  while (editor.findFirst(text, false, false, false, false));
  editor.endUndoAction();
}

}  // namespace

TUniFindDialog* ShowSourceFind(TColMemo& editor, bool replace) {
  const char* property = replace ? "kplcReplaceDialog" : "kplcFindDialog";
  // An unset property gives a null pointer, which leads to creation below.
  auto* dialog = dynamic_cast<TUniFindDialog*>(editor.property(property).value<QObject*>());
  if (!dialog) {
    dialog = new TUniFindDialog(&editor, replace);
    editor.setProperty(property, QVariant::fromValue<QObject*>(dialog));
    dialog->OnFind = [&editor, dialog] { FindNext(editor, *dialog); };
    dialog->OnReplace = [&editor, dialog](bool all) {
      const QString with = QString::fromStdU16String(dialog->ReplaceText());
      if (all) {
        ReplaceAll(editor, *dialog, with);
        return;
      }
      // Without a selection the next match is found first, and nothing is replaced when there is
      // none.
      if (editor.hasSelectedText() || FindNext(editor, *dialog)) editor.replace(with);
    };
  }
  const std::u16string word = editor.WordAtCaret().toStdU16String();
  dialog->SetFindText(word);
  if (replace) dialog->SetReplaceText(word);
  ShowAboveGroup(dialog);
  return dialog;
}
