// The Modbus TCP set-up window POPENMODBUS: the server's address, port and tick and the table of
// requests on a grid, saved as <name>.TCP and <name>.TCK and turned into the driver unit <name>.Pas.
#include "ide/openmodbus/openmodbusform.h"

#include <cmath>

#include "ide/openmodbus/modbustcpconfig.h"
#include "ide/openmodbus/modbustcpunit.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/changedfile.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/loadform.h"
#include "unit32/files/fileseen.h"
#include "unit32/files/gestfile.h"
#include "unit32/grid/cellchoicelist.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printrequests.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/savequestion.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "POPENMODBUS";
constexpr const char* Grid = "Window1";
// The request grid takes Tab: Tab and Shift+Tab move between its cells.
constexpr int Cols = 8, GridRows = 400, RowHeight = 17, GridOptions = 399 | goTabs;
constexpr int KeyDelete = 46;
enum Command { CmdCopy = 600, CmdPaste = 601, CmdUndo = 602, CmdErase = 603 };
const char16_t* const Headers[Cols] = {u"",
                                       FrenchText(u"Type"),
                                       FrenchText(u"Adresse"),
                                       FrenchText(u"Nombre"),
                                       FrenchText(u"Variables"),
                                       FrenchText(u"Commande"),
                                       FrenchText(u"Esclave"),
                                       FrenchText(u"Commentaires")};
const int Widths[Cols] = {24, 130, 55, 45, 75, 75, 50, 200};
using RowCells = std::array<std::u16string, Cols>;

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;
bool built = false;  // the unit's initialising pass is over

std::string configName = "PCOPENMODBUS";
std::string address;
int port = 502, tick = 30;
bool configModified = false;
bool refillList = false;
FilesSeen seen;            // the configuration's files as the window last loaded or saved them
bool driverSaved = false;  // the last save since the window was shown compiled the driver
int focusCol = 1, focusRow = 1;
RowCells clipboard, undoRow;
bool pasteAvailable = false, undoAvailable = false;
int undoRowNumber = 0;

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

std::u16string Tr(const char16_t* french) { return Translate(french); }
QString QTr(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }

bool SelectGrid() { return SelectFormObject(Grid); }

// The texts of the request types as the grid shows them.
std::array<std::string, 10> TypeTexts() {
  std::array<std::string, 10> texts;
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = TrimBlanks(platform::wideToAnsi(Tr(ModbusTcpTypeNames[i])));
  return texts;
}

void NumberModbusRows() {
  for (int row = 1; row < GridRows; ++row) SetCellText(0, row, platform::ansiToWide(std::to_string(row)));
}

void InitModbusGrid() {
  if (!SelectGrid()) return;
  SetGridRedraw(false);
  for (int col = 0; col < Cols; ++col) {
    SetCellText(col, 0, Tr(Headers[col]));
    SetTitledColWidth(col, Widths[col]);
  }
  for (int row = 0; row < GridRows; ++row) SetRowHeight(row, RowHeight);
  for (int row = 1; row < GridRows; ++row) {
    SetCellKind("CONTROL", 1, row);
    SetCellData(1, row, "ListBox1");
    SetCellKind("CONTROL", 6, row);
    SetCellData(6, row, "ListBox2");
  }
  NumberModbusRows();
  SetGridRedraw(true);
  TakeGridModified();
}

RowCells RowAt(int row) {
  RowCells cells;
  for (int col = 0; col < Cols; ++col) cells[size_t(col)] = GetCellText(col, row);
  return cells;
}

void PutRow(int row, const RowCells& cells) {
  for (int col = 1; col < Cols; ++col) SetCellText(col, row, cells[size_t(col)]);
}

void SetFieldText(const char* name, const std::string& text) {
  if (SelectFormObject(name)) SetObjectText(platform::ansiToWide(text));
}

ModbusTcpConfig ConfigFromWindow() {
  ModbusTcpConfig c;
  c.address = address;
  c.port = std::to_string(port);
  c.tick = std::to_string(tick);
  if (!SelectGrid()) return c;
  for (int row = 1; row < GridRows; ++row)
    for (int cell = 0; cell < CellsPerRow; ++cell)
      c.rows[size_t(row - 1)][size_t(cell)] = platform::wideToAnsi(GetCellText(cell + 1, row));
  return c;
}

// The configuration's files as they are now are what the window shows.
void TakeFilesSeen(const std::string& name) {
  const std::string base = ProjectFolder + "/" + name;
  seen.Take({platform::resolvePath(base + ".TCP"), platform::resolvePath(base + ".TCK")});
}

// False when another writer changed the configuration's files since the window read them and the user
// keeps that work.
bool MayWriteFiles() { return !seen.Changed() || AskOverwriteChangedFile(configName + ".TCP"); }

// False when the files could not be written (said).
bool SaveModbusConfig(const std::string& name) {
  const ModbusTcpConfig c = ConfigFromWindow();
  TakeGridModified();
  configModified = false;
  const bool saved = SaveModbusTcpConfig(ProjectFolder, name, c);
  if (saved) TakeFilesSeen(name);
  else ReportFileError("Error OpenFile ", ProjectFolder + "/" + name + ".TCP");
  refillList = true;
  return saved;
}

bool LoadModbusConfig(const std::string& name) {
  if (!SelectGrid()) return false;
  SetGridRedraw(false);
  ClearGrid();
  InitModbusGrid();
  ModbusTcpConfig c;
  c.tick = std::to_string(tick);
  const bool found = LoadModbusTcpConfig(ProjectFolder, name, c);
  if (found) {
    // The fields' handlers then see no change.
    address = c.address;
    SetFieldText("Edit1", c.address);
    SetFieldText("Edit2", c.port);
    port = std::atoi(c.port.c_str());
    SetFieldText("Edit3", c.tick);
    tick = std::atoi(c.tick.c_str());
    SelectGrid();
    // The types are saved as shown: a file saved under another language shows them in this one.
    const std::vector<const char16_t*> types(std::begin(ModbusTcpTypeNames), std::end(ModbusTcpTypeNames));
    for (int row = 1; row < GridRows; ++row)
      for (int cell = 0; cell < CellsPerRow; ++cell) {
        const std::u16string text = platform::ansiToWide(c.rows[size_t(row - 1)][size_t(cell)]);
        SetCellText(cell + 1, row, cell == CellType ? ChoiceInThisLanguage(text, types) : text);
      }
  }
  SelectGrid();
  SetGridRedraw(true);
  TakeGridModified();
  configModified = false;
  TakeFilesSeen(name);
  return found;
}

// One box says what a save did that is not all done: the files saved, the driver compiled with the rows
// left out, the driver compiled without a request for a table without a typed row, or what failed; its
// caption says which.
void ReportSave(ModbusTcpOutcome outcome, bool saved, const std::string& caption, const std::string& message) {
  std::string text = message;
  if (saved) text = TranslateFilled("%1.TCP sauvegardé", {configName}) + "\n" + text;
  const bool leftOut = outcome == ModbusTcpOutcome::RowsLeftOut && saved;
  const bool warning = leftOut || outcome == ModbusTcpOutcome::Empty;
  PromptMessage(QString::fromStdString(TranslateUtf8(leftOut ? FrenchText("Lignes refusées") : caption.c_str())),
                QString::fromStdString(text), MessageBoxOk | (warning ? MessageBoxExclamation : MessageBoxStop));
}

// The configuration saved with its driver unit generated. A configuration the unit refuses is not
// written: the window keeps it unsaved and says why. Nor is one whose files another writer changed
// meanwhile, unless the user writes over that work. False when nothing was saved.
bool SaveAndGenerate() {
  if (!MayWriteFiles()) return false;
  std::string caption, message;
  BeginWaitCursor();
  const ModbusTcpOutcome outcome = GenerateModbusTcpUnit(configName, ConfigFromWindow(), TypeTexts(), caption, message);
  EndWaitCursor();
  const bool saved = outcome != ModbusTcpOutcome::Refused && SaveModbusConfig(configName);
  // The driver offered as the window closes is the one the last save that wrote files compiled.
  if (outcome != ModbusTcpOutcome::Refused) driverSaved = outcome != ModbusTcpOutcome::Failed;
  if (outcome != ModbusTcpOutcome::Generated) ReportSave(outcome, saved, caption, message);
  return outcome != ModbusTcpOutcome::Refused;
}

void PrintModbusConfig() {
  if (!SelectGrid()) return;
  RequestCells labels;
  for (size_t i = 0; i < labels.size(); ++i) labels[i] = platform::wideToAnsi(Tr(Headers[i + 1]));
  std::vector<RequestCells> rows;
  for (int row = 1; row < GridRows; ++row) {
    const RowCells r = RowAt(row);
    if (r[1].empty()) continue;
    RequestCells cells;
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = platform::wideToAnsi(r[i + 1]);
    rows.push_back(cells);
  }
  PrintRequestBlocks(labels, rows, platform::wideToUtf8(Tr(u"Paramétrage OpenModbus")));
}

// Asked as the window closes (its close box, Quitter) and as the program quits: Yes saves and generates.
// False when the question was closed without an answer or that save was refused: the window then stays
// with its changes, and the quit stops.
bool SaveBeforeClosing() {
  if (!configModified) return true;
  return WorkMayGo(PromptMessage(QTr(u"Modifications"), QTr(u"Voulez vous sauvegarder la Grille ?"),
                                 MessageBoxYesNo | MessageBoxQuestion),
                   SaveAndGenerate);
}

// ---- Handlers ----

void PopupHandler() {
  auto* popup = dynamic_cast<MPopup*>(GetRunObject());
  if (popup && popup->Pending) popup->Run();
  SetMenuItemEnabled(CmdPaste, pasteAvailable);
  SetMenuItemEnabled(CmdUndo, undoAvailable);
  const int command = MenuCommandId;
  if (command < CmdCopy || command > CmdErase || !SelectGrid()) return;
  MenuCommandId = 0;  // consumed
  if (focusRow < 1) return;
  switch (command) {
    case CmdCopy:
      clipboard = RowAt(focusRow);
      pasteAvailable = true;
      break;
    case CmdPaste:
      undoRow = RowAt(focusRow);
      undoRowNumber = focusRow;
      PutRow(focusRow, clipboard);
      undoAvailable = true;
      configModified = true;
      break;
    case CmdUndo:
      PutRow(undoRowNumber, undoRow);
      undoAvailable = false;
      configModified = true;
      break;
    case CmdErase:
      undoRow = RowAt(focusRow);
      undoRowNumber = focusRow;
      PutRow(focusRow, RowCells());
      undoAvailable = true;
      configModified = true;
      break;
  }
  TakeGridModified();
}

// The window's closing pass asks about unsaved changes.
void QuitButton() {
  if (!ObjectClicked()) return;
  CurrentForm = form;
  CloseCurrentForm();
}

// The variable list, whose variables are dragged into the grid, beside this window.
void VariablesButton() {
  if (FirstPassFlag) SetObjectHint(Tr(u"Liste des Variables"));
  if (ObjectClicked()) ShowFormByName("Varliste");
}

void PrintButton() {
  if (FirstPassFlag) SetObjectHint(Tr(u"Imprimer"));
  if (ObjectClicked()) PrintModbusConfig();
}

void SaveButton() {
  if (FirstPassFlag) SetObjectHint(Tr(u"Enregistrer la configuration"));
  if (ObjectClicked()) SaveAndGenerate();
}

void NewButton() {
  if (FirstPassFlag) SetObjectHint(Tr(u"Nouvelle Configuration"));
  if (!ObjectClicked()) return;
  if (PromptMessage(QTr(u"Effacement grille"), QTr(u"Confirmez l'effacement ?"), MessageBoxYesNo | MessageBoxQuestion) !=
          AnswerYes ||
      !SelectGrid())
    return;
  ClearGrid();
  InitModbusGrid();
}

void FillConfigList() {
  const std::u16string shown = GetComboText();
  ClearObjectItems();
  std::vector<std::string> names = ModbusTcpConfigNames(ProjectFolder);
  if (names.empty()) names.push_back("PCOPENMODBUS");
  for (const std::string& name : names) AddObjectItem(platform::ansiToWide(name));
  if (!built) SetObjectItemIndex(0);
  else SetComboText(shown);
}

void ConfigList() {
  if ((FirstPassFlag && !built) || refillList) {
    refillList = false;
    FillConfigList();
    return;
  }
  const std::string text = TrimBlanks(platform::wideToAnsi(GetComboText()));
  if (text.empty() || text == configName) return;
  if (!IsIdentifier(text)) return;  // a name that cannot name a unit is not taken
  HmiObject* combo = CurrentObject;
  ModbusTcpConfig probe;
  if (LoadModbusTcpConfig(ProjectFolder, text, probe)) {
    // The configuration shown is saved first, unless its unit would refuse it: then it stays.
    if (configModified) {
      const std::string refusal = ModbusTcpRefusal(configName, ConfigFromWindow(), TypeTexts());
      if (!refusal.empty())
        PromptMessage(QTr(u"Erreur"), QString::fromStdString(refusal), MessageBoxOk | MessageBoxStop);
      if (!refusal.empty() || !MayWriteFiles()) {
        CurrentObject = combo;
        SetComboText(platform::ansiToWide(configName));
        return;
      }
      SaveModbusConfig(configName);
    }
    LoadModbusConfig(text);
  } else {
    TakeFilesSeen(text);  // a new configuration: files of that name written meanwhile are another's
  }
  configName = text;
  driverSaved = false;  // the driver offered is the one of the configuration shown, compiled by its save
  CurrentObject = combo;
}

void AddressField() {
  const std::string text = platform::wideToAnsi(GetObjectText());
  if (text != address) configModified = configModified || built;
  address = text;
}

// A numeric field: its value rounded; 0 (or empty) puts the default back into the field.
void NumberField(int& value, int fallback) {
  int v = int(std::lround(double(GetObjectValue())));
  if (v == 0) {
    SetObjectText(platform::ansiToWide(std::to_string(fallback)));
    v = fallback;
  }
  if (v != value) configModified = configModified || built;
  value = v;
}

void PortField() { NumberField(port, 502); }
void TickField() { NumberField(tick, 30); }

void ListHandler(bool types) {
  CellChoiceList(FirstPassFlag && !built, Grid, [types] {
    if (!types) return NumberItems(1, 255);
    std::vector<std::u16string> items;
    for (const char16_t* name : ModbusTcpTypeNames) items.push_back(Tr(name));
    return items;
  });
}

// The text typed into an address or count cell that its bounds corrected, said with its row and the
// value kept in a notice, so that the user's next click still goes where aimed; a count is said beyond
// 0 to 255, the bounds the cell keeps (0 standing for a count not yet given).
void SayCorrected(int col, int row, const std::string& ansi, bool number, const std::string& kept) {
  const std::string typed = platform::ansiToUtf8(ansi);
  const std::string why = col == 2 ? number ? TranslateFilled("adresse \"%1\" : de 0 à 65535", {typed})
                                            : TranslateFilled("adresse \"%1\" : pas un nombre", {typed})
                          : number ? TranslateFilled("nombre \"%1\" : de 0 à 255", {typed})
                                   : TranslateFilled("nombre \"%1\" : pas un nombre", {typed});
  PromptNotice(QTr(u"Valeur corrigée"),
               QString::fromStdString(TranslateFilled("ligne %1, %2, corrigé en %3", {std::to_string(row), why, kept})));
}

// Column bounds and the comment copy of the last changed cell, then the row numbers again.
void CheckEditedCell() {
  const int col = LastChangedCol(), row = LastChangedRow();
  if (row >= 1 && (col == 2 || col == 3)) {
    const std::string text = TrimBlanks(platform::wideToAnsi(GetCellText(col, row)));
    long long v = 0;
    bool number = !text.empty() && text.size() < 12;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    number = number && i < text.size();
    for (size_t k = i; number && k < text.size(); ++k) number = text[k] >= '0' && text[k] <= '9';
    if (number) v = std::stoll(text);
    std::string bounded = !number || v <= 0 ? "0" : col == 3 && v >= 256 ? "255" : std::to_string(v);
    if (bounded != text) {
      SetCellText(col, row, platform::ansiToWide(bounded));
      SayCorrected(col, row, text, number, bounded);
    }
  }
  if (col == 6 && row > 1 && TrimBlanks(platform::wideToAnsi(GetCellText(7, row))).empty())
    SetCellText(7, row, GetCellText(7, row - 1));
  NumberModbusRows();
  TakeGridModified();
  configModified = true;
}

void GridHandler() {
  if (!SelectGrid()) return;
  if (FirstPassFlag) {
    if (!built) {
      if (!dynamic_cast<TQlGrid*>(CurrentObject)) CreateGrid(Cols, GridRows, 1, 1);
      SetEditOnClick(true);
      SetEditableCells([](int col, int) { return col != 1 && col != 6; });  // the drop-down columns are chosen
      SetGridOptions(GridOptions);
      InitModbusGrid();
    }
    if (built) LoadModbusConfig(configName);
    driverSaved = false;
    return;
  }
  // The window hides in its own closing pass; the program's quit is announced to its windows first.
  const bool hiding = form->ClosingInProgress, quitting = PendingQuitRequest && !ClosingPassFlag;
  if (!hiding) form->CloseAllowed = true;
  // A cell still being typed counts among the changes asked about.
  if (hiding || quitting) CloseGridEditor();
  GetCurrentCell(focusCol, focusRow);
  // The Delete key empties the focused cell: a change to save, the column rules left out. The key's
  // latch is the program's: a Delete typed in another window is not this grid's.
  if (GetKeyCode() == KeyDelete && ObjectHasFocus() && focusRow >= 1 && focusCol >= 1 && !GetCellText(focusCol, focusRow).empty()) {
    SetCellText(focusCol, focusRow, u"");
    TakeGridModified();
    configModified = true;
  }
  if (ObjectDropped()) {
    int col = -1, row = -1;
    GetMouseCell(col, row);
    const std::string source = CurrentObject->DropSource ? Upper(CurrentObject->DropSource->Name()) : "";
    const std::string type = TrimBlanks(platform::wideToAnsi(GetCellText(1, row < 0 ? 0 : row)));
    auto typeIs = [&](std::initializer_list<const char16_t*> names) {
      for (const char16_t* n : names)
        if (type == TrimBlanks(platform::wideToAnsi(Tr(n)))) return true;
      return false;
    };
    bool take = false;
    if (col == 4 && row > 0)
      take = (source == "LISTBOX2" && typeIs({u"Ecriture Mots", u"Lecture Statuts", u"Lecture/Ecriture Mots",
                                              u"Ecriture 1 Mot", u"Lecture Mots"})) ||
             (source == "LISTBOX1" && typeIs({u"Ecriture Bits", u"Lecture/Ecriture Bits", u"Ecriture 1 Bit",
                                              u"Lecture Bits Internes", u"Lecture Bits"}));
    if (col == 5) take = source == "LISTBOX1" || (source == "COMBO3" && row > 0);
    if (take && row >= 0) SetCellText(col, row, GetDragData());
  }
  if (TakeGridModified()) CheckEditedCell();
  // The program's quit asks once, and leaves the change marked until the program ends.
  if (hiding ? !SaveBeforeClosing() : quitting && !WorkMayGoForQuit(form, SaveBeforeClosing)) KeepWork(form);
  ShowUnsavedMark(form, configModified);
}

void Bind(const char* name, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
}

}  // namespace

bool InitOpenModbusForm() {
  RegisterRunComponents();
  RegisterToolComponents();
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Bmp1", PopupHandler);
  Bind("Button2", QuitButton);
  Bind("Button3", PrintButton);
  Bind("Button4", VariablesButton);
  Bind("Button6", SaveButton);
  Bind("Button7", NewButton);
  Bind("Combo1", ConfigList);
  Bind("Edit1", AddressField);
  Bind("Edit2", PortField);
  Bind("Edit3", TickField);
  Bind("ListBox1", [] { ListHandler(true); });
  Bind("ListBox2", [] { ListHandler(false); });
  Bind(Grid, GridHandler);
  HiddenFormPass(form, objects);
  built = true;
  return true;
}

void FreeOpenModbusForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  built = false;
  configName = "PCOPENMODBUS";
  address.clear();
  port = 502;
  tick = 30;
  configModified = refillList = pasteAvailable = undoAvailable = driverSaved = false;
  seen = FilesSeen();
  clipboard = undoRow = RowCells();
}

HmiForm* OpenModbusForm() { return form; }

std::string OpenModbusConfigName() { return configName; }

bool OpenModbusDriverSaved() { return driverSaved; }
