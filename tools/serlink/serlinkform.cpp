#include "tools/serlink/serlinkform.h"

#include <QFile>

#include <array>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>

#include "ide/projects/projectforms.h"
#include "platform/codepage.h"
#include "tools/serlink/modbusunit.h"
#include "tools/serlink/serlinkconfig.h"
#include "tools/serlink/serlinkprint.h"
#include "tools/shared/changedfile.h"
#include "tools/shared/closehook.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/driverports.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/toolcomponents.h"
#include "tools/shared/varlists.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/fileseen.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/grid/cellchoicelist.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printrequests.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "SERLINK";
constexpr const char* Grid = "Window1";
// The request grid takes Tab: Tab and Shift+Tab move between its cells.
constexpr int Cols = 8, GridRows = 150, RowHeight = 17, GridOptions = 431 | goTabs;
constexpr int KeyDelete = 46;
constexpr uint32_t BandColour = 0xC0FFC0;
constexpr uint32_t IncompleteColour = 0x0000FF;  // red text: the row is kept but is no request
constexpr uint8_t WordType = 20, BooleanType = 3;
// The row menu's commands, from the program's first id; the environment's copy numbers them from 700.
enum Command { CmdCopy, CmdPaste, CmdClear, CmdUndo };
constexpr int ProgramMenuIds = 200, EnvironmentMenuIds = 700;
const char16_t* const Headers[Cols] = {u"",
                                       FrenchText(u"Type"),
                                       FrenchText(u"Adresse"),
                                       FrenchText(u"Nombre"),
                                       FrenchText(u"Variables"),
                                       FrenchText(u"Commande"),
                                       FrenchText(u"Esclave"),
                                       FrenchText(u"Commentaires")};
const int Widths[Cols] = {24, 120, 55, 45, 75, 75, 50, 150};
const char16_t* const TypeNames[] = {FrenchText(u"Lecture Mot"),         FrenchText(u"Lecture Mot Interne"),
                                     FrenchText(u"Ecriture Mot"),        FrenchText(u"Lecture Bit"),
                                     FrenchText(u"Lecture Bit Interne"), FrenchText(u"Ecriture Bit")};
const std::vector<const char16_t*> Parities = {FrenchText(u"Paire"), FrenchText(u"Impaire"), FrenchText(u"Sans")};
const char* const LibraryUnits[] = {"Serial.KPU", "Modbus.KPU", "SysPLC.KPU"};
// The settings lists: Combo7 port, Combo1 speed, Combo5 parity, Combo6 stop bits.
const char* const SettingLists[] = {"Combo1", "Combo7", "Combo5", "Combo6"};
using RowCells = std::array<std::u16string, Cols>;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
CloseObj closeHook;

bool configModified = false;
bool refreshVarLists = false;
bool configLoaded = false;
std::string loadedFolder;  // the project whose table the grid shows
FilesSeen seen;            // Serlink.Cfg as the grid last loaded or saved it
bool shownAgain = false;   // the window has just been shown: its file may have changed meanwhile
bool driverSaved = false;  // a save of this showing compiled the driver
bool inEnvironment = false;
RowCells clipboard, undoRow;
bool clipboardFilled = false, undoAvailable = false;
int undoRowNumber = 0;
int focusCol = 1, focusRow = 1;
std::string titles[Cols];
std::array<std::u16string, 4> shownSettings;  // the settings texts last seen, to notice a change

std::u16string Tr(const char16_t* french) { return Translate(french); }
QString QTr(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
std::string Ansi(const std::u16string& text) { return platform::wideToAnsi(text); }

bool SelectGrid() { return SelectFormObject(Grid); }

// Runs action on the form with the current object selected again afterwards.
void Keeping(const std::function<void()>& action) { WithFormCurrent(form, action); }

std::string ConfigPath() { return ProjectFolder + "/Serlink.Cfg"; }

void NumberRequestRows() {
  for (int row = 1; row < GridRows; ++row) SetCellText(0, row, platform::ansiToWide(std::to_string(row)));
}

void InitRequestGrid() {
  if (inEnvironment) SetGridRedraw(false);
  for (int col = 0; col < Cols; ++col) {
    titles[col] = Ansi(Tr(Headers[col]));
    SetCellText(col, 0, Tr(Headers[col]));
    SetTitledColWidth(col, Widths[col]);
  }
  for (int row = 0; row <= 254; ++row) SetRowHeight(row, RowHeight);
  for (int row = 2; row < GridRows; row += 2)
    for (int col = 1; col < Cols; ++col) SetCellColor(col, row, BandColour);
  for (int row = 1; row < GridRows; ++row) {
    SetCellKind("CONTROL", 1, row);
    SetCellData(1, row, "ListBox1");
    SetCellKind("CONTROL", 6, row);
    SetCellData(6, row, "ListBox2");
  }
  NumberRequestRows();
  if (inEnvironment) SetGridRedraw(true);
  TakeGridModified();
}

RowCells RowAt(int row) {
  RowCells cells;
  for (int col = 0; col < Cols; ++col) cells[size_t(col)] = GetCellText(col, row);
  return cells;
}

void PutRow(int row, const RowCells& cells) {
  for (int col = 0; col < Cols; ++col) SetCellText(col, row, cells[size_t(col)]);
}

std::u16string ComboTextOf(const char* name) { return SelectFormObject(name) ? GetComboText() : std::u16string(); }

void SetComboTextOf(const char* name, const std::string& text) {
  if (SelectFormObject(name)) SetComboText(platform::ansiToWide(text));
}

// Reads the settings from the lists and remembers them as seen.
SerlinkSettings SettingsFromWindow() {
  for (size_t i = 0; i < 4; ++i) shownSettings[i] = ComboTextOf(SettingLists[i]);
  return {Ansi(shownSettings[0]), Ansi(shownSettings[1]), Ansi(shownSettings[2]), Ansi(shownSettings[3])};
}

RequestGrid GridFromWindow() {
  RequestGrid grid(SerlinkConfigRows + 1);
  if (!SelectGrid()) return grid;
  const int rows = std::min(GridRowCount(), SerlinkConfigRows + 1);
  for (int row = 1; row < rows; ++row)
    for (int col = 0; col < Cols; ++col) grid[size_t(row)][size_t(col)] = Ansi(GetCellText(col, row));
  return grid;
}

// The parity and the request types are saved as shown: a file saved under another language shows them
// in this one.
bool ShowConfig(const std::string& path) {
  SerlinkSettings settings;
  RequestGrid grid;
  const bool loaded = LoadSerlinkConfig(path, settings, grid);
  if (loaded) {
    SetComboTextOf("Combo1", settings.speed);
    SetComboTextOf("Combo7", settings.port);
    if (SelectFormObject("Combo5")) SetComboText(ChoiceInThisLanguage(platform::ansiToWide(settings.parity), Parities));
    SetComboTextOf("Combo6", settings.stop);
    const std::vector<const char16_t*> types(std::begin(TypeNames), std::end(TypeNames));
    if (SelectGrid())
      for (int row = 1; row <= SerlinkConfigRows; ++row)
        for (int col = 1; col < Cols; ++col)
          if (const std::u16string cell = platform::ansiToWide(grid[size_t(row)][size_t(col)]); !cell.empty())
            SetCellText(col, row, col == 1 ? ChoiceInThisLanguage(cell, types) : cell);
  }
  SettingsFromWindow();
  if (SelectGrid()) TakeGridModified();
  return loaded;
}

void ResetGrid() {
  ClearGrid();
  InitRequestGrid();
}

// The project's table, then the work an ended session rescued for it: taken, it is the grid's unsaved
// table.
void LoadConfig() {
  ShowConfig(ConfigPath());
  configModified = false;
  seen.Take({ConfigPath()});
  configModified = OfferRescuedWork(ConfigPath(), [](const std::string& rescue) {
    if (!SelectGrid() || !QFile::exists(QString::fromStdString(rescue))) return false;
    ResetGrid();
    ShowConfig(rescue);
    return true;
  });
}

// The grid emptied and the project's table read again, without repainting meanwhile.
void ReloadConfig() {
  Keeping([] {
    if (!SelectGrid()) return;
    SetGridRedraw(false);
    ResetGrid();
    LoadConfig();
    loadedFolder = ProjectFolder;
    SelectGrid();
    SetGridRedraw(true);
  });
}

// Incomplete rows keep their cells; their text turns red until they are complete at a later save.
void MarkIncompleteRows(const std::vector<int>& incomplete) {
  if (!SelectGrid()) return;
  const std::set<int> marked(incomplete.begin(), incomplete.end());
  for (int row = 1; row < GridRows; ++row)
    for (int col = 1; col < Cols; ++col) SetCellTextColor(col, row, marked.count(row) ? IncompleteColour : 0);
}

void DeclareModbusStatus();

// One box says what a save did: the file saved, the driver compiled (with how many requests, or
// without a request), the rows refused, the compile error. Its caption says which: an error, rows
// refused, a driver without a request, or all done. The environment's copy says nothing when all was
// done.
void ReportSave(bool saved, const ModbusGeneration& g, const std::string& port) {
  const CollectedRequests& c = g.collected;
  const bool refused = !c.incomplete.empty() || !c.refusals.empty();
  const bool failed = !saved || !g.compiled;
  const bool silent = g.compiled && c.requests.empty();
  QStringList told;
  if (saved && !failed && !refused && !silent)
    told << QTr(u"Sauvegarde et Compilation OK");
  else if (saved && g.compiled && !silent)
    told << QString::fromStdString(TranslateFilled("Serlink.Cfg sauvegardé, PCMODBUS.KPU compilé avec %1 requête(s)",
                                                   {std::to_string(c.requests.size())}));
  else if (saved)
    told << QTr(u"Serlink.Cfg sauvegardé");
  if (silent) told << QString::fromStdString(SilentDriverSaved("PCMODBUS", port));
  for (int row : c.incomplete) told << QTr(u"Ligne %1 incomplète : gardée, sans requête").arg(row);
  for (const std::string& refusal : c.refusals) told << QString::fromStdString(refusal);
  const std::string other = DriverOnSamePort("PCMODBUS", port);
  if (!other.empty()) told << QString::fromStdString(PortTakenText(port, other));
  if (!g.compiled) told << QString::fromStdString(g.compileError);
  if (inEnvironment && !failed && !refused && !silent && other.empty()) return;
  const char16_t* caption = failed    ? u"Erreur"
                            : refused ? u"Lignes refusées"
                            : silent  ? u"Driver sans requête"
                                      : u"Compilation PCModbus.KPU";
  const int icon = failed || refused || silent ? MessageBoxExclamation : MessageBoxInformation;
  PromptMessage(QTr(caption), told.join('\n'), MessageBoxOk | icon);
}

// Saves Serlink.Cfg and generates the driver; false when the table was not saved: the file could not
// be written, or the user kept the work of another writer who changed the file since the grid read it.
bool SaveAndGenerateModbus() {
  if (seen.Changed() && !AskOverwriteChangedFile("Serlink.Cfg")) return false;
  if (inEnvironment) DeclareModbusStatus();
  bool saved = false;
  Keeping([&saved] {
    const SerlinkSettings settings = SettingsFromWindow();
    const RequestGrid grid = GridFromWindow();
    TakeGridModified();
    saved = SaveSerlinkConfig(ConfigPath(), settings, grid);
    configModified = !saved;
    if (saved) seen.Take({ConfigPath()});
    else ReportFileError("Error OpenTextFile", ConfigPath());
    BeginWaitCursor();
    const ModbusGeneration g = GenerateModbusUnit(settings, grid);
    EndWaitCursor();
    // The environment's project tree lists the driver's files. Marked once they are written: a message
    // box above (a global that does not compile) lets the tree rebuild before they exist.
    if (inEnvironment) ProjectTreeChanged = true;
    MarkIncompleteRows(g.collected.incomplete);
    TakeGridModified();
    driverSaved = driverSaved || g.compiled;
    ReportSave(saved, g, settings.port);
  });
  return saved;
}

// Before the table goes (the window closes, the program quits, another project's takes its place): a
// modified table is offered for saving. True when it may go: saved, or No; a question closed without an
// answer or a save that failed keeps it.
bool SaveBeforeDropping() {
  if (!configModified) return true;
  return WorkMayGo(PromptMessage(QTr(u"Sauvegarder"), QTr(u"Sauvegarde de la configuration ?"),
                                 MessageBoxYesNo | MessageBoxQuestion),
                   SaveAndGenerateModbus);
}

// The table with a cell still being typed: that cell counts among the changes.
void TakeTypedCell() {
  Keeping([] {
    if (!SelectGrid()) return;
    CloseGridEditor();
    if (TakeGridModified()) configModified = true;
  });
}

// Asked before the window closes, whichever way (Quitter, its close box, the program's end from it).
void ConfirmClose(bool& canClose) {
  TakeTypedCell();
  canClose = SaveBeforeDropping();
}

// At the session's end a modified table is kept as the rescued work of Serlink.Cfg, which stays as it is.
void RescueUnsaved() {
  if (!form || !form->isVisible() || !configLoaded) return;
  TakeTypedCell();
  if (!configModified) return;
  Keeping([] { KeepRescuedWork(ConfigPath(), SerlinkConfigText(SettingsFromWindow(), GridFromWindow())); });
}

// The library units of the driver, from the program's Modules folder into the project; the copies that
// fail are said in one box.
void CopyLibraryUnits() {
  QStringList failed;
  for (const char* unit : LibraryUnits) {
    const std::string source = ModulesFolder + "/" + unit;
    if (!CopyFiles(source, ProjectFolder + "/" + unit))
      failed << QString::fromStdString(TranslateFilled("%1 ne peut pas être copié dans %2", {source, ProjectFolder}));
  }
  if (!failed.isEmpty()) PromptMessage(QTr(u"Erreur"), failed.join('\n'), MessageBoxOk | MessageBoxExclamation);
}

// The project window closed without a choice changes nothing; a project chosen, the same one again
// too, gets the library units and shows its table.
void ChangeProject() {
  if (!SaveBeforeDropping()) return;
  const std::string before = ProjectFolder;
  ShowFormModal("EPROJET");
  ReadCurrentProject();
  if (ProjectFolder.empty() || (!ProjectChosen() && ProjectFolder == before)) return;
  CopyLibraryUnits();
  refreshVarLists = true;
  ReloadConfig();
}

// ---- Handlers ----

int MenuId(Command command) { return (inEnvironment ? EnvironmentMenuIds : ProgramMenuIds) + command; }

// The form's menu lines "caption,id" given the environment's ids.
void RenumberMenuLines(MPopup& popup) {
  for (std::string& line : popup.Lines) {
    const size_t comma = line.rfind(',');
    if (comma == std::string::npos) continue;
    const int id = std::atoi(line.c_str() + comma + 1);
    if (id >= ProgramMenuIds + CmdCopy && id <= ProgramMenuIds + CmdUndo)
      line = line.substr(0, comma + 1) + std::to_string(id - ProgramMenuIds + EnvironmentMenuIds);
  }
}

void PopupHandler() {
  auto* popup = dynamic_cast<MPopup*>(GetRunObject());
  if (popup && popup->Pending) popup->Run();
  const int command = MenuCommandId - MenuId(CmdCopy);
  if (command >= CmdCopy && command <= CmdUndo && SelectGrid()) {
    MenuCommandId = 0;  // consumed
    switch (command) {
      case CmdCopy:
        clipboard = RowAt(focusRow);
        clipboardFilled = true;
        break;
      case CmdPaste:
        undoRow = RowAt(focusRow);
        PutRow(focusRow, clipboard);
        undoAvailable = true;
        undoRowNumber = focusRow;
        break;
      case CmdClear:
        undoRow = RowAt(focusRow);
        PutRow(focusRow, RowCells());
        undoAvailable = true;
        undoRowNumber = focusRow;
        break;
      case CmdUndo:
        undoAvailable = false;
        PutRow(undoRowNumber, undoRow);
        break;
    }
    if (command != CmdCopy) {
      configModified = true;
      NumberRequestRows();
      TakeGridModified();
    }
  }
  SetMenuItemEnabled(MenuId(CmdPaste), clipboardFilled);
  SetMenuItemEnabled(MenuId(CmdUndo), undoAvailable);
}

void OnClick(const char16_t* hint, const std::function<void()>& action) {
  if (FirstPassFlag && hint) SetObjectHint(Tr(hint));
  if (!FirstPassFlag && ObjectClicked()) action();
}

void CloseWindow() {
  CurrentForm = form;
  CloseCurrentForm();
}

void OkButton() {
  OnClick(nullptr, [] {
    if (SaveAndGenerateModbus()) CloseWindow();
  });
}

// The close asks about unsaved changes (ConfirmClose).
void QuitButton() { OnClick(nullptr, CloseWindow); }

// A settings list: filled in the first pass; later, a text other than the one last loaded or saved is a
// change to save.
void SettingsList(size_t index, const std::vector<const char16_t*>& items, const char16_t* initial) {
  if (FirstPassFlag) {
    if (configLoaded) return;
    ClearObjectItems();
    for (const char16_t* item : items) AddObjectItem(Translate(item));
    SetComboText(Translate(initial));
    return;
  }
  const std::u16string text = GetComboText();
  if (configLoaded && text != shownSettings[index]) {
    shownSettings[index] = text;
    configModified = true;
  }
}

// The environment's copy declares the status globals at each generation; a declared one stays unchanged.
void DeclareModbusStatus() { DeclareStatusGlobals({}, {}, "StatusModBus", "ComModbusOk"); }

void WordList() {
  if ((FirstPassFlag || refreshVarLists) && !ProjectFolder.empty()) {
    std::vector<std::string> plain, arrays;
    FillVariableList(WordType, plain, arrays);
  }
  StartObjectDrag(GetSelectedItemText());
}

void BooleanList() {
  if ((FirstPassFlag || refreshVarLists) && !ProjectFolder.empty()) {
    refreshVarLists = false;
    std::vector<std::string> plain, arrays;
    FillVariableList(BooleanType, plain, arrays);
    DeclareStatusGlobals(plain, arrays, "StatusModBus", "ComModbusOk");
  }
  StartObjectDrag(GetSelectedItemText());
}

void ListHandler(bool types) {
  CellChoiceList(FirstPassFlag && !configLoaded, Grid, [types] {
    if (!types) return NumberItems(1, ModbusSlaves);
    std::vector<std::u16string> items;
    for (const char16_t* name : TypeNames) items.push_back(Tr(name));
    return items;
  });
}

bool TypeIs(int row, std::initializer_list<const char16_t*> names) {
  const std::u16string type = GetCellText(1, row);
  for (const char16_t* name : names)
    if (type == Tr(name)) return true;
  return false;
}

std::string Upper(std::string text) {
  for (char& c : text) c = char(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Words come from Combo2 and booleans from Combo3; in the environment, from the lists "ListBox2" and
// "ListBox1" of its variable list window.
void Dropped() {
  int col = -1, row = -1;
  GetMouseCell(col, row);
  if (row < 1) return;
  HmiObject* from = CurrentObject->DropSource;
  if (!from) return;
  const std::string source = Upper(from->Name());
  HmiForm* sourceForm = FormOf(from->Widget());
  const bool fromVarList = inEnvironment && sourceForm && Upper(sourceForm->Name()) == "VARLISTE";
  if (inEnvironment != fromVarList) return;
  const bool words = source == (fromVarList ? "LISTBOX2" : "COMBO2");
  const bool booleans = source == (fromVarList ? "LISTBOX1" : "COMBO3");
  bool take = false;
  if (col == 4 && words) take = TypeIs(row, {u"Ecriture Mot", u"Lecture Mot", u"Lecture Mot Interne"});
  if (col == 4 && booleans) take = TypeIs(row, {u"Ecriture Bit", u"Lecture Bit", u"Lecture Bit Interne"});
  if (col == 5 && booleans) take = true;
  if (take) SetCellText(col, row, GetDragData());
}

void GridHandler() {
  if (!SelectGrid()) return;
  if (FirstPassFlag) {
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) {
      TQlGrid* grid = CreateGrid(Cols, GridRows, 1, 1);
      SetGridOptions(GridOptions);
      SetEditableCells([](int col, int) { return col >= 2; });  // the Type column is chosen
      if (inEnvironment && grid) {
        grid->setFrameShape(QFrame::NoFrame);
        SetEditOnClick(true);
      }
      InitRequestGrid();
    }
    shownAgain = true;
    driverSaved = false;
    return;
  }
  if (ProjectFolder.empty()) {
    ShowFormModal("EPROJET");
    ReadCurrentProject();
    refreshVarLists = true;
    if (ProjectFolder.empty()) QuitRequest = true;
    return;
  }
  // Once per run, and again when the project changed while the window was away (the environment's copy).
  if (!configLoaded) {
    configLoaded = true;
    loadedFolder = ProjectFolder;
    Keeping(LoadConfig);
  } else if (loadedFolder != ProjectFolder) {
    ReloadConfig();
  } else if (shownAgain && seen.Changed() &&
             (!configModified || AskReloadChangedFile("Serlink.Cfg"))) {
    // Shown again over a file that another writer saved meanwhile: its table, not the one loaded before.
    ReloadConfig();
  }
  shownAgain = false;
  // Asked before the closing pass, where the close may still be refused: as the window closes
  // (ConfirmClose), and in the environment as its quit is announced.
  if (ClosingPassFlag) return;
  if (inEnvironment && PendingQuitRequest) {
    TakeTypedCell();
    if (!WorkMayGoForQuit(form, SaveBeforeDropping)) KeepWork(nullptr);
  }
  GetCurrentCell(focusCol, focusRow);
  // The Delete key empties the focused cell: a change like any other. The key's latch is the program's:
  // a Delete typed in another window is not this grid's.
  if (GetKeyCode() == KeyDelete && ObjectHasFocus() && focusRow >= 1 && focusCol >= 1 && !GetCellText(focusCol, focusRow).empty()) {
    SetCellText(focusCol, focusRow, u"");
    configModified = true;
  }
  if (ObjectDropped()) Dropped();
  if (TakeGridModified()) {
    configModified = true;
    NumberRequestRows();
  }
  ShowUnsavedMark(form, configModified);
}

// The environment prints the rows whose Type is set as blocks of a text file.
void PrintRequestsAsText(const RequestGrid& grid) {
  RequestCells labels;
  for (size_t i = 0; i < labels.size(); ++i) labels[i] = titles[i + 1];
  std::vector<RequestCells> rows;
  for (size_t row = 1; row < size_t(GridRows) && row < grid.size(); ++row) {
    if (grid[row][1].empty()) continue;
    RequestCells cells;
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = grid[row][i + 1];
    rows.push_back(cells);
  }
  PrintRequestBlocks(labels, rows, platform::wideToUtf8(Tr(u"Paramétrage Modbus")));
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

bool InitSerlinkForm(bool environment) {
  inEnvironment = environment;
  if (!environment) PrintingProgram = "Serlink";  // the environment prints its own way
  RegisterRunComponents();
  RegisterToolComponents();
  SetSessionEndSaver("serlink", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Keeping([] { HookCloseQuery(closeHook, ConfirmClose); });
  Bind("Bmp1", PopupHandler);
  Bind("Button1", OkButton);
  Bind("Button2", QuitButton);
  Bind("Button3", [] {
    OnClick(u"Imprimer", [] {
      const RequestGrid grid = GridFromWindow();
      if (inEnvironment) PrintRequestsAsText(grid);
      else PrintModbusRequests(grid, titles);
    });
  });
  if (environment) {
    // The environment changes projects itself and lists its variables in its own window.
    Bind("Button4", [] { OnClick(u"Liste des Variables", [] { ShowFormByName("Varliste"); }); });
    for (const char* name : {"Button5", "Combo2", "Combo3", "Text2", "Text3"})
      Bind(name, [] {
        if (FirstPassFlag) HideObject();
      });
  } else {
    Bind("Button4", [] {
      OnClick(u"Définition de Variables Globales", [] {
        ShowFormModal("EVARGLOB");
        refreshVarLists = true;
      });
    });
    Bind("Button5", [] { OnClick(u"Changement de Projet", ChangeProject); });
    Bind("Combo2", WordList);
    Bind("Combo3", BooleanList);
  }
  Bind("Button6", [] { OnClick(u"Enregistrer la configuration", SaveAndGenerateModbus); });
  Bind("Button7", [] {
    OnClick(u"Nouvelle Configuration", [] {
      if (PromptMessage(QTr(u"Effacement grille"), QTr(u"Confirmez l'effacement ?"),
                        MessageBoxYesNo | MessageBoxQuestion) == AnswerYes)
        Keeping([] {
          if (SelectGrid()) ResetGrid();
        });
    });
  });
  Bind("Combo1", [] {
    SettingsList(0, {u"110", u"300", u"600", u"1200", u"2400", u"4800", u"9600", u"19200", u"38400", u"115200", u"256000"},
                 u"115200");
  });
  Bind("Combo5", [] { SettingsList(2, Parities, u"Sans"); });
  Bind("Combo6", [] { SettingsList(3, {u"1", u"2"}, u"1"); });
  Bind("Combo7", [] { SettingsList(1, {u"Com1", u"Com2", u"Com3", u"Com4"}, u"Com1"); });
  Bind("ListBox1", [] { ListHandler(true); });
  Bind("ListBox2", [] { ListHandler(false); });
  Bind(Grid, GridHandler);
  if (environment)
    Keeping([] {
      auto* popup = SelectFormObject("Bmp1") ? dynamic_cast<MPopup*>(GetRunObject()) : nullptr;
      if (!popup) return;
      RenumberMenuLines(*popup);
      popup->Pending = 1;  // built again with these ids
    });
  return true;
}

void FreeSerlinkForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  configModified = refreshVarLists = configLoaded = inEnvironment = shownAgain = driverSaved = false;
  seen = FilesSeen();
  loadedFolder.clear();
  clipboardFilled = undoAvailable = false;
  clipboard = undoRow = RowCells();
  undoRowNumber = 0;
  focusCol = focusRow = 1;
}

HmiForm* SerlinkForm() { return form; }

bool SerlinkDriverSaved() { return driverSaved; }
