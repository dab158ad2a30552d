/*
 * Runs the communication test page: the button's handler switches the test on and off and, while
 * it is on with a card port set, makes one pass over the stations per run. Switching on saves and
 * generates, rebuilds the grid from the slave table, then sets up and starts the master. For each
 * station a pass reads the typed output bytes into their slice, exchanges and shows the state; the
 * input bytes of all stations are shown at the end. Rows, stations and buffers are shared at file
 * scope, so binding the page resets them first.
 */
#include <QString>
#include <array>
#include <vector>

#include "platform/codepage.h"
#include "tools/profiset/cardpages.h"
#include "tools/profiset/profisetform.h"
#include "tools/profiset/slavesheet.h"
#include "tools/profiset/testgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/runvisu/runvisu.h"

namespace {

constexpr const char* Grid = "Window8";
constexpr int KeyF1 = 112;
constexpr int GridOptions = 143;
constexpr uint32_t LightGrey = 0xC0C0C0, White = 0xFFFFFF;
constexpr int ColStation = 0, ColType = 1, ColBytes = 2, ColStatus = 3, ColErrors = 4, ColDiag = 5, ColDiagBytes = 6;

const std::array<const char16_t*, 7> Titles = {FrenchText(u"Equipement"),
                                               FrenchText(u"Type"),
                                               FrenchText(u"Bytes en Emission et Réception"),
                                               FrenchText(u"Statuts"),
                                               FrenchText(u"Erreurs"),
                                               FrenchText(u"En Diag."),
                                               FrenchText(u"Valeurs Diagnostic Esclave")};
constexpr std::array<int, 7> Widths = {80, 70, 300, 40, 40, 50, 200};

bool running = false;
unsigned passes = 0;
// previousFormat is the format of the last pass; a difference tells the next pass to rewrite the
// output cells.
ByteFormat format = ByteFormat::Decimal, previousFormat = ByteFormat::Decimal;
std::vector<TestRow> rows;
std::vector<TestStation> stations;
// The master writes a station's whole input count at its slice: room past the buffers for the largest.
std::array<uint8_t, TestBufferSize + 256> outputs{}, inputs{};
// Indexed by station number. The code here only clears and reads them; SwitchOn passes their
// addresses to the master.
std::array<uint8_t, 256> okFlags{}, diagFlags{};
std::array<uint8_t, 256 * DpMaster::DiagRecordSize> extDiag{};

std::u16string Text(const std::string& s) { return platform::ansiToWide(s); }
std::string Ansi(const std::u16string& s) { return platform::wideToAnsi(s); }

bool SelectGrid() { return SelectFormObject(Grid); }

void SetupTestGrid() {
  for (int col = 0; col < int(Titles.size()); ++col) {
    SetCellText(col, 0, Translate(Titles[size_t(col)]));
    SetTitledColWidth(col, Widths[size_t(col)]);
  }
  SetRowCount(10);
  for (int row = 1; row < 10; ++row) SetCellKind("BITMAP", ColDiag, row);
}

void BuildTestGrid() {
  if (!SelectGrid()) return;
  SetGridRedraw(false);
  ClearGrid();
  SetupTestGrid();
  rows = TestRows(ProfisetSheet().table);
  stations = TestStations(rows);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = int(i) + 1;
    if (row == 1 || rows[i - 1].station != rows[i].station) SetCellColor(ColStation, row, LightGrey);
    SetCellText(ColStation, row, Text(std::to_string(rows[i].station)));
    SetCellText(ColType, row, rows[i].input ? u"Input" : u"OutPut");
    // The text 0 reads as the byte 0 in all three formats.
    if (!rows[i].input) SetCellText(ColBytes, row, u"0");
    // Row 9 of the 10 set up makes the count 11, so row 10 is there to be whitened below and to
    // take the next byte.
    if (row + 1 >= GridRowCount()) {
      SetRowCount(row + 2);
      SetCellKind("BITMAP", ColDiag, row + 1);
    }
    // The next turn greys this cell again if another station begins there.
    SetCellColor(ColStation, row + 1, White);
  }
  TakeGridModified();
  SetGridRedraw(true);
}

// Rewrites the rows of one kind from their buffer in the current format; rows past it stay empty.
void ShowBytes(bool input) {
  // Counts the rows of one kind down the whole grid, as TestStations does for the slices, so j is
  // also the index in the buffer.
  size_t j = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].input != input) continue;
    const std::u16string text = j < TestBufferSize ? Text(FormatTestByte((input ? inputs : outputs)[j], format)) : u"";
    SetCellText(ColBytes, int(i) + 1, text);
    ++j;
  }
}

// The station's output cells into its slice; a cell that is not a byte shows the byte kept.
void ReadOutputs(const TestStation& s) {
  size_t j = s.firstOutput;
  for (int row = s.firstRow; row <= s.lastRow; ++row) {
    if (rows[size_t(row - 1)].input) continue;
    // With 7 kept, a cell typed as 300 in decimal goes back to 7.
    if (auto b = ParseTestByte(Ansi(GetCellText(ColBytes, row)), format)) outputs[j] = *b;
    else SetCellText(ColBytes, row, Text(FormatTestByte(outputs[j], format)));
    ++j;
  }
}

void ShowStationState(const TestStation& s, bool done) {
  // A station's state is shown once, on the last row of its run.
  const int row = s.lastRow;
  if (done && okFlags[size_t(s.station)]) {
    SetCellText(ColStatus, row, u"Ok");
  } else {
    SetCellText(ColStatus, row, u"Error");
    // The count is kept in the cell itself. An empty cell counts as 0, and the column is not
    // editable, so any other text is a number written here.
    const std::string errors = Ansi(GetCellText(ColErrors, row));
    SetCellText(ColErrors, row, Text(std::to_string((errors.empty() ? 0 : std::stoi(errors)) + 1)));
  }
  if (diagFlags[size_t(s.station)]) {
    const uint8_t* record = &extDiag[size_t(s.station) * DpMaster::DiagRecordSize];
    std::string bytes;
    // The record's first byte is the count of those that follow: 2, 10, 255 shows as $0A,$FF.
    for (unsigned i = 1; i <= record[0]; ++i)
      bytes += (i > 1 ? ",$" : "$") + FormatTestByte(record[i], ByteFormat::Hexadecimal);
    SetCellText(ColDiag, row, u"DEFAUT");
    SetCellText(ColDiagBytes, row, Text(bytes));
  } else {
    SetCellText(ColDiag, row, u"");
    SetCellText(ColDiagBytes, row, u"");
  }
}

void RunTestPass() {
  ++passes;
  if (!SelectGrid()) return;
  // ReadOutputs reads the cells in the current format, so they are rewritten before it runs: a 10
  // left from decimal would be read as 16 in hexadecimal.
  if (format != previousFormat) ShowBytes(false);
  previousFormat = format;
  for (const TestStation& s : stations) {
    // Window events run during the pauses, so the button can switch the test off in the middle of
    // a pass.
    if (!running) break;
    SelectGrid();
    // A slice from byte 1990 with 16 bytes would end at 2006: such a station is never exchanged,
    // and the pass goes on with the next one.
    if (!s.InBuffers()) {
      SetCellText(ColStatus, s.lastRow, u"-");
      SetCellText(ColDiagBytes, s.lastRow, Translate(u"Hors des tampons de test (2000 octets)"));
      continue;
    }
    ReadOutputs(s);
    const bool done = ExchangeWithinBound(CardMaster(), CardClock(), unsigned(s.station), &outputs[s.firstOutput],
                                          &inputs[s.firstInput]);
    // Handlers run during the exchange's pauses may have selected another object; the cells
    // written next must be the grid's.
    SelectGrid();
    ShowStationState(s, done);
    CardClock().Pause(10);
  }
  SelectGrid();
  ShowBytes(true);
}

void SwitchOn() {
  SaveAndGenerate();
  running = true;
  BuildTestGrid();
  DpMaster& master = CardMaster();
  master.SetStationOkArray(okFlags.data());
  master.SetDiagFlagArray(diagFlags.data());
  master.SetExtDiagArray(extDiag.data());
  master.SetProjectFolder(ProjectFolder);
  // Without a port the grid is still built and the test counts as on, but DialogButton makes no
  // pass.
  if (CardPort() != 0) master.StartMaster();
  passes = 0;
  CardClock().Pause(80);
}

void DialogButton() {
  if (FirstPassFlag) return;
  // The handler is bound with EventAlways, so it looks for the click or F1 itself; a run without
  // either still makes a pass while the test is on.
  const bool toggled = ObjectClicked() || GetKeyCode() == KeyF1;
  if (toggled && !running) {
    SwitchOn();
  } else if (toggled) {
    CardMaster().ResetStationTable();
    running = false;
  }
  if (running && CardPort() != 0) RunTestPass();
  if (SelectFormObject("Value1")) SetObjectValue(passes);
  if (SelectFormObject("Value2")) SetObjectValue(CardMaster().UartSetups());
}

// The three format boxes act as one choice; Décimal is on at first.
void FormatSwitch(ByteFormat mine, const char* first, const char* second) {
  if (FirstPassFlag) {
    if (mine == ByteFormat::Decimal) CheckObject();
    return;
  }
  // Unchecking the other boxes below changes them too. Only a box that became checked may set the
  // format, or their handlers would take it back.
  if (!ObjectChanged() || !IsObjectChecked()) return;
  format = mine;
  for (const char* other : {first, second})
    if (SelectFormObject(other)) UncheckObject();
}

void TestGrid() {
  if (FirstPassFlag) {
    if (!dynamic_cast<TQlGrid*>(CurrentObject)) CreateGrid(7, 10, 0, 1);
    SetGridOptions(GridOptions);
    // Only the bytes of the output rows are typed.
    SetEditableCells([](int col, int row) {
      // The lambda reads rows when it is called, so it follows each rebuild. The bounds come
      // before the index because the grid has more rows than there are bytes.
      return col == ColBytes && row >= 1 && row <= int(rows.size()) && !rows[size_t(row - 1)].input;
    });
    SetupTestGrid();
  }
}

}  // namespace

void BindTestPage(HmiForm* form, ObjectList& objects, HandlerList& handlers) {
  // The state outlives the window: without this a page bound again could start with the test on
  // and the rows of the former table.
  ResetTestPage();
  auto bind = [&](const char* name, std::function<void()> handler) {
    BindObjectEvent(objects, handlers, form, name, std::move(handler), EventAlways);
  };
  bind(Grid, TestGrid);
  bind("Switch3", [] { FormatSwitch(ByteFormat::Binary, "Switch4", "Switch5"); });
  bind("Switch4", [] { FormatSwitch(ByteFormat::Decimal, "Switch3", "Switch5"); });
  bind("Switch5", [] { FormatSwitch(ByteFormat::Hexadecimal, "Switch3", "Switch4"); });
  bind("Button9", DialogButton);
}

void ResetTestPage() {
  running = false;
  passes = 0;
  format = previousFormat = ByteFormat::Decimal;
  rows.clear();
  stations.clear();
  outputs.fill(0);
  inputs.fill(0);
  okFlags.fill(0);
  diagFlags.fill(0);
  extDiag.fill(0);
}
