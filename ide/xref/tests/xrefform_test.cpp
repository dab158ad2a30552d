// The cross-reference window offscreen on a compiled project: generating all programs or one, the
// usage report, saving (after the question), reading back when the window is built, and printing.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "ide/xref/tests/xrefkit.h"
#include "ide/xref/xrefform.h"
#include "platform/tests/isolated.h"
#include "unit32/components/listview.h"
#include "unit32/components/runcomponents.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/runvisu/runvisu.h"

namespace {

// Runs the window on a project that is already compiled: the project member is constructed before
// SetUp, so ProjectFolder and the reference files are in place when the form fills its program
// list.
class XrefFormTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // savedTmp stays empty when TMPDIR was not set, and TearDown then removes the variable instead
    // of restoring it.
    if (const char* tmp = std::getenv("TMPDIR")) savedTmp = tmp;
    setenv("TMPDIR", project.dir.path().toLocal8Bit().constData(), 1);
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: printing writes a PDF
    RegisterRunComponents();
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = false;  // forms load before the application loop
    Start();
  }
  void TearDown() override {
    FreeXrefForm();
    if (savedTmp.empty()) unsetenv("TMPDIR");
    else setenv("TMPDIR", savedTmp.c_str(), 1);
    EngineTest::TearDown();
  }
  // Shared by SetUp and Restart. The form loads while ApplicationRunning is false, and the flag is
  // raised before the window is shown. The window is also made active, since one of its handlers
  // reads isActiveWindow.
  void Start() {
    ASSERT_TRUE(InitXrefForm());
    form = XrefForm();
    ApplicationRunning = true;
    ShowFormByName("VISUREFCROIX");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  // Rebuilds the window on the same project folder. FreeXrefForm drops the form and its state, so
  // rows seen afterwards can only have come from the saved file.
  void Restart() {
    FreeXrefForm();
    ShutdownEngine();
    ApplicationRunning = false;
    Start();
  }
  // The object functions act on the object selected last, on CurrentForm. A failed ASSERT leaves
  // only this helper, so the test goes on with whatever was selected before.
  void Select(const char* name) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(name)) << name;
  }
  // Leaves the list selected, so a test must call Select again before it reads another object.
  ListView* View() {
    Select("Window3");
    return dynamic_cast<ListView*>(GetRunObject());
  }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    ListView* view = View();
    // Rows of the list view count from 1, its columns from 0.
    for (int row = 1; row <= view->RowCount(); ++row) {
      std::u16string line;
      for (int col = 0; col < 4; ++col) line += (col ? u"|" : u"") + view->GetCell(row, col);
      rows.push_back(QString::fromStdU16String(line).toStdString());
    }
    return rows;
  }
  std::u16string Text(const char* name) {
    Select(name);
    return GetObjectText();
  }
  void Click(const char* button) {
    QTest::mouseClick(FindFormComponent(form, button)->Widget(), Qt::LeftButton);
    Steps(2);  // the list view generates, then the report follows
  }

  CompiledProject project;
  std::string savedTmp;
  HmiForm* form = nullptr;
};

TEST_F(XrefFormTest, GeneratingListsEveryProgramsNamesAndReportsTheGlobals) {
  Mnemonics.AddMnemonic("LAMPE", "L1", "voyant");
  Click("Button2");
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A[2]||(P2)|", "A[3]||(P1)|", "COMPTEUR||(P1),P1,(P2)|",
                                              "LAMPE|L1|(P1),P2|voyant", "OCTETS[1]||(P2)|", "POTENTIEL_MAX||P1|"}));
  Select("Value1");
  // Six rows, against the five globals reported below: A[2] and A[3] are separate rows but a
  // single global.
  EXPECT_EQ(GetObjectValue(), 6);
  EXPECT_EQ(Text("Edit1"),
            u"************ 5 Varglobs Used *****************\nA\nCOMPTEUR\nLAMPE\nOCTETS\nPOTENTIEL_MAX");
  EXPECT_EQ(Text("Edit2"), u"************ 1 Varglobs NOT USED *****************\nNONUSED");
  EXPECT_TRUE(form->grab().save(QString(SCREENSHOT_DIR) + "/visurefcroix.png"));
}

TEST_F(XrefFormTest, OneProgramChosenLimitsTheTable) {
  Select("Combo1");
  ASSERT_EQ(GetObjectItemCount(), 4);  // MVarglob.REF, P1.REF, P2.REF and "Tous", which is chosen
  EXPECT_EQ(GetObjectText(), u"Tous");
  // Index 1 is P1.REF. The step that follows lets the window's handler read the new choice before
  // the button is clicked.
  SetObjectItemIndex(1);
  Steps(1);
  Click("Button2");
  // COMPTEUR loses "(P2)" although P2 assigns it too, because only P1's reference file is read.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"A[3]||(P1)|", "COMPTEUR||(P1),P1|", "LAMPE||(P1)|",
                                              "POTENTIEL_MAX||P1|"}));
}

TEST_F(XrefFormTest, ASavedTableIsReadBackWhenTheWindowIsBuilt) {
  Mnemonics.AddMnemonic("COMPTEUR", "CPT", "coups");
  Click("Button2");
  const std::vector<std::string> generated = Rows();

  // The answer is queued before the click because the question is asked while Click is stepping
  // the engine. Answering No must leave no file behind.
  QueuePromptAnswer({AnswerNo, {}, 0});
  Click("Button1");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(project.Path("Prints/CrossRef.txt"))));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Sauvegarde Références Croisées");
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            "Confirmez la Sauvegarde dans le Fichier " + project.Path("Prints/CrossRef.txt"));

  QueuePromptAnswer({AnswerYes, {}, 0});
  Click("Button1");
  Restart();
  // Nothing is generated after the restart: both the rows and the count come from CrossRef.txt,
  // read while the window is built.
  EXPECT_EQ(Rows(), generated);
  Select("Value1");
  EXPECT_EQ(GetObjectValue(), 6);
}

TEST_F(XrefFormTest, PrintingSavesTheTableAndWritesAPdf) {
  Click("Button2");
  // The preview is modal and holds up Click until it closes, so the code that drives it has to be
  // queued beforehand.
  QTimer::singleShot(0, [] {
    auto* preview = qobject_cast<TextPrintPreview*>(QApplication::activeModalWidget());
    ASSERT_TRUE(preview);
    preview->grab().save(QString(SCREENSHOT_DIR) + "/visurefcroix_preview.png");
    preview->Print();
  });
  Click("Button3");
  // Printing saves the table without asking. The single prompt logged is therefore the one that
  // names the PDF, not a save confirmation.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(project.Path("Prints/CrossRef.txt"))));
  QFile pdf(QString::fromStdString(project.Path("Prints/Kalvero - Références Croisées.pdf")));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
  EXPECT_TRUE(PromptLog().size() == 1u && PromptLog()[0].text.contains(pdf.fileName()));
}

}  // namespace
