#include "editors/source/sourcefind.h"

#include "editors/source/colmemo.h"
#include "editors/uniedit/finddialogs.h"
#include "unit32/engine/windowgroup.h"

namespace {

bool FindNext(TColMemo& editor, const TUniFindDialog& dialog) {
  const QString text = QString::fromStdU16String(dialog.FindText());
  return !text.isEmpty() && editor.findFirst(text, false, false, false, true);
}

}  // namespace

TUniFindDialog* ShowSourceFind(TColMemo& editor, bool replace) {
  const char* property = replace ? "kplcReplaceDialog" : "kplcFindDialog";
  auto* dialog = dynamic_cast<TUniFindDialog*>(editor.property(property).value<QObject*>());
  if (!dialog) {
    dialog = new TUniFindDialog(&editor, replace);
    editor.setProperty(property, QVariant::fromValue<QObject*>(dialog));
    dialog->OnFind = [&editor, dialog] { FindNext(editor, *dialog); };
    dialog->OnReplace = [&editor, dialog](bool all) {
      const QString with = QString::fromStdU16String(dialog->ReplaceText());
      if (!editor.hasSelectedText() && !FindNext(editor, *dialog)) return;
      do editor.replace(with);
      while (all && FindNext(editor, *dialog));
    };
  }
  const std::u16string word = editor.WordAtCaret().toStdU16String();
  dialog->SetFindText(word);
  if (replace) dialog->SetReplaceText(word);
  ShowAboveGroup(dialog);
  return dialog;
}
