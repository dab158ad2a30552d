// The dictionary editor TRADUCT: row r of the grid shows item r - 1 of the project dictionary, columns 1
// to 6 its French, English, Italian, German, Spanish and other texts. The last row is always empty to
// type a new line into; an emptied row is dropped by the next save.
#include <QFontMetrics>
#include <algorithm>
#include <string>

#include "ide/dictionary/dictionaryforms.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "TRADUCT";
constexpr const char* Grid = "Window2";
constexpr int Languages = 6;
constexpr int16_t KeyDelete = 46, KeyF3 = 114;
constexpr const char* SaveCaption = "Sauvegarde Dictionnaire..";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
bool modified = false;

QString Tr(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }

TQlGrid* TheGrid() { return dynamic_cast<TQlGrid*>(FindFormComponent(form, Grid)); }

bool UnicodeChecked() { return SelectFormObject("Switch1") && IsObjectChecked(); }

void SetUnicodeChecked(bool on) {
  if (SelectFormObject("Switch1")) on ? CheckObject() : UncheckObject();
}

void FitColumns(TQlGrid& grid) {
  const QFontMetrics metrics(grid.font());
  for (int col = 0; col <= Languages; ++col) {
    int width = 0;
    for (int row = 0; row < GridRowCount(); ++row)
      width = std::max(width, metrics.horizontalAdvance(QString::fromStdU16String(GetCellText(col, row))));
    SetColWidth(col, width + 10);
  }
}

void Fill() {
  TQlGrid* grid = TheGrid();
  if (!grid || !SelectFormObject(Grid)) return;
  SetGridRedraw(false);
  TranslationOn = false;
  ClearGrid();
  const char16_t* titles[Languages] = {FrenchText(u"Francais"), FrenchText(u"Anglais"),  FrenchText(u"Italien"),
                                       FrenchText(u"Allemand"), FrenchText(u"Espagnol"), FrenchText(u"Autre")};
  for (int col = 1; col <= Languages; ++col) SetCellText(col, 0, TranslateMain(titles[col - 1]));
  SetRowCount(int(ProjectDictionary.size()) + 2);
  for (size_t i = 0; i < ProjectDictionary.size(); ++i)
    for (int col = 1; col <= Languages; ++col) SetCellText(col, int(i) + 1, ProjectDictionary[i].Columns[col - 1]);
  SetGridRedraw(true);
  TranslationOn = true;
  TakeGridModified();
  modified = false;
  SetUnicodeChecked(ProjectDictionaryUnicode);
  grid->UseWideEditor = ProjectDictionaryUnicode;
  SelectFormObject(Grid);
  FitColumns(*grid);
}

// A cell that Windows-1252 cannot hold.
bool NeedsUnicode() {
  for (int row = 1; row < GridRowCount(); ++row)
    for (int col = 1; col <= Languages; ++col) {
      const std::u16string text = GetCellText(col, row);
      if (platform::ansiToWide(platform::wideToAnsi(text)) != text) return true;
    }
  return false;
}

// Writes the grid to the project's Dico.lng and shows what the file then holds. A failed write is
// reported and leaves the grid modified; so does an 8-bit save of characters that only Unicode holds,
// unless the engineer switches to Unicode.
void Save() {
  if (!SelectFormObject(Grid)) return;
  bool unicode = UnicodeChecked();
  SelectFormObject(Grid);
  if (!unicode && NeedsUnicode()) {
    if (AskYesNo(SaveCaption, "Certains caractères exigent Unicode. Sauver en Unicode ?") != AnswerYes) return;
    unicode = true;
    SetUnicodeChecked(true);
    SelectFormObject(Grid);
  }
  const int rows = GridRowCount() - 1;
  if (int(ProjectDictionary.size()) < rows) ProjectDictionary.resize(size_t(rows));
  for (int i = 0; i < rows; ++i)
    for (int col = 1; col <= Languages; ++col) ProjectDictionary[size_t(i)].Columns[col - 1] = GetCellText(col, i + 1);
  ProjectDictionaryUnicode = unicode;

  const std::string path = platform::resolvePath(ProjectFolder + "/Dico.lng");
  if (platform::isCdRom(path) || !SaveDictionary(path, ProjectDictionary)) {
    TranslationOn = false;
    PromptMessage(Tr(u"Sauvegarde Dictionnaire.."),
                  QString::fromStdU16String(TranslateAlways(u"Ecriture impossible : ")) + QString::fromStdString(path),
                  MessageBoxOk | MessageBoxStop);
    TranslationOn = true;
    return;
  }
  LoadDictionary(path, ProjectDictionary);
  Fill();
}

// The first cell of columns 1 to 6 (one column after the other), from the current row down, whose
// upper-cased text begins with the upper-cased answer becomes the current cell.
void Search() {
  QString answer;
  if (!PromptInput(Tr(u"Recherche"), Tr(u"Mot"), answer)) return;
  const std::u16string wanted = UpperCaseText(answer.toStdU16String());
  if (wanted.empty() || !SelectFormObject(Grid)) return;
  BeginWaitCursor();
  int currentCol = 1, currentRow = 1;
  GetCurrentCell(currentCol, currentRow);
  for (int col = 1; col <= Languages; ++col)
    for (int row = std::max(currentRow, 1); row < GridRowCount(); ++row)
      if (UpperCaseText(GetCellText(col, row)).starts_with(wanted)) {
        SetCurrentCol(col);
        SetCurrentRow(row);
        EndWaitCursor();
        return;
      }
  EndWaitCursor();
  ShowWarning("Recherche", "Pas Trouvé........");
}

void ClearCurrentLine() {
  if (AskYesNo("Effacement Ligne", "Confirmez ?") != AnswerYes || !SelectFormObject(Grid)) return;
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  if (row < 1) return;
  for (int c = 1; c <= Languages; ++c) SetCellText(c, row, u"");
  modified = true;
}

void GridHandler() {
  if (!SelectFormObject(Grid)) return;
  if (FirstPassFlag) {
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) {
      CreateGrid(Languages + 1, 500, 1, 1);
      SetGridOptions(goFixedVertLine | goFixedHorzLine | goHorzLine | goVertLine | goColSizing | goRowMoving);
      SetEditOnClick(true);
    }
    Fill();
    return;
  }
  // Asked as the window hides and as the environment's quit is announced, where the work may still stay.
  // No drops the change as the window hides (the next opening's fill replaces it); the quit asks once and
  // leaves the change marked until the program ends, as a quit that another window abandons must. A
  // question closed without an answer or a save that failed keeps the window and its change, and abandons
  // the quit.
  const bool hiding = form->ClosingInProgress, quitting = PendingQuitRequest && !ClosingPassFlag;
  if (!hiding) form->CloseAllowed = true;
  // A cell still being typed counts among the changes asked about.
  if (hiding || quitting || ClosingPassFlag) CloseGridEditor();
  if (TakeGridModified()) modified = true;
  if (hiding || quitting || ClosingPassFlag) {
    auto mayGo = [] {
      if (WorkMayGo(AskYesNo(SaveCaption, "Voulez vous sauvegarder les modifications ?"), [] {
            Save();
            return !modified;
          }))
        return true;
      KeepWork(form);
      return false;
    };
    if (modified && !(hiding ? mayGo() : WorkMayGoForQuit(form, mayGo))) return;
    if (hiding) modified = false;
    if (!quitting) return;
  }
  const int key = GetKeyCode();
  if (LatchedInput.alt && key == KeyDelete) ClearCurrentLine();
  if (key == KeyF3) Search();
  if (!SelectFormObject(Grid)) return;
  if (const int last = GridRowCount() - 1; !GetCellText(1, last).empty()) SetRowCount(last + 2);
}

void SaveButton() {
  if (FirstPassFlag) SetObjectHint(u"Sauver");
  if (ObjectClicked()) Save();
}

void SearchButton() {
  if (FirstPassFlag) SetObjectHint(u"Rechercher <F3>");
  if (ObjectClicked()) Search();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitTraductForm() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Button1", SaveButton);
  Bind("Button2", SearchButton);
  Bind(Grid, GridHandler);
  return true;
}

void FreeTraductForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  modified = false;
}

HmiForm* TraductForm() { return form; }
