// Opening from the tree: a ladder goes to the first free ladder slot or the one that holds it, else to
// the fifth grid after the save question; the backup opens the same way; a module node picks the
// module for the ladder's block tool.
#include <memory>

#include "editors/ladder/view/ladderview.h"
#include "ide/tree/editorslots.h"
#include "ide/tree/tests/treekit.h"
#include "pascal/modparams/modparams.h"
#include "unit32/project/projecttext.h"

namespace {

// Owns one LadderView per editor slot and publishes them through LadderGrids as raw pointers. The
// kit fills each file with its own name as text, so SetUp overwrites the ladder files with real
// diagram bytes that LoadLadder can read.
class TreeOpening : public TreeTest {
protected:
  void SetUp() override {
    TreeTest::SetUp();
    for (int i = 0; i < GridSlotCount; ++i) {
      grids[i] = std::make_unique<LadderView>();
      LadderGrids[i] = grids[i].get();
    }
    for (const char* name : {"Main.Lad", "Main.Bak", "Pompe.Lad", "A.Lad", "B.Lad", "C.Lad", "D.Lad", "E.Lad"})
      Write(project / name, EmptyLadder());
  }
  // LadderGrids and CurrentLadder point into grids, so the editor state is reset while the views
  // still exist, and only then are they destroyed.
  void TearDown() override {
    ResetEditorState();
    for (auto& grid : grids) grid.reset();
    TreeTest::TearDown();
  }
  static std::string EmptyLadder() {
    LadderView view;
    view.Grid().NewLadder();
    return view.Grid().StateBytes();
  }
  std::string Path(const char* name) { return (project / name).string(); }
  // Select goes first because it may scroll the tree; the node's rectangle is read only after
  // that.
  void DoubleClick(const char* node) {
    Select(node);
    QRect at = Tree()->visualItemRect(Tree()->currentItem());
    QTest::mouseMove(Tree()->viewport(), at.center());
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, at.center());
    Steps(2);
  }

  std::unique_ptr<LadderView> grids[GridSlotCount];
};

TEST_F(TreeOpening, DoubleClickOpensInTheFirstFreeSlotOrTheOneHoldingTheFile) {
  Open();
  Tree()->expandAll();
  DoubleClick("POMPE");
  // The node shows its name in capitals and the tree builds its path from that text, so the
  // comparison ignores case.
  EXPECT_EQ(AnsiUpperCase(grids[0]->Grid().FileName), AnsiUpperCase(Path("Pompe.Lad")));
  EXPECT_EQ(CurrentLadder, grids[0].get());
  DoubleClick("MAIN");
  EXPECT_EQ(CurrentLadder, grids[1].get());
  DoubleClick("POMPE");
  EXPECT_EQ(CurrentLadder, grids[0].get()) << "the slot that holds the file";
  Select("MAIN");
  Command(408);
  EXPECT_EQ(CurrentLadder, grids[2].get());
  // Compared without folding case: OpenBackup asks for MAIN.Bak, yet the grid must report
  // Main.Bak.
  EXPECT_EQ(grids[2]->Grid().FileName, Path("Main.Bak")) << "the backup under the name it has on disk";
}

TEST_F(TreeOpening, WithFiveSlotsInUseTheFifthGridTakesTheFileAfterTheQuestion) {
  const char* others[] = {"A.Lad", "B.Lad", "C.Lad", "D.Lad", "E.Lad"};
  // Loading a file into each slot leaves none free, and none of them holds MAIN, so the tree has
  // to fall back on the fifth, index 4.
  for (int i = 0; i < GridSlotCount; ++i) ASSERT_TRUE(grids[i]->Grid().LoadLadder(Path(others[i])));
  Open();
  Tree()->expandAll();
  DoubleClick("MAIN");
  EXPECT_EQ(CurrentLadder, grids[4].get());
  EXPECT_EQ(AnsiUpperCase(grids[4]->Grid().FileName), AnsiUpperCase(Path("MAIN.Lad")));
  // An unmodified diagram is replaced without a question.
  EXPECT_TRUE(PromptLog().empty());

  grids[4]->Grid().Modified = true;
  // Cancel leaves both the diagram and its Modified flag alone, so the next double click asks
  // again.
  QueuePromptAnswer(PromptAnswer{AnswerCancel, {}});
  DoubleClick("POMPE");
  EXPECT_TRUE(grids[4]->Grid().Modified);
  EXPECT_EQ(AnsiUpperCase(grids[4]->Grid().FileName), AnsiUpperCase(Path("MAIN.Lad")));
  QueuePromptAnswer(PromptAnswer{AnswerNo, {}});
  DoubleClick("POMPE");
  // The log is not cleared in between: one caption comes from the cancelled attempt, the other
  // from the one answered No.
  EXPECT_EQ(Captions(), (std::vector<QString>{"Ladder Modifié", "Ladder Modifié"}));
  EXPECT_EQ(AnsiUpperCase(grids[4]->Grid().FileName), AnsiUpperCase(Path("POMPE.Lad")));
  EXPECT_FALSE(grids[4]->Grid().Modified);

  // Yes saves the diagram under its own name and keeps it: the requested file is not loaded.
  TCadreLad& grid = grids[4]->Grid();
  Cellule* contact = grid.CellAt(1, 2);
  ASSERT_TRUE(grid.PlaceElement(lk::OpenContact, contact, true));
  // The edit must leave the diagram modified, or no question would come and MAIN would simply
  // replace POMPE.
  contact->Operand = "Changed";
  QueuePromptAnswer(PromptAnswer{AnswerYes, {}});
  DoubleClick("MAIN");
  EXPECT_EQ(Captions().back(), "Ladder Modifié");
  EXPECT_EQ(AnsiUpperCase(grid.FileName), AnsiUpperCase(Path("POMPE.Lad")));
  EXPECT_EQ(grid.CellAt(1, 2)->Operand, "Changed");
  EXPECT_FALSE(grid.Modified);
  // A second view loads the file from disk, which shows that the operand was written and not just
  // kept in memory.
  LadderView saved;
  ASSERT_TRUE(saved.Grid().LoadLadder(grid.FileName));
  EXPECT_EQ(saved.Grid().CellAt(1, 2)->Operand, "Changed");
}

TEST_F(TreeOpening, PressingAModuleWhileALadderIsActivePicksItsBlock) {
  // Replaces the kit's placeholder text with a real declaration, since the pins checked below come
  // from its parameter list.
  Write(modules / "Tempo.Mf",
        "UNIT Tempo;\r\nInterface\r\nUses MVARGLOB;\r\n"
        "SObject Procedure Tempo( Entry : Boolean ;Preset : Integer;Var Done : Boolean);\r\n"
        "Implementation\r\nBegin\r\nEnd.\r\n");
  Open();
  Tree()->expandAll();
  LadderWindowActive = true;
  CurrentLadder = grids[0].get();
  Select("TEMPO");
  QRect at = Tree()->visualItemRect(Tree()->currentItem());
  // Press and release are sent apart, with a pass between them while the button is still down.
  QTest::mousePress(Tree()->viewport(), Qt::LeftButton, {}, at.center());
  Steps(1);
  QTest::mouseRelease(Tree()->viewport(), Qt::LeftButton, {}, at.center());
  Steps(1);
  EXPECT_EQ(ChosenModuleName, "TEMPO");
  EXPECT_EQ(CurrentLadder->CursorIndex(), 6);
  // Of the two value parameters only Preset becomes an input pin; the Boolean Entry is not listed.
  // The Var parameter Done becomes the output pin.
  ASSERT_EQ(BlockInputPins.size(), 1u);
  EXPECT_EQ(BlockInputPins[0].Name, "Preset");
  ASSERT_EQ(BlockOutputPins.size(), 1u);
  EXPECT_EQ(BlockOutputPins[0].Name, "Done");
}

}  // namespace
