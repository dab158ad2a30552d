/*
 * Binds handlers to the objects of one form, whose task runs them pass after pass: the first pass
 * fills lists and builds the grid, later ones react to clicks, drops and edits. Handlers work on
 * CurrentObject, so code that needs its selection kept restores it, by Keeping or by hand. Edits,
 * drops and changed settings all end in configModified, which the close query, the unsaved mark
 * and the session rescue read. Saving turns the window's texts into settings and grid for the
 * driver's generation. The communication buttons share one tester: they place requests while it is
 * free, and TestCycle advances it and shows its report.
 */
#include "tools/tesker/teskerform.h"

#include <QFrame>
#include <algorithm>
#include <functional>

#include "pascal/kpu/typecodes.h"
#include "platform/codepage.h"
#include "tools/shared/closehook.h"
#include "tools/shared/currentproject.h"
#include "tools/shared/driverports.h"
#include "tools/shared/pagecontrol.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/toolcomponents.h"
#include "tools/shared/varlists.h"
#include "tools/tesker/hostlinkframe.h"
#include "tools/tesker/hostlinktester.h"
#include "tools/tesker/omronunit.h"
#include "tools/tesker/teskerconfig.h"
#include "tools/tesker/teskerprint.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/engineclock.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/engine/loadform.h"
#include "unit32/engine/objecttoggle.h"
#include "unit32/files/gestfile.h"
#include "unit32/files/rescuedwork.h"
#include "unit32/grid/cellchoicelist.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/rescueoffer.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* FormName = "TESKER";
constexpr const char* Grid = "Window4";
// The request grid takes Tab: Tab and Shift+Tab move between its cells.
constexpr int Cols = 6, GridRows = 50, RowHeight = 17, GridOptions = 143 | goTabs;
constexpr int KeyDelete = 46;
constexpr uint32_t BandColour = 0xC0FFC0, BlinkColour = 0x4080FF;
constexpr uint32_t BlinkMs = 500;
// Indexed by grid column, as Widths is. The code below names the columns by number: 0 and 4 are
// chosen from lists, 1 and 2 hold numbers, 3 takes a dropped variable.
const char16_t* const Headers[Cols] = {FrenchText(u"Type"),      FrenchText(u"Adresse"), FrenchText(u"Nombre"),
                                       FrenchText(u"Variables"), FrenchText(u"Esclave"), FrenchText(u"Commentaires")};
const int Widths[Cols] = {120, 55, 45, 75, 50, 150};
// These texts are keys as well as captions: a cell stores the translated name, and TypeIs finds it
// again by translating the same constant.
const char16_t* const WordTypes[] = {FrenchText(u"Lecture Mot (DM)"), FrenchText(u"Ecriture Mot (DM)"),
                                     FrenchText(u"Lecture Mot (IR)"), FrenchText(u"Ecriture Mot (IR)"),
                                     FrenchText(u"Lecture Mot (HR)"), FrenchText(u"Ecriture Mot (HR)"),
                                     FrenchText(u"Lecture Mot (TC)")};
const char16_t* const FlagType = FrenchText(u"Lecture Bit Etat (TC)");
const std::vector<const char16_t*> Parities = {FrenchText(u"Sans"), FrenchText(u"Impaire"), FrenchText(u"Paire")};

// The objects of each page of the page control "Window1", placed relative to their page.
const std::vector<std::vector<const char*>> PageObjects = {
    {"Window4"},
    {"Group1", "Button16", "Button17", "Button18", "Text16", "Combo4", "Button8", "Edit1", "Text18", "Value1",
     "Text19", "Value2", "Text13", "Combo10", "Text11", "Combo9", "Text12", "Edit7", "Text22", "Button13",
     "Button12", "Text14", "Combo11", "Text15", "Edit8", "Text17", "Edit9", "Button14", "Button15", "Value3",
     "Text21"},
};

// Memory zones of the tester with their write and read headers.
struct Zone {
  const char16_t* name;
  const char* write;
  const char* read;
};
// The order matters: CurrentZone falls back on index 7 (DM) and FormatCaption tests index 5 (TC
// Mot d'état), so inserting or moving an entry means changing those indexes too.
const Zone Zones[] = {
    {u"IR", "WR", "RR"},
    {u"SR", "WR", "RR"},
    {u"HR", "WH", "RH"},
    {u"AR", "WJ", "RJ"},
    {u"LR", "WL", "RL"},
    {FrenchText(u"TC Mot d'état"), "WG", "RG"},
    {FrenchText(u"TC Valeur courante"), "WC", "RC"},
    {u"DM", "WD", "RD"},
};
const char16_t* const Kinds[] = {FrenchText(u"Temporisation"), FrenchText(u"Temporisation rapide"),
                                 FrenchText(u"Compteur"), FrenchText(u"Compteur Decompteur")};
// Parallel to Kinds by index. Each code is four characters long, the shorter ones filled with a
// blank, so the number after it starts at the same place in the frame.
const char* const KindCodes[] = {"TIM ", "TIMH", "CNT ", "CNTR"};

// Null until the form is loaded and again once it is freed. RescueUnsaved, registered for the
// session's end, relies on that to know there is no window to read.
HmiForm* form = nullptr;
ObjectList objects;
HandlerList handlers;

bool configModified = false;
// Set on the first later pass that has a project. Until then the settings lists hold only their
// initial texts, which must not be compared as if the user had chosen them.
bool configLoaded = false;
TeskerSettings shownSettings;  // the settings as last loaded or saved, to notice a change
bool pagesPlaced = false;
std::string titles[Cols];
HostLinkTester tester;
CloseObj closeHook;
bool continuousRead = false;
uint32_t buttonColour = 0;  // Button15's own colour, shown between blinks

std::u16string Tr(const char16_t* french) { return Translate(french); }
QString QTr(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
std::string Ansi(const std::u16string& text) { return platform::wideToAnsi(text); }

bool SelectGrid() { return SelectFormObject(Grid); }

// Runs action on the form with the current object selected again afterwards.
void Keeping(const std::function<void()>& action) { WithFormCurrent(form, action); }

bool Ask(const char16_t* caption, const char16_t* text) {
  return PromptMessage(QTr(caption), QTr(text), MessageBoxYesNo | MessageBoxQuestion) == AnswerYes;
}

std::string ConfigPath() { return ProjectFolder + "/Tesker.Cfg"; }

// Puts CurrentObject back by hand, so a handler can read another object's text while working on
// its own. A missing object reads as empty.
std::u16string ComboTextOf(const char* name) {
  HmiObject* saved = CurrentObject;
  const std::u16string text = SelectFormObject(name) ? GetComboText() : std::u16string();
  CurrentObject = saved;
  return text;
}

std::u16string EditTextOf(const char* name) {
  HmiObject* saved = CurrentObject;
  const std::u16string text = SelectFormObject(name) ? GetEditText() : std::u16string();
  CurrentObject = saved;
  return text;
}

// Unlike the two readers above, this leaves the named object selected, so callers select the grid
// again or run inside Keeping.
void SetComboTextOf(const char* name, const std::string& text) {
  if (SelectFormObject(name)) SetComboText(platform::ansiToWide(text));
}

// Translated title, width and titles row; then the colour band and the drop-down cells. The band set
// after the changed mark was taken is a change: a new configuration counts as changed.
void InitOmronGrid() {
  for (int col = 0; col < Cols; ++col) {
    titles[col] = Ansi(Tr(Headers[col]));
    SetCellText(col, 0, Tr(Headers[col]));
    SetTitledColWidth(col, Widths[col]);
  }
  TakeGridModified();
  for (int row = 0; row <= 254; ++row) SetRowHeight(row, RowHeight);
  // Rows 1 to 49, the ones that can become requests, get the band and the lists. Row 50, which the
  // file also keeps, gets neither.
  for (int row = 1; row < GridRows; ++row) {
    if (row % 2 == 0)
      for (int col = 0; col < Cols; ++col) SetCellColor(col, row, BandColour);
    SetCellKind("CONTROL", 0, row);
    SetCellData(0, row, "ListBox1");
    SetCellKind("CONTROL", 4, row);
    SetCellData(4, row, "ListBox2");
  }
}

// The values follow the member order of TeskerSettings (speed, port, parity, stop, data), not the
// combo numbers. All five are strings, so a swapped pair would compile and be saved in the wrong
// lines.
TeskerSettings SettingsFromWindow() {
  return {Ansi(ComboTextOf("Combo1")), Ansi(ComboTextOf("Combo7")), Ansi(ComboTextOf("Combo5")),
          Ansi(ComboTextOf("Combo6")), Ansi(ComboTextOf("Combo8"))};
}

// The result has 51 rows with row 0 left empty, so its indexes are those of the window's grid and
// of the parsed file. The grid stays selected afterwards, which is why the callers use Keeping.
OmronGrid GridFromWindow() {
  OmronGrid grid(TeskerConfigRows + 1);
  if (!SelectGrid()) return grid;
  for (int row = 1; row <= TeskerConfigRows; ++row)
    for (int col = 0; col < Cols; ++col) grid[size_t(row)][size_t(col)] = Ansi(GetCellText(col, row));
  return grid;
}

// The parity and the request types are saved as shown: a file saved under another language shows them
// in this one.
bool ShowOmronConfig(const std::string& path) {
  TeskerSettings settings;
  OmronGrid grid;
  // Nothing in the window changes before the file has been read, so a project without a Tesker.Cfg
  // keeps the lists' initial texts and the empty grid.
  if (!LoadTeskerConfig(path, settings, grid)) return false;
  SetComboTextOf("Combo1", settings.speed);
  SetComboTextOf("Combo7", settings.port);
  if (SelectFormObject("Combo5")) SetComboText(ChoiceInThisLanguage(platform::ansiToWide(settings.parity), Parities));
  SetComboTextOf("Combo6", settings.stop);
  SetComboTextOf("Combo8", settings.data);
  if (!SelectGrid()) return true;
  std::vector<const char16_t*> types(std::begin(WordTypes), std::end(WordTypes));
  types.push_back(FlagType);
  for (int row = 1; row <= TeskerConfigRows; ++row)
    for (int col = 0; col < Cols; ++col) {
      const std::u16string cell = platform::ansiToWide(grid[size_t(row)][size_t(col)]);
      SetCellText(col, row, col == 0 ? ChoiceInThisLanguage(cell, types) : cell);
    }
  // Takes the changed mark left by filling the cells; otherwise the next GridChanged would count
  // the loading as an edit.
  TakeGridModified();
  return true;
}

// The project's table, then the work an ended session rescued for it: taken, it is the window's unsaved
// table.
void LoadOmronConfig() {
  ShowOmronConfig(ConfigPath());
  configModified = OfferRescuedWork(ConfigPath(), ShowOmronConfig);
}

void SaveAndGenerateOmron(bool okButton) {
  Keeping([okButton] {
    const TeskerSettings settings = SettingsFromWindow();
    const OmronGrid grid = GridFromWindow();
    TakeGridModified();
    configModified = false;
    // The saved settings become the reference for SettingsChanged; without this, a setting changed
    // just before the save would be noticed on the next pass and mark the table unsaved again.
    shownSettings = settings;
    BeginWaitCursor();
    bool saved = false;
    // The one-argument function of this file hides the global one of the same name from ordinary
    // lookup. The call still finds it through its TeskerSettings argument, whose type belongs to
    // the global namespace.
    const OmronGeneration g = SaveAndGenerateOmron(settings, grid, okButton, saved);
    EndWaitCursor();
    if (!saved) ReportFileError("Error OpenTextFile", ConfigPath());
    // A driver compiled without a request is said in one box with the rows refused.
    const bool silent = g.compiled && g.collected.requests.empty();
    QStringList told;
    if (silent) told << QString::fromStdString(SilentDriverSaved("PCOmron", settings.port));
    for (const std::string& refusal : g.collected.refusals) told << QString::fromStdString(refusal);
    if (silent)
      PromptMessage(QTr(u"Driver sans requête"), told.join('\n'), MessageBoxOk | MessageBoxExclamation);
    else if (!told.empty())
      PromptMessage(QTr(u"Lignes refusées"), told.join('\n'), MessageBoxOk | MessageBoxInformation);
    if (!g.compileError.empty())
      PromptMessage(QTr(u"Erreur"), QString::fromStdString(g.compileError), MessageBoxOk | MessageBoxInformation);
    // Tested after the save has run, so another driver on the same port gives a warning and does
    // not hold the save back.
    if (const std::string other = DriverOnSamePort("PCOMRON", settings.port); !other.empty())
      PromptMessage(QTr(u"Driver Omron"), QString::fromStdString(PortTakenText(settings.port, other)),
                    MessageBoxOk | MessageBoxExclamation);
  });
}

// Meant to be called on each pass: the first only sets the hint, if there is one, and later passes
// run action when the object was clicked.
void OnClick(const char16_t* hint, const std::function<void()>& action) {
  if (FirstPassFlag && hint) SetObjectHint(Tr(hint));
  if (!FirstPassFlag && ObjectClicked()) action();
}

void CloseWindow() {
  CurrentForm = form;
  CloseCurrentForm();
}

// Works on the current object. The items and the initial text go through the same translation, so
// initial must be given as the French key of an item for the two to match.
void FillList(const std::vector<const char16_t*>& items, const char16_t* initial) {
  ClearObjectItems();
  for (const char16_t* item : items) AddObjectItem(Translate(item));
  SetComboText(Translate(initial));
}

void FillNumbers(int last) {
  ClearObjectItems();
  for (int n = 0; n <= last; ++n) AddObjectItem(platform::ansiToWide(std::to_string(n)));
  SetComboText(u"0");
}

// ---- Variable lists ----

void WordList() {
  // The list is filled once, on the first pass and only with a project open. The call at the end
  // runs on every pass and offers the selected name as the text that Dropped reads with
  // GetDragData.
  if (FirstPassFlag && !ProjectFolder.empty()) {
    std::vector<std::string> plain, arrays;
    FillVariableList(pt::Word, plain, arrays);
  }
  StartObjectDrag(GetSelectedItemText());
}

void BooleanList() {
  if (FirstPassFlag && !ProjectFolder.empty()) {
    std::vector<std::string> plain, arrays;
    FillVariableList(pt::Boolean, plain, arrays);
    // Comes after the fill because it works with the names gathered in plain and arrays.
    DeclareStatusGlobals(plain, arrays, "StatusOmron", "ComOmronOk");
  }
  StartObjectDrag(GetSelectedItemText());
}

// ---- The grid ----

void PlacePageObjects() {
  // Once the move has reported success it is not repeated, so a further first pass does not place
  // the objects a second time.
  if (!pagesPlaced) pagesPlaced = MoveOntoPages(form, "Window1", PageObjects);
}

// Serves both drop-down lists: true gives the eight request types, false the numbers 0 to 99 for
// Esclave, which stay within the two digits a request accepts.
void ListHandler(bool types) {
  CellChoiceList(FirstPassFlag, Grid, [types] {
    if (!types) return NumberItems(0, 99);
    std::vector<std::u16string> items;
    for (const char16_t* name : WordTypes) items.push_back(Tr(name));
    items.push_back(Tr(FlagType));
    return items;
  });
}

// Compares with the name in the current language. ShowOmronConfig therefore converts column 0
// while loading; a type left in another language would refuse each variable dropped on its row.
bool TypeIs(int row, const char16_t* name) { return GetCellText(0, row) == Tr(name); }

// A variable dropped on the Variables cell of a row of its kind is written there: a change.
void Dropped() {
  int col = -1, row = -1;
  GetMouseCell(col, row);
  std::string source = CurrentObject->DropSource ? CurrentObject->DropSource->Name() : "";
  // The source name is compared in upper case, so its spelling in the form does not matter. The
  // cast is needed because toupper is undefined for negative char values.
  for (char& c : source) c = char(std::toupper(static_cast<unsigned char>(c)));
  bool take = false;
  if (col == 3 && row >= 1 && source == "COMBO2")
    take = std::any_of(std::begin(WordTypes), std::end(WordTypes), [row](const char16_t* t) { return TypeIs(row, t); });
  if (col == 3 && row >= 1 && source == "COMBO3") take = TypeIs(row, FlagType);
  if (take) {
    SetCellText(col, row, GetDragData());
    configModified = true;
  }
  // configModified already records the drop, so the grid's mark is used up here; left standing, it
  // would make the next pass treat the drop as a typed change.
  TakeGridModified();
}

// The leading decimal number of text after its blanks (a sign read too); 0 when there is none.
long TypedNumber(const std::u16string& text) {
  // " -5" gives -5, "12x" gives 12 and "x" gives 0, so a caller cannot tell a typed zero from text
  // without a number.
  size_t i = text.find_first_not_of(u' ');
  if (i == std::u16string::npos) return 0;
  const bool negative = text[i] == u'-';
  if (text[i] == u'-' || text[i] == u'+') ++i;
  long value = 0;
  // Reading stops once value reaches 100000000, so the largest result is 999999999 and a long
  // digit string cannot overflow even a 32-bit long.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i) value = value * 10 + (text[i] - u'0');
  return negative ? -value : value;
}

// Adresse and Nombre hold numbers: nothing or less than 1 becomes "0", a Nombre above 255 "255". The
// text corrected is said with its row and the value kept in a notice, so that the user's next click
// still goes where aimed; a Nombre above 255 is said beyond the bounds 0 to 255 that the kept values
// lie within.
void CorrectNumber() {
  const int col = LastChangedCol(), row = LastChangedRow();
  if (col != 1 && col != 2) return;
  const std::u16string typed = GetCellText(col, row);
  const long value = TypedNumber(typed);
  // A Nombre of "300" becomes "255" while an Adresse of "300" stays as typed. "-4", "abc" and an
  // empty text become "0" in both columns.
  const std::u16string kept = value <= 0 ? u"0" : col == 2 && value > 255 ? u"255" : typed;
  if (kept == typed) return;
  SetCellText(col, row, kept);
  const std::string text = platform::wideToUtf8(typed);
  // The middle case needs no test against 255: a positive Nombre within range was kept as typed
  // and has already returned above.
  const std::string why = col == 1    ? TranslateFilled("adresse « %1 » : des chiffres seulement", {text})
                          : value > 0 ? TranslateFilled("nombre « %1 » hors de 0 à 255", {text})
                                      : TranslateFilled("nombre « %1 » : des chiffres seulement", {text});
  PromptNotice(QTr(u"Valeur corrigée"), QString::fromStdString(TranslateFilled(
                                            "Ligne %1 : %2, corrigé en %3", {std::to_string(row), why, platform::wideToUtf8(kept)})));
}

// A change the grid reports: its number corrected, the configuration unsaved.
void GridChanged() {
  // Taking the mark clears it, so one edit is handled once. If the correction itself marks the
  // grid again, the next pass finds the corrected text equal to the kept one and gives no second
  // notice.
  if (!TakeGridModified()) return;
  CorrectNumber();
  configModified = true;
}

// A setting the file stores (port, speed, parity, stop or data bits) other than the one last loaded or
// saved: the configuration unsaved.
void SettingsChanged() {
  // The reference moves along with each change, so going back to the earlier value counts as
  // another change and does not lift the unsaved state.
  const TeskerSettings settings = SettingsFromWindow();
  if (settings == shownSettings) return;
  shownSettings = settings;
  configModified = true;
}

// Asked before the window closes, whichever way (Quitter, its close box, the program's end from it):
// unsaved rows, a cell still being typed among them, go only on Yes.
void ConfirmQuit(bool& canClose) {
  if (SelectGrid()) {
    // The editor is closed first so that the text being typed reaches the cell before GridChanged
    // looks for a change.
    CloseGridEditor();
    GridChanged();
  }
  // Before loading, shownSettings does not yet describe the window, and the comparison could
  // report a change the user never made.
  if (configLoaded) SettingsChanged();
  canClose = !configModified || Ask(u"Confirmez Quitter", u"Elements de la grille non sauvegardés ! Confirmez Quitter ?");
}

// At the session's end a modified table is kept as the rescued work of Tesker.Cfg, which stays as it is.
void RescueUnsaved() {
  // A freed or hidden form, or one whose table is not loaded yet, has nothing to keep; going on
  // would store an empty grid as the user's work.
  if (!form || !form->isVisible() || !configLoaded) return;
  Keeping([] {
    if (SelectGrid()) {
      CloseGridEditor();
      GridChanged();
    }
    SettingsChanged();
    // Written in the format of Tesker.Cfg, so that LoadOmronConfig can later show it with the same
    // ShowOmronConfig as the project's own file.
    if (configModified) KeepRescuedWork(ConfigPath(), TeskerConfigText(SettingsFromWindow(), GridFromWindow()));
  });
}

// The first pass only builds the grid. Later passes go in a fixed order: a project must be open,
// the table is loaded once, then settings, the Delete key, a drop and typed edits are looked at. A
// drop ends the pass early, so it does not go through CorrectNumber.
void GridHandler() {
  if (!SelectGrid()) return;
  if (FirstPassFlag) {
    HookCloseQuery(closeHook, ConfirmQuit);
    PlacePageObjects();
    if (!SelectGrid()) return;
    // The cast fails until CreateGrid has turned the object into a grid, so a repeated first pass
    // keeps the existing cells.
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) {
      CreateGrid(Cols, GridRows, 0, 1);
      SetGridOptions(GridOptions);
      InitOmronGrid();
      SetEditOnClick(true);
      SetEditableCells([](int col, int) { return col != 0 && col != 4; });  // Type and Esclave are chosen
      if (auto* grid = dynamic_cast<TQlGrid*>(CurrentObject)) grid->setFrameShape(QFrame::NoFrame);
    }
    return;
  }
  if (ProjectFolder.empty()) {
    ShowFormModal("EPROJET");
    ReadCurrentProject();
    // If the project window closes without a project, the program is asked to end, since there is
    // no folder to load from or save to.
    if (ProjectFolder.empty()) QuitRequest = true;
    return;
  }
  if (!configLoaded) {
    // Set before the load, so that a pass run while the rescue offer is on screen would not start
    // loading again.
    configLoaded = true;
    Keeping(LoadOmronConfig);
    // Read back from the window, not taken from the file: a parity saved under another language is
    // shown translated, and comparing with the file's text would see a change.
    shownSettings = SettingsFromWindow();
    SelectGrid();
  }
  SettingsChanged();
  ShowUnsavedMark(form, configModified);
  int col = 0, row = 0;
  GetCurrentCell(col, row);
  // Delete acts only with the focus on the grid, never on the title row, and an empty cell is
  // passed over so that it does not count as a change.
  if (GetKeyCode() == KeyDelete && ObjectHasFocus() && row >= 1 && !GetCellText(col, row).empty()) {
    SetCellText(col, row, u"");
    // The mark is taken before GridChanged can see it; otherwise CorrectNumber would put "0" into
    // an Adresse or Nombre just cleared and show a notice.
    TakeGridModified();
    configModified = true;
  }
  if (ObjectDropped()) {
    Dropped();
    return;
  }
  GridChanged();
}

// ---- The tester ----

// The settings as the tester opens the port with them.
TesterLine LineFromWindow() {
  // "Com3" gives the port text "3", the character at index 3. A text shorter than four characters
  // gives an empty port.
  const std::string port = Ansi(ComboTextOf("Combo7"));
  return {port.size() >= 4 ? port.substr(3, 1) : "", Ansi(ComboTextOf("Combo1")),
          std::string(1, ParityLetter(Ansi(ComboTextOf("Combo5")))), Ansi(ComboTextOf("Combo8")),
          Ansi(ComboTextOf("Combo6"))};
}

void ShowOutcome(const std::u16string& text) {
  Keeping([&] {
    if (SelectFormObject("Edit1")) SetEditText(text);
  });
}

void ShowValue(const char* name, long value) {
  Keeping([&] {
    if (SelectFormObject(name)) SetObjectValue(value);
  });
}

// Frames carry field texts as typed: only hexadecimal digits may go in, else the refusal is shown.
bool HexField(const char* edit, std::string& text) {
  // Lower case is accepted and raised: "1f" becomes "1F". An empty field is refused too. text is
  // filled even on a refusal, so it may be used only when the result is true.
  text = Ansi(UpperCaseText(EditTextOf(edit)));
  if (!text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos) return true;
  ShowOutcome(Tr(u"Valeur refusée : chiffres hexadécimaux seulement"));
  return false;
}

// A click while an answer is awaited or the continuous read is on is dropped, not kept for later.
bool TesterFree() { return !tester.Awaiting() && !continuousRead; }

// The result is never null: a text that matches no zone gives DM, so callers use it without a
// test.
const Zone* CurrentZone() {
  const std::u16string zone = ComboTextOf("Combo11");
  for (const Zone& z : Zones)
    if (zone == Tr(z.name)) return &z;
  return &Zones[7];
}

std::string KindCode() {
  const std::u16string kind = ComboTextOf("Combo10");
  // Only the first three kinds are compared; whatever else the list shows takes the fourth code.
  for (size_t i = 0; i < 3; ++i)
    if (kind == Tr(Kinds[i])) return KindCodes[i];
  return KindCodes[3];
}

void ModeButton(const char16_t* hint, const char16_t* caption, const char* command) {
  OnClick(hint, [caption, command] {
    // TesterFree comes first, so the user is not asked to confirm a mode that could not be
    // requested.
    if (TesterFree() && Ask(caption, u"Confirmez le mode")) tester.Request(command);
  });
}

void TestCycle() {
  if (FirstPassFlag) {
    tester.Reset();
    ShowOutcome(u"");
    return;
  }
  if (ObjectClicked() && TesterFree()) tester.Request("TS00");
  // Runs on each later pass, clicked or not: this is where the requests placed by the other
  // buttons advance too. The line settings and the unit number are read from the window each time.
  const HostLinkTester::Report r =
      tester.Cycle(GetEngineClock().Milliseconds(), LineFromWindow(), Ansi(ComboTextOf("Combo4")), continuousRead);
  if (r.sent) ShowValue("Value1", tester.SentCount());
  if (r.error) ShowValue("Value2", tester.ErrorCount());
  if (r.hasValue) {
    // A preset goes back into Edit7, the field it is written from; other values go to Value3.
    if (r.preset) Keeping([&] {
        if (SelectFormObject("Edit7")) SetEditText(platform::ansiToWide(std::to_string(r.value)));
      });
    else ShowValue("Value3", r.value);
  }
  if (r.outcome) ShowOutcome(Tr(r.outcome));
  // Comes after the outcome, so when a report carries both, the port's error is the text left in
  // Edit1.
  if (!r.openError.empty()) ShowOutcome(platform::utf8ToWide(r.openError));
}

void PresetButton(bool write) {
  OnClick(nullptr, [write] {
    if (!TesterFree()) return;
    const std::string number = PadNumber(Ansi(ComboTextOf("Combo9")));
    std::string preset;
    // Reading needs no typed value, so Edit7 is checked only for a write; a refused field sends
    // nothing.
    if (!write) tester.Request("R#" + KindCode() + number, HostLinkTester::PresetReplyMs);
    else if (HexField("Edit7", preset))
      tester.Request("W#" + KindCode() + number + PadNumber(preset), HostLinkTester::PresetReplyMs);
  });
}

void WriteWordButton() {
  OnClick(nullptr, [] {
    if (!TesterFree()) return;
    const Zone* zone = CurrentZone();
    std::string address, value;
    if (!HexField("Edit8", address) || !HexField("Edit9", value)) return;
    // Only the WG zone sends the typed digits in reverse order: "1000" becomes "0001" before
    // padding.
    if (std::string(zone->write) == "WG") std::reverse(value.begin(), value.end());
    tester.Request(zone->write + PadNumber(address) + PadNumber(value));
  });
}

// The continuous read: a toggle that blinks while on and asks for a read whenever no answer is awaited.
void ReadWordsButton() {
  if (FirstPassFlag) {
    // The colour is taken on the first pass, before blinking can have changed it.
    buttonColour = GetObjectBackColor();
    return;
  }
  ToggleCurrentObject(continuousRead, -2);
  // The half-second number decides: at 1200 ms, 1200 / 500 = 2 is even and the button is lit; at
  // 1700 ms it is 3 and shows its own colour.
  const bool lit = continuousRead && GetEngineClock().Milliseconds() / BlinkMs % 2 == 0;
  SetObjectBackColor(lit ? BlinkColour : buttonColour);
  if (!continuousRead || tester.Awaiting()) return;
  const Zone* zone = CurrentZone();
  std::string address;
  // A refused address leaves the toggle on, so reading starts by itself once the field is
  // corrected.
  if (!HexField("Edit8", address)) return;
  // The last four digits are the count: four for the TC status zone, as its caption "binaire (4
  // TC)" says, and one elsewhere.
  tester.Request(zone->read + PadNumber(address) + (std::string(zone->read) == "RG" ? "0004" : "0001"));
}

void FormatCaption() {
  const std::u16string caption = Tr(CurrentZone() == &Zones[5] ? u"binaire (4 TC)" : u"Décimal");
  // Runs on each pass, so the text is set only when it differs.
  if (GetObjectText() != caption) SetObjectText(caption);
}

void Bind(const char* name, int mode, std::function<void()> handler) {
  BindObjectEvent(objects, handlers, form, name, std::move(handler), mode);
}

}  // namespace

bool InitTeskerForm() {
  PrintingProgram = "Tesker";
  RegisterRunComponents();
  RegisterToolComponents();
  // Registered before the form is loaded; if loading fails, form is null and the saver returns at
  // once.
  SetSessionEndSaver("tesker", RescueUnsaved);
  if (!LoadForm(FormName, 0, form)) return false;
  RegisterTask(FormName, objects, [] { FormTaskPass(form, objects); }, form);
  Bind("Button18", EventAlways, [] { ModeButton(u"Run monitor Automate", u"Run Automate", "SC02"); });
  Bind("Button9", EventAlways, [] {
    OnClick(nullptr, [] {
      PromptMessage(QTr(u"Paramétreur Omron"), QStringLiteral("Tesker version 1.0"), MessageBoxOk | MessageBoxInformation);
    });
  });
  Bind("Button6", EventAlways, [] { OnClick(u"Enregistrer la configuration", [] { SaveAndGenerateOmron(false); }); });
  Bind("Combo1", EventFirstPass, [] { FillList({u"1200", u"2400", u"4800", u"9600", u"19200"}, u"9600"); });
  Bind("Combo5", EventFirstPass, [] { FillList(Parities, u"Sans"); });
  Bind("Combo6", EventFirstPass, [] { FillList({u"1", u"2"}, u"1"); });
  Bind("Combo7", EventFirstPass, [] { FillList({u"Com1", u"Com2", u"Com3", u"Com4"}, u"Com1"); });
  Bind("Combo2", EventAlways, WordList);
  Bind("Combo3", EventAlways, BooleanList);
  Bind("Button1", EventAlways, [] {
    OnClick(nullptr, [] {
      // Saving first clears configModified, so the close query does not ask about the table just
      // saved.
      SaveAndGenerateOmron(true);
      CloseWindow();
    });
  });
  // The window's close query asks about unsaved rows.
  Bind("Button2", EventAlways, [] { OnClick(nullptr, CloseWindow); });
  Bind("Button3", EventAlways, [] {
    OnClick(u"Imprimer", [] { Keeping([] { PrintOmronRequests(GridFromWindow(), titles); }); });
  });
  Bind("Button7", EventAlways, [] {
    OnClick(u"Nouvelle Configuration", [] {
      if (Ask(u"Effacement grille", u"Confirmez l'effacement ?"))
        Keeping([] {
          if (!SelectGrid()) return;
          ClearGrid();
          // Puts back titles, bands and lists after the clearing. The port settings stay as they
          // are.
          InitOmronGrid();
        });
    });
  });
  Bind(Grid, EventAlways, GridHandler);
  Bind("ListBox1", EventAlways, [] { ListHandler(true); });
  Bind("ListBox2", EventAlways, [] { ListHandler(false); });
  Bind("Button8", EventAlways, TestCycle);
  Bind("Combo4", EventAlways, [] {
    if (FirstPassFlag) FillNumbers(99);
  });
  Bind("Combo8", EventFirstPass, [] { FillList({u"7", u"8"}, u"7"); });
  Bind("Combo9", EventAlways, [] {
    if (FirstPassFlag) FillNumbers(127);
  });
  Bind("Combo10", EventFirstPass, [] { FillList({std::begin(Kinds), std::end(Kinds)}, Kinds[0]); });
  Bind("Button13", EventAlways, [] { PresetButton(true); });
  Bind("Button12", EventAlways, [] { PresetButton(false); });
  Bind("Combo11", EventFirstPass, [] {
    std::vector<const char16_t*> zones;
    for (const Zone& zone : Zones) zones.push_back(zone.name);
    FillList(zones, u"DM");
  });
  Bind("Button14", EventAlways, WriteWordButton);
  Bind("Button15", EventAlways, ReadWordsButton);
  Bind("Edit1", EventAlways, [] {
    if (FirstPassFlag) SetObjectHint(Tr(u"Diagnostique communication"));
  });
  Bind("Text21", EventAlways, FormatCaption);
  Bind("Button16", EventAlways, [] { ModeButton(u"Arret Automate", u"Arret Automate", "SC00"); });
  Bind("Button17", EventAlways, [] { ModeButton(u"Run Automate", u"Run Automate", "SC03"); });
  return true;
}

void FreeTeskerForm() {
  tester.Reset();
  delete form;
  form = nullptr;
  objects.clear();
  handlers.clear();
  // Resetting the flags lets a later InitTeskerForm start afresh: pages are placed and the table
  // is loaded again.
  configModified = configLoaded = pagesPlaced = continuousRead = false;
  shownSettings = TeskerSettings();
}

HmiForm* TeskerForm() { return form; }
