// Stavio offscreen in a project of the test's own: the station grid and the project's word variables,
// the I/O drop-down, typing, dropping a variable, the Delete key, saving with the driver's compilation
// (on the button and in the closing pass), refused rows and printing.
#include <QComboBox>
#include <QListWidget>

#include "ide/projects/tests/formkit.h"
#include "pascal/compiler/compiler.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/tests/printkit.h"
#include "tools/shared/toolstart.h"
#include "unit32/components/bmpbut.h"
#include "tools/stavio/stationprint.h"
#include "tools/stavio/staviodico.h"
#include "tools/stavio/stavioform.h"
#include "unit32/dictionary/tests/englishdictionary.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formops.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/tests/rescueanswers.h"
#include "unit32/runvisu/objectapi.h"
#include "unit32/runvisu/objecttext.h"

namespace {

std::vector<QString> PromptTextsOf(const std::vector<PromptRequest>& log) {
  std::vector<QString> texts;
  for (const PromptRequest& r : log) texts.push_back(r.caption + "|" + r.text);
  return texts;
}

class StavioTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: prints become PDF files
    project = Folder("proj");
    ProjectFolder = project;
    Compile("MVarglob.pas", "UNIT MVarglob;\nINTERFACE\nVAR\n  ZETA, ALPHA : INTEGER;\n  MOTS : WORD;\n"
                            "  ENTREES : ARRAY [0..1] OF INTEGER;\n  LAMP : BOOLEAN;\nIMPLEMENTATION\nBEGIN\nEND.\n");
    Compile("SysPLC.pas", "Unit SysPLC;\nInterface\nImplementation\nBegin\nEnd.\n");
  }
  void TearDown() override {
    FreeStavioForm();
    FormTest::TearDown();
  }
  void Compile(const std::string& name, const std::string& source) {
    Write(fs::path(project) / name, source);
    Compiler c;
    ASSERT_TRUE(c.CompileFile(project + "/" + name)) << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }
  void Start() {
    ASSERT_TRUE(InitStavioForm());
    Open(StavioForm(), "STAVIO");
    grid = dynamic_cast<TQlGrid*>(FindFormComponent(form, "Window2"));
    ASSERT_NE(grid, nullptr);
  }
  std::u16string TextOf(const char* name) {
    CurrentForm = form;
    SelectFormObject(name);
    return GetObjectText();
  }
  std::u16string Cell(int col, int row) { return grid->CellText(col, row); }
  // An I/O cell's item picked in its drop-down, the list named being the one that takes it.
  void ChooseIo(int row, const char* list, const QString& item) {
    Pick(grid, 1, row, item);
    auto* box = qobject_cast<QListWidget*>(Widget(list));
    ASSERT_TRUE(box && box->currentItem()) << list;
    EXPECT_EQ(box->currentItem()->text(), item) << list;
  }
  // The cell clicked, the text typed (its first key opens the editor) and Enter to keep it.
  using FormTest::Type;
  void Type(int col, int row, const QString& text) {
    ClickCell(grid, col, row);
    Type(text);
    ASSERT_NE(grid->Editor(), nullptr);
    Key(Qt::Key_Return);
  }
  // A variable chosen in Combo1 and dragged onto a cell.
  void Drop(const QString& variable, int col, int row) {
    DriverTest::Drop(qobject_cast<QComboBox*>(Widget("Combo1")), variable, grid, col, row);
  }
  // An input row filled with its byte count and a variable dragged onto it, then saved with Button1.
  void SaveInputRow(int row, const QString& bytes, const QString& variable) {
    ChooseIo(row, "ListBox1", "Input");
    Type(2, row, bytes);
    Drop(variable, 3, row);
    Click("Button1");
    Steps(1);
  }
  std::vector<std::string> ConfigLines() {
    std::vector<std::string> lines;
    std::istringstream in(Read(fs::path(project) / "PC5412.Cfg"));
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    return lines;
  }

  std::string project;
  TQlGrid* grid = nullptr;
};

// In English, the texts the window shows and the dictionary does not hold join it; at the end they are
// written back to the program folder's Dico.lng after the entries it had, in their order.
TEST_F(StavioTest, TextsItCouldNotTranslateAreWrittenBackToTheDictionary) {
  const std::string program = Folder("program");
  auto utf16 = [](const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) bytes += {char(c & 0xFF), char(c >> 8)};
    return bytes;
  };
  const std::u16string kept = u"Zone\tArea\t\t\t\t\r\nEquipement\tDevice\t\t\t\t\r\n";
  Write(fs::path(program) / "Dico.lng", utf16(kept));
  LanguageColumn = 2;
  ASSERT_TRUE(LoadDictionary(program + "/Dico.lng", ProgramDictionary));
  RememberLoadedDictionary();
  EXPECT_TRUE(WriteBackDictionary(program));
  EXPECT_EQ(Read(fs::path(program) / "Dico.lng"), utf16(kept)) << "nothing new: nothing written";

  Start();
  EXPECT_EQ(Cell(0, 0), u"Device");
  ASSERT_TRUE(WriteBackDictionary(program));
  TDictionary written;
  ASSERT_TRUE(LoadDictionary(program + "/Dico.lng", written));
  ASSERT_GT(written.size(), 2u);
  EXPECT_EQ(written[0].Columns[1], u"Area");  // the file's order, not sorted
  EXPECT_EQ(written[1].Columns[1], u"Device");
  bool commentaires = false;
  for (size_t i = 2; i < written.size(); ++i) {
    EXPECT_EQ(written[i].Columns[0], u"") << "a text met in English joins the English column";
    commentaires |= written[i].Columns[1] == u"Commentaires";
  }
  EXPECT_TRUE(commentaires);
  LanguageColumn = 1;
  ProgramDictionary.clear();
}

// Every column title reads whole, in French and in English.
class StavioTitles : public StavioTest, public testing::WithParamInterface<int> {};

TEST_P(StavioTitles, EveryColumnTitleReadsWhole) {
  const DictionaryLanguage language(DICO_LNG, GetParam());
  ASSERT_TRUE(language.loaded);
  Start();
  EXPECT_EQ(CutTitles(grid), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(FrenchAndEnglish, StavioTitles, testing::Values(1, 2));

TEST_F(StavioTest, TheGridHoldsEveryStationAndTheComboTheProjectsWords) {
  Start();
  EXPECT_EQ(grid->ColCount(), 5);
  EXPECT_EQ(grid->RowCount(), 259);
  const std::u16string titles[] = {u"Equipement", u"I/O", u"NB Bytes", u"Mots", u"Commentaires"};
  for (int col = 0; col < 5; ++col) EXPECT_EQ(Cell(col, 0), titles[col]);
  EXPECT_EQ(grid->ColWidth(3), 100);
  EXPECT_EQ(grid->Options(), 143);
  for (int row : {1, 2, 7, 8, 257, 258}) {
    EXPECT_EQ(Cell(0, row), QString::number((row - 1) / 2).toStdU16String());
    EXPECT_EQ(grid->KindOf(1, row), CellKind::Control);
    EXPECT_EQ(grid->CellDataText(1, row), row % 2 ? u"ListBox1" : u"ListBox2");
    EXPECT_EQ(grid->HasOwnColor(1, row), row % 2 == 1);
  }
  EXPECT_EQ(grid->OwnColor(1, 7), 0xC0FFC0u);
  auto* combo = qobject_cast<QComboBox*>(Widget("Combo1"));
  ASSERT_NE(combo, nullptr);
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  EXPECT_EQ(items, QStringList({"ALPHA", "ZETA", "MOTS"})) << "Integer variables, then Word ones, each sorted";
  EXPECT_FALSE(Widget("ListBox1")->isVisible());
  for (const char* button : {"Button1", "Button2"}) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(button));
    auto* bitmap = dynamic_cast<BmpBut*>(GetRunObject());
    ASSERT_NE(bitmap, nullptr) << button;
    EXPECT_FALSE(bitmap->Glyph.isNull()) << button << "'s picture is found";
  }
  EXPECT_EQ(TextOf("Text4"), QString::fromStdString(project).toStdU16String());
  Picture("STAVIO.png");
}

TEST_F(StavioTest, ARowFilledWithTheWidgetsIsSavedAndItsDriverCompiled) {
  Start();
  ChooseIo(7, "ListBox1", "Input");
  EXPECT_EQ(Cell(1, 7), u"Input");
  EXPECT_FALSE(Widget("ListBox1")->isVisible());
  ChooseIo(8, "ListBox2", "Output");
  ChooseIo(8, "ListBox2", "None");
  EXPECT_EQ(Cell(1, 8), u"");
  Type(2, 7, "2");
  EXPECT_EQ(Cell(2, 7), u"2");
  ClickCell(grid, 1, 7);
  Type("x");
  EXPECT_EQ(grid->Editor(), nullptr) << "the I/O cell takes no typing";

  // A short row's variable is replaced, a longer row's list grows.
  Drop("ZETA", 3, 7);
  EXPECT_EQ(Cell(3, 7), u"ZETA");
  Drop("ALPHA", 3, 7);
  EXPECT_EQ(Cell(3, 7), u"ALPHA");
  Drop("ALPHA", 2, 7);
  EXPECT_EQ(Cell(2, 7), u"2") << "only the Mots column takes drops";
  ChooseIo(9, "ListBox1", "Input");
  Type(2, 9, "8");
  Drop("ZETA", 3, 9);
  Drop("MOTS", 3, 9);
  EXPECT_EQ(Cell(3, 9), u"ZETA,MOTS");

  Click("Button1");
  Steps(1);
  std::vector<std::string> lines = ConfigLines();
  ASSERT_EQ(lines.size(), 1032u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 24, lines.begin() + 28),
            (std::vector<std::string>{"Input", "2", "ALPHA", ""}));
  // The row of station 4 names two variables: written as the cell holds them, and the compiler's error told.
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_NE(Read(fs::path(project) / "PCAPCOM.Pas").find("  IO_ReadIByte (ApCard,4,0,8,ZETA,MOTS,ApStatus);"),
            std::string::npos);
  EXPECT_EQ(PromptTextsOf(PromptLog()).back(), "Erreur|) Manquante");
  EXPECT_EQ(TextOf("Text2"), u") Manquante");
  EXPECT_FALSE(fs::exists(fs::path(project) / "PCAPCOM.KPU"));
  Picture("STAVIO-error.png");

  Drop("ALPHA", 3, 9);
  EXPECT_EQ(Cell(3, 9), u"ZETA,MOTS,ALPHA");
  ClickCell(grid, 3, 9);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(3, 9), u"");
  Click("Button1");
  Steps(1);
  EXPECT_EQ(TextOf("Text2"), (u"Compilation OK - Driver PCAPCOM.KPU Dans " + QString::fromStdString(project).toStdU16String()));
  EXPECT_TRUE(fs::exists(fs::path(project) / "PCAPCOM.KPU"));
  EXPECT_NE(Read(fs::path(project) / "PCAPCOM.Pas").find("  IO_ReadIByte (ApCard,3,0,2,ALPHA,ApStatus);"), std::string::npos);
  Picture("STAVIO-compiled.png");
}

// A byte count that is no number refuses its row, said with the row: no driver is written and the
// status does not say it compiled.
TEST_F(StavioTest, AByteCountThatIsNoNumberRefusesItsRow) {
  Start();
  SaveInputRow(7, "abc", "ALPHA");
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptTextsOf(PromptLog()).back(), "Erreur|Ligne 7 (équipement 3, entrée) : nombre \"abc\" : pas un nombre");
  EXPECT_EQ(TextOf("Text2"), u"Ligne 7 (équipement 3, entrée) : nombre \"abc\" : pas un nombre");
  EXPECT_FALSE(fs::exists(fs::path(project) / "PCAPCOM.Pas"));
  EXPECT_FALSE(fs::exists(fs::path(project) / "PCAPCOM.KPU"));
}

// A cell typed into as soon as it is clicked, before the window's next pass (a quick hand, or any on a
// busy machine), follows the clicked cell's rule: a byte count clicked from an I/O cell takes every key,
// an I/O cell clicked from a byte count takes none (its value comes from its list).
TEST_F(StavioTest, ACellTypedAsSoonAsClickedFollowsItsOwnRule) {
  Start();
  ClickCell(grid, 1, 7);
  TypeAsSoonAsClicked(grid, 2, 7, "2");
  Steps(1);
  EXPECT_EQ(Cell(2, 7), u"2");
  TypeAsSoonAsClicked(grid, 1, 7, "x");
  Steps(1);
  EXPECT_EQ(Cell(1, 7), u"");
}

// Keys typed after a click on a cell that takes no typing (a station number, a column's title, an I/O
// cell) change no cell, the last byte count typed neither; a key that moves the focus makes its cell the
// typed one.
TEST_F(StavioTest, KeysAfterAClickOnACellThatTakesNoTypingChangeNothing) {
  Start();
  Type(2, 7, "2");
  ExpectNoKeyChangesACellAfterClicking(grid, {2, 7}, {{"station 4's number", 0, 9}, {"the NB Bytes title", 2, 0},
                                                      {"station 4's I/O", 1, 9}});
  ClickCell(grid, 2, 7);
  ClickOn(grid, 0, 9);
  Key(Qt::Key_Down);
  Type("5");
  Key(Qt::Key_Return);
  Click("Button1");
  Steps(1);
  const std::vector<std::string> lines = ConfigLines();
  ASSERT_GT(lines.size(), 29u);
  EXPECT_EQ(lines[25], "2") << "row 7's byte count, kept";
  EXPECT_EQ(lines[29], "5") << "row 8's, typed after Down";
}

// A project whose globals the Profibus configurator has completed with its station states.
// Escape leaves an I/O cell's open list without a choice, as any drop-down list does.
TEST_F(StavioTest, EscapeClosesAnOpenIoListAndKeepsTheCell) {
  Start();
  ChooseIo(7, "ListBox1", "Input");
  ClickCell(grid, 1, 8);
  const QRect cell = grid->CellRect(1, 8);
  DoubleClick(grid->viewport(), QPoint(cell.right() - 6, cell.center().y()));
  ASSERT_TRUE(Widget("ListBox2")->isVisible());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Widget("ListBox2")->isVisible());
  EXPECT_EQ(Cell(1, 8), u"");
  EXPECT_EQ(Cell(1, 7), u"Input");
}

// The keys choose an I/O cell's type as the mouse does: Alt+Down drops its list down, an arrow goes to
// the item, Return takes it; the saved configuration holds it.
TEST_F(StavioTest, TheKeysChooseAnIoType) {
  Start();
  ClickCell(grid, 1, 7);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(Widget("ListBox1")->isVisible());
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  EXPECT_FALSE(Widget("ListBox1")->isVisible());
  EXPECT_EQ(Cell(1, 7), u"Input");
  Type(2, 7, "2");
  Drop("ALPHA", 3, 7);
  Click("Button1");
  Steps(1);
  const std::vector<std::string> lines = ConfigLines();
  ASSERT_EQ(lines.size(), 1032u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 24, lines.begin() + 28),
            (std::vector<std::string>{"Input", "2", "ALPHA", ""}));
}

TEST_F(StavioTest, ItsDriverCompilesBesideTheProfibusStationStates) {
  Compile("MVarglob.pas", "UNIT\r\nInterface\r\nVAR\r\n ALPHA : INTEGER;\r\n APSLAVES : ARRAY[0..255] OF Boolean;\r\n"
                          " APDIAG : ARRAY[0..255] OF Boolean;\r\nBEGIN\r\nEND.\r\n");
  Start();
  SaveInputRow(7, "2", "ALPHA");
  EXPECT_EQ(TextOf("Text2"), (u"Compilation OK - Driver PCAPCOM.KPU Dans " + QString::fromStdString(project).toStdU16String()));
  EXPECT_TRUE(fs::exists(fs::path(project) / "PCAPCOM.KPU"));
  EXPECT_NE(Read(fs::path(project) / "PCAPCOM.Pas").find("IO_GetEquipmentStatus(ApCard,3,@(ApEquipements[3]),ApStatus);"),
            std::string::npos);
}

TEST_F(StavioTest, TheTableLoadsAndTheClosingPassSavesOnlyChanges) {
  StationTable table;
  table.Cell(7, IoColumn) = "Input";
  table.Cell(7, BytesColumn) = "4";
  table.Cell(7, WordsColumn) = "ENTREES";
  table.Cell(258, CommentColumn) = "dernier";
  ASSERT_EQ(SaveStationTable(project + "/PC5412.Cfg", table), 0);
  Start();
  EXPECT_EQ(Cell(1, 7), u"Input");
  EXPECT_EQ(Cell(3, 7), u"ENTREES");
  EXPECT_EQ(Cell(4, 258), u"dernier");

  fs::remove(fs::path(project) / "PC5412.Cfg");
  QuitRequest = true;
  Steps(1);
  EXPECT_FALSE(fs::exists(fs::path(project) / "PC5412.Cfg")) << "nothing changed: nothing saved";
  EXPECT_TRUE(PromptTextsOf(PromptLog()).empty());
}

TEST_F(StavioTest, TheDeleteKeyIsAChangeThatTheClosingPassSaves) {
  StationTable table;
  table.Cell(7, IoColumn) = "Input";
  table.Cell(7, BytesColumn) = "4";
  table.Cell(7, WordsColumn) = "ENTREES";
  ASSERT_EQ(SaveStationTable(project + "/PC5412.Cfg", table), 0);
  Start();
  EXPECT_FALSE(form->isWindowModified());
  ClickCell(grid, 2, 7);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(2, 7), u"");
  Steps(1);
  EXPECT_TRUE(form->isWindowModified()) << "the title marks the unsaved change";
  QuitRequest = true;
  Steps(1);
  EXPECT_EQ(ConfigLines()[25], "");
  EXPECT_EQ(Read(fs::path(project) / "PCAPCOM.Pas").find("IO_ReadIByte (ApCard,3"), std::string::npos);
  EXPECT_TRUE(fs::exists(fs::path(project) / "PCAPCOM.KPU"));
}

// A cell still being typed when the close box is clicked is saved with the table.
TEST_F(StavioTest, TheClosingPassSavesACellStillBeingTyped) {
  Start();
  TypeUnfinished(grid, 4, 7, "pompe");
  CloseBox(form);
  EXPECT_FALSE(form->isVisible());
  ASSERT_GT(ConfigLines().size(), 27u);
  EXPECT_EQ(ConfigLines()[27], "pompe");
}

TEST_F(StavioTest, PrintsOneLinePerSetRowAndBreaksPagesBeforeTheirEnd) {
  StationTable table;
  for (int row = 1; row <= TableRows; ++row) table.Cell(row, IoColumn) = row % 2 ? "Input" : "Output";
  table.Cell(7, BytesColumn) = "4";
  table.Cell(7, WordsColumn) = "ENTREES";
  table.Cell(7, CommentColumn) = "pompes";
  QueueStationTable(table);
  const int perPage = LinesPerPage("Arial", 10);
  ASSERT_GT(perPage, 10);
  std::vector<int> linesOnPages{0};
  QStringList lines;
  for (const PrintCommand& c : QueuedPrintCommands()) {
    if (c.Kind == PrintKind::NewPage) linesOnPages.push_back(0);
    if (c.Kind == PrintKind::Line && c.Text.contains(':') && !c.Text.startsWith("Page")) {
      ++linesOnPages.back();
      lines << c.Text;
    }
  }
  EXPECT_EQ(lines.size(), TableRows) << "every station, the last ones included";
  EXPECT_EQ(lines[6], "3: Input=4Bytes ENTREES     pompes");
  EXPECT_EQ(lines.back(), "128: Output=Bytes      ");
  EXPECT_EQ(linesOnPages.front(), perPage - 4);
  int queued = 0;
  for (int n : linesOnPages) queued += n;
  EXPECT_EQ(queued, TableRows);

  // The print-out is Stavio's own file, told in a box; another program's stays.
  const OtherPrintOut tesker("Tesker - Tesker.Cfg.pdf");
  Start();
  ClearPromptLog();
  Click("Button2");
  Steps(1);
  const QString pdf = QString::fromStdString(project + "/Prints/Stavio - PC5412.Cfg.pdf");
  ExpectPrintOutTold(pdf, tesker);
  QFile printed(pdf);
  ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
  QByteArray title;  // as the PDF writes its title: UTF-16, big end first
  for (char c : std::string("QL-Visu Project")) title.append('\0').append(c);
  EXPECT_TRUE(printed.readAll().contains(title)) << "Stavio's own job title";
}

// A row with a long comment goes on in lines of its own, each within the page as far from its right edge
// as the table starts from the left one.
TEST_F(StavioTest, ALongRowBreaksBeforeThePagesRightEdge) {
  StationTable table;
  std::string comment;
  for (int i = 0; i < 30; ++i) comment += " pompe" + std::to_string(i);
  table.Cell(1, IoColumn) = "Input";
  table.Cell(1, CommentColumn) = comment.substr(1);
  QueueStationTable(table);
  const QStringList printed = LinesWithinPage(QueuedPrintCommands());
  ClearPrintQueue();
  EXPECT_GE(printed.size(), 3);
  EXPECT_EQ(printed.join(' '), "0: Input=Bytes      " + QString::fromStdString(comment.substr(1)));
}

// Stavio draws its bitmap buttons itself: the program's picture centred without a caption.
TEST_F(StavioTest, ItsBitmapButtonsAreDrawnByStavioItself) {
  Start();
  QWidget* button = Widget("Button1");
  auto firstBlue = [&] {  // the picture Filesauv's first pixel of its blue, at (1, 1) in the picture
    const QImage shot = button->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixelColor(x, y) == QColor(0x00, 0x50, 0x80)) return QPoint(x, y);
    return QPoint(-1, -1);
  };
  const QPoint up = firstBlue();
  EXPECT_EQ(up, QPoint((30 - 16) / 2 + 1, (30 - 16) / 2 + 1)) << "centred";
}

// SIGTERM (a logout) with a changed table: Stavio ends without its closing save and the table is kept as
// rescued work beside PC5412.Cfg, which is not written. Started again, the table is offered it: left, the
// rescue outlives another change and its save; taken at the next start, it is the grid's unsaved table,
// which its save writes, taking the rescue away.
TEST_F(StavioTest, ARescuedTableOutlivesTheNextSaveAndIsOfferedUntilTaken) {
  const fs::path config = fs::path(project) / "PC5412.Cfg", rescue = fs::path(project) / "PC5412.Cfg.Rec";
  RunEndedInChild(root.string(), [&] {
    std::string failed;
    Start();
    Type(4, 7, "pompe");
    ClearPromptLog();
    if (!WatchToolSessionEnd()) failed += "signals not watched; ";
    raise(SIGTERM);
    if (!StepUntil([] { return ApplicationTerminated; }, 10000)) failed += "the program goes on; ";
    if (fs::exists(config)) failed += "PC5412.Cfg was written; ";
    if (Read(rescue).find("\r\npompe\r\n") == std::string::npos) failed += "no pompe rescued; ";
    if (!PromptLog().empty()) failed += "a question came; ";
    return failed;
  });
  const std::string rescued = Read(rescue);
  ASSERT_NE(rescued, "");
  std::vector<std::string> asked;
  AnswerRescueQuestions({AnswerCancel}, asked);
  Start();
  ASSERT_EQ(asked.size(), 1u) << "offered at the start";
  EXPECT_EQ(Cell(4, 7), u"") << "left";
  Type(4, 7, "vanne");
  Click("Button1");
  Steps(1);
  EXPECT_NE(Read(config).find("\r\nvanne\r\n"), std::string::npos) << "saved";
  EXPECT_EQ(Read(rescue), rescued) << "the rescue outlives the save";

  AnswerRescueQuestions({AnswerYes}, asked);
  FreeStavioForm();
  ShutdownEngine();
  MainHMIForm = new HmiForm;
  ApplicationRunning = true;
  Start();
  ASSERT_EQ(asked.size(), 2u) << "offered again";
  EXPECT_EQ(Cell(4, 7), u"pompe") << "taken";
  Steps(1);
  EXPECT_TRUE(form->isWindowModified()) << "as unsaved work";
  Click("Button1");
  Steps(1);
  EXPECT_EQ(Read(config), rescued) << "its save writes the rescued table";
  EXPECT_FALSE(fs::exists(rescue)) << "and takes the rescue away";
  SetPromptResponder(nullptr);
}

}  // namespace
