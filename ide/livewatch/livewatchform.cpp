// The live watch window's handlers: the page control's two pages, the variable lists that drags start
// from, the simulation controls bound by drops, the watch grid refreshed one row a cycle, and the watch
// page files.
#include "ide/livewatch/livewatchform.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTabWidget>

#include <algorithm>
#include <cstdlib>

#include <string>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/livewatch/watchformat.h"
#include "ide/livewatch/watchpage.h"
#include "pascal/kpu/typecodes.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/objecttoggle.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"
#include "unit32/runvisu/runvisu.h"

std::function<void()> WatchBeep = [] { QApplication::beep(); };

namespace {

constexpr const char* FormName = "VISUDYN";
constexpr const char* Grid = "Window3";
constexpr int RowHeight = 16;
constexpr uint32_t Navy = 0x800000, Purple = 0x800080, Black = 0;
constexpr uint32_t LedOn = 33023, LedOff = 15132390;
// What a display bound to no variable shows, as the form first shows it.
constexpr char DisplayAtRest[] = "00";
constexpr int16_t KeyDelete = 46;
constexpr int32_t GridOptions = 143;
constexpr const char16_t* VisFilter = FrenchText(u"Fichiers Visu");

HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

WatchPage tables;         // the simulation page's bindings (RowCount and RowNames unused)
int watchRowCount = 10;   // rows of the watch grid, the header included
int activePage = 0;       // 0 Variables, 1 Simulation
bool loadedFlag = false;  // a watch page was read: the controls show their bound names
bool consecutiveBits = false;
int refreshRow = 1;
bool formatsFlag = false;
std::u16string chosenWord;  // the "Mots" selection that the bit address field takes next
bool wordChanged = false;
uint32_t runtimeTurnsShown = 0;  // the run-time's turn the values are from (RuntimeTurns)
std::string unavailableSaid;     // the status line's word on values not available, as the page said it

std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}
// The page's texts are the plant's: names and values in Windows-1252, as PLC memory and the watch page
// files hold them.
std::string Ansi(const std::u16string& text) { return platform::wideToAnsi(text); }
std::u16string Wide(const std::string& ansi) { return platform::ansiToWide(ansi); }
std::string DragText() { return Ansi(GetDragData()); }
// What a value shows while no run-time is there: none is current.
std::u16string GoneText() { return Translate(u"(Moteur absent)"); }
// What a value shows while the run-time runs the globals of another compile (the status line says so).
std::u16string UnavailableText() { return platform::utf8ToWide(TranslateUtf8(UnavailableValueText)); }
std::string DropSourceName() { return CurrentObject && CurrentObject->DropSource ? Upper(CurrentObject->DropSource->Name()) : ""; }

// Pascal type code of a variable (a record of one field: its field's), or of an array's element for a
// name with an index; 18 when the environment's loader knows no such variable.
uint8_t WatchVarType(const std::string& name) {
  const size_t open = name.find('[');
  const TVarRun* v = FindRunVar(Upper(TrimBlanks(name.substr(0, open))));
  if (!v) return pt::Unknown;
  return open == std::string::npos ? pt::ValueType(v->VarType, v->ElemType) : v->ElemType;
}

// A grid name resolved: a mnemonic replaced by its variable, upper case, its type (a bit of a known
// variable counts as Boolean).
struct WatchName {
  std::string Name;
  uint8_t Type = pt::Unknown;
  bool Mnemonic = false;
};

WatchName Resolve(const std::u16string& cell) {
  WatchName w;
  w.Name = Upper(TrimBlanks(Ansi(cell)));
  if (int i = Mnemonics.IndexOfMnemonic(w.Name); i >= 0 && !w.Name.empty()) {
    w.Name = Upper(TrimBlanks(Mnemonics.GetVariable(i)));
    w.Mnemonic = true;
  }
  if (w.Name.empty()) return w;
  const size_t dot = w.Name.find('.');
  if (dot == std::string::npos) {
    w.Type = WatchVarType(w.Name);
  } else if (WatchVarType(w.Name.substr(0, dot)) != pt::Unknown) {
    w.Type = pt::Boolean;
  }
  return w;
}

bool IsMnemonic(const std::string& name) {
  const std::string upper = Upper(TrimBlanks(name));
  return !upper.empty() && Mnemonics.IndexOfMnemonic(upper) >= 0;
}

void SetWatchGridHeaders() {
  const struct {
    const char16_t* title;
    int width;
  } columns[] = {{FrenchText(u"Var"), 100},
                 {FrenchText(u"Valeur"), 150},
                 {FrenchText(u"Hexa"), 110},
                 {FrenchText(u"Binaire"), 230}};
  for (int col = 0; col < 4; ++col) {
    SetCellText(col, 0, Translate(columns[col].title));
    SetColWidth(col, columns[col].width);
  }
}

// The names' column is as wide as its longest name, so that every name shows whole.
void FitNameColumn() {
  constexpr int NameColumnWidth = 100, CellMargins = 8;
  TQlGrid* grid = CurrentGrid();
  if (!grid) return;
  const QFontMetrics metrics(grid->font());
  int width = NameColumnWidth;
  for (int row = 1; row < watchRowCount; ++row)
    width = std::max(width, metrics.horizontalAdvance(QString::fromStdU16String(GetCellText(0, row))) + CellMargins);
  if (grid->ColWidth(0) != width) SetColWidth(0, width);
}

void SetWatchRowHeights(int height, int n) {
  for (int row = 0; row < n; ++row) SetRowHeight(row, height);
}

void SetRows(int count, int height) {
  watchRowCount = count;
  SetRowCount(count);
  SetWatchRowHeights(height, count);
}

void ShowName(int row, const std::string& name) {
  SetCellText(0, row, Wide(name));
  SetCellTextColor(0, row, IsMnemonic(name) ? Purple : Black);
}

bool IsIntegerType(uint8_t type) { return type == pt::Integer || type == pt::Word || type == pt::Byte; }

// The character at a 1-based place, in characters, of a UTF-8 text.
std::string CharacterAt(const std::string& utf8, size_t place) {
  auto next = [&utf8](size_t i) {
    do ++i;
    while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80);
    return i;
  };
  size_t at = 0;
  for (size_t n = 1; n < place && at < utf8.size(); ++n) at = next(at);
  return at < utf8.size() ? utf8.substr(at, next(at) - at) : "";
}

// A text typed for a variable, in Windows-1252; false, with a message that names it, for a character
// it cannot hold, which is never written as another.
bool TypedText(const std::u16string& typed, std::string& text) {
  const std::string utf8 = platform::wideToUtf8(typed);
  if (const size_t place = platform::firstUnheldCharacter(utf8)) {
    ShowWarning("Erreur", TranslateUtf8("Caractère absent de Windows-1252 : ") + CharacterAt(utf8, place));
    return false;
  }
  text = Ansi(typed);
  return true;
}

void ShowCell(int col, int row, const std::u16string& text) {
  if (GetCellText(col, row) != text) SetCellText(col, row, text);
}

// The watch grid's edit of the last changed cell.
void CellEdited(int col, int row) {
  if (row < 1) return;
  const WatchName w = Resolve(GetCellText(0, row));
  std::string text;
  if (col != 0 && !TypedText(GetCellText(col, row), text)) {
    // The refused text gives way to the value, in every notation.
    refreshRow = 1;
    formatsFlag = true;
    return;
  }
  switch (col) {
    case 0:
      if (w.Type == pt::Unknown) {
        if (!w.Name.empty()) {
          SetCellText(0, row, u"");
          WatchBeep();
        }
        return;
      }
      SetCellTextColor(0, row, w.Mnemonic ? Purple : Black);
      if (row + 1 == watchRowCount) SetRows(watchRowCount + 1, RowHeight);
      return;
    case 1:
      if (w.Type == pt::Boolean) {
        if (!text.empty()) SetLoadedBool(w.Name, text[0] == 'T' || text[0] == 't');
      } else if (IsIntegerType(w.Type) || w.Type == pt::Real || w.Type == pt::String || w.Type == pt::Single ||
                 w.Type == pt::Double) {
        SetLoadedVarText(w.Name, text);
      }
      break;
    case 2:
      if (IsIntegerType(w.Type)) SetLoadedVarText(w.Name, text);
      break;
    case 3:
      if (IsIntegerType(w.Type) || w.Type == pt::Real || w.Type == pt::Single || w.Type == pt::Double)
        SetLoadedVarText(w.Name, std::to_string(ParseBinaryText(text)));
      break;
    default:
      return;
  }
  refreshRow = 1;
  formatsFlag = true;
}

// One row of the grid shows its variable's value again; the notations follow after an edit.
void RefreshRow() {
  if (refreshRow >= watchRowCount) {
    refreshRow = 1;
    formatsFlag = false;
    return;
  }
  const int row = refreshRow++;
  const WatchName w = Resolve(GetCellText(0, row));
  if (w.Name.empty()) return;
  if (RuntimeGone || !LoadedGlobalsUsable()) {
    ShowCell(1, row, RuntimeGone ? GoneText() : UnavailableText());
    ShowCell(2, row, u"");
    ShowCell(3, row, u"");
    TakeGridModified();  // no edit
    return;
  }
  std::string value;
  if (w.Type == pt::Boolean) value = GetLoadedBool(w.Name) ? "True" : "False";
  else GetLoadedVarText(w.Name, value);
  ShowCell(1, row, Wide(value));
  const bool numeric = w.Type != pt::Boolean && w.Type != pt::Real && w.Type != pt::String &&
                       w.Type != pt::Single && w.Type != pt::Double;
  if ((TakeGridModified() || formatsFlag) && numeric && w.Type != pt::Unknown) {
    const int32_t v = int32_t(std::strtoll(value.c_str(), nullptr, 10));
    SetCellText(2, row, Wide(FormatHex(v)));
    SetCellText(3, row, Wide(FormatBinary(v)));
  }
  TakeGridModified();  // the value written here is no edit
}

// While the run-time runs the globals of another compile, the values show as not available and the
// status line says why; the word goes with them when it still shows.
void SayWhyUnavailable() {
  const std::string word = !RuntimeGone && !LoadedGlobalsUsable() ? TranslateUtf8(OtherGlobalsText) : "";
  if (word == unavailableSaid) return;
  if (!word.empty()) StatusText = word;
  else if (StatusText == unavailableSaid) StatusText.clear();
  unavailableSaid = word;
}

void CreateTheGrid() {
  CreateGrid(4, 10, 0, 1);
  SetGridOptions(GridOptions);
  SetFixedTextColor(Navy);
  SetWatchGridHeaders();
  SetRows(10, RowHeight);
}

void GridHandler() {
  if (!SelectFormObject(Grid)) return;
  if (FirstPassFlag && !dynamic_cast<TQlGrid*>(CurrentObject)) CreateTheGrid();
  if (ObjectDropped()) {
    int col = -1, row = -1;
    GetMouseCell(col, row);
    if (col == 0 && row > 0) SetCellText(0, row, GetDragData());
  }
  SetEditorsLive();
  SelectFormObject(Grid);
  if (!ClosingPassFlag) SayWhyUnavailable();
  if (activePage != 0 || ClosingPassFlag) return;
  if (FirstPassFlag) LoadedVarCache.Clear();
  // The values of another run-time, or none: every row shows them again, its notations too.
  if (FirstPassFlag || runtimeTurnsShown != RuntimeTurns) {
    runtimeTurnsShown = RuntimeTurns;
    refreshRow = 1;
    formatsFlag = true;
  }
  if (TakeGridModified()) CellEdited(LastChangedCol(), LastChangedRow());
  if (ObjectHasFocus() && LatchedInput.keyCode == KeyDelete) {
    int col = 0, row = 0;
    GetCurrentCell(col, row);
    for (int c = 0; c < 4; ++c) SetCellText(c, row, u"");
    TakeGridModified();
    LatchedInput.keyCode = 0;
  }
  FitNameColumn();
  RefreshRow();
}

// "Visu +5 Vars": five numbered names below the focused row's name, when the next row is free.
void AutoDeclareNames() {
  if (!SelectFormObject(Grid)) return;
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  const std::string name = TrimBlanks(Ansi(GetCellText(0, row)));
  if (row < 1 || name.empty() || !TrimBlanks(Ansi(GetCellText(0, row + 1))).empty()) return;
  const std::vector<std::string> names = NumberedNames(name, 5);
  if (row + 1 + int(names.size()) > watchRowCount) SetRows(watchRowCount + 5, RowHeight);
  for (size_t i = 0; i < names.size(); ++i) ShowName(row + 1 + int(i), names[i]);
  TakeGridModified();
}

// Page control: the two panels go onto its sheets once; the active page every cycle.
void PagesHandler() {
  auto* pages = dynamic_cast<PageControl*>(GetRunObject());
  if (!pages) return;
  if (FirstPassFlag) {
    pages->Run();
    QTabWidget* tabs = pages->Control();
    for (int page = 0; tabs && page < 2 && page < tabs->count(); ++page) {
      HmiObject* panel = FindFormComponent(form, page == 0 ? "Window4" : "Window5");
      if (!panel || panel->Widget()->parentWidget() == tabs->widget(page)) continue;
      panel->Widget()->setParent(tabs->widget(page));
      panel->Widget()->move(0, 0);
      panel->Widget()->show();
    }
  }
  activePage = pages->GetActivePageIndex();
}

void ShowOnPage(int page) {
  const bool shown = IsObjectVisible();
  if (activePage == page && !shown) ShowObject();
  if (activePage != page && shown) HideObject();
}

void ConsecutiveBitsSwitch() {
  ShowOnPage(1);
  consecutiveBits = IsObjectChecked();
}

void AutoDeclareButton() {
  if (FirstPassFlag) SetObjectHint(u"Auto déclaration de variables");
  ShowOnPage(0);
  if (ObjectClicked()) AutoDeclareNames();
}

// Names shown in lower case but their first character.
std::u16string ListName(const std::string& name) {
  std::string shown = name;
  for (size_t i = 1; i < shown.size(); ++i)
    if (shown[i] >= 'A' && shown[i] <= 'Z') shown[i] = char(shown[i] - 'A' + 'a');
  return Wide(shown);
}

void FillList(std::initializer_list<uint8_t> types) {
  ClearObjectItems();
  const std::string unit = platform::resolvePath(ProjectFolder + "/MVARGLOB.KPU");
  for (uint8_t type : types) {
    NameList names;
    ListKpuVars(unit, names, type);
    for (const std::string& name : names.Names()) AddObjectItem(ListName(name));
  }
}

void VariableList(std::initializer_list<uint8_t> types) {
  if (FirstPassFlag) FillList(types);
  StartObjectDrag(GetSelectedItemText());
}

void WordList() {
  VariableList({pt::Integer, pt::Word});
  if (ObjectChanged() || (!FirstPassFlag && GetSelectedItemText() != chosenWord)) {
    chosenWord = GetSelectedItemText();
    wordChanged = true;
  }
}
void BitList() { VariableList({pt::Boolean}); }
void RealList() { VariableList({pt::Real, pt::Single}); }
void StringList() { VariableList({pt::String}); }

void BitAddressField() {
  if (wordChanged) {
    wordChanged = false;
    if (!chosenWord.empty()) SetObjectText(chosenWord + u".0");
  }
  StartObjectDrag(GetObjectText());
}

std::string ButtonName(int k) { return "Button" + std::to_string(k); }
std::string LedName(int k) { return "Circle" + std::to_string(k); }
std::string ForceField(int k) { return "Edit" + std::to_string(k <= 8 ? k : k + 1); }
std::string DisplayField(int k) { return "Text" + std::to_string(k + 68); }
std::string Label(int number) { return "Text" + std::to_string(number); }

void SetTextOf(const std::string& object, const std::u16string& text) {
  if (SelectFormObject(object) && GetObjectText() != text) SetObjectText(text);
}
void SetTextOf(const std::string& object, const std::string& ansi) { SetTextOf(object, Wide(ansi)); }

// A drop of bit b of a word on button k; with consecutive bits the following buttons of its column
// take the bits after it.
void ButtonDropped(int k, const std::string& text, const std::string& source) {
  const size_t dot = text.find('.');
  const int bit = dot == std::string::npos ? 0 : int(std::strtol(text.c_str() + dot + 1, nullptr, 10));
  if (bit < 0 || bit > 31) return;
  if (source == "EDIT9" || source == "COMBO2") SetObjectText(Wide(text));
  tables.ButtonNames[size_t(k - 1)] = text;
  if (!consecutiveBits || dot == std::string::npos) return;
  const int last = k <= 16 ? 16 : 32;
  const std::string base = text.substr(0, dot);
  for (int next = k + 1, b = bit + 1; next <= last && b <= 31; ++next, ++b) {
    const std::string name = base + "." + std::to_string(b);
    tables.ButtonNames[size_t(next - 1)] = name;
    SetTextOf(ButtonName(next), name);
  }
}

// The first control of the chain that something was dropped on, or 0.
template <typename NameOf>
int DroppedOn(int count, NameOf nameOf) {
  for (int k = 1; k <= count; ++k)
    if (SelectFormObject(nameOf(k)) && ObjectDropped()) return k;
  return 0;
}

bool From(const std::string& source, std::initializer_list<const char*> accepted) {
  for (const char* name : accepted)
    if (source == name) return true;
  return false;
}

void PushButtons() {
  // A button bound to nothing shows its own caption ("B3"), whatever a page loaded before bound to it.
  if (loadedFlag)
    for (int k = 1; k <= 32; ++k) {
      const std::string& name = tables.ButtonNames[size_t(k - 1)];
      SetTextOf(ButtonName(k), name.empty() ? "B" + std::to_string(k) : name);
    }
  if (activePage != 1) return;
  if (int k = DroppedOn(32, ButtonName)) ButtonDropped(k, DragText(), DropSourceName());
  for (int k = 1; k <= 32; ++k) {
    const std::string& name = tables.ButtonNames[size_t(k - 1)];
    if (!name.empty() && SelectFormObject(ButtonName(k))) SetLoadedBool(name, IsObjectPressed());
  }
  SetEditorsLive();
}

void LatchingButtons() {
  for (int k = 17; k <= 32; ++k) {
    if (!SelectFormObject(ButtonName(k))) continue;
    bool state = IsObjectPressed();
    ToggleCurrentObject(state, 255);
  }
}

void Leds() {
  if (loadedFlag)
    for (int k = 1; k <= 32; ++k) SetTextOf(Label(k + 1), tables.LedNames[size_t(k - 1)]);
  if (activePage != 1) return;
  if (int k = DroppedOn(32, LedName); k && From(DropSourceName(), {"EDIT9", "COMBO2"})) {
    tables.LedNames[size_t(k - 1)] = DragText();
    SetTextOf(Label(k + 1), DragText());
  }
  // A LED bound to nothing is off, also when a page loaded before lit it.
  for (int k = 1; k <= 32; ++k) {
    const std::string& name = tables.LedNames[size_t(k - 1)];
    if (!SelectFormObject(LedName(k))) continue;
    const uint32_t colour = !name.empty() && !RuntimeGone && GetLoadedBool(name) ? LedOn : LedOff;
    if (GetObjectBackColor() != colour) SetObjectBackColor(colour);
  }
}

void ForceFields() {
  if (loadedFlag)
    for (int k = 1; k <= 13; ++k) SetTextOf(Label(k + 53), tables.ForceNames[size_t(k - 1)]);
  if (activePage != 1) return;
  if (int k = DroppedOn(13, ForceField); k && From(DropSourceName(), {"COMBO1", "COMBO3", "COMBO4"})) {
    tables.ForceNames[size_t(k - 1)] = DragText();
    SetTextOf(Label(k + 53), DragText());
  }
  for (int k = 1; k <= 13; ++k) {
    const std::string& name = tables.ForceNames[size_t(k - 1)];
    std::string text;
    if (name.empty() || !SelectFormObject(ForceField(k)) || !EnterPressedInObject()) continue;
    if (TypedText(GetObjectText(), text)) {
      SetLoadedVarText(name, text);
    } else if (SelectFormObject(ForceField(k))) {  // the box took the focus: the field again
      // The refused text gives way to the value, as in the watch grid.
      std::string value;
      SetObjectText(GetLoadedVarText(name, value) ? Wide(value) : UnavailableText());
    }
  }
}

void DisplayFields() {
  if (loadedFlag)
    for (int k = 1; k <= 16; ++k) SetTextOf(Label(k + 34), tables.DisplayNames[size_t(k - 1)]);
  if (activePage != 1) return;
  if (int k = DroppedOn(16, DisplayField); k && From(DropSourceName(), {"COMBO1", "COMBO3", "COMBO4"})) {
    tables.DisplayNames[size_t(k - 1)] = DragText();
    SetTextOf(Label(k + 34), DragText());
  }
  for (int k = 1; k <= 16; ++k) {
    const std::string& name = tables.DisplayNames[size_t(k - 1)];
    std::string value;
    if (name.empty()) SetTextOf(DisplayField(k), DisplayAtRest);  // also after a page that showed a value there
    else if (RuntimeGone) SetTextOf(DisplayField(k), GoneText());
    else if (GetLoadedVarText(name, value)) SetTextOf(DisplayField(k), value);
    else if (!LoadedGlobalsUsable()) SetTextOf(DisplayField(k), UnavailableText());
  }
}

// The dialog's file in the project folder; empty when cancelled.
std::string ChooseFile(bool save) {
  std::string file = ProjectFolder + (save ? "\\Base" : "\\*.Vis");
  const bool chosen = save ? SelectSaveFile(file, VisFilter, "*.Vis", u"Enregister Sous")
                           : SelectOpenFile(file, VisFilter, "*.Vis", u"Chargement Visudynamique");
  return chosen ? file : "";
}

void SaveButton() {
  if (FirstPassFlag) SetObjectHint(u"Sauver");
  if (!ObjectClicked()) return;
  std::string path = ChooseFile(true);
  if (path.empty() || !SelectFormObject(Grid)) return;
  // The page is written as the chosen name cut at its first dot, with ".Vis": "page.old" gives
  // "page.Vis". The chosen file itself is left alone when it is another one.
  const size_t slash = path.find_last_of("\\/");
  const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot != std::string::npos) path.erase(dot);
  path += ".Vis";
  WatchPage page = tables;
  page.RowCount = watchRowCount;
  page.RowNames.clear();
  for (int row = 1; row < watchRowCount; ++row) page.RowNames.push_back(Ansi(GetCellText(0, row)));
  if (!SaveWatchPage(platform::resolvePath(path), page)) ReportFileError("Error OpenFile ", path);
}

void LoadButton() {
  if (FirstPassFlag) SetObjectHint(u"Charger");
  if (!ObjectClicked()) return;
  loadedFlag = false;
  const std::string path = ChooseFile(false);
  if (path.empty()) return;
  WatchPage page;
  if (!LoadWatchPage(platform::resolvePath(path), page)) {
    ShowWarning("Erreur", TranslateUtf8("Fichier Visu invalide : ") + path);
    return;
  }
  // The latching buttons start released, as on a page just opened: none still holds the bit that the
  // page before bound to it, nor sets the one this page binds.
  for (int k = 17; k <= 32; ++k)
    if (SelectFormObject(ButtonName(k))) SetObjectPressed(false);
  if (!SelectFormObject(Grid)) return;
  tables = page;
  ClearGrid();
  SetWatchGridHeaders();
  SetRows(page.RowCount, 14);
  for (int row = 1; row < page.RowCount; ++row) ShowName(row, page.RowNames[size_t(row - 1)]);
  TakeGridModified();
  refreshRow = 1;
  formatsFlag = true;
  loadedFlag = true;
}

void Bind(const char* name, void (*handler)(), int mode = EventAlways) {
  BindObjectEvent(objects, handlers, form, name, handler, mode);
}

}  // namespace

void SetEditorsLive() {
  for (LadderView* ladder : LadderGrids)
    if (ladder) ladder->SetOnlineMode(true);
  for (GrafcetView* grafcet : GrafcetGrids)
    if (grafcet) grafcet->Grid().SetOnlineMode(true);
}

bool InitLiveWatchForm() {
  RegisterRunComponents();   // the bitmap buttons
  RegisterToolComponents();  // the page control
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Window2", PagesHandler);
  Bind("Combo1", WordList);
  Bind("Combo2", BitList);
  Bind("Combo3", RealList);
  Bind("Combo4", StringList);
  Bind("Edit9", BitAddressField);
  Bind("Switch1", ConsecutiveBitsSwitch);
  Bind("Button35", AutoDeclareButton);
  Bind("Button17", LatchingButtons);
  Bind("Button1", PushButtons);
  Bind("Circle1", Leds);
  Bind("Edit1", ForceFields);
  Bind("Text69", DisplayFields);
  Bind("Button33", LoadButton);
  Bind("Button34", SaveButton);
  Bind(Grid, GridHandler);
  HiddenFormPass(form, objects);
  return true;
}

void FreeLiveWatchForm() {
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  tables = WatchPage{};
  watchRowCount = 10;
  activePage = 0;
  loadedFlag = consecutiveBits = formatsFlag = wordChanged = false;
  refreshRow = 1;
  runtimeTurnsShown = 0;
  unavailableSaid.clear();
  chosenWord.clear();
}

HmiForm* LiveWatchForm() { return form; }
