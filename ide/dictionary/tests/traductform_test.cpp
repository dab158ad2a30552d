// The dictionary editor offscreen on a fixture Dico.lng: what the grid shows, what the saved file holds
// after edits and cleared lines in both encodings, the search, and failed or lossy saves.
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <sstream>

#include "editors/uniedit/finddialogs.h"
#include "editors/uniedit/uniedit.h"
#include "ide/dictionary/dictionaryforms.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

std::string Utf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

class TraductTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_TRUE(project.isValid());
    ProjectFolder = project.path().toStdString();
    new HmiForm;  // the main form stands apart: the window under test closes by hiding
    ApplicationRunning = true;
  }
  void TearDown() override {
    FreeTraductForm();
    ProjectDictionary.clear();
    ProjectDictionaryUnicode = false;
    DriverTest::TearDown();
  }
  // Writes Dico.lng, loads it as a project change does and opens the editor.
  void Open(const std::string& dico) {
    std::ofstream(Path(), std::ios::binary) << dico;
    LoadDictionary(Path(), ProjectDictionary);
    ASSERT_TRUE(InitTraductForm());
    form = TraductForm();
    ShowFormByName("TRADUCT");
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  std::string Path() const { return project.filePath("Dico.lng").toStdString(); }
  std::string File() const {
    std::ifstream in(Path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TQlGrid* Grid() { return FormGrid(form, "Window2"); }
  std::u16string Cell(int col, int row) { return CellText(form, "Window2", col, row); }
  using DriverTest::Type;
  void Type(int col, int row, const std::u16string& text) { Type(Grid(), col, row, QString::fromStdU16String(text)); }
  void GoTo(int col, int row) { ClickCell(Grid(), col, row); }
  void Current(int& col, int& row) {
    Grid();
    GetCurrentCell(col, row);
  }
  using DriverTest::Click;
  void Click(const char* button) { Click(form, button); }

  QTemporaryDir project;
  HmiForm* form = nullptr;
};

TEST_F(TraductTest, OpeningShowsOneRowPerLineAndAnEmptyLastRow) {
  Open("pompe\tpump\tpompa\r\nvanne\tvalve\r\n");
  EXPECT_EQ(Cell(1, 0), u"Francais");
  EXPECT_EQ(Cell(6, 0), u"Autre");
  EXPECT_EQ(Cell(1, 1), u"pompe");
  EXPECT_EQ(Cell(3, 1), u"pompa");
  EXPECT_EQ(Cell(2, 2), u"valve");
  EXPECT_EQ(GridRowCount(), 4);
  EXPECT_EQ(Cell(1, 3), u"");
  // Columns fit their widest text.
  EXPECT_EQ(Grid()->ColWidth(1), QFontMetrics(Grid()->font()).horizontalAdvance("Francais") + 10);
}

// An edited cell and a line cleared with Alt+Delete reach the file, which keeps its encoding.
class TraductSaveTest : public TraductTest, public testing::WithParamInterface<bool> {
 protected:
  // The text as the file holds it: UTF-16 with its mark, or a byte a character.
  static std::string Encoded(const std::u16string& text) {
    return GetParam() ? Utf16(text) : std::string(text.begin(), text.end());
  }
};

TEST_P(TraductSaveTest, EditsAndClearedLinesAreSavedInTheFilesEncoding) {
  Open(Encoded(u"cheval\thorse\r\nchien\tdog\r\nvache\tcow\r\n"));
  Type(2, 1, u"Horse");
  GoTo(1, 2);
  QueuePromptAnswer({AnswerYes});
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Effacement Ligne");
  EXPECT_EQ(PromptLog()[0].text, "Confirmez ?");
  EXPECT_EQ(Cell(1, 2), u"");
  Click("Button1");
  EXPECT_EQ(File(), Encoded(u"cheval\tHorse\t\t\t\t\r\nvache\tcow\t\t\t\t\r\n"));
  EXPECT_EQ(ProjectDictionary.size(), 2u);
  EXPECT_EQ(Cell(1, 2), u"vache") << "the grid shows what was saved";
}

// Alt+Delete on a line while one of its cells is being typed: the box that asks takes the keys, which
// closes the cell's editor as any other control would; "Oui" clears the line, and the save leaves it out
// whole, nothing the editor held written back into it.
TEST_P(TraductSaveTest, ALineDeletedWhileOneOfItsCellsIsTypedGoesWhole) {
  Open(Encoded(u"Pompe\tPump\r\nMoteur\tMotor\r\nVanne\tValve\r\nCapteur\tSensor\r\n"));
  TypeUnfinished(Grid(), 1, 2, "Moteurs");
  PressInNextBox("Oui");
  // Shown for real, the box is made the active window before it is answered, as a person answers it.
  WindowManagerActivatesShownWindows();
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_EQ(BoxButtons, (QStringList{"Oui", "Non"})) << "the question was asked";
  EXPECT_FALSE(Grid()->EditorShown());
  Click("Button1");
  EXPECT_EQ(File(), Encoded(u"Capteur\tSensor\t\t\t\t\r\nPompe\tPump\t\t\t\t\r\nVanne\tValve\t\t\t\t\r\n"));
}

// "Sauver" clicked while a cell is still being typed: the save writes what was typed.
TEST_P(TraductSaveTest, SauverWritesTheCellStillBeingTyped) {
  Open(Encoded(u"cheval\thorse\r\n"));
  TypeUnfinished(Grid(), 2, 1, "pony");
  Click("Button1");
  EXPECT_EQ(File(), Encoded(u"cheval\tpony\t\t\t\t\r\n"));
  EXPECT_EQ(Cell(2, 1), u"pony");
}

INSTANTIATE_TEST_SUITE_P(Encodings, TraductSaveTest, testing::Bool());

// "Hello" typed into a cell, then Tab: the cell keeps it, as with Enter, and the save writes it.
TEST_F(TraductTest, TabKeepsTheTextTyped) {
  Open(Utf16(u"cheval\thorse\r\n"));
  TypeUnfinished(Grid(), 2, 1, "Hello");
  Key(Qt::Key_Tab);
  EXPECT_FALSE(Grid()->EditorShown());
  EXPECT_EQ(Cell(2, 1), u"Hello");
  Click("Button1");  // "Sauver"
  EXPECT_EQ(File(), Utf16(u"cheval\tHello\t\t\t\t\r\n"));
}

TEST_F(TraductTest, ClearingALineRefusedKeepsIt) {
  Open("cheval\thorse\r\n");
  GoTo(2, 1);
  QueuePromptAnswer({AnswerNo});
  Key(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(Cell(1, 1), u"cheval");
}

TEST_F(TraductTest, TypingIntoTheLastRowAddsAnEmptyRowBelow) {
  Open("cheval\thorse\r\n");
  EXPECT_EQ(GridRowCount(), 3);
  Type(2, 2, u"only English");
  EXPECT_EQ(GridRowCount(), 3) << "only a French text opens a new row";
  Type(1, 2, u"chat");
  EXPECT_EQ(GridRowCount(), 4);
  Type(2, 3, u"x");
  Type(1, 3, u"chien");
  EXPECT_EQ(GridRowCount(), 5);
  QueuePromptAnswer({AnswerYes});  // the closing pass runs as the window hides
  form->close();
  Steps(1);
  EXPECT_EQ(File(), "chat\tonly English\t\t\t\t\r\ncheval\thorse\t\t\t\t\r\nchien\tx\t\t\t\t\r\n");
}

TEST_F(TraductTest, ClosingAsksOnlyAfterAnEditAndNoLeavesTheFile) {
  const std::string dico = "cheval\thorse\r\n";
  Open(dico);
  form->close();
  Steps(1);
  EXPECT_TRUE(PromptLog().empty());

  ShowFormByName("TRADUCT");
  Steps(1);
  Type(2, 1, u"pony");
  QueuePromptAnswer({AnswerNo});  // the closing pass runs as the window hides
  form->close();
  Steps(1);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Sauvegarde Dictionnaire..");
  EXPECT_EQ(File(), dico);
}

// A cell still being typed when the close box is clicked counts among the changes asked about.
TEST_F(TraductTest, TheCloseBoxAsksAboutACellStillBeingTyped) {
  Open("cheval\thorse\r\n");
  TypeUnfinished(Grid(), 2, 1, "pony");
  QueuePromptAnswer({AnswerYes});
  CloseBox(form);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Sauvegarde Dictionnaire..");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(File(), "cheval\tpony\t\t\t\t\r\n");
}

// The wide cell editor's own find and replace dialogs, windows of their own, take the focus without
// closing it: they act on its text and give it the focus back.
class TraductFindTest : public TraductTest {
 protected:
  // Ctrl and the key typed in the cell's editor: the dialog it shows.
  TUniFindDialog* OpenDialog(Qt::Key key) {
    Key(key, Qt::ControlModifier);
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<TUniFindDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
  }
  // The cell opened with Enter, the caret at its start.
  void OpenCell(int col, int row) {
    GoTo(col, row);
    Key(Qt::Key_Return);
    Key(Qt::Key_Home);
  }
  static QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == text) return button;
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
  }
  // The text of the cell's editor, which holds the focus.
  std::u16string Edited() {
    auto* editor = dynamic_cast<TUniEdit*>(Grid()->Editor());
    EXPECT_TRUE(editor && editor->hasFocus()) << "the cell's editor is open and has the focus";
    return editor ? editor->GetText() : u"";
  }
  void SetUp() override {
    TraductTest::SetUp();
    WindowManagerActivatesShownWindows();
  }
};

// "abc" replaced by "x" everywhere in the cell, whatever the case; one Ctrl+Z undoes it all.
TEST_F(TraductFindTest, ReplaceAllActsOnTheCellAndOneUndoRevertsIt) {
  Open(Utf16(u"abc abc ABC\tdog\r\n"));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 1) OpenCell(1, 1);
    else Key(Qt::Key_Home);
    TUniFindDialog* dialog = OpenDialog(Qt::Key_R);
    ASSERT_TRUE(dialog) << "Ctrl+R shows the replace dialog";
    ASSERT_TRUE(Grid()->EditorShown()) << "the cell's editor stays open";
    const QList<QLineEdit*> fields = dialog->findChildren<QLineEdit*>();
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->text(), "abc") << "the word at the caret";
    TypeOver(fields[1], "x");
    Click(Button(dialog, "Remplacer tout"));
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_TRUE(Grid()->EditorShown());
    EXPECT_EQ(Edited(), u"x x x");
    if (round == 1) {
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(Edited(), u"abc abc ABC") << "one Ctrl+Z";
    }
  }
  Key(Qt::Key_Return);
  Click("Button1");
  EXPECT_EQ(File(), Utf16(u"x x x\tdog\t\t\t\t\r\n"));
}

// "Suivant" selects the next match behind the caret, whatever its case, and the keys typed next replace
// it; behind the last one it closes the dialog.
TEST_F(TraductFindTest, FindNextSelectsTheNextMatchForTheKeysTypedNext) {
  Open(Utf16(u"abc abc ABC\tdog\r\n"));
  OpenCell(1, 1);
  TUniFindDialog* dialog = OpenDialog(Qt::Key_F);
  ASSERT_TRUE(dialog) << "Ctrl+F shows the find dialog";
  for (int match = 1; match <= 3; ++match) Click(Button(dialog, "Suivant"));
  EXPECT_TRUE(dialog->isVisible()) << "a match leaves the dialog open";
  Type("y");
  EXPECT_EQ(Edited(), u"abc abc y");
  Click(Button(dialog, "Suivant"));
  EXPECT_FALSE(dialog->isVisible()) << "nothing more found";
  Type("z");
  Key(Qt::Key_Return);
  Click("Button1");
  EXPECT_EQ(File(), Utf16(u"abc abc yz\tdog\t\t\t\t\r\n"));
}

// A lower-case text finds the first cell, column after column, at or below the current row, that
// begins with it in any case.
TEST_F(TraductTest, SearchFindsAtOrBelowTheCurrentRow) {
  Open("arbre\ttree\r\nbanane\tBanana\r\ncarotte\tcarrot\r\ntomate\tBANANA split\r\n");
  struct Case {
    int fromRow;
    QString answer;
    int col, row;
  } cases[] = {
      {1, "ban", 1, 2},     // French column first
      {3, "ban", 2, 4},     // then the next columns, from the current row only
      {2, "banane", 1, 2},  // the current row itself
      {1, "CARR", 2, 3},
  };
  for (const Case& c : cases) {
    GoTo(1, c.fromRow);
    QueuePromptAnswer({AnswerOk, c.answer});
    Key(Qt::Key_F3);
    int col = 0, row = 0;
    Current(col, row);
    EXPECT_EQ(col, c.col) << c.answer.toStdString();
    EXPECT_EQ(row, c.row) << c.answer.toStdString();
  }
  ClearPromptLog();
  GoTo(1, 3);
  QueuePromptAnswer({AnswerOk, "arb"});
  Click("Button2");
  ASSERT_EQ(PromptLog().size(), 2u);
  EXPECT_EQ(PromptLog()[0].caption, "Recherche");
  EXPECT_EQ(PromptLog()[0].text, "Mot");
  EXPECT_EQ(PromptLog()[1].caption, "Recherche");
  EXPECT_EQ(PromptLog()[1].text, "Pas Trouvé........");
}

TEST_F(TraductTest, AFailedWriteIsReportedAndTheGridStaysModified) {
  Open("cheval\thorse\r\n");
  ASSERT_TRUE(QFile::remove(project.filePath("Dico.lng")));
  ASSERT_TRUE(QDir(project.path()).mkdir("Dico.lng"));  // unwritable as a file, whoever runs the test
  Type(2, 1, u"pony");
  Click("Button1");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, "Sauvegarde Dictionnaire..");
  EXPECT_TRUE(PromptLog()[0].text.contains("Dico.lng"));
  EXPECT_EQ(Cell(2, 1), u"pony");
  QueuePromptAnswer({AnswerNo});  // the closing pass runs as the window hides
  form->close();
  Steps(1);
  ASSERT_EQ(PromptLog().size(), 2u);
  EXPECT_EQ(PromptLog()[1].text, "Voulez vous sauvegarder les modifications ?");
}

// An 8-bit save of a character that Windows-1252 lacks offers Unicode; refused, nothing is written.
TEST_F(TraductTest, AnEightBitSaveOfUnicodeTextOffersUnicode) {
  const std::string dico = "chat\tcat\r\n";
  Open(dico);
  Type(2, 1, u"кошка");
  QueuePromptAnswer({AnswerNo});
  Click("Button1");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(File(), dico);
  EXPECT_EQ(Cell(2, 1), u"кошка");

  QueuePromptAnswer({AnswerYes});
  Click("Button1");
  EXPECT_EQ(File(), Utf16(u"chat\tкошка\t\t\t\t\r\n"));
  EXPECT_TRUE(ProjectDictionaryUnicode);
  CurrentForm = form;
  ASSERT_TRUE(SelectFormObject("Switch1"));
  EXPECT_TRUE(IsObjectChecked());
}

}  // namespace
