/*
 * Runs the main window of the configurator: the slave table of the current project is held in a
 * sheet, edited through a grid, and saved together with its generated driver unit. Choosing a
 * folder and then a GSD file fills the module list, from which a double click or a drag adds rows.
 * Changes go into the sheet first, and SyncGrid then copies the differing cells to the grid.
 * InitProfisetForm loads the window and binds the handlers; the first GridPass builds the grid and
 * loads the table. Closing, changing project and the session's end all rely on sheet.modified to
 * know whether work would be lost.
 */
#include "tools/profiset/profisetform.h"

#include <QDir>
#include <QFile>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "tools/profiset/cardpages.h"
#include "tools/profiset/driverunit.h"
#include "tools/profiset/paramforms.h"
#include "tools/profiset/gsd/gsdread.h"
#include "tools/profiset/profisetprint.h"
#include "tools/profiset/slavesheet.h"
#include "tools/shared/closehook.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/dirlist.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/printqueue.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "pascal/kpu/typecodes.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/namelist.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/serverunit.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/engine/formops.h"
#include "unit32/project/editorstate.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "PROFISET";
constexpr const char* Grid = "Window6";
constexpr int KeyDelete = 46;
constexpr int RowHeight = 17;
constexpr int GridOptions = 143;
constexpr uint32_t Navy = 0x800000;

// The objects of each page of the page control "Window1", placed relative to their page.
const std::vector<std::vector<const char*>> PageObjects = {
    {"Combo1", "ListBox1", "Text1", "ListBox2", "Text2", "ListBox3", "Text4", "Text9", "Text5", "Combo2", "Text6",
     "Combo3", "Text7", "Combo4", "Window6"},
    {"Text15",   "Combo5",   "Text16",   "Combo6",   "Edit2",    "Switch2",  "Button3",  "Button4",  "Text18",
     "ListBox4", "Text17",   "Rectang2", "Text14",   "Circle20", "Circle21", "Text30",   "Circle18", "Circle19",
     "Text31",   "Circle16", "Circle17", "Text32",   "Circle14", "Circle15", "Text33",   "Circle1",  "Circle2",
     "Text34",   "Circle11", "Circle12", "Text35",   "Circle9",  "Circle10", "Text36",   "Circle7",  "Circle8",
     "Text37",   "Text19",   "Text20",   "Text24",   "Shade6",   "Text23"},
    {"Button9", "Switch3", "Switch4", "Switch5", "Text21", "Value1", "Text22", "Value2", "Window8"},
};

// Titles and Widths are both indexed by column. A new column needs an entry in each: the compiler
// accepts a short list and fills it with a null title or a width of 0.
constexpr std::array<const char16_t*, SlaveColumns> Titles = {u"",
                                                              FrenchText(u"Equipement"),
                                                              FrenchText(u"Description"),
                                                              FrenchText(u"Type"),
                                                              FrenchText(u"NB Bytes"),
                                                              FrenchText(u"Mot Kalvero PLC"),
                                                              FrenchText(u"Commande"),
                                                              FrenchText(u"C.Garde"),
                                                              FrenchText(u"Commentaires"),
                                                              FrenchText(u"Paramètres")};
constexpr std::array<int, SlaveColumns> Widths = {20, 80, 155, 40, 60, 80, 65, 50, 100, 100};

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
CloseObj closeHook;

SlaveSheet sheet;
// What the grid shows, to write only the cells that changed.
std::array<std::array<std::string, SlaveColumns>, SlaveTable::Rows + 1> shown;
bool pagesPlaced = false;
// Set when the globals or the project may have changed; the next WordCombo pass clears it and
// refills the three variable lists.
bool refreshLists = true;
// The choice last read, compared at each pass so that the folder and the GSD file are read again
// only when it changes.
std::string selectedFolder, selectedGsd;
std::vector<std::pair<std::string, bool>> moduleItems;  // the module list: text, head item
// rememberedStation is the last station number seen under the focus. CellEdited receives it as the
// number that stood there before the edit.
int currentCol = 0, currentRow = 0, rememberedStation = 0;
int period = 10;

QString Tr(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
std::u16string Wide(const std::string& ansi) { return platform::ansiToWide(ansi); }

// Only the caption is translated here; a caller that wants the text translated passes it through
// Tr itself.
void Message(const char16_t* caption, const QString& text, int flags) { PromptMessage(Tr(caption), text, flags); }

// The second button, No, is the one preselected.
int Question(const char16_t* caption, const char16_t* text) {
  return PromptMessage(Tr(caption), Tr(text), MessageBoxYesNo | MessageBoxQuestion | MessageBoxDefault2);
}
bool Ask(const char16_t* caption, const char16_t* text) { return Question(caption, text) == AnswerYes; }

// Before the table goes (the program quits, another project's takes its place): a modified table is
// offered for saving. True when it may go: saved, or No; a question closed without an answer or a save
// that failed keeps it.
bool SaveBeforeDropping() {
  if (!sheet.modified) return true;
  return WorkMayGo(Question(u"Sauvegarde grille de Paramétrage", u"Voulez vous sauvegarder cette configuration ?"), [] {
    // SaveAndGenerate returns whether the driver unit compiled, which is not what is asked here.
    // The modified flag tells whether the table was written, so a saved table may go even if the
    // compilation failed.
    SaveAndGenerate();
    return !sheet.modified;
  });
}

// Selects the grid without changing the current form's object for long.
bool SelectGrid() { return SelectFormObject(Grid); }

void ShowCell(int col, int row) {
  const std::string& text = sheet.Cell(col, row);
  // The cache is indexed by row and then column, the reverse of the sheet's Cell(col, row).
  std::string& was = shown[size_t(row)][size_t(col)];
  if (text == was) return;
  // A head's type cell is drawn as a picture. The kind is set at each change of the text, so the
  // cell loses the picture again when the row becomes a module or is emptied.
  if (col == ColType) SetCellKind(text == HeadType ? "BITMAP" : "", col, row);
  SetCellText(col, row, Wide(text));
  was = text;
}

// Copies the sheet's cells that changed to the grid.
void SyncGrid() {
  for (int row = 1; row <= SlaveTable::Rows; ++row)
    for (int col = 0; col < SlaveColumns; ++col) ShowCell(col, row);
  // Writing cells marks the grid as modified; the mark is taken here so that TakeEditedCell does
  // not handle these texts as typed.
  TakeGridModified();
}

void SetupSlaveGrid() {
  for (int col = 0; col < SlaveColumns; ++col) {
    SetCellText(col, 0, Translate(Titles[size_t(col)]));
    SetTitledColWidth(col, Widths[size_t(col)]);
  }
}

std::string ProjectFile(const char* name) { return ProjectFolder + "/" + name; }

// The project's table, then the work an ended session rescued for it: taken, it is the sheet's unsaved
// table.
void LoadTable() {
  const std::string path = SlaveTablePath(ProjectFolder);
  // A project without a table file is no fault and gives no message; only a file that exists and
  // cannot be read is told.
  if (QFile::exists(QString::fromStdString(path)) && !LoadSlaveTable(path, sheet.table))
    Message(u"Fichier configuration", Tr(u"Défaut fichier"), MessageBoxOk | MessageBoxInformation);
  const bool taken = OfferRescuedWork(path, [](const std::string& rescue) {
    // Read into a table of its own, so that a rescue file that fails halfway leaves the project's
    // table as it was loaded.
    SlaveTable rescued;
    const bool read = LoadSlaveTable(rescue, rescued);
    if (read) sheet.table = rescued;
    SelectGrid();  // the question may have left another object current
    return read;
  });
  // The sheet's cells have to follow the new table before SyncGrid compares them with the grid.
  sheet.ShowRecords();
  SyncGrid();
  // Set last, and true only for rescued work: a table just read from the project has nothing to
  // save.
  sheet.modified = taken;
  if (SelectFormObject("Switch1")) sheet.table.chained ? CheckObject() : UncheckObject();
}

// The page objects move onto their sheets once the page control has built them.
void PlacePageObjects() {
  // The flag takes the result of the move, so a move that did not succeed is tried again at the
  // next call.
  if (!pagesPlaced) pagesPlaced = MoveOntoPages(form, "Window1", PageObjects);
}

// "Name" as declared for the first character, the rest in lower case.
std::u16string ListName(const std::string& name) {
  std::string s = name;
  // APSLAVES becomes Apslaves. The cast is needed because std::tolower is undefined for negative
  // values, which accented ANSI characters can have where char is signed.
  for (size_t i = 1; i < s.size(); ++i) s[i] = char(std::tolower(static_cast<unsigned char>(s[i])));
  return Wide(s);
}

void FillVariableList(const char* combo, uint8_t type) {
  if (!SelectFormObject(combo)) return;
  ClearCombo();
  const std::string unit = ProjectFile("MVARGLOB.KPU");
  NameList names;
  ListKpuVars(unit, names, type);
  for (const std::string& n : names.Names()) AddComboItem(ListName(n));
  // An array is offered through its first element: APDIAG of the wanted type appears as Apdiag[1].
  ListKpuArrayVars(unit, names, type);
  for (const std::string& n : names.Names()) AddComboItem(ListName(n) + u"[1]");
}

void RefreshVariableLists() {
  if (ProjectFolder.empty()) return;  // no project chosen yet: no global unit to read or extend
  NameList booleans;
  ListKpuArrayVars(ProjectFile("MVARGLOB.KPU"), booleans, pt::Boolean);
  // The arrays are declared before the lists are filled, so that new ones already appear among the
  // Booleans of Combo3. If the declaration fails, the error is told and the lists are still
  // filled.
  if (!booleans.Contains("APSLAVES") || !booleans.Contains("APDIAG")) {
    std::string error;
    if (!DeclareStatusArrays(error))
      Message(u"Erreur Compilation Vars globales", QString::fromStdString(error), MessageBoxOk | MessageBoxInformation);
  }
  FillVariableList("Combo2", pt::Word);
  FillVariableList("Combo3", pt::Boolean);
  FillVariableList("Combo4", pt::Integer);
}

void AddModuleRow(int index) {
  // Without a selected item the index is -1, and nothing is added.
  if (index < 0 || index >= int(moduleItems.size())) return;
  const auto& [text, head] = moduleItems[size_t(index)];
  sheet.modified = true;
  SheetRefusal refusal = sheet.AddRow(selectedGsd, text, head);
  if (refusal)
    Message(Wide(refusal.caption).c_str(), Tr(Wide(refusal.text).c_str()), MessageBoxOk | MessageBoxStop);
  if (SelectGrid()) SyncGrid();
}

void CellHint() {
  int col = -1, row = -1;
  GetMouseCell(col, row);
  std::u16string hint;
  if (col == ColWatchdog) hint = Translate(u"x100ms");
  else if (col == ColParams && row >= 1 && row <= SlaveTable::Rows)
    hint = Wide(std::to_string(sheet.table.Row(row).ParamCount()) + " Params");
  // The hint is already translated or needs no translation, so it is set with translation off and
  // the former state is put back.
  const bool saved = TranslationOn;
  TranslationOn = false;
  SetObjectHint(hint);
  TranslationOn = saved;
}

// The cell the grid reports changed goes into the table.
void TakeEditedCell() {
  if (!TakeGridModified()) return;
  const int col = LastChangedCol(), row = LastChangedRow();
  // Row 0 holds the titles and column 0 has no field to edit.
  if (row < 1 || row > SlaveTable::Rows || col < 1) return;
  const std::string text = platform::wideToAnsi(GetCellText(col, row));
  // The grid already shows the typed text, so it is noted as shown. If the sheet then keeps a
  // different text, SyncGrid finds the difference and writes the sheet's text back over the typed
  // one.
  shown[size_t(row)][size_t(col)] = text;
  sheet.CellEdited(col, row, text, rememberedStation, [] {
    return Ask(u"Remplacement Numéro équipements", u"Voulez vous remplacer tous les numéros ?");
  });
  // The question about replacing the numbers may have left another object current, and SyncGrid
  // writes to the current one.
  SelectGrid();
  SyncGrid();
}

void GridPass() {
  if (!SelectGrid()) return;
  if (FirstPassFlag) {
    PlacePageObjects();
    // Placing the page objects may change the current object, so the grid is selected again before
    // it is built.
    if (!SelectGrid()) return;
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) CreateGrid(SlaveColumns, SlaveTable::Rows + 1, 1, 1);
    SetupSlaveGrid();
    SetGridOptions(GridOptions);
    SetEditableCells([](int col, int row) { return sheet.Editable(col, row); });
    SetupSlaveGrid();
    for (int row = 0; row <= SlaveTable::Rows; ++row) SetRowHeight(row, RowHeight);
    // The cache has to agree with the empty cells of the new grid, otherwise ShowCell would skip
    // texts that are not there yet.
    for (auto& row : shown) row.fill(std::string());
    sheet.Clear();
    SyncGrid();
    LoadTable();
    return;
  }
  // Nothing can be edited without a project: the project window is shown, and if none is chosen
  // there the program is asked to quit.
  if (ProjectFolder.empty()) {
    ShowFormModal("EPROJET");
    ReadCurrentProject();
    if (ProjectFolder.empty()) QuitRequest = true;
    else CardMaster().SetProjectFolder(ProjectFolder);
    refreshLists = true;
    return;
  }
  // Asked before the closing pass (ConfirmClose), where the close may still be refused.
  if (ClosingPassFlag) return;
  GetCurrentCell(currentCol, currentRow);
  CellHint();
  if (ObjectDropped()) {
    // A drop without a source object gets an empty name, which matches none of the lists below.
    HmiObject* source = CurrentObject->DropSource;
    const std::string from = source ? source->Name() : std::string();
    std::string upper = from;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "LISTBOX3") {
      int index = -1;
      // A dropped module is identified by the selected position in ListBox3 and not by the dragged
      // text, because only the position tells a head from a module in moduleItems.
      if (SelectFormObject("ListBox3")) index = GetObjectItemIndex();
      AddModuleRow(index);
      return;
    }
    int col = -1, row = -1;
    GetMouseCell(col, row);
    const std::string name = platform::wideToAnsi(GetDragData());
    // Combo3 lists Booleans, which fit only the command column; the words of Combo2 and the
    // integers of Combo4 fit only the word column. A drop on any other column is ignored.
    const int wanted = upper == "COMBO3" ? ColCommand : ColWord;
    if ((upper == "COMBO2" || upper == "COMBO3" || upper == "COMBO4") && col == wanted &&
        sheet.DropVariable(col, row, name))
      SyncGrid();
  }
  // The grid keeps its double clicks from the form's input; one on its editor counts as one on its cell.
  const bool doubleClicked = TakeGridClicked();
  // The row number is tested before the record is fetched, since the table's rows start at 1. A
  // row with station 0 has no parameters to open.
  if (currentCol == ColParams && currentRow >= 1 && doubleClicked && sheet.table.Row(currentRow).Station() != 0) {
    SlaveRecord& record = sheet.table.Row(currentRow);
    // The parameter form writes straight into the record, so the former text is kept to find out
    // whether the table was changed.
    const std::string before = record.ParamText();
    OpenParamForm(record);
    ShowFormModal(record.Head() ? "PARAMTETE" : "PARAMMODULE");
    SelectGrid();
    CloseGridEditor();
    // The form knows nothing of the sheet; without this copy the grid would go on showing the old
    // parameter text.
    sheet.Cell(ColParams, currentRow) = record.ParamText();
    if (record.ParamText() != before) sheet.modified = true;
    SyncGrid();
    return;
  }
  // The question stands last in the condition, so it is asked only for a Delete typed in the grid
  // itself on a filled row.
  if (GetKeyCode() == KeyDelete && ObjectHasFocus() && currentRow >= 1 &&
      !sheet.Cell(ColStation, currentRow).empty() &&
      Ask(u"Effacement paramétrage", u"Confirmez l'effacement de la ligne entière ?")) {
    SelectGrid();
    sheet.EraseRows(currentRow);
    SyncGrid();
  }
  TakeEditedCell();
  // This has to follow TakeEditedCell. When a station is changed from 3 to 5, CellEdited still
  // receives 3, and 5 is remembered only afterwards. An empty or non-numeric cell keeps the former
  // number.
  if (currentCol == ColStation && currentRow >= 1) {
    const std::string cell = sheet.Cell(ColStation, currentRow);
    if (!cell.empty() && cell.find_first_not_of("0123456789") == std::string::npos) rememberedStation = std::stoi(cell);
  }
}

void DriveCombo() {
  if (FirstPassFlag) FillDriveCombo();
}

void FolderList() {
  RefreshFolderList();
  const std::string folder = CurrentFolder();
  if (folder == selectedFolder) return;
  selectedFolder = folder;
  if (!SelectFormObject("ListBox2")) return;
  ClearObjectItems();
  QDir dir(QString::fromStdString(folder));
  // QDir's name filters ignore letter case by default, so names ending in .GSD are found as well;
  // IgnoreCase concerns only the sorting.
  for (const QString& name : dir.entryList({"*.gsd"}, QDir::Files, QDir::Name | QDir::IgnoreCase))
    AddObjectItem(name.toStdU16String());
}

void GsdList() {
  std::string name = platform::wideToUtf8(GetSelectedItemText());
  std::string path = name.empty() ? std::string() : selectedFolder + "/" + name;
  if (path == selectedGsd) return;
  selectedGsd = path;
  GsdModuleList list = ImportGsdModules(path);
  // An error does not end the import: the modules read before the faulty line are still listed.
  if (!list.error.empty())
    Message(Wide(list.error).c_str(), QString("Line : %1").arg(list.errorLine), MessageBoxOk | MessageBoxInformation);
  sheet.vendor = list.vendor;
  // Empty when the file does not settle the kind of station; the former kind is then kept.
  if (list.modular) sheet.modular = *list.modular;
  moduleItems.clear();
  // Heads first, then modules. The list box is filled in this same order, so an item's index there
  // is also its index in moduleItems.
  for (const std::string& head : list.heads) moduleItems.emplace_back(head, true);
  for (const std::string& module : list.modules) moduleItems.emplace_back(module, false);
  if (!SelectFormObject("ListBox3")) return;
  ClearObjectItems();
  // The list-box item format: picture, text, colour and indent separated by the character 1.
  for (const auto& [text, head] : moduleItems)
    AddObjectItem(head ? u"Pcon\x01" + Wide(text) + u"\x01" u"255\x01" : u"\x01" + Wide(text) + u"\x01" u"0\x01" u"15");
}

void ModuleList() {
  StartObjectDrag(GetSelectedItemText());
  if (ObjectDoubleClicked()) AddModuleRow(GetObjectItemIndex());
}

void VariableCombo() { StartObjectDrag(GetComboText()); }

// The first list also refills the three after the editors of the globals or the project were shown.
void WordCombo() {
  if (refreshLists) {
    refreshLists = false;
    RefreshVariableLists();
    // Refilling the lists leaves another combo current, while the drag below takes its text from
    // the current object.
    SelectFormObject("Combo2");
  }
  VariableCombo();
}

void VendorText() { SetObjectText(Wide(sheet.vendor)); }

void StationKindText() { SetObjectText(Translate(sheet.modular ? u"Station Modulaire" : u"Station Compacte")); }

// The first pass must not touch the table, because it is LoadTable that sets the switch from it;
// later passes copy the switch back.
void ChainedSwitch() {
  if (FirstPassFlag) SetObjectHint(u"Forcage Communications Enchainées");
  else sheet.table.chained = IsObjectChecked() ? 1 : 0;
}

void PeriodEdit() {
  if (!FirstPassFlag) return;
  SetObjectHint(u"Appel cyclique de la communication Profibus par le Moteur Temps Réel");
  SetObjectForeColor(Navy);
  int p = ReadKpuPeriod(ProjectFile("PCBRVDP.KPU"));
  // Both -1 and 1 become the default of 10; a stored period of 50 stays 50.
  period = (p == -1 || p == 1) ? 10 : p;
  SetObjectValue(period);
}

// One handler serves both uses: the first pass sets the hint, later ones run the action on a
// click. The action is a plain function pointer, so the lambdas passed here cannot capture and
// work on the file's shared state.
void OnClick(const char16_t* hint, void (*action)()) {
  if (FirstPassFlag) SetObjectHint(hint);
  else if (ObjectClicked()) action();
}

void GlobalsButton() {
  OnClick(u"Définition de Variables Globales", [] {
    ShowFormModal("EVARGLOB");
    refreshLists = true;
  });
}

void ProjectButton() {
  OnClick(u"Changement de Projet", [] {
    // ReadCurrentProject replaces ProjectFolder, so the former folder is kept for the comparison
    // in FollowProjectChange.
    const std::string former = ProjectFolder;
    ShowFormModal("EPROJET");
    ReadCurrentProject();
    FollowProjectChange(former);
    // Comes last because FollowProjectChange may put the former folder back when the table is not
    // allowed to go.
    CardMaster().SetProjectFolder(ProjectFolder);
  });
}

void NewButton() {
  OnClick(u"Nouvelle Configuration", [] {
    if (sheet.GridIsEmpty() || !Ask(u"Effacement grille", u"Confirmez l'effacement ?")) return;
    if (!SelectGrid()) return;
    sheet.Clear();
    SyncGrid();
  });
}

void SaveButton() {
  OnClick(u"Enregistrer la configuration", [] {
    // Only success is told here; SaveAndGenerate has already shown the message of a failure.
    if (SaveAndGenerate()) Message(u"Driver PROFIBUS DP", Tr(u"Compilation OK"), MessageBoxOk | MessageBoxInformation);
  });
}

void PrintButton() {
  OnClick(u"Imprimer", [] {
    SlaveTitles titles;
    for (int col = 0; col < SlaveColumns; ++col) titles[size_t(col)] = Tr(Titles[size_t(col)]);
    ClearPrintQueue();
    QueueSlaveTablePrint(sheet, titles, Tr(u"Paramétrage Profibus PBK210 Brevane International"),
                         LinesPerPage("Arial", 10) - 5);
    PrintQueue(QStringLiteral("Profiset.DP"));
  });
}

void AboutButton() {
  OnClick(u"A Propos", [] {
    // The caption is translated before translation is switched off for the version text.
    const QString caption = Tr(u"Configurateur Profibus ");
    const bool saved = TranslationOn;
    TranslationOn = false;
    PromptMessage(caption, "Version 6.02", MessageBoxOk | MessageBoxInformation);
    TranslationOn = saved;
  });
}

void Bind(const char* name, void (*handler)()) { BindObjectEvent(objects, handlers, form, name, handler, EventAlways); }

// The table with a cell still being typed: that cell counts among the changes.
void TakeTypedCell() {
  WithFormCurrent(form, [] {
    if (!SelectGrid()) return;
    // Closing the editor hands its text to the grid, and only then can TakeEditedCell find a
    // change to take.
    CloseGridEditor();
    TakeEditedCell();
  });
}

// Asked before the window closes, whichever way (its close box, the program's end from it).
void ConfirmClose(bool& canClose) {
  // A cell still being typed has to reach the table first, otherwise the modified flag could miss
  // it and no question would be asked.
  TakeTypedCell();
  canClose = SaveBeforeDropping();
}

// At the session's end a modified table is kept as the rescued work of Profiset.DP, which stays as it is.
void RescueUnsaved() {
  // The saver is registered before the form is loaded and the form is freed at the end, so the
  // pointer may be null here.
  if (!form || !form->isVisible() || ProjectFolder.empty()) return;
  TakeTypedCell();
  if (sheet.modified) KeepRescuedWork(SlaveTablePath(ProjectFolder), SlaveTableBytes(sheet.table));
}

}  // namespace

bool SaveAndGenerate() {
  HmiObject* former = CurrentObject;
  // A cell changed in this very pass (a quick click on the button, its press leaving the cell's editor)
  // is not yet in the table: the grid's handler comes after the buttons'.
  if (SelectGrid()) TakeEditedCell();
  if (SelectFormObject("Edit1")) {
    // The normalised period is written back to the edit, so the user sees the value that is
    // stored.
    period = NormalisePeriod(double(GetObjectValue()));
    SetObjectValue(period);
  }
  sheet.table.chained = 0;
  if (SelectFormObject("Switch1") && IsObjectChecked()) sheet.table.chained = 1;
  bool ok = SaveSlaveTable(SlaveTablePath(ProjectFolder), sheet.table);
  if (!ok) {
    Message(u"Fichier configuration", Tr(u"Défaut fichier"), MessageBoxOk | MessageBoxInformation);
  } else {
    // Cleared only once the file is written; after a failed save the table still counts as unsaved
    // and is offered again.
    sheet.modified = false;
    RescuedWorkSaved(SlaveTablePath(ProjectFolder));
  }
  std::string error;
  // The unit is generated from the table in memory, whether or not the file could be written. The
  // result of this function tells only about the compilation.
  const bool compiled = GenerateDriverUnit(ProjectFolder, sheet.table, error);
  if (!compiled) PromptMessage(Tr(u"Erreur"), QString::fromStdString(error), MessageBoxOk | MessageBoxInformation);
  RegisterServerUnit("PCBRVDP");
  WriteKpuPeriod(ProjectFile("PcBrvdp.KPU"), period, 0);
  SaveWindowCardSettings();
  CurrentObject = former;
  return compiled;
}

void FollowProjectChange(const std::string& formerFolder) {
  refreshLists = true;
  if (ProjectFolder == formerFolder || ProjectFolder.empty()) return;
  if (sheet.modified) {
    const std::string chosen = ProjectFolder;
    // SaveAndGenerate writes into ProjectFolder, so the former folder has to be back while the old
    // table is saved, or it would overwrite the new project's. If the save is refused or fails,
    // the former folder simply stays.
    ProjectFolder = formerFolder;
    if (!SaveBeforeDropping()) return;  // the table stays, with its project
    ProjectFolder = chosen;
  }
  // The change can come from a handler working on another object, so the current form and object
  // are restored afterwards.
  HmiForm* savedForm = CurrentForm;
  HmiObject* savedObject = CurrentObject;
  CurrentForm = form;
  if (SelectGrid()) {
    // LoadTable leaves the sheet's table alone when the new project has no file, so without this
    // the former project's rows would remain.
    sheet.Clear();
    SyncGrid();
    LoadTable();
  }
  CurrentForm = savedForm;
  CurrentObject = savedObject;
}

bool InitProfisetForm() {
  PrintingProgram = "Profiset";
  // The shared state is reset so that the window can be built again after FreeProfisetForm.
  sheet = SlaveSheet();
  pagesPlaced = false;
  refreshLists = true;
  selectedFolder.clear();
  selectedGsd.clear();
  moduleItems.clear();
  SetSessionEndSaver("profiset", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  WithFormCurrent(form, [] { HookCloseQuery(closeHook, ConfirmClose); });
  Bind("Button1", GlobalsButton);
  Bind("Button2", ProjectButton);
  Bind("Button5", NewButton);
  Bind("Button6", SaveButton);
  Bind("Button7", PrintButton);
  Bind("Button8", AboutButton);
  Bind("Switch1", ChainedSwitch);
  Bind("Edit1", PeriodEdit);
  Bind("Combo1", DriveCombo);
  Bind("ListBox1", FolderList);
  Bind("ListBox2", GsdList);
  Bind("ListBox3", ModuleList);
  Bind("Combo2", WordCombo);
  Bind("Combo3", VariableCombo);
  Bind("Combo4", VariableCombo);
  Bind("Text4", VendorText);
  Bind("Text9", StationKindText);
  Bind(Grid, GridPass);
  InitCardPages(form, objects, handlers);
  return true;
}

void FreeProfisetForm() {
  // The card pages were given the form and its lists, so they are released while these still
  // exist.
  FreeCardPages();
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
}

HmiForm* ProfisetForm() { return form; }

// The reference stays valid for the whole run, but InitProfisetForm replaces the contents behind
// it.
SlaveSheet& ProfisetSheet() { return sheet; }
