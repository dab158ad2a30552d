// The cross-reference window VISUREFCROIX on a list view.
#include "ide/xref/xrefform.h"

#include <QFile>
#include <optional>
#include <string>
#include <vector>

#include "ide/xref/crossrefs.h"
#include "platform/codepage.h"
#include "unit32/components/listview.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/projecttext.h"
#include "unit32/project/textroutines.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/prompt/prompt.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "VISUREFCROIX";
constexpr const char* List = "Window3";

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

// Kept apart from the list view so that the count's handler can show it without selecting another
// object.
int rowCount = 0;
// Raised by the Generate button and consumed by the list's handler, which does the work.
bool generateRequested = false;
std::optional<TripleStr> pendingReport;  // the table of the last generation, until its usage report
// The choice without its extension, such as "P1" for P1.REF, or the translated "Tous" for all
// programs.
std::string selectedProgram;

std::string Ansi(const char16_t* french) { return platform::wideToAnsi(Translate(french)); }

std::string CrossRefPath() { return ProjectFolder + "/Prints/CrossRef.txt"; }

// Selects the list as a side effect, so callers must select their own object again afterwards.
// Null when the object is missing or is not a list view.
ListView* View() { return SelectFormObject(List) ? dynamic_cast<ListView*>(GetRunObject()) : nullptr; }

// Replaces the whole table, with refreshing off while the cells are filled. rows[0] goes to row 1,
// as the view counts rows from 1. Without a view, rowCount keeps its value.
void ShowRows(const std::vector<CrossRefRow>& rows) {
  ListView* view = View();
  if (!view) return;
  view->SetAutoRefresh(false);
  view->ClearRows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = int(i) + 1;
    const CrossRefRow& r = rows[i];
    view->SetCell(row, 0, platform::ansiToWide(r.Variable));
    view->SetCell(row, 1, platform::ansiToWide(r.Mnemonic));
    view->SetCell(row, 2, platform::ansiToWide(r.Programs));
    view->SetCell(row, 3, platform::ansiToWide(r.Comment));
  }
  view->SetAutoRefresh(true);
  rowCount = view->RowCount();
}

// Takes the table from the view rather than from the last generation, so a table read back from
// the file can be saved or printed as well.
std::vector<CrossRefRow> ShownRows() {
  std::vector<CrossRefRow> rows;
  ListView* view = View();
  if (!view) return rows;
  for (int row = 1; row <= view->RowCount(); ++row) {
    auto cell = [&](int col) { return platform::wideToAnsi(view->GetCell(row, col)); };
    rows.push_back({cell(0), cell(1), cell(2), cell(3)});
  }
  return rows;
}

// False once the error has been reported, which lets printing stop there.
bool WriteShownRows() {
  PrintsFolder();
  const std::string text = CrossRefFileText(ShownRows(), Ansi(u"Variable"), Ansi(u"Mnémo"), Ansi(u"Localisation"));
  if (WriteCrossRefFile(CrossRefPath(), text)) return true;
  ReportFileError("Error OpenFile ", CrossRefPath());
  return false;
}

// Runs from the list's handler, so HideObject applies to the list. The request is cleared first,
// since the usage report waits until no request is left.
void Generate() {
  generateRequested = false;
  rowCount = 0;
  BeginWaitCursor();
  HideObject();
  std::vector<std::string> programs = ReferenceFilePrograms();
  // An empty choice or the translated "Tous" keeps every reference file. Otherwise one name is
  // left, in upper case like the names ReferenceFilePrograms returns: "p1" becomes "P1".
  if (!selectedProgram.empty() && platform::ansiToWide(selectedProgram) != Translate(u"Tous"))
    programs = {AnsiUpperCase(selectedProgram)};
  TripleStr table = BuildCrossReferences(programs);
  ShowRows(CrossRefRows(table));
  // Moved only after the rows have been built from it, because the move gives up its contents.
  pendingReport = std::move(table);
  EndWaitCursor();
  if (SelectFormObject(List)) ShowObject();
}

std::u16string ReportText(const char* what, const std::vector<std::string>& names) {
  std::u16string text = platform::ansiToWide("************ " + std::to_string(names.size()) + " " + what + " *****************");
  for (const std::string& name : names) text += u"\n" + platform::ansiToWide(name);
  return text;
}

// Dereferences pendingReport, so the caller must have checked that it is set. Resetting it makes
// one report per generation.
void Report() {
  const UsageReport report = MakeUsageReport(*pendingReport, AllGlobalNames());
  pendingReport.reset();
  BatchRepaint(false);
  if (SelectFormObject("Edit1")) {
    const std::u16string text = ReportText("Varglobs Used", report.Used);
    SetObjectText(text);
    // Selects the headline only. Without any used name the text has no line break, and the whole
    // of it is selected.
    SelectObjectText(0, int(text.find(u'\n') == std::u16string::npos ? text.size() : text.find(u'\n')));
  }
  if (SelectFormObject("Edit2")) SetObjectText(ReportText("Varglobs NOT USED", report.NotUsed));
  BatchRepaint(true);
}

void SaveButton() {
  if (FirstPassFlag) SetObjectHint(u"Sauver dans un fichier");
  if (!ObjectClicked()) return;
  // The path is no dictionary text: only the fixed parts are translated.
  const QString text = QString::fromStdU16String(Translate(u"Confirmez la Sauvegarde dans le Fichier ")) +
                       QString::fromStdString(CrossRefPath());
  // Only an explicit Yes writes the file; any other answer leaves the saved table as it was.
  const int answer = PromptMessage(QString::fromStdU16String(Translate(u"Sauvegarde Références Croisées")), text,
                                   MessageBoxYesNo | MessageBoxQuestion | MessageBoxDefault2);
  if (answer == AnswerYes) WriteShownRows();
}

// Only records the request. The list's handler generates, where the list is the current object and
// can be hidden meanwhile.
void GenerateButton() {
  if (FirstPassFlag) SetObjectHint(u"Générer les Références Croisées..");
  if (ObjectClicked()) generateRequested = true;
}

// Saves first, without a question, and prints nothing if that fails. The printed text goes through
// a temporary file in UTF-8, whereas CrossRef.txt is written in the ANSI code page.
void PrintButton() {
  if (FirstPassFlag) SetObjectHint(u"Imprimer");
  if (!ObjectClicked() || !WriteShownRows()) return;
  const std::string text =
      CrossRefPrintText(ShownRows(), Ansi(u"Variable"), Ansi(u"Mnémo"), Ansi(u"Localisation"));
  const std::string file = MakeTempFileName();
  if (file.empty() || !WriteCrossRefFile(file, platform::ansiToUtf8(text))) {
    ReportFileError("Error OpenFile ", file);
    return;
  }
  PrintTextFile(file, platform::wideToUtf8(Translate(u"Références Croisées")), false, PrintedText::Plain);
  // Must stay after PrintTextFile, which is given the file by name.
  QFile::remove(QString::fromStdString(file));
}

void ProgramChoice() {
  if (FirstPassFlag) {
    ClearObjectItems();
    ListFilesInObject(ProjectFolder + "/*.Ref", 0);
    const std::u16string all = Translate(u"Tous");
    AddObjectItem(all);
    // "Tous" is added after the files, so the last index selects it: with three files the combo
    // holds four items and index 3 is chosen.
    SetObjectItemIndex(GetObjectItemCount() - 1);
  }
  // Read on each call rather than on a change event, so the first pass already sets it to the
  // default choice.
  selectedProgram = FileNameNoExt(platform::wideToAnsi(GetObjectText()));
}

// If a new generation is requested before the report is made, the old table is left unreported and
// Generate replaces it.
void UsageHandler() {
  if (pendingReport && !generateRequested) Report();
}

void RowCountHandler() {
  // Other code sees the window as active only while it has the focus and is not in its closing
  // pass.
  CrossReferenceActive = !ClosingPassFlag && form->isActiveWindow();
  SetObjectValue(rowCount);
}

void ListHandler() {
  if (generateRequested) Generate();
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

// Order matters: the handlers are bound before the hidden pass, which is the first pass and fills
// the program list. The report's placeholder and the saved rows are put in after it.
bool InitXrefForm() {
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Button1", SaveButton);
  Bind("Button2", GenerateButton);
  Bind("Button3", PrintButton);
  Bind("Combo1", ProgramChoice);
  Bind("Edit1", UsageHandler);
  Bind("Value1", RowCountHandler);
  Bind(List, ListHandler);
  // One pass of its own, hidden; then the saved table and the report's place.
  HiddenFormPass(form, objects);
  // SelectFormObject works on CurrentForm, so this form is made current for the fill and the
  // caller's form is put back.
  HmiForm* caller = CurrentForm;
  CurrentForm = form;
  if (SelectFormObject("Edit1")) SetObjectText(u"Vars Globals Used");
  ShowRows(LoadCrossRefFile(CrossRefPath()));
  CurrentForm = caller;
  return true;
}

// Can be called without a loaded form, as deleting null does nothing. It resets the state so that
// the window can be built again; selectedProgram is left, because the combo's handler overwrites
// it on its first call.
void FreeXrefForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  pendingReport.reset();
  generateRequested = false;
  rowCount = 0;
  CrossReferenceActive = false;
}

HmiForm* XrefForm() { return form; }
