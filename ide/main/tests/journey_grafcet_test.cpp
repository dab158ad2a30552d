// A grafcet from the project tree to the running run-time: drawn with the keys, compiled and loaded from
// the tool bar, its unit runs in cyclor with the globals' values kept, and its active step shows online.
// The demo's own grafcet compiles in its window.
#include <QInputDialog>
#include <QListWidget>
#include <QPointer>
#include <QTimer>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <filesystem>
#include <memory>
#include <tuple>

#include "editors/grafcet/graffile.h"
#include "editors/grafcet/view/grafcetview.h"
#include "editors/source/cellcode/cellcodeeditor.h"
#include "editors/source/colmemo.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "platform/paths.h"
#include "unit32/engine/programglobals.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

class GrafcetJourney : public KalbenchDriver {
 protected:
  // The grafcet file as a new grafcet is saved, so that the tree lists it.
  void WriteEmptyGrafcet(const std::string& name) {
    TCadreGraf grid;
    grid.NewGrafcet();
    grid.FileName = project + "/" + name + ".Gr7";
    ASSERT_TRUE(SaveGrafcet(grid, grid.FileName));
  }
  // A double click on the tree's node opens the file in its window; that window's grid.
  GrafcetView* OpenFromTree(const std::string& node) {
    ProjectTreeChanged = true;  // the file was written behind the tree's back, as by another program
    if (!KalbenchDriver::OpenFromTree(QString::fromStdString(node))) return nullptr;
    StepUntil([] { return GrafcetWindowActive && CurrentGrafcet && CurrentGrafcet->isVisible(); });
    EXPECT_TRUE(CurrentGrafcet);
    return CurrentGrafcet;
  }
  // A file of the project, whatever the letter case of its name on disk (the compiler writes the unit's
  // file under its upper-case name).
  bool ExistsAnyCase(const std::string& file) { return std::filesystem::exists(platform::resolvePath(project + "/" + file)); }
  // The chart Cycle written with those texts down its first column, Kalbench started and the chart opened
  // from the tree: its view, and the form of the cells' text editor.
  void OpenCycle(const std::array<const char*, 3>& texts = {"", "", ""}) {
    ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7", texts));
    ASSERT_NO_FATAL_FAILURE(StartKalbench());
    ASSERT_TRUE(chart = OpenFromTree("CYCLE"));
    ASSERT_TRUE(cellEditor = Form("EDITGRAF7"));
  }
  GrafcetView* chart = nullptr;
  HmiForm* cellEditor = nullptr;
  static QPoint CellCentre(GrafcetView* view, int row, int column) {
    const grafcet::Cellule* c = view->Grid().CellAt(row, column);
    return {c->Left + c->Width / 2 - view->Grid().ScrollX, c->Top + c->Height / 2 - view->Grid().ScrollY};
  }
  // The input boxes show for real. The next one, once it shows: its text as it shows is noted in shown,
  // then the keys are typed into its field and Return.
  void TypeInNextInputBox(const QString& keys, QString& shown) {
    SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(); });
    struct BoxWatch : QObject {
      BoxWatch(QString keys, QString& shown) : keys(std::move(keys)), shown(shown) {}
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QInputDialog*>(watched);
        if (!box || event->type() != QEvent::Show || done) return false;
        done = true;
        QTimer::singleShot(0, box, [this, box] {
          shown = box->textValue();
          QWidget* field = box->focusWidget() ? box->focusWidget() : box;
          QTest::keyClicks(field, keys);
          QTest::keyClick(field, Qt::Key_Return);
        });
        return false;
      }
      QString keys;
      QString& shown;
      bool done = false;
    };
    boxWatch_ = std::make_unique<BoxWatch>(keys, shown);
    qApp->installEventFilter(boxWatch_.get());
  }

 private:
  std::unique_ptr<QObject> boxWatch_;
};

TEST_F(GrafcetJourney, TwoStepsCompiledAndLoadedRunWithTheGlobalsKept) {
  ASSERT_NO_FATAL_FAILURE(WriteEmptyGrafcet("Cycle"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  GrafcetView* view = OpenFromTree("CYCLE");
  ASSERT_TRUE(view);

  // Initial step, transition (no condition: always true), step: F7, Down, F2, Down, F1.
  Click(view, CellCentre(view, 0, 0));
  for (Qt::Key key : {Qt::Key_F7, Qt::Key_Down, Qt::Key_F2, Qt::Key_Down, Qt::Key_F1}) Key(key);
  TCadreGraf& grid = view->Grid();
  ASSERT_EQ(grid.CellAt(0, 0)->Kind, gkInitialStep);
  ASSERT_EQ(grid.CellAt(2, 0)->Kind, gkStep);
  const std::string first = "CYCLE[" + std::to_string(grid.CellAt(0, 0)->StepNumber) + "]";
  const std::string second = "CYCLE[" + std::to_string(grid.CellAt(2, 0)->StepNumber) + "]";

  // A program that uses the globals runs in cyclor, and a global holds a value given while it ran (as
  // the watch page forces one): the new step arrays must not reset it.
  Write("Keep.pas", "Unit Keep;\r\nInterface\r\nUses MVarglob;\r\nImplementation\r\nBegin\r\nEnd.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Keep.pas")) << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile());
  ReloadAfterCompile("Keep.pas");
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("KEEP"); }));
  TVarRun* count = FindRunVar("COUNT");
  ASSERT_TRUE(count);
  const int32_t live = 7;
  std::memcpy(count->Address, &live, 4);

  Click(MainObject("Button38"));  // "Compiler et Charger"
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("CYCLE"); })) << "the unit runs in cyclor; asked: "
                                                                         << PromptLog().size();
  EXPECT_EQ(Asked("Chargement"), 0) << "no load error";
  EXPECT_EQ(StatusText, "Compilation OK");
  EXPECT_FALSE(ExistsAnyCase("Cycle.pas")) << "the generated source is gone";
  ASSERT_TRUE(StepUntil([&] { return GetLoadedBool(second) && !GetLoadedBool(first); }))
      << "the chart moved to its second step";
  int32_t after = 0;
  std::memcpy(&after, FindRunVar("COUNT")->Address, 4);
  EXPECT_EQ(after, live) << "the globals kept their values through the run-time's reload";
  EXPECT_TRUE(StepUntil([&] { return grid.CellAt(2, 0)->LiveActive && !grid.CellAt(0, 0)->LiveActive; }))
      << "the active step shows online";
  Picture(MainForm(), "journey_grafcet.png");
  grid.Modified = false;
}

// Names dragged from the variable list and from the project tree land on the grafcet's cells, as they
// land on a ladder's.
TEST_F(GrafcetJourney, NamesDraggedFromTheVariableListAndTheTreeLandOnItsCells) {
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7"));
  Write("Ticker.Pas", "Program Ticker;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  GrafcetView* view = OpenFromTree("CYCLE");
  ASSERT_TRUE(view);
  TCadreGraf& grid = view->Grid();
  ASSERT_FALSE(grid.Modified);

  // "Liste des Variables": COUNT from the page of words onto the transition.
  Click(MainObject("Button37"));
  HmiForm* variables = Form("VARLISTE");
  ASSERT_TRUE(StepUntil([variables] { return Opened(variables); })) << "the variable list opens";
  variables->move(MainForm()->geometry().right() + 10, 0);
  auto* words = qobject_cast<QListWidget*>(Widget(variables, "ListBox2"));
  ASSERT_TRUE(words);
  QWidget* parent = words->parentWidget();
  while (parent && !qobject_cast<QTabWidget*>(parent)) parent = parent->parentWidget();
  auto* pages = qobject_cast<QTabWidget*>(parent);
  ASSERT_TRUE(pages);
  Click(pages->tabBar(), pages->tabBar()->tabRect(pages->indexOf(words->parentWidget())).center());  // "Mots"
  ASSERT_TRUE(words->isVisible());
  const QList<QListWidgetItem*> count = words->findItems("COUNT", Qt::MatchExactly);
  ASSERT_EQ(count.size(), 1);
  Drag(words->viewport(), words->visualItemRect(count[0]).center(), view, CellCentre(view, 1, 0));
  ASSERT_TRUE(StepUntil([&] { return grid.CellAt(1, 0)->Text == "COUNT"; })) << "dropped from the list";
  EXPECT_TRUE(grid.Modified);

  // With the task window shown, a program's node dragged from the tree onto the step.
  Choose(29);
  HmiForm* tasks = Form("StatusMo");
  ASSERT_TRUE(StepUntil([tasks] { return Opened(tasks); })) << "the task window opens";
  tasks->move(MainForm()->geometry().right() + 10, 0);
  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  const QList<QTreeWidgetItem*> ticker = tree->findItems("TICKER", Qt::MatchFixedString | Qt::MatchRecursive);
  ASSERT_EQ(ticker.size(), 1);
  if (QTreeWidgetItem* group = ticker[0]->parent(); group && !group->isExpanded())
    DoubleClick(tree->viewport(), tree->visualItemRect(group).center());
  tree->scrollToItem(ticker[0]);
  Steps(2);
  Drag(tree->viewport(), tree->visualItemRect(ticker[0]).center(), view, CellCentre(view, 2, 0));
  EXPECT_TRUE(StepUntil([&] { return grid.CellAt(2, 0)->Text == "TICKER"; })) << "dropped from the tree";
  Picture(MainForm(), "journey_grafcet_drops.png");
  grid.Modified = false;
}

// The demo's grafcet, as its build draws and compiles it, compiles in its window too.
TEST_F(GrafcetJourney, TheDemosGrafcetCompilesInItsWindow) {
  const std::string demo = std::string(KPLC_BIN) + "/demo/Cycle.Gr7";
  ASSERT_TRUE(std::filesystem::exists(demo)) << "not built";
  std::filesystem::copy_file(demo, project + "/Cycle.Gr7");
  Write("MVarglob.pas", "UNIT\r\nInterface\r\nVAR\r\n COUNT : Integer=42;\r\n LAMP : Boolean;\r\nBEGIN\r\nEND.\r\n");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/MVarglob.pas")) << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile());
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(OpenFromTree("CYCLE"));
  Click(MainObject("Button5"));  // "Compiler"
  EXPECT_TRUE(StepUntil([this] { return ExistsAnyCase("Cycle.Kpu"); }));
  EXPECT_EQ(StatusText, "Compilation OK");
  EXPECT_EQ(Asked("Erreur"), 0) << (PromptLog().empty() ? "" : PromptLog().back().text.toStdString());
}

// A text typed on a cell opens the cell's text editor with every letter typed, beside the cell: the
// transition gets MARCHE and the step LAMPE (after their texts), and the editor's window hides neither.
TEST_F(GrafcetJourney, TextTypedOnACellKeepsEveryLetterBesideTheCell) {
  ASSERT_NO_FATAL_FAILURE(OpenCycle({"", "", "X"}));
  GrafcetView* view = chart;
  TCadreGraf& grid = view->Grid();
  HmiForm* editor = cellEditor;

  for (const auto& [row, typed, text] : {std::tuple{1, "MARCHE", "MARCHE"}, std::tuple{2, "LAMPE", "LAMPEX"}}) {
    SCOPED_TRACE(typed);
    const QPoint cell = CellCentre(view, row, 0);
    Click(view, cell);
    Type(typed);
    ASSERT_TRUE(StepUntil([editor] { return Opened(editor); })) << "the cell's text editor opens";
    Steps(3);
    EXPECT_FALSE(editor->frameGeometry().contains(view->mapToGlobal(cell))) << "the editor hides the cell";
    Key(Qt::Key_Escape);
    ASSERT_TRUE(StepUntil([editor] { return !editor->isVisible(); })) << "Escape closes the editor";
    EXPECT_EQ(grid.CellAt(row, 0)->Text, text);
  }
  grid.Modified = false;
}

// On a busy machine the editor's window may take the keys between two letters while the grid still
// holds the letters it took for the editor: the letters keep the order they were typed in. M reaches the
// grid and opens the editor; A reaches the grid too, before (or after) the editor took the M; RCHE, typed
// in the editor, follow A.
TEST_F(GrafcetJourney, LettersTypedAsTheEditorTakesTheKeysKeepTheirOrder) {
  ASSERT_NO_FATAL_FAILURE(OpenCycle());
  GrafcetView* view = chart;
  TCadreGraf& grid = view->Grid();
  HmiForm* editor = cellEditor;

  // The editor's text field is made at its first opening.
  for (const auto& [row, takenFirst] : {std::pair{1, true}, std::pair{2, false}}) {
    SCOPED_TRACE(takenFirst ? "the editor took the M" : "the editor had still to take the M");
    Click(view, CellCentre(view, row, 0));
    QTest::keyClicks(view, "M");
    if (takenFirst) {
      ASSERT_TRUE(StepUntil([editor] { return Opened(editor); })) << "the cell's text editor opens";
    }
    QTest::keyClicks(view, "A");
    TColMemo* text = CellCodeEditor(false);
    ASSERT_TRUE(text);
    QTest::keyClicks(text, "RCHE");
    ASSERT_TRUE(StepUntil([editor] { return Opened(editor); })) << "the cell's text editor opens";
    Steps(3);
    Key(Qt::Key_Escape);
    ASSERT_TRUE(StepUntil([editor] { return !editor->isVisible(); })) << "Escape closes the editor";
    EXPECT_EQ(grid.CellAt(row, 0)->Text, "MARCHE");
  }
  grid.Modified = false;
}

// The key that opens a cell's text editor, or a jump's input box, is kept there, as a ladder's operand
// box keeps it. On the jump, 1 opens the box, which shows it; 2 typed in the box follows it, and Return
// makes 12 the target. The editor of the initial step, of the comment and of the link starts with the
// key typed on them, before their texts.
TEST_F(GrafcetJourney, TheKeyThatOpensACellsEditorOrTheJumpsBoxIsKept) {
  {
    TCadreGraf grid;
    grid.NewGrafcet();
    const std::tuple<int, int, uint8_t> cells[] = {{0, 0, gkInitialStep}, {1, 0, gkTransition}, {2, 0, gkStep},
                                                   {3, 0, gkTransition}, {4, 0, gkJump},        {0, 2, gkComment},
                                                   {1, 2, gkLink}};
    for (auto [row, column, kind] : cells) ASSERT_TRUE(grid.PlaceCell(kind, grid.CellAt(row, column), false));
    grid.CellAt(0, 0)->Text = "ON";
    grid.FileName = project + "/Cycle.Gr7";
    ASSERT_TRUE(SaveGrafcet(grid, grid.FileName));
  }
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(chart = OpenFromTree("CYCLE"));
  ASSERT_TRUE(cellEditor = Form("EDITGRAF7"));
  TCadreGraf& grid = chart->Grid();
  ASSERT_EQ(grid.CellAt(4, 0)->Text, "0") << "the jump goes to the initial step";

  Click(chart, CellCentre(chart, 4, 0));
  QString shown;
  TypeInNextInputBox("2", shown);
  Type("1");
  EXPECT_EQ(shown.toStdString(), "1") << "the box shows the key that opened it";
  EXPECT_EQ(grid.CellAt(4, 0)->Text, "12");

  for (const auto& [row, column, typed, text] : {std::tuple{0, 0, "LIGHT ", "LIGHT ON"}, std::tuple{0, 2, "No ", "No Comment"},
                                                 std::tuple{1, 2, "X", "X"}}) {
    SCOPED_TRACE(text);
    Click(chart, CellCentre(chart, row, column));
    Type(typed);
    ASSERT_TRUE(StepUntil([this] { return Opened(cellEditor); })) << "the cell's text editor opens";
    Key(Qt::Key_Escape);
    ASSERT_TRUE(StepUntil([this] { return !cellEditor->isVisible(); })) << "Escape closes the editor";
    EXPECT_EQ(grid.CellAt(row, column)->Text, text);
  }
  grid.Modified = false;
}

// Letters that reached the grid while its editor opened, the editor closed with Escape before it took
// them: they go to the cell they were typed on, and never come back in a cell edited later. M opens the
// transition's editor, ARCHE reaches the grid, Escape is typed in the editor; then L typed on the step.
TEST_F(GrafcetJourney, LettersTypedBeforeEscapeNeverComeBackLater) {
  ASSERT_NO_FATAL_FAILURE(OpenCycle());
  TCadreGraf& grid = chart->Grid();
  Click(chart, CellCentre(chart, 1, 0));
  QTest::keyClicks(chart, "M");
  TColMemo* text = CellCodeEditor(false);
  ASSERT_TRUE(text && text->isVisible()) << "the cell's text editor opens";
  QTest::keyClicks(chart, "ARCHE");
  Play([text] { QTest::keyClick(text, Qt::Key_Escape); });
  ASSERT_TRUE(StepUntil([this] { return !cellEditor->isVisible(); })) << "Escape closes the editor";
  EXPECT_EQ(grid.CellAt(1, 0)->Text, "MARCHE");

  Click(chart, CellCentre(chart, 2, 0));
  Type("L");
  ASSERT_TRUE(StepUntil([this] { return Opened(cellEditor); })) << "the step's text editor opens";
  Key(Qt::Key_Escape);
  ASSERT_TRUE(StepUntil([this] { return !cellEditor->isVisible(); })) << "Escape closes the editor";
  EXPECT_EQ(grid.CellAt(2, 0)->Text, "L");
  Key(Qt::Key_S, Qt::ControlModifier);
  std::array<std::string, 3> saved;
  EXPECT_TRUE(StepUntil([&] {
    TCadreGraf file;
    if (!LoadGrafcet(file, project + "/Cycle.Gr7")) return false;
    for (int row = 0; row < 3; ++row) saved[size_t(row)] = file.CellAt(row, 0)->Text;
    return saved[2] == "L";
  })) << "Ctrl+S saves the texts";
  EXPECT_EQ(saved[1], "MARCHE");
}

}  // namespace
