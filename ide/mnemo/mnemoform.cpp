// The mnemonics window MNEMO on a grid: each opening shows the mnemonics table (comments through the
// project dictionary), edits keep an empty last row and refuse a variable that another row holds,
// saving writes the rows that have a variable and a non-numeric mnemonic.
#include "ide/mnemo/mnemoform.h"

#include <QFile>
#include <string>
#include <vector>

#include "editors/ladder/view/ladderview.h"
#include "ide/mnemo/mnemonicrows.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/replacefile.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/textroutines.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "MNEMO";
constexpr const char* Grid = "Window1";
constexpr int RowHeight = 16;
constexpr uint32_t Navy = 0x800000;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// Fill and Edited change it through SetRowsInUse, which keeps the grid's own row count equal to
// it; the loops over the rows stop at it.
int rowCount = 10;  // rows in use, the header included
bool modified = false;
QString Tr(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }

std::string Cell(int col, int row) { return platform::wideToAnsi(GetCellText(col, row)); }

void SetHeaders() {
  SetCellText(0, 0, Translate(u"Var"));
  SetCellText(1, 0, Translate(u"Mnémo"));
  SetCellText(2, 0, Translate(u"Commentaires"));
}

void SetRowHeights(int height, int n) {
  for (int row = 0; row < n; ++row) SetRowHeight(row, height);
}

void SetRowsInUse(int count) {
  rowCount = count;
  SetRowCount(count);
  SetRowHeights(RowHeight, count);
}

// Shows a row, its comment through the project dictionary; the rows are saved as shown, so a
// translated comment is saved in its translated form.
void ShowRow(int row, const MnemonicRow& r) {
  SetCellText(0, row, platform::ansiToWide(r.Variable));
  SetCellText(1, row, platform::ansiToWide(r.Mnemonic));
  // The dictionary switch is global, so it is set only around this one translation and then put
  // back for the other callers of Translate. An empty comment skips the lookup.
  const bool saved = UseProjectDictionary;
  UseProjectDictionary = true;
  std::u16string comment = r.Comment.empty() ? std::u16string() : Translate(platform::ansiToWide(r.Comment));
  UseProjectDictionary = saved;
  SetCellText(2, row, comment);
}

MnemonicRow RowAt(int row) { return {Cell(0, row), Cell(1, row), Cell(2, row)}; }

// Starts at 1 because row 0 holds the headers. Empty and incomplete rows are returned too; saving
// and sorting filter them later.
std::vector<MnemonicRow> RowsInUse() {
  std::vector<MnemonicRow> rows;
  for (int row = 1; row < rowCount; ++row) rows.push_back(RowAt(row));
  return rows;
}

void CreateTheGrid() {
  CreateGrid(3, 10, 0, 1);
  SetEditOnClick(true);
  SetGridOptions(goFixedVertLine | goFixedHorzLine | goHorzLine | goVertLine | goColSizing | goEditing);
  SetFixedTextColor(Navy);
  SetColWidth(0, 100);
  SetColWidth(1, 80);
  SetColWidth(2, 250);
  rowCount = 10;
  SetRowHeights(RowHeight, rowCount);
}

// Rebuilds the whole grid from the table Mnemonics, dropping whatever the cells held. It runs at
// each first pass, so every opening starts from the table and not from the cells of the opening
// before.
void Fill() {
  BeginWaitCursor();
  SetGridRedraw(false);
  ClearGrid();
  SetHeaders();
  rowCount = 10;
  SetRowsInUse(rowCount);
  for (int i = 0; i < Mnemonics.Count(); ++i) {
    // Entry i goes to row i + 1, which must be below rowCount. With 10 rows, entries 0 to 8 fill
    // rows 1 to 9; entry 9 needs row 10, so the grid first grows to 20.
    if (i + 1 >= rowCount) SetRowsInUse(rowCount + 10);
    ShowRow(i + 1, {Mnemonics.GetVariable(i), Mnemonics.GetMnemonic(i), Mnemonics.GetComment(i)});
  }
  // Leaves at least one empty row at the end even when the entries fill the grid exactly: 9
  // entries use rows 1 to 9 of 10, and row 10 is added. Two entries give 11 rows.
  SetRowsInUse(rowCount + 1);
  // Drops any change mark left by the filling, which Edited would otherwise take for the user's
  // edit and so cause a save on closing.
  TakeGridModified();
  SetGridRedraw(true);
  modified = false;
  EndWaitCursor();
}

// Another row of the grid holds the variable.
bool HeldByAnotherRow(const std::string& variable, int row) {
  // The variable must come already trimmed, since only the other rows' cells are trimmed here. The
  // row under test is left out, so retyping a row's own variable is accepted.
  for (int other = 1; other < rowCount; ++other)
    if (other != row && SameAnsiText(TrimBlanks(Cell(0, other)), variable)) return true;
  return false;
}

// Takes the grid's change mark, so a change is handled once, and looks only at the last changed
// cell. It must run in each pass and again before a save, since SaveMnemonics does nothing until
// modified is set here.
void Edited() {
  if (!TakeGridModified()) return;
  modified = true;
  const int col = LastChangedCol(), row = LastChangedRow();
  if (row <= 0) return;
  // Only text typed in the last row adds another: with 11 rows that is row 10, and the count
  // becomes 12. Emptying a cell there adds nothing.
  if (row + 1 == rowCount && !GetCellText(col, row).empty()) SetRowsInUse(rowCount + 1);
  if (col == 1) {
    const MnemonicRow r = RowAt(row);
    // A mnemonic goes into the shared table as soon as it is edited. Changes of a variable or a
    // comment reach the table only with a save, a sort or a later edit of the row's mnemonic.
    if (!TrimBlanks(r.Variable).empty()) Mnemonics.SetMnemonic(TrimBlanks(r.Variable), TrimBlanks(r.Mnemonic), r.Comment);
  } else if (col == 0) {
    const std::string variable = TrimBlanks(Cell(0, row));
    if (variable.empty() || !HeldByAnotherRow(variable, row)) return;
    PromptMessage(Tr(u"Erreur"), Tr(u"Variable ") + QString::fromStdU16String(platform::ansiToWide(variable)) +
                                     Tr(u" déjà paramètrée"),
                  MessageBoxOk | MessageBoxExclamation);
    SetCellText(0, row, u"");
    // Emptying the refused cell is not a new edit, so its mark is taken here; modified stays true
    // from the edit itself.
    TakeGridModified();
  }
}

void SaveMnemonics() {
  if (!modified) return;
  modified = false;
  const std::vector<MnemonicRow> rows = RowsInUse();
  const std::string path = platform::resolvePath(ProjectFolder + "/MNEMOS");
  if (int error = platform::replaceFile(path, MnemonicsFileText(rows)); error != 0) {
    ReportFileError("Error OpenFile ", path);
    return;
  }
  // The table is rebuilt only once the file is written, so a failed write leaves it as it was.
  // MnemonicLine chooses the rows here as it does for the file, so both hold the same ones.
  Mnemonics.Clear();
  for (const MnemonicRow& row : rows)
    if (!MnemonicLine(row).empty()) Mnemonics.SetMnemonic(TrimBlanks(row.Variable), TrimBlanks(row.Mnemonic), row.Comment);
}

void SortMnemonics() {
  const std::vector<MnemonicRow> sorted = SortedCompleteRows(RowsInUse());
  for (const MnemonicRow& row : sorted) Mnemonics.SetMnemonic(row.Variable, row.Mnemonic, row.Comment);
  SetGridRedraw(false);
  ClearGrid();
  SetHeaders();
  // The sorted rows always fit, since they come from rows 1 to rowCount - 1 and sorting can only
  // drop some. The row count stays, and the rows after them are left empty.
  for (size_t i = 0; i < sorted.size(); ++i) ShowRow(int(i) + 1, sorted[i]);
  TakeGridModified();
  SetGridRedraw(true);
  // The change mark was just dropped, so the flag is set by hand; without it neither the save
  // button nor closing would write the new order.
  modified = true;
}

void PrintMnemonics() {
  std::vector<MnemonicRow> rows;  // as shown, empty rows left out
  for (int row = 1; row < rowCount; ++row) {
    MnemonicRow r{Cell(0, row), Cell(1, row), Cell(2, row)};
    if (!r.Variable.empty() || !r.Mnemonic.empty() || !r.Comment.empty()) rows.push_back(r);
  }
  const std::string text = MnemonicsPrintText(rows, platform::wideToAnsi(Translate(u"Var")),
                                              platform::wideToAnsi(Translate(u"Mnémo")),
                                              platform::wideToAnsi(Translate(u"Commentaires")));
  const std::string file = MakeTempFileName();
  // The rows are in the Windows code page and the print file is written in UTF-8, unlike MNEMOS,
  // which keeps the bytes of the rows. The temporary file must stay until PrintTextFile returns
  // and is removed right after.
  if (file.empty() || platform::replaceFile(file, platform::ansiToUtf8(text)) != 0) {
    ReportFileError("Error OpenFile ", file);
    return;
  }
  PrintTextFile(file, platform::wideToUtf8(TranslateMain(u"Mnémoniques")), false, PrintedText::Plain);
  QFile::remove(QString::fromStdString(file));
}

void GridHandler() {
  if (!SelectFormObject(Grid)) return;
  if (FirstPassFlag) {
    // Only the first opening creates the grid; later ones find a TQlGrid in place and just fill it
    // again.
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) CreateTheGrid();
    Fill();
  } else if (ClosingPassFlag) {
    // A cell still being typed is saved with the others.
    CloseGridEditor();
    Edited();
    SaveMnemonics();
  } else {
    Edited();
  }
}

void OnClick(const char16_t* hint, void (*action)()) {
  if (FirstPassFlag) SetObjectHint(hint);
  // The click is asked for while the button is still the current object. The grid is selected only
  // afterwards, because the actions call grid functions that name no grid.
  if (!ObjectClicked() || !SelectFormObject(Grid)) return;
  action();
}

void PrintButton() { OnClick(u"Impression des Mnémoniques", PrintMnemonics); }

void SaveButton() {
  OnClick(u"Sauvegarde des Mnémoniques", [] {
    // A cell changed in this very pass (a quick click on the button, its press leaving the cell's
    // editor) is taken first: the grid's handler comes after the buttons'.
    Edited();
    SaveMnemonics();
    if (LadderWindowActive && CurrentLadder) {
      CurrentLadder->Grid().RefreshMnemonics();
      CurrentLadder->Repaint();
    }
  });
}

void SortButton() { OnClick(u"Trier", SortMnemonics); }

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

// The handlers must be bound before the hidden pass, since it is GridHandler's first pass that
// creates and fills the grid. The table Mnemonics should be loaded by then, though each later
// opening reads it again.
bool InitMnemoForm() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Button1", PrintButton);
  Bind("Button2", SaveButton);
  Bind("Button3", SortButton);
  Bind(Grid, GridHandler);
  // One pass of its own, hidden: the grid is built.
  HiddenFormPass(form, objects);
  return true;
}

// Edits not yet saved are dropped. The pointer is cleared so that MnemoForm returns null until the
// next InitMnemoForm.
void FreeMnemoForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  modified = false;
}

HmiForm* MnemoForm() { return form; }
