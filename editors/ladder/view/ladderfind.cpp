// Search and replace of operands over the grid, row by row.
#include "editors/ladder/view/ladderfind.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLayout>

#include "editors/ladder/view/ladderview.h"
#include "editors/uniedit/unitexts.h"
#include "platform/codepage.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/systemapi.h"

LadderFindDialog::LadderFindDialog(QWidget* parent, bool replace)
    : TUniFindDialog(parent, replace), wholeWord_(new QCheckBox(UniText(u"Mot entier"), this)) {
  // The first item of the base dialog's layout is expected to be its form of fields; otherwise the
  // box gets no row there.
  if (auto* fields = qobject_cast<QFormLayout*>(layout()->itemAt(0)->layout())) fields->addRow(wholeWord_);
}

bool LadderFindDialog::WholeWord() const { return wholeWord_->isChecked(); }
void LadderFindDialog::SetWholeWord(bool on) { wholeWord_->setChecked(on); }

namespace {

// Upper-cased and trimmed here once, since Matches upper-cases the operand alone and compares it
// with the key as given.
std::u16string Key(const LadderFindDialog& dialog) { return UpperCaseText(TrimBlanks(dialog.FindText())); }

}  // namespace

LadderFindDialog* LadderView::FindDialog(bool replace) {
  // Each dialog is built at its first use and kept. The QPointer turns null when the dialog is
  // destroyed, so the next call builds a new one.
  QPointer<LadderFindDialog>& dialog = replace ? replaceDialog_ : findDialog_;
  if (!dialog) {
    dialog = new LadderFindDialog(this, replace);
    LadderFindDialog* d = dialog;
    d->OnFind = [this, d] { FindVariable(*d); };
    d->OnReplace = [this, d](bool all) { ReplaceVariable(*d, all); };
  }
  return dialog;
}

bool LadderView::Matches(const Cellule& cell, const std::u16string& key, bool wholeWord) const {
  std::u16string operand = UpperCaseText(platform::ansiToWide(cell.Operand));
  // With the key "AB", whole word finds the operand "AB" but not "AB[1]"; without it both match.
  return wholeWord ? operand == key : operand.find(key) != std::u16string::npos;
}

// Moves to the next match and makes it the current, selected cell. FindCursor carries the position
// between calls, and ReplaceVariable depends on it pointing to the match after a true result.
bool LadderView::FindVariable(LadderFindDialog& dialog) {
  std::u16string key = Key(dialog);
  if (key.empty()) return false;
  // From the cell after the last match, row by row; the grid's end ends the search.
  size_t start = grid_.FindCursor ? static_cast<size_t>(grid_.FindCursor->Index) + 1 : 0;
  for (size_t i = start; i < grid_.Cells.size(); ++i) {
    Cellule* cell = grid_.Cells[i].get();
    if (!Matches(*cell, key, dialog.WholeWord())) continue;
    grid_.SetCurrent(cell);
    cell->Selected = true;
    grid_.SelectionExists = true;
    grid_.FindCursor = cell;
    MakeVisible(cell);
    Repaint();
    return true;
  }
  dialog.close();
  bool translating = TranslationOn;
  // The message is built from pieces translated already, so translation is off while it is shown
  // and then gets its former state back.
  TranslationOn = false;
  std::u16string text = TranslateAlways(u"Variable ") + key + TranslateAlways(u"  Non Trouvée");
  ::ShowInformation(platform::wideToUtf8(TranslateAlways(u"Recherche Variable")), platform::wideToUtf8(text));
  TranslationOn = translating;
  grid_.ClearSelection();
  // The next search starts again from the first cell.
  grid_.FindCursor = nullptr;
  return false;
}

void LadderView::ReplaceIn(Cellule& cell, LadderFindDialog& dialog) {
  grid_.Modified = true;
  std::string replacement = platform::wideToAnsi(dialog.ReplaceText());
  if (dialog.WholeWord()) {
    cell.Operand = replacement;
  } else {
    // The first occurrence of the trimmed search text, found without regard to case.
    std::u16string key = Key(dialog);
    std::u16string operand = UpperCaseText(platform::ansiToWide(cell.Operand));
    size_t at = operand.find(key);
    // The position comes from the upper-cased wide copy and is applied to the ANSI operand, so
    // both need one unit per character. Searching "or" in "motor1" gives 3, and replacing it with
    // "xx" gives "motxx1".
    if (at != std::u16string::npos) cell.Operand.replace(at, key.size(), replacement);
  }
  cell.Comment = cell.Operand;
}

void LadderView::ReplaceVariable(LadderFindDialog& dialog, bool all) {
  if (!all) {
    if (!grid_.FindCursor) return;
    // The match shown by the previous search is replaced, then the search goes on, so the user
    // sees each cell before it changes.
    ReplaceIn(*grid_.FindCursor, dialog);
    Repaint();
    FindVariable(dialog);
    return;
  }
  while (FindVariable(dialog)) ReplaceIn(*grid_.FindCursor, dialog);
  Repaint();
}
