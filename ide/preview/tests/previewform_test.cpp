// The preview window offscreen over a real ladder editor of five pages: the pages shown and the status
// while paging, "Aller à la page", the zoom through the decoder's steps, printing the pages shown, and
// no active editor; the page files found without regard to case.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/preview/pagefiles.h"
#include "ide/preview/previewform.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtarget.h"
#include "unit32/runvisu/runvisu.h"

namespace {

TEST(PageFiles, NamesInAnyCaseAndTheDecoderSteps) {
  QTemporaryDir dir;
  QImage page(80, 120, QImage::Format_RGB32);
  page.fill(Qt::white);
  // The third name is in capitals, so both the count and the search have to ignore case. The last
  // two must not be counted.
  for (const char* name : {"APLad1.jpg", "APLad2.jpg", "APLAD3.jpg", "APGraf1.jpg", "Other.jpg"})
    ASSERT_TRUE(page.save(dir.filePath(name)));
  EXPECT_EQ(CountPageFiles(dir.path(), "APLad"), 3);
  EXPECT_EQ(PageFile(dir.path(), "APLad", 3), dir.filePath("APLAD3.jpg"));
  EXPECT_EQ(PageFile(dir.path(), "APLad", 4), "");
  // The limits lie at 12.5, 25 and 50: 12 still fits 1/8, 16 needs 1/4, and 51 already needs the
  // full size.
  for (auto [zoom, step] : {std::pair{10, 0.125}, {12, 0.125}, {16, 0.25}, {25, 0.25}, {50, 0.5}, {51, 1.0}, {100, 1.0}})
    EXPECT_EQ(DecodeStep(zoom), step) << zoom;
  EXPECT_EQ(DecodePage(dir.filePath("APLad1.jpg"), 10).size(), QSize(10, 15));
  EXPECT_EQ(DecodePage(dir.filePath("APLad1.jpg"), 100).size(), QSize(80, 120));
}

class PreviewTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ProjectFolder = project.path().toStdString();
    previous = QDir::currentPath();
    QDir::setCurrent(work.path());  // Apercu.jpg goes to the current folder
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
    ASSERT_TRUE(InitPreviewForm());
    form = PreviewForm();
  }
  void TearDown() override {
    FreePreviewForm();
    // The editor state holds a plain pointer to the view, so it is reset before the view is
    // destroyed.
    ResetEditorState();
    view.reset();
    QDir::setCurrent(previous);
    DriverTest::TearDown();
  }
  // A ladder of segments too tall to share a page: one page each.
  void Ladder(int segments) {
    view = std::make_unique<LadderView>();
    TCadreLad& g = view->Grid();
    g.NewLadder();
    g.ClearGrid();
    for (int s = 0; s < segments; ++s) {
      // Each segment takes 21 rows: its start row and the 20 added below it.
      g.AddRow(false, false);
      g.CellAt(g.RowCount - 1, 0)->Kind = lk::SegmentStart;
      for (int r = 0; r < 20; ++r) g.AddRow(false, false);
    }
    g.SetCurrent(g.Cells.front().get());
    g.Relayout();
    g.FileName = ProjectFolder + "/Conveyor.Lad";
    // RenderPages wants both the pointer and the flag; with one alone the preview finds no ladder.
    CurrentLadder = view.get();
    LadderWindowActive = true;
  }
  void Open() {
    ShowFormByName("APERCU");
    QApplication::setActiveWindow(form);
    // The passes let the window's handler see its first pass, which renders the pages.
    Steps(2);
  }
  int Value(const char* name) {
    // Selection works on the current form, which the passes may have changed.
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(name));
    return int(GetObjectValue());
  }
  bool Visible(const char* name) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(name));
    return IsObjectVisible();
  }
  // Reads the picture's own hidden flag; a picture not built yet counts as not shown.
  bool Shows(int picture) { return PreviewPicture(picture) && !PreviewPicture(picture)->isHidden(); }
  using DriverTest::Click;
  // Calls the base's Click for a form and a button, which this overload would hide without the
  // using line above.
  void Click(const char* button) { Click(form, button); }
  void GoTo(const QString& answer) {
    // Queued before the command is sent, because the prompt is answered during the steps that
    // follow.
    QueuePromptAnswer({AnswerOk, answer, 0});
    // 16 is MenuGoTo in the form's code.
    RecordMenuCommand("Aller à la page", 16);
    Steps(5);
  }

  QTemporaryDir project, work;
  QString previous;
  std::unique_ptr<LadderView> view;
  HmiForm* form = nullptr;
};

TEST_F(PreviewTest, PagingThroughFivePages) {
  Ladder(5);
  Open();
  EXPECT_EQ(Value("Value1"), 5);
  EXPECT_EQ(Value("Value2"), 1);
  EXPECT_EQ(Value("Value3"), 2);
  EXPECT_TRUE(Shows(0) && Shows(1));
  // 18 is the gap between the pictures, PictureGap in the form's code.
  EXPECT_EQ(PreviewPicture(1)->x(), PreviewPicture(0)->width() + 18);

  Click("Button8");
  EXPECT_EQ(Value("Value2"), 3);
  Click("Button8");
  EXPECT_EQ(Value("Value2"), 5);
  EXPECT_TRUE(Shows(0));
  EXPECT_FALSE(Shows(1));
  EXPECT_FALSE(Visible("Value3"));
  EXPECT_FALSE(Visible("Text3"));
  // Next asks for page 7 and is held at 5; Previous then goes to 3, not back to some page
  // remembered from before.
  Click("Button8");
  EXPECT_EQ(Value("Value2"), 5) << "the last page stays";
  Click("Button7");
  EXPECT_EQ(Value("Value2"), 3);
  EXPECT_TRUE(Visible("Value3"));

  // "0" and "abc" both become 0 and are raised to 1, and "99" is lowered to 5. "4" stays 4: the
  // left page need not be odd.
  for (auto [answer, first] : {std::pair{"0", 1}, {"abc", 1}, {"99", 5}, {"4", 4}}) {
    GoTo(answer);
    EXPECT_EQ(Value("Value2"), first) << answer;
  }
}

TEST_F(PreviewTest, TenPercentShowsThePicturesAtOneEighth) {
  Ladder(5);
  Open();
  const QSize full = QImage(QString::fromStdString(ProjectFolder) + "/Prints/APLad1.jpg").size();
  ASSERT_FALSE(full.isEmpty());
  // Adding 3 before dividing by 4 rounds up, as DecodePage does: a width of 827 gives 207. For
  // eighths 7 is added, and 827 gives 104.
  EXPECT_EQ(PreviewPicture(0)->pixmap().size(), QSize((full.width() + 3) / 4, (full.height() + 3) / 4)) << "25 % at first";
  Click("Button2");
  const QSize eighth((full.width() + 7) / 8, (full.height() + 7) / 8);
  EXPECT_EQ(PreviewPicture(0)->pixmap().size(), eighth);
  EXPECT_EQ(PreviewPicture(1)->pixmap().size(), eighth);
  const QImage shot = form->grab().toImage();
  const QPoint corner = PreviewPicture(0)->mapTo(form, QPoint(0, 0));
  // The grab shows what is really painted, which the pixmap's size alone would not prove. The
  // point lies two pixels inside the page's corner.
  EXPECT_EQ(shot.pixelColor(corner + QPoint(2, 2)), QColor(Qt::white)) << "the page is drawn in the window";
}

// The zoom menu names the zooms of the buttons: its first item applies 10 % and reads "10%".
TEST_F(PreviewTest, TheZoomMenuNamesTheButtonsZooms) {
  Ladder(1);
  Open();
  QStringList items;
  // The ampersand marks a menu item's shortcut letter and is no part of the text compared with the
  // button's.
  for (QAction* action : form->findChildren<QAction*>()) items << action->text().remove('&');
  for (const char* button : {"Button2", "Button3", "Button5", "Button6"}) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(button));
    const QString zoom = QString::fromStdU16String(GetObjectText());
    EXPECT_TRUE(items.contains(zoom)) << zoom.toStdString() << " in " << items.join('|').toStdString();
  }
}

// The zoom chosen stays for the next opening.
TEST_F(PreviewTest, TheZoomIsKeptBetweenOpenings) {
  Ladder(2);
  Open();
  const QSize full = QImage(QString::fromStdString(ProjectFolder) + "/Prints/APLad1.jpg").size();
  Click("Button6");  // 100 %
  ASSERT_EQ(PreviewPicture(0)->pixmap().size(), full);
  CurrentForm = form;
  // Only closes the window. FreePreviewForm would set the zoom back to 25.
  CloseCurrentForm();
  Steps(1);
  Open();
  EXPECT_EQ(PreviewPicture(0)->pixmap().size(), full);
}

TEST_F(PreviewTest, DraggingAPicturePansThePages) {
  Ladder(2);
  Open();
  Click("Button6");  // 100 %: larger than the window
  QLabel* picture = PreviewPicture(0);
  // Three parents up from the label: the page strip, the scroll area's viewport, then the scroll
  // area.
  auto* box = qobject_cast<QScrollArea*>(picture->parentWidget()->parentWidget()->parentWidget());
  ASSERT_TRUE(box);
  // Moving from (300, 300) to (250, 260) is 50 to the left and 40 up, so the bars go from 0 to 50
  // and 40.
  QTest::mousePress(picture, Qt::LeftButton, {}, QPoint(300, 300));
  QTest::mouseMove(picture, QPoint(250, 260));
  QTest::mouseRelease(picture, Qt::LeftButton, {}, QPoint(250, 260));
  EXPECT_EQ(box->horizontalScrollBar()->value(), 50);
  EXPECT_EQ(box->verticalScrollBar()->value(), 40);
  QTest::mouseMove(picture, QPoint(100, 100));
  EXPECT_EQ(box->horizontalScrollBar()->value(), 50) << "the release ended the drag";
}

TEST_F(PreviewTest, PrintingPutsTheTwoPagesShownInAPdf) {
  Ladder(5);
  Open();
  // Goes to pages 3 and 4, so the print does not start at the first page.
  Click("Button8");
  Click("Button1");
  QFile pdf(QString::fromStdString(ProjectFolder) + "/Prints/Kalvero - Conveyor.Lad.pdf");
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << "no printer here: the print is a PDF";
  const QString bytes = QString::fromLatin1(pdf.readAll());
  // Counts the page objects. The [^s] leaves out the /Pages node that groups them, and Latin-1
  // turns each byte into one character, so the binary parts do no harm.
  EXPECT_EQ(bytes.count(QRegularExpression("/Type\\s*/Page[^s]")), 2);
}

TEST_F(PreviewTest, NoActiveEditorShowsNothingAndPagingDoesNothing) {
  Open();
  EXPECT_EQ(Value("Value1"), 0);
  EXPECT_FALSE(Shows(0));
  EXPECT_FALSE(Shows(1));
  Click("Button8");
  // With no pages AskPage returns before it prompts, so the queued answer is not used and the
  // first page stays 1.
  GoTo("3");
  EXPECT_EQ(Value("Value2"), 1);
  EXPECT_FALSE(Shows(0));
}

}  // namespace
