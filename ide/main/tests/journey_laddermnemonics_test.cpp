// A ladder whose contacts stand one under the other, each with a mnemonic, opened from the project tree
// and previewed from the tool bar: each contact's texts stay in its own row, on the screen and in the
// print preview, with space between a mnemonic's underscore and the name of the contact below.
#include <QImage>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/project/mnemonics.h"

namespace {

class LadderMnemonicsJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " START : Boolean;\r\n LAMP : Boolean;\r\n"; }
  // Inked pixels of the picture's row y from x0 to x1: darker than the paper by more than the
  // picture's noise (none on the screen, JPEG's on the preview's pages).
  static int Ink(const QImage& picture, int y, int x0, int x1, int paper) {
    int inked = 0;
    for (int x = x0; x < x1; ++x) inked += qGray(picture.pixel(x, y)) < paper;
    return inked;
  }
  // The rows without ink from x0 to x1 around row y (0 when y has ink): the space between the texts
  // above and below it.
  static int ClearRows(const QImage& picture, int y, int x0, int x1, int paper) {
    auto clear = [&](int row) { return row >= 0 && row < picture.height() && Ink(picture, row, x0, x1, paper) < 3; };
    if (!clear(y)) return 0;
    int top = y, bottom = y;
    while (clear(top - 1)) --top;
    while (clear(bottom + 1)) ++bottom;
    return bottom - top + 1;
  }
};

TEST_F(LadderMnemonicsJourney, EachContactsTextsStayInItsRowApartFromTheNextOnes) {
  {
    TCadreLad ladder;
    ladder.NewLadder();
    Cellule* start = ladder.Current;  // the first row of the first segment
    ASSERT_TRUE(ladder.PlaceElement(lk::OpenContact, start, true));
    start->Operand = "START";
    ASSERT_TRUE(ladder.AddRow(false, false));
    Cellule* lamp = ladder.CellAt(ladder.RowOf(start) + 1, 0);
    ASSERT_TRUE(lamp);
    ASSERT_TRUE(ladder.PlaceElement(lk::OpenContact, lamp, true));
    lamp->Operand = "LAMP";
    ladder.FileName = project + "/Pupitre.Lad";
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  Write("MNEMOS", "START\tBP_MARCHE\r\nLAMP\tLAMPE\r\n");
  LoadMnemonics();  // as the program's start does
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("PUPITRE"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; })) << "the ladder opens";
  LadderView* view = CurrentLadder;
  const TCadreLad& grid = view->Grid();
  const Cellule* start = grid.CellAt(1, 0);
  const Cellule* lamp = grid.CellAt(2, 0);
  ASSERT_EQ(start->Mnemonic, "BP_MARCHE");
  ASSERT_EQ(lamp->Mnemonic, "LAMPE");

  // On the screen: the mnemonic is drawn below the upper contact, and clear rows across the column
  // separate it from the name of the contact below.
  Click(view, view->ClientRect(grid.CellAt(1, grid.ColumnCount / 2)).center());  // the current mark elsewhere
  const QImage screen = view->grab().toImage();
  Picture(view, "journey_ladder_mnemonics.png");
  const QRect upper = view->ClientRect(start), lower = view->ClientRect(lamp);
  int mnemonic = 0;
  for (int y = upper.top() + start->Height / 2 + start->SymbolHalfHeight + 1; y < lower.top(); ++y)
    mnemonic += Ink(screen, y, upper.left() + 3, upper.right() - 2, 250);
  EXPECT_GT(mnemonic, 20) << "BP_MARCHE shows under its contact";
  EXPECT_GE(ClearRows(screen, lower.top(), lower.left() + 3, lower.right() - 2, 250), 3)
      << "space between BP_MARCHE and LAMP, at the rows' boundary";
  // Squeezed to the cell's width, it keeps clear of the left rail and of the cell's right side.
  const int below = upper.top() + start->Height / 2 + start->SymbolHalfHeight + 1;
  for (int y = below; y < lower.top(); ++y) {
    SCOPED_TRACE(y - below);
    EXPECT_EQ(Ink(screen, y, upper.left() + 1, upper.left() + 2, 250), 0) << "beside the left rail";
    EXPECT_EQ(Ink(screen, y, upper.right() - 1, upper.right() + 1, 250), 0) << "at the cell's right side";
  }

  // In the print preview, where the rows are three text lines high: the left rail runs down the
  // segment's rows from the first contact's top; clear rows separate the texts where the rows meet.
  Click(MainObject("Button35"));
  HmiForm* preview = Form("APERCU");
  ASSERT_TRUE(StepUntil([preview] { return Opened(preview); })) << "the preview opens";
  const QImage page(QString::fromStdString(project + "/Prints/APLad1.jpg"));
  ASSERT_FALSE(page.isNull());
  int railX = -1, railTop = -1, railBottom = -1;
  for (int x = 0; x < page.width() / 4 && railX < 0; ++x) {
    int run = 0;
    for (int y = 0; y < page.height() / 2; ++y) {
      run = qGray(page.pixel(x, y)) < 110 ? run + 1 : 0;
      if (run > 100) {
        railX = x;
        railTop = y - run + 1;
        while (y + 1 < page.height() && qGray(page.pixel(x, y + 1)) < 110) ++y;
        railBottom = y;
        break;
      }
    }
  }
  ASSERT_GE(railX, 0) << "the left rail is drawn";
  const int rows = grid.SegmentRowCount(grid.CellAt(1, 0));  // the print laid the grid out anew
  const int height = (railBottom - railTop + 1) / rows;
  const int boundary = railTop + height;
  int printed = 0;
  for (int y = railTop + 2 * height / 3 + 2; y < boundary; ++y) printed += Ink(page, y, railX + 3, railX + height, 160);
  EXPECT_GT(printed, 20) << "BP_MARCHE is printed under its contact";
  EXPECT_GE(ClearRows(page, boundary, railX + 3, railX + height, 160), 3)
      << "space between BP_MARCHE and LAMP, at the rows' boundary";
}

}  // namespace
