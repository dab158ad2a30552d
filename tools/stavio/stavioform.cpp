#include "tools/stavio/stavioform.h"

#include <QFile>
#include <string>

#include "pascal/kpu/typecodes.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/printqueue.h"
#include "tools/stavio/pcapcom.h"
#include "tools/stavio/stationprint.h"
#include "tools/stavio/stationtable.h"
#include "unit32/components/bmpbut.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/gestfile.h"
#include "unit32/grid/cellchoicelist.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "STAVIO";
constexpr const char* Grid = "Window2";
constexpr int DeleteKey = 46;
constexpr uint32_t InputRowColour = 0xC0FFC0;
constexpr int GridOptionsValue = 143;
constexpr int RowHeight = 17;
constexpr int WideRow = 5;  // from this byte count on, a dropped variable is added to the cell's list

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
std::u16string statusText;
bool tableChanged = false;

std::string ConfigPath() { return ProjectFolder + "/PC5412.Cfg"; }

StationTable TableFromGrid() {
  StationTable table;
  for (int row = 1; row <= TableRows; ++row)
    for (int column = 0; column < TableColumns; ++column)
      table.Cell(row, column) = platform::wideToAnsi(GetCellText(column + 1, row));
  return table;
}

void TableToGrid(const StationTable& table) {
  for (int row = 1; row <= TableRows; ++row)
    for (int column = 0; column < TableColumns; ++column)
      SetCellText(column + 1, row, platform::ansiToWide(table.Cell(row, column)));
}

void CreateStationGrid() {
  CreateGrid(5, 257, 1, 1);
  SetGridRedraw(false);
  const char16_t* titles[] = {FrenchText(u"Equipement"), FrenchText(u"I/O"), FrenchText(u"NB Bytes"),
                              FrenchText(u"Mots"), FrenchText(u"Commentaires")};
  const int widths[] = {60, 65, 60, 100, 150};
  for (int column = 0; column < 5; ++column) {
    SetCellText(column, 0, Translate(titles[column]));
    SetTitledColWidth(column, widths[column]);
  }
  SetGridOptions(GridOptionsValue);
  SetEditableCells([](int column, int) { return column != 1; });  // the I/O cell takes its text from its list only
  for (int n = 0; n < StationCount; ++n)
    for (int row : {2 * n + 1, 2 * n + 2}) {
      SetCellText(0, row, platform::utf8ToWide(std::to_string(n)));
      SetCellKind("CONTROL", 1, row);
      SetCellData(1, row, IsOutputRow(row) ? "ListBox2" : "ListBox1");
      if (!IsOutputRow(row)) SetCellColor(1, row, InputRowColour);
    }
  for (int row = 0; row <= TableRows; ++row) SetRowHeight(row, RowHeight);
  if (QFile::exists(QString::fromStdString(platform::resolvePath(ConfigPath())))) {
    StationTable table;
    if (LoadStationTable(ConfigPath(), table))
      TableToGrid(table);
    else
      ReportFileError("Error OpenTextFile", ConfigPath());
  }
  SetGridRedraw(true);
  TakeGridModified();
}

// The work an ended session rescued for the table: taken, it is the grid's unsaved table.
void OfferRescue() {
  const bool taken = OfferRescuedWork(ConfigPath(), [](const std::string& rescue) {
    StationTable table;
    if (!SelectFormObject(Grid) || !LoadStationTable(rescue, table)) return false;
    TableToGrid(table);
    TakeGridModified();
    return true;
  });
  if (taken) tableChanged = true;
}

// Combo1: the project's Integer, then Word, global variables; the chosen one is dragged.
void WordList() {
  if (FirstPassFlag) {
    ClearObjectItems();
    NameList names;
    for (uint8_t type : {pt::Integer, pt::Word}) {
      ListKpuVars(ProjectFolder + "/MVarglob.Kpu", names, type);
      for (const std::string& name : names.Names()) AddObjectItem(platform::ansiToWide(name));
    }
  }
  StartObjectDrag(GetSelectedItemText());
}

// A variable dropped on a Mots cell: it replaces a short row's variable, a longer row gets it added.
void Dropped() {
  int column = -1, row = -1;
  GetMouseCell(column, row);
  if (column != 3 || row < 1) return;
  const std::u16string dragged = GetDragData();
  const std::u16string held = GetCellText(3, row);
  const bool wide = ByteCount(platform::wideToAnsi(GetCellText(2, row))) >= WideRow;
  SetCellText(3, row, wide && !held.empty() ? held + u"," + dragged : dragged);
}

void StationGrid() {
  if (FirstPassFlag && !dynamic_cast<TQlGrid*>(CurrentObject)) {
    CreateStationGrid();
    tableChanged = false;
    OfferRescue();
    return;
  }
  if (!SelectFormObject(Grid)) return;
  // A cell still being typed is saved with the table in the closing pass.
  if (ClosingPassFlag) CloseGridEditor();
  int column = 0, row = 0;
  GetCurrentCell(column, row);
  if (GetKeyCode() == DeleteKey && ObjectHasFocus()) SetCellText(column, row, u"");
  if (ObjectDropped()) Dropped();
  if (TakeGridModified()) tableChanged = true;
  ShowUnsavedMark(form, tableChanged);
}

// ListBox1 and ListBox2: the drop-down of the input and output rows' I/O cells.
void IoChoice(const char16_t* item) {
  if (FirstPassFlag) {
    ClearObjectItems();
    AddObjectItem(item);
    AddObjectItem(u"None");
    HideObject();
    return;
  }
  if (!CellChoicePicked()) return;
  const std::u16string chosen = GetSelectedItemText();
  HmiObject* list = CurrentObject;
  if (SelectFormObject(Grid)) {
    int column = 0, row = 0;
    GetCurrentCell(column, row);
    SetCellText(column, row, chosen == u"None" ? u"" : chosen);
    if (TakeGridModified()) tableChanged = true;
    CloseGridEditor();
  }
  CurrentObject = list;
}

void GenerateDriver() {
  HmiObject* button = CurrentObject;
  if (!SelectFormObject(Grid)) return;
  const StationTable table = TableFromGrid();
  CurrentObject = button;
  tableChanged = false;
  if (SaveStationTable(ConfigPath(), table) != 0) ReportFileError("Error AppendTextFile", ConfigPath());
  else RescuedWorkSaved(ConfigPath());
  statusText.clear();
  const DriverOutcome outcome = MakeDriver(ProjectFolder, table);
  if (outcome.Compiled) {
    statusText = Translate(u"Compilation OK - Driver PCAPCOM.KPU Dans ") + platform::utf8ToWide(ProjectFolder);
    return;
  }
  std::string text = outcome.Error;
  for (const std::string& refusal : outcome.Refusals) text += (text.empty() ? "" : "\n") + refusal;
  if (outcome.FileError)
    ReportFileError("Error OpenTextFile", ProjectFolder + "/PCAPCOM.Pas");
  else
    ShowInformation("Erreur", text);
  statusText = platform::utf8ToWide(outcome.Refusals.empty() ? outcome.Error : outcome.Refusals.front());
}

// Button1: saves, generates and compiles; the closing pass saves unsaved changes the same way, but for
// the session's end, which keeps them in the backup alone.
void SaveButton() {
  const bool clicked = ObjectClicked();
  if (ClosingPassFlag ? tableChanged && !PromptsEnded() : clicked) GenerateDriver();
}

// At the session's end a modified table is kept as the rescued work of PC5412.Cfg, which stays as it is.
void RescueUnsaved() {
  if (!form || !form->isVisible()) return;
  WithFormCurrent(form, [] {
    if (!SelectFormObject(Grid)) return;
    CloseGridEditor();
    if (TakeGridModified()) tableChanged = true;
    if (tableChanged) KeepRescuedWork(platform::resolvePath(ConfigPath()), StationTableText(TableFromGrid()));
  });
}

void PrintButton() {
  if (!ObjectClicked()) return;
  HmiObject* button = CurrentObject;
  if (!SelectFormObject(Grid)) return;
  const StationTable table = TableFromGrid();
  CurrentObject = button;
  QueueStationTable(table);
  PrintQueue(QStringLiteral("PC5412.Cfg"));
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

}  // namespace

bool InitStavioForm() {
  statusText.clear();
  tableChanged = false;
  // Stavio's own form of the shared parts: the title and files of its print jobs, and bitmap buttons it
  // draws itself.
  PrintJobTitle = "QL-Visu Project";
  PrintingProgram = "Stavio";
  BmpButSelfDrawn = true;
  RegisterRunComponents();
  SetSessionEndSaver("stavio", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Combo1", WordList);
  Bind(Grid, StationGrid);
  Bind("Button1", SaveButton);
  Bind("Button2", PrintButton);
  Bind("ListBox1", [] { IoChoice(u"Input"); });
  Bind("ListBox2", [] { IoChoice(u"Output"); });
  Bind("Text2", [] { SetObjectText(statusText); });
  Bind("Text4", [] { SetObjectText(platform::utf8ToWide(ProjectFolder)); });
  return true;
}

void FreeStavioForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* StavioForm() { return form; }
