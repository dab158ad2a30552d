// Generation of the Pascal unit from ladder grids: the golden units of the generation examples, the
// line-to-segment map, and the safety of what is written.
#include <algorithm>

#include "editors/ladder/laddergen.h"
#include "editors/ladder/tests/laddertesting.h"

namespace {

// Draws small ladders on a grid, turns them into Pascal and compares the result with expected
// text. Whole units go through ExpectGolden, which checks the written .Pas byte for byte; other
// tests read BodyLines or the segment map of the LadderUnit that BuildLadderUnit fills. The grid
// and FileName must be complete before generation, since unit and file are named after the ladder.
// Generation also leaves results on the cells, such as object numbers and pin variables, so those
// are read after it.
class LadderGeneration : public LadderTest {
 protected:
  // Generates the unit of the grid saved as `name`.Lad and compares it with the golden file.
  void ExpectGolden(TCadreLad& g, const std::string& name, const std::string& golden) {
    // The base name reaches the unit's text, for instance in the generated variable Lad1_37, so
    // `name` must be the one the golden file was made with.
    g.FileName = Path(name + ".Lad");
    LadderUnit unit;
    // A failed ASSERT returns from this helper alone: the calling test goes on, with `lastUnit`
    // not updated.
    ASSERT_TRUE(GenerateLadderUnit(g, unit)) << unit.ErrorText;
    EXPECT_EQ(ReadBytes(Path(name + ".Pas")), ReadBytes(fs::path(LADDER_GOLDEN) / golden)) << golden;
    lastUnit = unit;
  }

  // A one-row rung in row `row`: contacts (kind, operand) from column 0, then a coil from the next
  // column.
  void Rung(TCadreLad& g, int row, std::vector<std::pair<uint8_t, std::string>> cells, uint8_t coil,
            const std::string& coilOperand) {
    // After the loop `c` is the first free column: two contacts fill columns 0 and 1, and the coil
    // is placed from column 2.
    int c = 0;
    for (auto& [kind, operand] : cells) Put(g, row, c++, kind, operand);
    Cellule* at = g.CellAt(row, c);
    ASSERT_TRUE(g.PlaceElement(coil, at, true));
    at->Operand = coilOperand;
  }

  // The unit of the last ExpectGolden that generated successfully, for checks on line counts and
  // body lines.
  LadderUnit lastUnit;
};

TEST_F(LadderGeneration, OneRowRungAndTheHeaderOfAUnitWithoutObjects) {
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::OpenContact, "A"}, {lk::ClosedContact, "B"}}, lk::Coil, "Y");
  ExpectGolden(g, "Lad1", "Lad1_Header.Pas");
  EXPECT_EQ(lastUnit.HeaderLineCount, 4);
  EXPECT_EQ(lastUnit.BodyLines, (std::vector<std::string>{"Begin", "Y:=A And Not(B);"}));
}

TEST_F(LadderGeneration, EmptyCellAndSetCoil) {
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::OpenContact, "A"}, {lk::ClosedContact, "B"}}, lk::Coil, "Y");
  // A segment takes a header row and a rung row, so the rungs of this ladder are in rows 1, 3 and
  // 5.
  g.NewSegment();
  Put(g, 3, 0, lk::OpenContact, "A");
  Cellule* coil = g.CellAt(3, 10);
  // Rung starts the coil beside the last contact and so gets wires in between; starting in the
  // coil column itself leaves the gap that cuts the power.
  ASSERT_TRUE(g.PlaceElement(lk::Coil, coil, true));  // column 9 stays empty
  coil->Operand = "Y";
  g.NewSegment();
  Rung(g, 5, {{lk::OpenContact, "A"}}, lk::SetCoil, "S1");
  ExpectGolden(g, "Rungs", "Rungs.Pas");
}

TEST_F(LadderGeneration, TwoRowRungWithComputeAndDiffuse) {
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::OpenContact, "C"}}, lk::Coil, "Z");
  Cellule* branch = g.CellAt(1, 1);
  // The branch gives the rung its second row, so it has to be placed before contact D goes into
  // row 2.
  ASSERT_TRUE(g.PlaceElement(lk::Branch, branch, true));
  Put(g, 2, 0, lk::OpenContact, "D");
  ExpectGolden(g, "TwoRows", "TwoRows.Pas");
}

// One cell of each kind between contact A and coil Y, in a rung of one row and in the same row with an
// empty row below it (a rung of several rows): the main block's lines in each shape. A comment with its
// text passes the power on in a rung of one row and reads False in a rung of several rows: there the two
// shapes give different logic; every other kind gives the same in both.
TEST_F(LadderGeneration, EachKindOfCellInARungOfOneRowAndOfSeveralRows) {
  using Lines = std::vector<std::string>;
  const Lines start{"Potentiel:=-1;", "Compute2(A,False);"}, end{"Compute2(True,False);", "Y:=Potentiel.0;"};
  // Neighbouring columns with the same arguments are written once: the wires of columns 2 to 9
  // give the single Compute2(True,False). A wire as the tested cell joins that run, hence no line
  // of its own and a null `column`.
  auto several = [&](const char* column) {  // the column of the cell, then the wires and the coil
    Lines lines = start;
    if (column) lines.push_back(column);
    lines.insert(lines.end(), end.begin(), end.end());
    return lines;
  };
  struct Case {
    const char* cell;
    uint8_t kind;
    const char* operand;  // a program cell's code
    Lines oneRow, severalRows;
  };
  // A contact is joined to the power with And, whereas a program cell takes the power as its
  // argument: the expression so far, A, in one row, and Potentiel.0 in several. The two edges read
  // alike here because what tells them apart is not in the main block.
  const Case cases[] = {
      {"open contact", lk::OpenContact, "B", {"Y:=A And B;"}, several("Compute2(B,False);")},
      {"closed contact", lk::ClosedContact, "B", {"Y:=A And Not(B);"}, several("Compute2(Not(B),False);")},
      {"wire", lk::Wire, "", {"Y:=A;"}, several(nullptr)},
      {"empty cell", lk::Empty, "", {"Y:=False;"}, several("Compute2(False,False);")},
      // the shapes differ
      {"comment", lk::Comment, "Note", {"Y:=A;"}, several("Compute2(False,False);")},
      {"comment without text", lk::Comment, "", {"Y:=False;"}, several("Compute2(False,False);")},
      {"rising edge", lk::RisingEdge, "B", {"Y:=A And Obj0(B);"}, several("Compute2(Obj0(B),False);")},
      {"falling edge", lk::FallingEdge, "B", {"Y:=A And Obj0(B);"}, several("Compute2(Obj0(B),False);")},
      {"program cell", lk::ProgramBox, "Result:=Not(Entry);", {"Y:=Prog_1(A);"},
       several("Compute2(Prog_1(Potentiel.0),False);")},
  };
  for (const Case& c : cases) {
    for (bool severalRows : {false, true}) {
      SCOPED_TRACE(std::string(c.cell) + (severalRows ? ", several rows" : ", one row"));
      TCadreLad g(&host);
      g.NewLadder();
      Put(g, 1, 0, lk::OpenContact, "A");
      // Program text is stored through SetProgramText, not in Operand. For the empty kind nothing
      // is placed, so column 1 stays a gap between the contact and the wires.
      if (c.kind == lk::ProgramBox) {
        ASSERT_TRUE(g.SetProgramText(Put(g, 1, 1, c.kind), c.operand));
      } else if (c.kind != lk::Empty) {
        Put(g, 1, 1, c.kind)->Operand = c.operand;
      }
      Cellule* coil = g.CellAt(1, 2);  // wires up to the coil column
      ASSERT_TRUE(g.PlaceElement(lk::Coil, coil, true));
      coil->Operand = "Y";
      if (severalRows) {
        ASSERT_TRUE(g.AddRow(false, true));
      }
      // The header row is not counted: a new ladder has two grid rows but a rung of one. The shape
      // of the code depends on this count, so it is checked before generating.
      ASSERT_EQ(g.SegmentRowCount(g.CellAt(0, 0)), severalRows ? 2 : 1);
      g.FileName = Path("Kinds.Lad");
      LadderUnit unit;
      ASSERT_TRUE(BuildLadderUnit(g, unit)) << unit.ErrorText;
      // The main block: the lines after the last "Begin" (a program cell's function comes before it).
      const auto main = std::find(unit.BodyLines.rbegin(), unit.BodyLines.rend(), "Begin").base();
      // `base()` of a reverse iterator points one past the element found, so the range starts at
      // the first statement, without "Begin". Were there no "Begin", the whole body would be
      // compared.
      EXPECT_EQ(Lines(main, unit.BodyLines.end()), severalRows ? c.severalRows : c.oneRow);
    }
  }
}

TEST_F(LadderGeneration, EdgeContactsAreObjects) {
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::RisingEdge, "A"}, {lk::RisingEdge, "B"}}, lk::Coil, "Y");
  ExpectGolden(g, "Edges", "Edges.Pas");
  // Objects are numbered from 0, in column order here.
  EXPECT_EQ(g.CellAt(1, 0)->ObjectNumber, 0);
  EXPECT_EQ(g.CellAt(1, 1)->ObjectType, "PEdge");
}

TEST_F(LadderGeneration, UnconnectedOutputPinGetsAGeneratedVariable) {
  TCadreLad g(&host);
  g.NewLadder();
  // Cells are numbered row by row: with 14 columns the cell is 2 * 14 + 9 = 37. Without the two
  // insertions it would be 2 * 12 + 9 = 33 and the expected variable name would change.
  ASSERT_TRUE(g.InsertColumn(g.CellAt(1, 1)));
  ASSERT_TRUE(g.InsertColumn(g.CellAt(1, 1)));  // 14 columns: cell 37 is row 2, column 9
  Put(g, 1, 0, lk::OpenContact, "Start");
  SetPins({{"Preset", 4}}, {{"Done", 3}, {"Elapsed", 4}});
  // The block covers columns 8 and 9: inputs on the left, outputs on the right. Preset is
  // therefore at (2, 8), Done at (1, 9) and Elapsed, left unconnected, at (2, 9).
  g.SetCurrent(g.CellAt(1, 8));
  ASSERT_TRUE(g.PlaceBlock("Timer"));
  g.CellAt(2, 8)->Operand = "100";
  g.SetCurrent(g.CellAt(1, 10));
  ASSERT_TRUE(g.PlaceElement(lk::Coil, g.Current, true));
  g.Current->Operand = "Lamp";
  // Wires the gap between the contact in column 0 and the block's power input in column 8.
  g.ConnectCells(g.CellAt(1, 1), g.CellAt(1, 8));
  ExpectGolden(g, "Lad1", "Lad1_PinVariable.Pas");
  EXPECT_EQ(g.CellAt(2, 9)->PinVariable, "Lad1_37");
  EXPECT_EQ(g.CellAt(1, 9)->PinVariable, "Lamp");  // a Boolean pin wired to a coil uses its variable
}

TEST_F(LadderGeneration, LongUsesClauseContinuesOnTheNextLine) {
  TCadreLad g(&host);
  g.NewLadder();
  // The five names alone come to 104 characters, before any separators.
  const char* types[] = {"ConveyorSpeedController", "TemperatureRegulatorUnit", "PressureMonitoringModule",
                         "ValveSequenceController", "MixerDrive"};
  for (const char* type : types) {
    // NewSegment leaves Current in the new rung, so the row is read from it on every pass.
    int row = g.RowOf(g.Current);
    Put(g, row, 0, lk::OpenContact, "X");
    g.SetCurrent(g.CellAt(row, 1));
    ASSERT_TRUE(g.PlaceBlock(type));
    g.NewSegment();
  }
  ExpectGolden(g, "UsesWrap", "UsesWrap.Pas");
  // Seven more than the 4 header lines of a unit without objects.
  EXPECT_EQ(lastUnit.HeaderLineCount, 11);
}

TEST_F(LadderGeneration, EveryMultiRowRungStartsWithItsFirstCompute) {
  TCadreLad g(&host);
  g.NewLadder();
  for (int segment = 0; segment < 2; ++segment) {
    int row = g.RowOf(g.Current);
    Cellule* c = g.CellAt(row, 1);
    ASSERT_TRUE(g.PlaceElement(lk::Branch, c, true));
    Put(g, row, 0, lk::OpenContact, "C");
    Put(g, row + 1, 0, lk::OpenContact, "D");
    // Current goes to the rung's lower row first, so that the new segment follows the whole rung.
    g.SetCurrent(g.CellAt(row + 1, 0));
    g.NewSegment();
  }
  g.FileName = Path("Two.Lad");
  LadderUnit unit;
  ASSERT_TRUE(BuildLadderUnit(g, unit));
  // Each rung: its power reset, its first column, the branch's spread, then the empty columns.
  std::vector<std::string> rung{"Potentiel:=-1;", "Compute2(C,D);", "Diffuse(3);", "Compute2(False,False);"};
  // The rungs are identical, so a column remembered from the first would leave the second without
  // its own Compute2(C,D). The last NewSegment leaves a third, empty rung, which adds no lines.
  std::vector<std::string> expected{"Begin"};
  expected.insert(expected.end(), rung.begin(), rung.end());
  expected.insert(expected.end(), rung.begin(), rung.end());
  EXPECT_EQ(unit.BodyLines, expected);
}

TEST_F(LadderGeneration, AColumnRepeatedAfterABranchIsComputedAgain) {
  TCadreLad g(&host);
  g.NewLadder();
  Cellule* c = g.CellAt(1, 1);
  ASSERT_TRUE(g.PlaceElement(lk::Branch, c, true));
  // Columns 0 and 1 get the same contacts, with the branch between them. Equal neighbours are
  // normally written once, but the branch spreads the power over the rows, so the contacts must be
  // applied to it again.
  for (int col : {0, 1}) {
    Put(g, 1, col, lk::OpenContact, "C");
    Put(g, 2, col, lk::OpenContact, "D");
  }
  g.FileName = Path("Again.Lad");
  LadderUnit unit;
  ASSERT_TRUE(BuildLadderUnit(g, unit));
  EXPECT_EQ(std::count(unit.BodyLines.begin(), unit.BodyLines.end(), "Compute2(C,D);"), 2);
}

TEST_F(LadderGeneration, ProgramBoxesBecomeFunctions) {
  TCadreLad g(&host);
  g.NewLadder();
  Put(g, 1, 0, lk::OpenContact, "A");
  Cellule* box = Put(g, 1, 1, lk::ProgramBox);
  // The text has two lines, which must become two entries in BodyLines.
  ASSERT_TRUE(g.SetProgramText(box, "Count:=Count+1;\r\nResult:=Entry;"));
  g.FileName = Path("Boxes.Lad");
  LadderUnit unit;
  ASSERT_TRUE(BuildLadderUnit(g, unit));
  // The generator puts its own Result:=Entry first, so a text that never sets Result passes the
  // power on. The rung has no coil to assign to, so the call stands as a statement and the program
  // still runs.
  std::vector<std::string> expected{"Function Prog_1(Entry : Boolean) : Boolean;",
                                    "Begin",
                                    "Result:=Entry;",
                                    "Count:=Count+1;",
                                    "Result:=Entry;",
                                    "End;",
                                    "Begin",
                                    "Prog_1(A);"};
  EXPECT_EQ(unit.BodyLines, expected);
  // A text of several lines kept as one entry would shift the segment of every line after it.
  EXPECT_EQ(unit.BodyLineSegments.size(), expected.size());  // one entry per line of the file
}

TEST_F(LadderGeneration, ErrorLineIsMappedToItsSegment) {
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::OpenContact, "A"}}, lk::Coil, "Y");
  g.NewSegment();
  Rung(g, 3, {{lk::OpenContact, "B"}}, lk::Coil, "Z");
  g.FileName = Path("Map.Lad");
  LadderUnit unit;
  ASSERT_TRUE(BuildLadderUnit(g, unit));
  std::vector<std::string> lines = unit.FileLines();
  // ErrorLocation counts file lines from 1 while `lines` counts from 0. The first statement comes
  // right after the 4 header lines, so the main "Begin" is among those 4.
  ASSERT_EQ(unit.HeaderLineCount, 4);
  ASSERT_EQ(lines[4], "Y:=A;");  // line 5 of the file
  ASSERT_EQ(lines[5], "Z:=B;");  // line 6
  EXPECT_EQ(unit.ErrorLocation(5), " Segment 1");
  EXPECT_EQ(unit.ErrorLocation(6), " Segment 2");
  EXPECT_EQ(unit.ErrorLocation(7), " Dernier Segment");  // "End."
  // A line number that belongs to no rung, even a negative one, falls back to the last segment.
  EXPECT_EQ(unit.ErrorLocation(-1), " Dernier Segment");
}

TEST_F(LadderGeneration, OperandsAreVariablesNumbersOrStrings) {
  struct Case {
    std::string operand;
    bool accepted;
    // Expected Pascal text, compared for accepted operands only. An inner apostrophe comes out
    // doubled, so 'It's' becomes 'It''s'; in 'a'';X:=1;' it is doubled already, and the whole
    // stays one string literal rather than ending early and adding a statement.
    std::string pascal;
  } cases[] = {
      {"Start", true, "Start"},       {"T[2].3", true, "T[2].3"},         {"T[I+1]", true, "T[I+1]"},
      {"W.31", true, "W.31"},         {"$1F", true, "$1F"},               {"-2.5", true, "-2.5"},
      {"'Parts'", true, "'Parts'"},   {"'It''s'", true, "'It''s'"},       {"'It's'", true, "'It''s'"},
      {"'a'';X:=1;'", true, "'a'';X:=1;'"},
      {"A;Y:=True", false, ""},       {"A{", false, ""},                  {"Not(A)", false, ""},
      {"T[1];X", false, ""},          {"1A", false, ""},                  {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string pascal;
    EXPECT_EQ(PascalOperand(c.operand, pascal), c.accepted) << c.operand;
    if (c.accepted) {
      EXPECT_EQ(pascal, c.pascal) << c.operand;
    }
  }
  std::string line;
  // A raw carriage return would break the literal across two source lines, so it is written as #13
  // between two quoted parts.
  ASSERT_TRUE(PascalOperand(std::string("'a\rb'"), line));
  EXPECT_EQ(line, "'a'#13'b'");
}

TEST_F(LadderGeneration, AnOperandThatIsNoVariableStopsTheGeneration) {
  TCadreLad g(&host);
  g.NewLadder();
  g.NewSegment();
  Rung(g, 2, {{lk::OpenContact, "A;Halt"}}, lk::Coil, "Y");
  g.FileName = Path("Bad.Lad");
  LadderUnit unit;
  EXPECT_FALSE(GenerateLadderUnit(g, unit));
  // The message quotes the operand as typed, and the segment is numbered from 1. Generation stops
  // before a .Pas file is created.
  EXPECT_EQ(unit.ErrorText, "Opérande invalide : A;Halt");
  EXPECT_EQ(unit.ErrorSegment, 2);
  EXPECT_FALSE(fs::exists(Path("Bad.Pas")));
}

TEST_F(LadderGeneration, APascalUnitNotGeneratedHereIsNeverReplaced) {
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::OpenContact, "A"}}, lk::Coil, "Y");
  g.FileName = Path("Lad1.Lad");
  const std::string own = "Unit Lad1;\r\nBegin\r\nEnd.\r\n";
  // The letter case differs from the generated Lad1.Pas on purpose: the existing unit must be
  // found on a file system that tells the two names apart as well.
  WriteBytes(Path("lad1.pas"), own);
  LadderUnit unit;
  EXPECT_FALSE(GenerateLadderUnit(g, unit));
  // `rfind` with position 0 tests for a prefix, leaving the rest of the message free.
  EXPECT_EQ(unit.ErrorText.rfind("Fichier Pascal existant", 0), 0u);
  EXPECT_EQ(ReadBytes(Path("lad1.pas")), own);

  // A unit this generator left behind is replaced.
  fs::remove(Path("lad1.pas"));
  ASSERT_TRUE(GenerateLadderUnit(g, unit));
  // The contact replaces a wire that Rung's coil had drawn in column 1, so the second unit must
  // differ from the first.
  Put(g, 1, 1, lk::ClosedContact, "B");
  ASSERT_TRUE(GenerateLadderUnit(g, unit));
  EXPECT_NE(ReadBytes(Path("Lad1.Pas")).find("Y:=A And Not(B);"), std::string::npos);
}

TEST_F(LadderGeneration, APascalUnitTheUserAgreedToOverwriteIsReplaced) {
  const std::string own = "Unit Lad2;\r\nBegin\r\nEnd.\r\n";
  WriteBytes(Path("Lad2.Pas"), own);
  TCadreLad g(&host);
  g.NewLadder();
  Rung(g, 1, {{lk::OpenContact, "A"}}, lk::Coil, "Y");
  host.saveNames = {Path("Lad2.Lad")};
  // This Yes answers the question SaveLadder asks about Lad2.Pas. The agreement has to last until
  // GenerateLadderUnit, which gets the same `g`.
  host.answers = {true};
  ASSERT_TRUE(g.SaveLadder(""));
  LadderUnit unit;
  EXPECT_TRUE(GenerateLadderUnit(g, unit)) << unit.ErrorText;
  EXPECT_NE(ReadBytes(Path("Lad2.Pas")), own);
}

TEST_F(LadderGeneration, PinTypeNames) {
  // 0x84 is 4 with the top bit set, and has the same name as 4.
  std::pair<uint8_t, const char*> cases[] = {{3, "Boolean"}, {17, "Boolean"}, {4, "Integer"}, {23, "Integer"},
                                             {5, "Real"},    {6, "Char"},     {7, "Byte"},    {20, "Word"},
                                             {24, "Single"}, {9, "String"},   {19, "String"}, {0x84, "Integer"}};
  // The cast prints the type as a number; a uint8_t would be streamed as a character.
  for (auto [type, name] : cases) EXPECT_EQ(PinTypeName(type), name) << int(type);
}

}  // namespace
