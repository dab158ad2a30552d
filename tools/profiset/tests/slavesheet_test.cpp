// The slave grid's rules on the GSD fixtures: rows added by drops and the refusals, edits by column,
// renumbering, erasing a station, the command of a station, and the saved period.
#include "tools/profiset/slavesheet.h"

#include <gtest/gtest.h>

namespace {

const std::string Compact = std::string(GSD_DIR) + "/COMPACT.GSD";
const std::string Modular = std::string(GSD_DIR) + "/MODULAR.GSD";

// Each test starts with a new sheet. Drops go to the first free row, so the row numbers expected
// below follow from the order of the AddRow calls. AddRow's result tests true on a refusal, which
// is why a drop that must succeed stands in ASSERT_FALSE.
class Sheet : public testing::Test {
 protected:
  // A head of the modular fixture (row 1, station 2) and its modules.
  void ModularStation() {
    sheet.vendor = "Kalvero Test";
    sheet.modular = true;
    ASSERT_FALSE(sheet.AddRow(Modular, "KT Modular", true));
  }
  // Joins the cells of a row from column 1 on with "|". Column 0, the row number, is left out
  // because it stays when a row is erased. A row with nothing in it therefore reads as eight bars,
  // the separators of nine empty cells.
  std::string Row(int row) const {
    std::string s;
    for (int col = 1; col < SlaveColumns; ++col) s += (col > 1 ? "|" : "") + sheet.Cell(col, row);
    return s;
  }
  // Answer to the question whether all rows of a station are to be renumbered. It is also passed
  // for columns where the answer plays no part.
  static bool No() { return false; }
  SlaveSheet sheet;
};

TEST_F(Sheet, DropsGiveTheRows) {
  ModularStation();
  // Three drops fill four rows, 2 to 5, since "2 DIO" has both directions and takes one row for
  // each.
  for (const char* module : {"4 DI", "2 DIO", "None"}) ASSERT_FALSE(sheet.AddRow(Modular, module, false)) << module;
  EXPECT_EQ(Row(1), "2|KT Modular|PCon||||0|Kalvero Test|$80,$01");
  EXPECT_EQ(Row(2), "2|4 DI|Input|4||||Kalvero Test|");
  EXPECT_EQ(Row(3), "2|2 DIO|Input|2||||Kalvero Test|$01,$02");
  EXPECT_EQ(Row(4), "2|2 DIO|Output|2|||||");  // the output half of a two-direction module
  EXPECT_EQ(Row(5), "2|None|None|0||||Kalvero Test|");
  const SlaveRecord& head = sheet.table.Row(1);
  EXPECT_TRUE(head.Head());
  EXPECT_EQ(head.ParamCount(), 2);
  EXPECT_EQ(head.MinSlaveInterval(), 30);
  EXPECT_EQ(head.IdentNumber(), 0x0815);
  EXPECT_EQ(head.GsdPath(), Modular);
  // The configuration text of a two-direction module sits on its input half alone. The output half
  // has an empty text, so the station's rows name the module once and not twice.
  EXPECT_EQ(sheet.table.Row(3).ConfigText(), "$31");
  EXPECT_EQ(sheet.table.Row(3).Inputs(), 2);
  EXPECT_EQ(sheet.table.Row(4).Outputs(), 2);
  EXPECT_EQ(sheet.table.Row(4).Inputs(), 0);
  EXPECT_TRUE(sheet.table.Row(4).ConfigText().empty());
  EXPECT_TRUE(sheet.modified);

  // The next head gets the next station number; a compact head reads its User_Prm_Data.
  sheet.modular = false;
  ASSERT_FALSE(sheet.AddRow(Compact, "KT-100", true));
  EXPECT_EQ(sheet.Cell(ColStation, 6), "3");
  // The parameter text keeps the mixed notation of its values, hexadecimal with $ and plain
  // decimal.
  EXPECT_EQ(sheet.table.Row(6).ParamText(), "$00,$05,12");
  EXPECT_EQ(sheet.table.Row(6).MinSlaveInterval(), 6);
}

TEST_F(Sheet, Refusals) {
  // A module needs a head above it, so on an empty sheet the first drop can only be a head.
  EXPECT_EQ(sheet.AddRow(Modular, "4 DI", false).text, "Tete de Bus Absente !") << "row 1";
  ModularStation();
  // Row 1 is a head with no module yet, so a second head straight after it is refused. The "4 DI"
  // added further down is what lets the compact head in.
  EXPECT_EQ(sheet.AddRow(Modular, "KT Modular", true).text, "Déjà une Tete de Bus présente !");
  EXPECT_EQ(sheet.AddRow(Compact, "8 DI", false).text, "Tete de Bus Absente !") << "under another file's head";

  ASSERT_FALSE(sheet.AddRow(Modular, "4 DI", false));
  sheet.modular = false;
  ASSERT_FALSE(sheet.AddRow(Compact, "KT-100", true));
  ASSERT_FALSE(sheet.AddRow(Compact, "8 DI", false));
  // A compact station takes one module. The rows are now head, "4 DI", compact head and "8 DI", so
  // the first free row must still be 5 after this refusal.
  SheetRefusal second = sheet.AddRow(Compact, "8 DI", false);
  EXPECT_EQ(second.caption, "Station Compacte");
  EXPECT_EQ(second.text, "Ajout Impossible !");
  EXPECT_EQ(sheet.FirstFreeRow(), 5) << "nothing was added";
}

TEST_F(Sheet, AFullTableRefusesDropsInsteadOfOverwritingTheLastRow) {
  ModularStation();
  // Rows 2 to 254 are filled one module at a time, which leaves just row 255 free.
  for (int row = 2; row <= 254; ++row) ASSERT_FALSE(sheet.AddRow(Modular, "4 DI", false)) << row;
  EXPECT_EQ(sheet.FirstFreeRow(), 255);
  EXPECT_TRUE(sheet.AddRow(Modular, "2 DIO", false)) << "two rows needed, one free";
  // The two-row module is refused as a whole: its input half must not be left in the one free row.
  EXPECT_TRUE(sheet.Cell(ColDescription, 255).empty());
  ASSERT_FALSE(sheet.AddRow(Modular, "4 DO", false));
  // 0 is the answer for a full table, as rows count from 1.
  EXPECT_EQ(sheet.FirstFreeRow(), 0);
  EXPECT_EQ(sheet.AddRow(Modular, "4 DI", false).text, "Table des esclaves pleine !");
  EXPECT_EQ(sheet.table.Row(255).Outputs(), 4);
}

TEST_F(Sheet, StationNumbers) {
  ModularStation();
  ASSERT_FALSE(sheet.AddRow(Modular, "4 DI", false));
  // 5 over station 2, which two rows share: renumbering all is asked; Yes renumbers both.
  int asked = 0;
  // The fourth argument is the station number the row had before the edit. It is what finds the
  // other rows of the same station, here row 2, once the answer is yes.
  ASSERT_TRUE(sheet.CellEdited(ColStation, 1, "5", 2, [&] { ++asked; return true; }));
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(sheet.Cell(ColStation, 2), "5");
  EXPECT_EQ(sheet.table.Row(1).Station(), 5);
  EXPECT_EQ(sheet.table.Row(2).Station(), 5);
  // One above the highest number in use: both rows are now at 5, so 6.
  EXPECT_EQ(sheet.NextStationNumber(), 6);
  // No: only the edited row.
  ASSERT_TRUE(sheet.CellEdited(ColStation, 2, "7", 5, No));
  EXPECT_EQ(sheet.table.Row(1).Station(), 5);
  EXPECT_EQ(sheet.table.Row(2).Station(), 7);

  // Numbers outside 1..126 or no number: the cell and the record keep their value.
  for (const char* bad : {"abc", "0", "127", "-3", ""}) {
    EXPECT_FALSE(sheet.CellEdited(ColStation, 1, bad, 5, No)) << bad;
    EXPECT_EQ(sheet.Cell(ColStation, 1), "5") << bad;
    EXPECT_EQ(sheet.table.Row(1).Station(), 5) << bad;
  }
  // The watchdog is held to 0..255. 256 and -1 fall just outside and leave the "0" of the new
  // head, while 255 is taken below.
  for (const char* bad : {"x", "256", "-1"}) {
    EXPECT_FALSE(sheet.CellEdited(ColWatchdog, 1, bad, 0, No)) << bad;
    EXPECT_EQ(sheet.Cell(ColWatchdog, 1), "0");
  }
  EXPECT_TRUE(sheet.CellEdited(ColWatchdog, 1, "255", 0, No));
  EXPECT_EQ(sheet.table.Row(1).Watchdog(), 255);
  EXPECT_FALSE(sheet.CellEdited(ColBytes, 2, "4x", 0, No));
  EXPECT_EQ(sheet.Cell(ColBytes, 2), "4");
  EXPECT_TRUE(sheet.CellEdited(ColBytes, 2, "6", 0, No));
  // Row 2 is an input row, so an edit of its byte count lands in the record's inputs.
  EXPECT_EQ(sheet.table.Row(2).Inputs(), 6);

  // The highest station leaves no number above 126 for a new head.
  SlaveSheet full;
  // A module takes over the station number of its head and is still accepted at 126. Only a new
  // head needs a number of its own, which would be 127.
  full.modular = true;
  ASSERT_FALSE(full.AddRow(Modular, "KT Modular", true));
  ASSERT_TRUE(full.CellEdited(ColStation, 1, "126", 2, No));
  EXPECT_FALSE(full.AddRow(Modular, "4 DI", false));
  EXPECT_EQ(full.AddRow(Modular, "KT Modular", true).text, "Plus de numéro d'équipement libre !");
}

TEST_F(Sheet, ParametersCommandsAndWords) {
  ModularStation();
  ASSERT_FALSE(sheet.AddRow(Modular, "4 DI", false));
  ASSERT_FALSE(sheet.AddRow(Modular, "4 DO", false));
  // Blanks and tabs around the text are dropped, those inside it stay: " 1,$02, 3\t" is stored as
  // "1,$02, 3" and counts 3 values. A text of blanks alone is stored empty and counts 0, not 1.
  struct Case {
    const char* text;
    int count;
    const char* stored;
  } cases[] = {{" 1,$02, 3\t", 3, "1,$02, 3"}, {"", 0, ""}, {"  ", 0, ""}, {"$FF", 1, "$FF"}};
  for (const Case& c : cases) {
    ASSERT_TRUE(sheet.CellEdited(ColParams, 2, c.text, 0, No));
    EXPECT_EQ(sheet.table.Row(2).ParamCount(), c.count) << c.text;
    EXPECT_EQ(sheet.table.Row(2).ParamText(), c.stored) << c.text;
  }
  // A short string has one length byte, so 255 characters is its limit. 256 are refused whole, not
  // cut, and the "$FF" of the last case stays.
  EXPECT_FALSE(sheet.CellEdited(ColParams, 2, std::string(256, '1'), 0, No)) << "past a short string";
  EXPECT_EQ(sheet.table.Row(2).ParamText(), "$FF");

  // A command goes to every module row of the station.
  ASSERT_TRUE(sheet.CellEdited(ColCommand, 3, "GO", 0, No));
  // The edit was made on row 3, so row 2 shows that both the record and the cell of the station's
  // other module follow. The head in row 1 stays without a command.
  EXPECT_EQ(sheet.table.Row(2).Command(), "GO");
  EXPECT_EQ(sheet.Cell(ColCommand, 2), "GO");
  EXPECT_TRUE(sheet.table.Row(1).Command().empty());

  // Dropped words: on module rows only.
  EXPECT_FALSE(sheet.DropVariable(ColWord, 1, "QW")) << "a head row";
  EXPECT_TRUE(sheet.Cell(ColWord, 1).empty());
  EXPECT_FALSE(sheet.DropVariable(ColWord, 10, "QW")) << "a free row";
  EXPECT_FALSE(sheet.DropVariable(ColComment, 2, "QW"));
  EXPECT_TRUE(sheet.DropVariable(ColWord, 2, "IW"));
  EXPECT_EQ(sheet.table.Row(2).PlcWord(), "IW");
  EXPECT_TRUE(sheet.DropVariable(ColCommand, 3, "RUN"));
  EXPECT_EQ(sheet.table.Row(3).Command(), "RUN");

  // For these two columns the kind of row decides: the watchdog belongs to the head, the word to a
  // module.
  EXPECT_FALSE(sheet.Editable(ColWord, 1));
  EXPECT_TRUE(sheet.Editable(ColWatchdog, 1));
  EXPECT_TRUE(sheet.Editable(ColWord, 2));
  EXPECT_FALSE(sheet.Editable(ColWatchdog, 2));
}

TEST_F(Sheet, DeleteOnAHeadClearsItsStationOnly) {
  ModularStation();
  ASSERT_FALSE(sheet.AddRow(Modular, "4 DI", false));
  ASSERT_FALSE(sheet.AddRow(Modular, "KT Modular", true));
  ASSERT_FALSE(sheet.AddRow(Modular, "4 DO", false));
  // The fixture file gives 30, so a 6 found after the erase can only be this value, kept through
  // the clearing.
  sheet.table.Row(1).SetMinSlaveInterval(6);
  // Row 1 is a head, so its module in row 2 goes with it. The clearing stops before row 3, the
  // head of station 3.
  sheet.EraseRows(1);
  for (int row : {1, 2}) {
    EXPECT_EQ(Row(row), "||||||||") << row;
    EXPECT_EQ(sheet.table.Row(row).Station(), 0);
  }
  EXPECT_EQ(sheet.Cell(ColRow, 1), "1");
  EXPECT_EQ(sheet.table.Row(1).MinSlaveInterval(), 6) << "a cleared record keeps its other bytes";
  EXPECT_EQ(sheet.Cell(ColStation, 3), "3");
  EXPECT_EQ(sheet.table.Row(4).Outputs(), 4);
  sheet.EraseRows(4);  // a module row: that row only
  EXPECT_EQ(sheet.table.Row(3).Station(), 3);
  EXPECT_EQ(sheet.table.Row(4).Station(), 0);
  // The head in row 3 is still there.
  EXPECT_FALSE(sheet.GridIsEmpty());
}

TEST_F(Sheet, LoadedRecordsShowWithTheOutputHalfOnTheNextRow) {
  SlaveRecord& head = sheet.table.Row(1);
  head.SetHead(true);
  head.SetStation(2);
  head.SetWatchdog(7);
  // One record with both inputs and outputs, as a loaded table may hold it. It needs two grid
  // rows, so its outputs appear in row 3, although no record was filled there.
  SlaveRecord& both = sheet.table.Row(2);
  both.SetStation(2);
  both.SetDescription("2 DIO");
  both.SetInputs(2);
  both.SetOutputs(3);
  sheet.ShowRecords();
  EXPECT_EQ(Row(1), "2||PCon||||7||");
  EXPECT_EQ(Row(2), "2|2 DIO|Input|2|||||");
  EXPECT_EQ(Row(3), "2|2 DIO|OutPut|3|||||");
  // Showing what was loaded is no edit, so there is nothing to save yet.
  EXPECT_FALSE(sheet.modified);
}

// A typed period goes down to a value that can be saved, not to the nearest one: 7 gives 6, 25
// gives 20 and 11 gives 10. What lies below 2, negative numbers included, is raised to 2.
TEST(Period, SavedValues) {
  const std::pair<double, int> cases[] = {{7, 6}, {1, 2}, {25, 20}, {10, 10}, {2.6, 2}, {-5, 2}, {11, 10}, {100, 100}};
  for (auto [typed, saved] : cases) EXPECT_EQ(NormalisePeriod(typed), saved) << typed;
}

}  // namespace
