// End to end: ladders built through the grid model are generated and compiled here, loaded and
// scanned by the i386 run-time in a second process, and driven through KALVEROPLC32 with the live
// accessors, as the editor's live view reads and writes them. Every ladder ends with a segment that
// counts its scans, so that a check can wait for a whole scan after the inputs were written.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "editors/ladder/tests/laddertesting.h"
#include "pascal/compiler/compiler.h"
#include "pascal/loader/loader.h"
#include "pascal/scan/tests/scanhostkit.h"
#include "platform/tests/isolated.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

class LadderEndToEnd : public LadderTest {
 protected:
  void SetUp() override {
    LadderTest::SetUp();
    ASSERT_TRUE(ScanHost::Built()) << "the i386 scan host is not built: " << KPLC_SCANHOST;
    WriteBytes(folder / "MVARGLOB.pas",
               "Unit MVARGLOB;\r\nInterface\r\nVar\r\n"
               "  A, B, Y, Start, Halt, Run, Pulse, C, D, E, Z, W, Count, Reached : Boolean;\r\n"
               "  Inputs, Outputs, Rises, Falls, Total, Scans : Integer;\r\n"
               "  OneRow, ManyRows : Array[0..15] of Boolean;\r\n"
               "  OneCount, ManyCount : Array[0..15] of Integer;\r\n"
               "Implementation\r\n");
    for (const char* unit : {"SysPLC.pas", "PEdge.pas", "NEdge.pas"})
      fs::copy_file(fs::path(LIBRARY_UNITS) / unit, folder / unit);
    fs::copy_file(fs::path(LADDER_FIXTURES) / "CountUp.Mf", folder / "CountUp.Mf");
    for (const char* unit : {"MVARGLOB.pas", "SysPLC.pas", "PEdge.pas", "NEdge.pas", "CountUp.Mf"}) {
      Compiler compiler;
      ASSERT_TRUE(compiler.CompileFile(Path(unit))) << unit << ": " << compiler.errorText;
      ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    }
  }
  void TearDown() override {
    scanHost_.Stop();
    UnloadAll();
    LadderTest::TearDown();
  }

  // Ends the grid with the scan-counting segment (below the rung of the row `from`, the grid's last by
  // default), compiles it as <name>.Lad, places MVARGLOB in the shared image as the environment does,
  // and starts the run-time on the unit.
  void Run(TCadreLad& g, const std::string& name, Cellule* from = nullptr) {
    g.SetCurrent(from ? from : g.Cells.back().get());
    g.NewSegment();
    Cellule* box = Put(g, g.RowOf(g.Current), 0, lk::ProgramBox);
    ASSERT_TRUE(g.SetProgramText(box, "Scans:=Scans+1;"));
    g.FileName = Path(name + ".Lad");
    ASSERT_TRUE(g.CompileLadder(false)) << (host.informations.empty() ? "" : host.informations[0]);

    InitLoader(BuiltinProgram::Kalbench);
    ClearSharedVars();
    InitValuesFlag = true;
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
    ASSERT_TRUE(scanHost_.Start(folder.string(), {name + ".KPU"}));
    ASSERT_TRUE(WaitFor([] { return Int("Scans") >= 2; })) << (scanHost_.Running() ? "no scan" : "the run-time ended");
  }

  static int32_t Int(const std::string& name) {
    std::string text;
    EXPECT_TRUE(GetLoadedVarText(name, text)) << name;
    return text.empty() ? -1 : std::stoi(text);
  }

  // Returns after a whole scan that started after the call.
  void Settle() {
    int32_t scans = Int("Scans");
    ASSERT_TRUE(WaitFor([&] { return Int("Scans") >= scans + 2; })) << (scanHost_.Running() ? "" : "the run-time ended");
  }

  // A coil placed from column `from` of the row: wires fill the cells up to the coil column.
  static void Coil(TCadreLad& g, int row, int from, uint8_t kind, const std::string& operand) {
    Cellule* c = g.CellAt(row, from);
    ASSERT_TRUE(g.PlaceElement(kind, c, true));
    c->Operand = operand;
  }

  ScanHost scanHost_;
};

TEST_F(LadderEndToEnd, ContactsCoilsAndBitsFollowTheirInputs) {
  TCadreLad g(&host);
  g.NewLadder();
  int row = g.RowOf(g.Current);
  Put(g, row, 0, lk::OpenContact, "A");
  Put(g, row, 1, lk::ClosedContact, "B");
  Coil(g, row, 2, lk::Coil, "Y");
  g.NewSegment();
  row = g.RowOf(g.Current);
  Put(g, row, 0, lk::OpenContact, "Inputs.2");
  Put(g, row, 1, lk::ClosedContact, "Inputs.3");
  Coil(g, row, 2, lk::Coil, "Outputs.5");
  g.NewSegment();
  row = g.RowOf(g.Current);
  Put(g, row, 0, lk::OpenContact, "Start");
  Coil(g, row, 1, lk::SetCoil, "Run");
  g.NewSegment();
  row = g.RowOf(g.Current);
  Put(g, row, 0, lk::OpenContact, "Halt");
  Coil(g, row, 1, lk::ResetCoil, "Run");
  ASSERT_NO_FATAL_FAILURE(Run(g, "Logic"));

  ASSERT_TRUE(SetLoadedVarText("Outputs", "1"));  // a bit the ladder does not touch
  for (auto [a, b] : std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {true, true}, {false, true},
                                                          {true, false}, {false, false}}) {
    SetLoadedBool("A", a);
    SetLoadedBool("B", b);
    SetLoadedBool("Inputs.2", a);
    SetLoadedBool("Inputs.3", b);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(GetLoadedBool("Y"), a && !b) << "A " << a << " B " << b;
    EXPECT_EQ(GetLoadedBool("Outputs.5"), a && !b) << "A " << a << " B " << b;
    EXPECT_EQ(Int("Outputs"), a && !b ? 33 : 1);
  }

  // A set coil holds its variable after its condition goes; a reset coil clears it.
  for (auto [start, halt, run] : std::vector<std::tuple<bool, bool, bool>>{
           {true, false, true}, {false, false, true}, {false, true, false}, {false, false, false}}) {
    SetLoadedBool("Start", start);
    SetLoadedBool("Halt", halt);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(GetLoadedBool("Run"), run) << "Start " << start << " Halt " << halt;
  }
}

TEST_F(LadderEndToEnd, EdgeContactsCountPulses) {
  TCadreLad g(&host);
  g.NewLadder();
  int row = g.RowOf(g.Current);
  Put(g, row, 0, lk::RisingEdge, "Pulse");
  ASSERT_TRUE(g.SetProgramText(Put(g, row, 1, lk::ProgramBox), "If Entry Then Rises:=Rises+1;"));
  g.NewSegment();
  row = g.RowOf(g.Current);
  Put(g, row, 0, lk::FallingEdge, "Pulse");
  ASSERT_TRUE(g.SetProgramText(Put(g, row, 1, lk::ProgramBox), "If Entry Then Falls:=Falls+1;"));
  ASSERT_NO_FATAL_FAILURE(Run(g, "Pulses"));

  for (int pulse = 1; pulse <= 4; ++pulse) {
    SetLoadedBool("Pulse", true);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Int("Rises"), pulse);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Int("Rises"), pulse) << "a held input is one edge";
    EXPECT_EQ(Int("Falls"), pulse - 1);
    SetLoadedBool("Pulse", false);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Int("Falls"), pulse);
    EXPECT_EQ(Int("Rises"), pulse);
  }
}

TEST_F(LadderEndToEnd, TwoRowRungJoinsItsRows) {
  TCadreLad g(&host);
  g.NewLadder();
  int row = g.RowOf(g.Current);
  Put(g, row, 0, lk::OpenContact, "C");
  Cellule* branch = g.CellAt(row, 1);
  ASSERT_TRUE(g.PlaceElement(lk::Branch, branch, true));  // C's row joins the row below
  Put(g, row, 1, lk::OpenContact, "E");
  Coil(g, row, 2, lk::Coil, "Z");
  Put(g, row + 1, 0, lk::OpenContact, "D");
  Coil(g, row + 1, 1, lk::Coil, "W");
  ASSERT_NO_FATAL_FAILURE(Run(g, "TwoRows"));

  for (int bits = 0; bits < 8; ++bits) {
    bool c = bits & 1, d = bits & 2, e = bits & 4;
    SetLoadedBool("C", c);
    SetLoadedBool("D", d);
    SetLoadedBool("E", e);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(GetLoadedBool("Z"), (c || d) && e) << "C " << c << " D " << d << " E " << e;
    EXPECT_EQ(GetLoadedBool("W"), c || d) << "C " << c << " D " << d << " E " << e;
  }
}

// Each kind of cell in a rung of one row and in a rung of several rows. Each case is drawn twice: its
// rows as one-row rungs on OneRow[k] and OneCount[k], and the same rows stacked in one rung (a single row
// gets an empty row below it, as a click below a rung adds) on ManyRows[k] and ManyCount[k]. The outputs
// of the two follow the inputs alike, scan after scan, but where the case says that the shapes differ.
TEST_F(LadderEndToEnd, EachKindOfCellInARungOfOneRowAndOfSeveralRows) {
  using Cells = std::vector<std::pair<uint8_t, std::string>>;  // from column 0; Empty leaves a cell empty
  struct Row {
    Cells cells;
    uint8_t coil;  // Empty: no coil, the rest of the row stays empty
  };
  struct Case {
    const char* name;
    std::vector<Row> rows;
    // The coil's value after inputs a and b, from the value before; null where a counter is watched.
    std::function<bool(bool a, bool b, bool before)> coil;
    // Where the shapes differ: the coil's value in the rung of several rows; null where it is coil's.
    std::function<bool(bool a, bool b, bool before)> severalRows = nullptr;
  };
  const std::string count = "If Entry Then {N}:={N}+1;";
  const std::vector<Case> cases = {
      {"open contact", {{{{lk::OpenContact, "A"}}, lk::Coil}}, [](bool a, bool, bool) { return a; }},
      {"closed contact", {{{{lk::ClosedContact, "A"}}, lk::Coil}}, [](bool a, bool, bool) { return !a; }},
      {"contacts and a wire",
       {{{{lk::OpenContact, "A"}, {lk::Wire, ""}, {lk::ClosedContact, "B"}}, lk::Coil}},
       [](bool a, bool b, bool) { return a && !b; }},
      {"empty cell", {{{{lk::OpenContact, "A"}, {lk::Empty, ""}}, lk::Coil}}, [](bool, bool, bool) { return false; }},
      // the shapes differ: a comment passes the power on in a rung of one row, reads False in several rows
      {"comment",
       {{{{lk::OpenContact, "A"}, {lk::Comment, "Note"}, {lk::Wire, ""}}, lk::Coil}},
       [](bool a, bool, bool) { return a; },
       [](bool, bool, bool) { return false; }},
      {"set and reset coils",
       {{{{lk::OpenContact, "A"}}, lk::SetCoil}, {{{lk::OpenContact, "B"}}, lk::ResetCoil}},
       [](bool a, bool b, bool before) { return !b && (a || before); }},
      {"program cell alone", {{{{lk::ProgramBox, "Result:=A;"}}, lk::Coil}}, [](bool a, bool, bool) { return a; }},
      {"program cell after a contact",
       {{{{lk::OpenContact, "A"}, {lk::ProgramBox, "Result:=Entry And Not(B);"}}, lk::Coil}},
       [](bool a, bool b, bool) { return a && !b; }},
      {"program cell without coil", {{{{lk::OpenContact, "A"}, {lk::ProgramBox, count}}, lk::Empty}}, nullptr},
      {"two program cells stacked",
       {{{{lk::OpenContact, "A"}, {lk::ProgramBox, count}}, lk::Empty},
        {{{lk::OpenContact, "B"}, {lk::ProgramBox, "If Entry Then {N}:={N}+10;"}}, lk::Empty}},
       nullptr},
      {"rising edge", {{{{lk::RisingEdge, "A"}, {lk::ProgramBox, count}}, lk::Empty}}, nullptr},
      {"falling edge", {{{{lk::FallingEdge, "B"}, {lk::ProgramBox, count}}, lk::Empty}}, nullptr},
  };

  TCadreLad g(&host);
  g.NewLadder();
  Cellule* drawn = nullptr;  // the first cell of the row drawn last
  // Draws row r of a rung at the grid's last row, {Y} and {N} standing for the case's variables.
  auto draw = [&](const Row& r, const std::string& y, const std::string& n) {
    const int row = g.RowOf(g.Cells.back().get());
    drawn = g.CellAt(row, 0);
    int column = 0;
    for (const auto& [kind, operand] : r.cells) {
      std::string text = operand;
      for (auto [mark, name] : {std::pair{"{Y}", y}, std::pair{"{N}", n}})
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 3, name);
      if (kind == lk::ProgramBox) {
        ASSERT_TRUE(g.SetProgramText(Put(g, row, column, kind), text));
      } else if (kind != lk::Empty) {
        Put(g, row, column, kind, text);
      }
      ++column;
    }
    if (r.coil != lk::Empty) {
      ASSERT_NO_FATAL_FAILURE(Coil(g, row, column, r.coil, y));
    }
  };
  // A new rung below the others (from a drawn row: a blank row would become its header).
  auto rung = [&] {
    if (!drawn) return;
    g.SetCurrent(drawn);
    g.NewSegment();
  };
  for (size_t k = 0; k < cases.size(); ++k) {
    const std::string index = "[" + std::to_string(k) + "]";
    for (const Row& r : cases[k].rows) {
      rung();
      ASSERT_NO_FATAL_FAILURE(draw(r, "OneRow" + index, "OneCount" + index));
    }
    rung();
    for (size_t i = 0; i < cases[k].rows.size(); ++i) {
      if (i) {
        ASSERT_TRUE(g.AddRow(false, true));
      }
      ASSERT_NO_FATAL_FAILURE(draw(cases[k].rows[i], "ManyRows" + index, "ManyCount" + index));
    }
    if (cases[k].rows.size() == 1) {
      ASSERT_TRUE(g.AddRow(false, true));
    }
    ASSERT_EQ(g.SegmentRowCount(g.Cells.back().get()), std::max<int>(2, int(cases[k].rows.size()))) << cases[k].name;
  }
  ASSERT_NO_FATAL_FAILURE(Run(g, "Rows", drawn));

  std::vector<bool> coils(cases.size(), false), many(cases.size(), false);
  for (auto [a, b] : std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, false}, {true, true},
                                                          {false, false}, {false, true}, {true, false}, {true, true},
                                                          {false, true}, {false, false}}) {
    SetLoadedBool("A", a);
    SetLoadedBool("B", b);
    ASSERT_NO_FATAL_FAILURE(Settle());
    for (size_t k = 0; k < cases.size(); ++k) {
      SCOPED_TRACE(std::string(cases[k].name) + ", A " + std::to_string(a) + " B " + std::to_string(b));
      const std::string index = "[" + std::to_string(k) + "]";
      if (cases[k].coil) {
        coils[k] = cases[k].coil(a, b, coils[k]);
        many[k] = cases[k].severalRows ? cases[k].severalRows(a, b, many[k]) : coils[k];
        EXPECT_EQ(GetLoadedBool("OneRow" + index), coils[k]);
        EXPECT_EQ(GetLoadedBool("ManyRows" + index), many[k]);
      } else if (!a && !b) {  // the counters stand still
        EXPECT_EQ(Int("ManyCount" + index), Int("OneCount" + index));
      }
    }
  }
  for (size_t k = 0; k < cases.size(); ++k) {
    if (!cases[k].coil) {
      EXPECT_GT(Int("ManyCount[" + std::to_string(k) + "]"), 0) << cases[k].name;
    }
  }
}

TEST_F(LadderEndToEnd, FunctionModuleBlockCountsToItsPreset) {
  TCadreLad g(&host);
  g.NewLadder();
  int row = g.RowOf(g.Current);
  Put(g, row, 0, lk::OpenContact, "Count");
  ReadModuleParams(Path("CountUp"));
  ASSERT_EQ(BlockInputPins.size(), 1u);
  ASSERT_EQ(BlockOutputPins.size(), 2u);
  g.SetCurrent(g.CellAt(row, 1));
  ASSERT_TRUE(g.PlaceBlock("CountUp"));
  g.CellAt(row + 1, 1)->Operand = "3";      // Preset
  g.CellAt(row + 1, 2)->Operand = "Total";  // Total
  Coil(g, row, 3, lk::Coil, "Reached");     // after Done
  ASSERT_NO_FATAL_FAILURE(Run(g, "Counting"));

  for (int pulse = 1; pulse <= 4; ++pulse) {
    SetLoadedBool("Count", true);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Int("Total"), pulse);
    EXPECT_EQ(GetLoadedBool("Reached"), pulse >= 3) << "pulse " << pulse;
    SetLoadedBool("Count", false);
    ASSERT_NO_FATAL_FAILURE(Settle());
    EXPECT_EQ(Int("Total"), pulse);
    EXPECT_EQ(GetLoadedBool("Reached"), pulse >= 3) << "pulse " << pulse;
  }
}

}  // namespace
