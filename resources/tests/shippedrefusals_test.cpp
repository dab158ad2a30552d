// The rows a tool refuses, under English with the shipped dictionary: each message is English around
// the names and numbers of its row, and French with its accents under French.
#include <gtest/gtest.h>

#include "ide/openmodbus/modbustcpunit.h"
#include "pascal/kpu/typecodes.h"
#include "tools/serlink/modbusunit.h"
#include "tools/stavio/pcapcom.h"
#include "tools/tesker/omronunit.h"
#include "unit32/dictionary/traduit.h"

namespace {

// Loads the shipped dictionary, feeds four row readers rows that each break a rule, and compares
// the refusal texts word for word. Each helper builds its own table, runs one reader and returns
// that reader's messages, so the test body only picks the language and compares. The language
// column is global and the helpers translate some cells as they fill them, so it must be set
// before a helper is called. Teardown puts the column back to 1 and empties the dictionary,
// because both outlive the fixture.
class ShippedRefusals : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(LoadDictionary(SHIPPED_DICO, ProgramDictionary)); }
  void TearDown() override {
    LanguageColumn = 1;
    ProgramDictionary.clear();
  }
};

GlobalTable SerialGlobals() {
  GlobalTable g;
  // The bounds are inclusive: 0 to 9 gives ten words.
  g["MOTS"] = {pt::Array, pt::Word, 0, 9};
  g["FLAGS"] = {pt::Array, pt::Boolean, 0, 15};
  return g;
}

std::vector<std::string> SerlinkRefusals() {
  RequestGrid grid(151);
  // A count of 300 also exceeds the ten words of MOTS, but the row gets one message, the one about
  // the range.
  grid[2] = {"", TranslateUtf8("Lecture Mot"), "0", "300", "MOTS", "", "1", ""};
  grid[3] = {"", TranslateUtf8("Ecriture Bit"), "0", "1", "NOPE", "", "1", ""};
  // From index 8 only elements 8 and 9 remain, two for the four requested.
  grid[4] = {"", TranslateUtf8("Lecture Mot"), "0", "4", "MOTS[8]", "", "1", ""};
  return CollectModbusRequests(grid, SerialGlobals()).refusals;
}

std::vector<std::string> TeskerRefusals() {
  OmronGrid grid(TeskerConfigRows + 1);
  grid[1] = {TranslateUtf8("Lecture Mot (DM)"), "1a", "1", "MOTS", "1"};
  grid[2] = {TranslateUtf8("Lecture Mot (DM)"), "1", "1", "FLAGS", "1"};
  return CollectOmronRequests(grid, SerialGlobals()).refusals;
}

std::vector<std::string> StavioRefusals() {
  KpuUnit globals;
  KpuVar w;
  w.name = "W";
  w.type = pt::Word;
  w.size = 2;
  w.exported = true;
  globals.vars = {w};
  StationTable table;
  // Row 8 is filled before row 3, yet the expected list starts with row 3: refusals follow the
  // table, not the order of filling.
  table.Cell(8, IoColumn) = "Output";
  table.Cell(8, BytesColumn) = "3";
  table.Cell(8, WordsColumn) = "W";
  table.Cell(3, IoColumn) = "Input";
  table.Cell(3, BytesColumn) = "1";
  table.Cell(3, WordsColumn) = "NOPE";
  return RefusedRows(table, {globals});
}

std::vector<std::string> ModbusTcpRefusals() {
  ModbusTcpConfig config;
  config.address = "192.168.1.20";
  // Index 1 is reported as row 2 in the messages.
  config.rows[1] = {"Lecture Mots", "0", "300", "MOTS", "", "1", ""};
  std::array<std::string, 10> types;
  types[0] = "Lecture Mots";
  ModbusTcpGlobals globals;
  globals["MOTS"] = {pt::Array, pt::Word, 0, 19};
  ModbusTcpUnit unit = MakeModbusTcpUnit("PC", config, globals, types);
  config.rows[1] = {"Lecture Mots", "0", "2", "NOPE", "", "1", ""};
  // This second refusal is read from the unit's error text and appended to the first unit's list,
  // so one comparison covers both.
  unit.refusedRows.push_back(MakeModbusTcpUnit("PC", config, globals, types).error);
  return unit.refusedRows;
}

using Refusals = std::vector<std::string>;

TEST_F(ShippedRefusals, ReadInTheUsersLanguageAroundTheirNamesAndNumbers) {
  LanguageColumn = 2;
  EXPECT_EQ(SerlinkRefusals(), (Refusals{"Row 2: count “300” outside 1 to 125", "Row 3: “NOPE” is not a global variable",
                                          "Row 4: “MOTS[8]” has only 2 elements for 4"}));
  EXPECT_EQ(TeskerRefusals(), (Refusals{"Row 1: address “1a”: digits only", "Row 2: “FLAGS” is not an array of Word"}));
  EXPECT_EQ(StavioRefusals(), (Refusals{"Row 3 (device 1, input): NOPE is not a variable of MVARGLOB or SYSPLC",
                                         "Row 8 (device 3, output): 3 bytes exceed W (2 bytes)"}));
  EXPECT_EQ(ModbusTcpRefusals(),
            (Refusals{"row 2, count \"300\": 1 to 125", "row 2, variable NOPE: not a global variable"}));

  LanguageColumn = 1;
  EXPECT_EQ(SerlinkRefusals()[0], "Ligne 2 : nombre « 300 » hors de 1 à 125");
  EXPECT_EQ(StavioRefusals()[1], "Ligne 8 (équipement 3, sortie) : 3 octets dépassent W (2 octets)");
}

}  // namespace
