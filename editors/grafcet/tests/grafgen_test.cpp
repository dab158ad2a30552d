// Generation of the Pascal unit of a grafcet: golden units, the line-to-cell map, and what the
// generator refuses to write.
#include <algorithm>

#include "editors/grafcet/grafgen.h"
#include "editors/grafcet/tests/grafcettesting.h"

namespace {

using grafcet::Cellule;

class GrafcetGeneration : public GrafcetTest {
 protected:
  void SetUp() override {
    GrafcetTest::SetUp();
    // The step arrays are declared in MVarGlob.pas; without it the generator only writes the unit.
  }
  // The unit of the grid named `name` compared with the golden file.
  void ExpectGolden(TCadreGraf& g, const std::string& name, const std::string& golden) {
    g.FileName = Path(name + ".Gr7");
    GrafcetUnit unit;
    ASSERT_TRUE(BuildGrafcetUnit(g, unit)) << unit.ErrorText;
    std::string expected = ReadBytes(fs::path(GRAFCET_GOLDEN) / golden);
    EXPECT_EQ(unit.Source, expected) << golden;
    if (unit.Source != expected) WriteBytes(folder.parent_path() / ("actual_" + golden), unit.Source);
    last = unit;
  }
  // The three-cell chart: initial step 0, a transition, step 1.
  void ThreeCells(TCadreGraf& g, int column = 0) {
    Put(g, 0, column, gkInitialStep, "Lamp:=True;");
    Put(g, 1, column, gkTransition, "Button");
    Put(g, 2, column, gkStep, "Motor:=True;");
  }
  // The 1-based line of the unit that holds text.
  static int LineOf(const std::string& source, const std::string& text) {
    size_t at = source.find(text);
    return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(source.begin(), source.begin() + at, '\n'));
  }

  GrafcetUnit last;
};

TEST_F(GrafcetGeneration, TheThreeCellChart) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  ThreeCells(g);
  ExpectGolden(g, "Graf3", "Graf3.pas");
  EXPECT_EQ(g.GrafName, "Graf3");
  EXPECT_EQ(last.HighestStep, 1);
  // Each line of a cell names it; the header's lines name none.
  EXPECT_EQ(CellOfGeneratedLine(g, LineOf(last.Source, "Etape1;")), g.CellAt(2, 0));
  EXPECT_EQ(CellOfGeneratedLine(g, LineOf(last.Source, "And (Button)")), g.CellAt(1, 0));
  EXPECT_EQ(CellOfGeneratedLine(g, 1), nullptr);
  EXPECT_EQ(GeneratedLineMap.back().Line, LineOf(last.Source, "End."));
}

TEST_F(GrafcetGeneration, TwoChartsSeparatedByAnEmptyColumn) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  ThreeCells(g, 0);
  Put(g, 0, 2, gkInitialStep);
  Put(g, 1, 2, gkTransition, "");  // an empty condition becomes True
  Put(g, 2, 2, gkJump);
  ExpectGolden(g, "TwoCharts", "TwoCharts.pas");
  EXPECT_EQ(g.CellAt(1, 2)->Text, "True");
  // The second chart's header line belongs to its initial step.
  size_t second = last.Source.find("Potentiel:=0;", last.Source.find("Potentiel:=0;") + 1);
  int line = 1 + static_cast<int>(std::count(last.Source.begin(), last.Source.begin() + second, '\n'));
  EXPECT_EQ(CellOfGeneratedLine(g, line), nullptr);
  EXPECT_EQ(CellOfGeneratedLine(g, line + 1), g.CellAt(0, 2));
}

TEST_F(GrafcetGeneration, BarsAndTheirResets) {
  // A step splits into two branches (OR), each with its transition to its own step; both branches
  // join (OR) above a last step; an AND divergence and convergence run two steps at once.
  TCadreGraf g(&host);
  g.NewGrafcet();
  Put(g, 0, 0, gkInitialStep);
  Put(g, 1, 0, gkOrDivergence);
  Put(g, 2, 0, gkTransition, "A");
  Put(g, 2, 1, gkTransition, "B");
  Put(g, 3, 0, gkStep);
  Put(g, 3, 1, gkStep);
  Put(g, 4, 0, gkTransition, "C");
  Put(g, 4, 1, gkTransition, "D");
  Put(g, 5, 0, gkOrConvergence);
  Put(g, 6, 0, gkStep);
  Put(g, 7, 0, gkTransition, "E");
  Put(g, 8, 0, gkAndDivergence);
  Put(g, 9, 0, gkStep);
  Put(g, 9, 1, gkStep);
  Put(g, 10, 0, gkAndConvergence);
  Put(g, 11, 0, gkTransition, "F");
  Put(g, 12, 0, gkJump);
  ExpectGolden(g, "Bars", "Bars.pas");
}

TEST_F(GrafcetGeneration, TextsThatCouldReachOutsideTheirPlaceAreRefused) {
  struct Case {
    uint8_t kind;
    const char* text;
    bool accepted;
  };
  const Case cases[] = {
      {gkTransition, "(A Or B) And Not(C)", true},
      {gkTransition, "A {comment} And B // note\r\n", true},
      {gkTransition, "A); Lamp:=True; X:=(B", false},
      {gkTransition, "A // the rest of the line", false},
      {gkTransition, "A { unclosed", false},
      {gkTransition, "'text", false},
      {gkTransition, "Begin", false},
      {gkStep, "If A Then\r\nBegin\r\n  B:=1;\r\nEnd;", true},
      {gkStep, "Case N Of 1: X:=2; End; S:='End;'", true},
      {gkStep, "End;\r\nProcedure Etape9;\r\nBegin", false},
      {gkStep, "X:=1; End. {", false},
      {gkStep, "Var X : Integer;", false},
      {gkStep, "X:=$BEGIN;", true},
  };
  for (const Case& k : cases) {
    TCadreGraf g(&host);
    g.NewGrafcet();
    ThreeCells(g);
    Cellule* cell = k.kind == gkStep ? g.CellAt(2, 0) : g.CellAt(1, 0);
    cell->Text = k.text;
    g.FileName = Path("Safe.Gr7");
    GrafcetUnit unit;
    EXPECT_EQ(BuildGrafcetUnit(g, unit), k.accepted) << k.text;
    if (!k.accepted) {
      EXPECT_EQ(unit.ErrorCell, cell->Index) << k.text;
      EXPECT_EQ(unit.ErrorText, "Texte de cellule invalide") << k.text;
    }
  }
}

TEST_F(GrafcetGeneration, RefusesWhatTheUnitCannotCarry) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  ThreeCells(g);
  GrafcetUnit unit;
  // A Uses clause of more than 255 characters is refused, not cut.
  g.UsesList.assign(30, "Unit_nr_");
  for (size_t i = 0; i < g.UsesList.size(); ++i) g.UsesList[i] += std::to_string(i);
  g.FileName = Path("Graf3.Gr7");
  EXPECT_FALSE(BuildGrafcetUnit(g, unit));
  EXPECT_EQ(unit.ErrorText, "Clause Uses trop longue");
  g.UsesList = {"Ok", "Bad;Name"};
  EXPECT_FALSE(BuildGrafcetUnit(g, unit));
  g.UsesList.clear();
  // A file name that is no identifier cannot name the unit and its arrays.
  g.FileName = Path("My Graf.Gr7");
  EXPECT_FALSE(BuildGrafcetUnit(g, unit));
  EXPECT_EQ(unit.ErrorText, "Nom de Grafcet invalide : My Graf");
  // A jump's target must be a number.
  g.FileName = Path("Graf3.Gr7");
  Put(g, 3, 0, gkTransition, "X");
  Put(g, 4, 0, gkJump)->Text = "1; Lamp:=False";
  EXPECT_FALSE(BuildGrafcetUnit(g, unit));
  EXPECT_EQ(unit.ErrorCell, g.CellAt(4, 0)->Index);
}

TEST_F(GrafcetGeneration, ChartsWiderThanThePowerWordAreRefused) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  g.ColCount = 40;
  g.Cells.clear();
  g.RowCount = 0;
  g.AddRow(false);
  g.AddRow(false);
  Put(g, 0, 0, gkInitialStep);
  for (int c = 1; c < 33; ++c) Put(g, 1, c, gkComment);  // 33 adjacent columns with symbols
  g.FileName = Path("Wide.Gr7");
  GrafcetUnit unit;
  EXPECT_FALSE(BuildGrafcetUnit(g, unit));
  EXPECT_EQ(unit.ErrorText, "Grafcet trop large");
  g.CellAt(1, 32)->Kind = gkEmpty;  // 32 columns fit
  EXPECT_TRUE(BuildGrafcetUnit(g, unit)) << unit.ErrorText;
}

TEST_F(GrafcetGeneration, ArraysCoverEveryStepNumber) {
  TCadreGraf g(&host);
  g.NewGrafcet();
  ThreeCells(g);
  // Two steps shared a number in a file; emptying one frees the number the other still carries.
  g.CellAt(0, 3)->Kind = gkStep;
  g.CellAt(0, 3)->StepNumber = 7;
  g.MarkStepUsed(7);
  Cellule* twin = g.CellAt(0, 4);
  twin->Kind = gkStep;
  twin->StepNumber = 7;
  ASSERT_TRUE(g.PlaceCell(gkEmpty, twin, true));
  EXPECT_EQ(g.UsedSteps[7], 0);
  g.FileName = Path("Graf3.Gr7");
  GrafcetUnit unit;
  ASSERT_TRUE(BuildGrafcetUnit(g, unit));
  EXPECT_EQ(unit.HighestStep, 7);
  EXPECT_NE(unit.Source.find("Var MemET : Array [0..7] Of Boolean;"), std::string::npos);
}

}  // namespace
