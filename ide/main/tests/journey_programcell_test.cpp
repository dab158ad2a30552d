// A ladder's program cell as a person makes one: placed with the tool bar's "Bloc Programme", its code
// typed in the cell's code editor, compiled and loaded; then a click below the rung gives the rung a
// second row, and the program cell compiles there too and runs in the run-time.
#include "editors/ladder/view/ladderview.h"
#include "editors/source/cellcode/cellcodeeditor.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/engine/programglobals.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

class ProgramCellJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COMPTEUR : Integer;\r\n"; }

  static int32_t Compteur() {
    std::string text;
    return GetLoadedVarText("COMPTEUR", text) && !text.empty() ? std::stoi(text) : -1;
  }
  // "Compiler et Charger" from the tool bar, after which the program cell's code runs: true when the
  // compilation said "Compilation OK" and no box, and the counter goes on.
  bool CompileAndLoad() {
    shown.clear();
    Click(MainObject("Button38"));
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(StatusText, "Compilation OK");
    const int32_t before = Compteur();
    return shown.empty() && StatusText == "Compilation OK" && StepUntil([&] { return Compteur() > before + 2; });
  }

  std::vector<std::string> shown;  // the boxes shown, caption and text
};

TEST_F(ProgramCellJourney, AProgramCellCompilesInARungOfSeveralRows) {
  StartKalbench();
  SetPromptResponder([this](const PromptRequest& r) -> std::optional<PromptAnswer> {
    if (r.kind == PromptKind::SaveFile) return PromptAnswer{AnswerOk, QString::fromStdString(project + "/Compte.Lad")};
    shown.push_back((r.caption + " | " + r.text).toStdString());
    return PromptAnswer{DefaultMessageBoxButton(r.flags)};
  });
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; })) << "a ladder window is active";
  LadderView* view = CurrentLadder;
  TCadreLad& grid = view->Grid();
  Click(MainObject("Button36"));  // "Bloc Programme"
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center());
  ASSERT_EQ(grid.CellAt(1, 0)->Kind, lk::ProgramBox);
  DoubleClick(view, view->ClientRect(grid.CellAt(1, 0)).center());
  HmiForm* code = CellCodeForm(true);
  ASSERT_TRUE(code && StepUntil([code] { return code->isVisible(); })) << "the cell's code editor opens";
  Type("COMPTEUR := COMPTEUR + 1;");
  Key(Qt::Key_Escape);
  ASSERT_TRUE(StepUntil([code] { return !code->isVisible(); }));
  ASSERT_EQ(grid.CellAt(1, 0)->Operand, "COMPTEUR := COMPTEUR + 1;");

  ASSERT_TRUE(CompileAndLoad()) << "one row";

  // A click below the rung: the rung takes a second row.
  Click(view, view->ClientRect(grid.CellAt(1, 0)).center() + QPoint(0, grid.CellAt(1, 0)->Height));
  ASSERT_EQ(grid.SegmentRowCount(grid.CellAt(1, 0)), 2);
  EXPECT_TRUE(CompileAndLoad()) << "two rows";
}

}  // namespace
