// The mnemonics window offscreen on a temporary project: what it shows, what MNEMOS holds after an edit,
// a sort or a close, the refused duplicates, and printing.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ide/mnemo/mnemoform.h"
#include "platform/tests/isolated.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class MnemoTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    QDir(project.path()).mkdir("tmp");
    if (const char* tmp = std::getenv("TMPDIR")) savedTmp = tmp;
    setenv("TMPDIR", project.filePath("tmp").toLocal8Bit().constData(), 1);
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: printing writes a PDF
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeMnemoForm();
    Mnemonics.Clear();
    TranslationOn = true;
    LanguageColumn = 1;
    ProjectDictionary.clear();
    if (savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", savedTmp.c_str(), 1);
    DriverTest::TearDown();
  }
  // Writes MNEMOS, loads it as the environment does at start, starts the window's unit and opens it.
  void Open(const std::string& mnemos) {
    if (!mnemos.empty()) std::ofstream(Path("MNEMOS"), std::ios::binary) << mnemos;
    LoadMnemonics();
    ASSERT_TRUE(InitMnemoForm());
    form = MnemoForm();
    ShowFormByName("MNEMO");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  std::string Path(const char* name) const { return project.filePath(name).toStdString(); }
  std::string File(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TQlGrid* Grid() { return FormGrid(form, "Window1"); }
  std::u16string Cell(int col, int row) { return CellText(form, "Window1", col, row); }
  using DriverTest::Type;
  void Type(int col, int row, const std::u16string& text) { Type(Grid(), col, row, QString::fromStdU16String(text)); }
  // A text the keys cannot type (a tab moves to the next cell) pasted over the cell's text.
  void Paste(int col, int row, const QString& text) {
    ClickCell(Grid(), col, row);
    Key(Qt::Key_Return);
    ASSERT_TRUE(Grid()->EditorShown());
    QApplication::clipboard()->setText(text);
    Key(Qt::Key_A, Qt::ControlModifier);
    Key(Qt::Key_V, Qt::ControlModifier);
    Key(Qt::Key_Return);
  }
  using DriverTest::Click;
  void Click(const char* button) { Click(form, button); }
  void Close() {
    form->close();
    Steps(1);
  }

  QTemporaryDir project;
  std::string savedTmp;
  HmiForm* form = nullptr;
};

TEST_F(MnemoTest, OpeningShowsTheTableUnderNavyHeaders) {
  Open("MOTEUR\tM1\tpompe principale\r\nVANNE\tV2\r\n");
  TQlGrid* grid = Grid();
  ASSERT_TRUE(grid);
  EXPECT_EQ(Cell(0, 0), u"Var");
  EXPECT_EQ(Cell(1, 0), u"Mnémo");
  EXPECT_EQ(Cell(2, 0), u"Commentaires");
  EXPECT_EQ(Cell(0, 1), u"MOTEUR");
  EXPECT_EQ(Cell(2, 1), u"pompe principale");
  EXPECT_EQ(Cell(1, 2), u"V2");
  EXPECT_EQ(GridRowCount(), 11);
  EXPECT_EQ(grid->FixedTextColor, 0x800000u);

  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/mnemo.png");
  // The header's text is navy, the cells' text is not.
  auto hasNavy = [&](int col, int row) {
    const QRect cell = grid->CellRect(col, row).translated(grid->viewport()->mapTo(form, QPoint(0, 0)));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
      for (int x = cell.left(); x <= cell.right(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        if (c.blue() > 100 && c.red() < 60 && c.green() < 60) return true;
      }
    return false;
  };
  EXPECT_TRUE(hasNavy(0, 0));
  EXPECT_FALSE(hasNavy(0, 1));
}

TEST_F(MnemoTest, ClosingAfterAnEditWritesTheCompleteNonNumericRows) {
  Open("");
  Type(0, 1, u"X");
  Type(1, 1, u"12");
  Type(2, 1, u"douze");
  Type(0, 2, u"Y");
  Type(1, 2, u"M12");
  Paste(2, 2, "avec\ttab");
  Type(0, 3, u"Z");  // no mnemonic
  Type(1, 4, u"MSEUL");  // no variable
  Close();
  EXPECT_EQ(File("MNEMOS"), "Y\tM12\tavec tab\r\n");
  EXPECT_EQ(Mnemonics.Count(), 1);
  EXPECT_EQ(Mnemonics.GetMnemonic(Mnemonics.IndexOfVariable("y")), "M12");
  EXPECT_EQ(QDir(project.filePath("")).entryList(QDir::Files), QStringList{"MNEMOS"}) << "no temporary left";
}

// A cell still being typed when the close box is clicked is saved with the others.
TEST_F(MnemoTest, TheCloseBoxSavesACellStillBeingTyped) {
  Open("");
  Type(0, 1, u"X");
  Type(1, 1, u"M1");
  TypeUnfinished(Grid(), 2, 1, "pompe");
  CloseBox(form);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(File("MNEMOS"), "X\tM1\tpompe\r\n");
}

TEST_F(MnemoTest, ClosingWithoutAnEditLeavesTheFileUntouched) {
  const std::string mnemos = "A\tMA\r\n\r\nB\tMB\tcomment\n";
  Open(mnemos);
  Close();
  EXPECT_EQ(File("MNEMOS"), mnemos);
}

TEST_F(MnemoTest, TypingIntoTheLastRowAddsAnEmptyRowBelow) {
  Open("");
  const int rows = GridRowCount();
  Type(2, rows - 2, u"pas la dernière");
  EXPECT_EQ(GridRowCount(), rows);
  Type(0, rows - 1, u"DERNIERE");
  EXPECT_EQ(GridRowCount(), rows + 1);
  Type(1, rows, u"M");
  EXPECT_EQ(GridRowCount(), rows + 2);
}

TEST_F(MnemoTest, AVariableHeldByAnotherRowIsRefused) {
  Open("A\tMA\r\nB\tMB\r\n");
  Type(0, 3, u"a");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Erreur");
  EXPECT_EQ(PromptLog()[0].text, "Variable a déjà paramètrée");
  EXPECT_EQ(Cell(0, 3), u"");

  // Its own row is no duplicate, and neither is a variable no row holds any more.
  Type(0, 1, u"a");
  Type(0, 2, u"C");
  Type(0, 3, u"B");
  EXPECT_EQ(PromptLog().size(), 1u);
  Type(1, 3, u"MB2");
  Close();
  EXPECT_EQ(File("MNEMOS"), "a\tMA\t\r\nC\tMB\t\r\nB\tMB2\t\r\n");
}

TEST_F(MnemoTest, SortingDropsIncompleteRowsAndTheSortedTableIsSaved) {
  Open("ZETA\tMZ\r\nalpha\tMA\tcommentaire\r\n");
  Type(0, 3, u"SEUL");
  Type(0, 4, u"Beta");
  Type(1, 4, u"MB");
  Click("Button3");
  EXPECT_EQ(Cell(0, 1), u"alpha");
  EXPECT_EQ(Cell(2, 1), u"commentaire");
  EXPECT_EQ(Cell(0, 2), u"Beta");
  EXPECT_EQ(Cell(0, 3), u"ZETA");
  EXPECT_EQ(Cell(0, 4), u"");
  Click("Button2");
  EXPECT_EQ(File("MNEMOS"), "alpha\tMA\tcommentaire\r\nBeta\tMB\t\r\nZETA\tMZ\t\r\n");
}

TEST_F(MnemoTest, ACommentIsShownAndSavedAgainInItsTranslatedForm) {
  TranslationOn = true;
  LanguageColumn = 2;
  TMotsDico entry;
  entry.Columns[0] = FoldAccents(u"pompe à eau");
  entry.Columns[1] = u"water pump";
  ProjectDictionary.push_back(entry);
  entry.Columns[0] = u"vanne";
  entry.Columns[1] = u"valve";
  ProjectDictionary.push_back(entry);
  Open("P\tMP\tpompe \xE0 eau\r\nV\tMV\tvanne\r\n");
  EXPECT_EQ(Cell(2, 1), u"water pump");
  EXPECT_EQ(Cell(2, 2), u"valve");
  Type(2, 2, u"robinet");
  Close();
  EXPECT_EQ(File("MNEMOS"), "P\tMP\twater pump\r\nV\tMV\trobinet\r\n");
}

TEST_F(MnemoTest, PrintingWritesAPdfAndNoTemporaryFileStays) {
  Open("MOTEUR\tM1\tpompe\r\n");
  // The preview is answered once the release of the click on Button1 has opened it.
  QWidget* button = Widget(form, "Button1");
  Play(PressStep(button, Centre(button)));
  QTimer::singleShot(0, [] {
    auto* preview = qobject_cast<TextPrintPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(preview);
    preview->grab().save(QString(SCREENSHOT_DIR) + "/mnemo_preview.png");
    preview->Print();
  });
  Play(ReleaseStep(button, Centre(button)));
  QFile pdf(project.filePath(QStringLiteral(u"Prints/Kalvero - Mnémoniques.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  EXPECT_TRUE(QDir(project.filePath("tmp")).isEmpty());
}

}  // namespace
