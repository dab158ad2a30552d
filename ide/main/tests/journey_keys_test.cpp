// A key acts in the window it was typed in: the title block's and the dictionary's keys typed in a
// grafcet or in the project tree do nothing there, and act once typed in their own window; the main
// window's keys act from every window of the program (the title block keeps its own Ctrl+S), but not
// from a find dialog beside it, and Alt+Q typed in a ladder's operand box types nothing there; a drop
// hands the keys to the diagram dropped on.
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <chrono>
#include <string>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderfind.h"
#include "editors/ladder/view/ladderview.h"

#include "ide/main/tests/kalbenchdriver.h"

namespace {

class KeysJourney : public KalbenchDriver {
 protected:
  // The project's grafcet opened from the tree and made the active window.
  void OpenChart() {
    ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7"));
    StartKalbench();
    ASSERT_TRUE(OpenFromTree("CYCLE"));
    ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));
  }
  // A click in the grafcet, which takes the keys again.
  void ToTheChart() {
    Click(CurrentGrafcet, QPoint(40, 20));
    ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet->hasFocus(); }));
  }
  // A click on the project tree's blank part, below its nodes.
  void ToTheTree() {
    auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
    ASSERT_TRUE(tree);
    Click(tree->viewport(), QPoint(20, tree->viewport()->height() - 20));
    ASSERT_TRUE(tree->hasFocus());
  }
  static QString Tr(const char16_t* french) { return QString::fromStdU16String(TranslateAlways(french)); }
  // The variable list opened from the tool bar beside the main window, on its page of words; that page's
  // list.
  QListWidget* OpenWordList() {
    Click(MainObject("Button37"));  // "Liste des Variables"
    HmiForm* variables = Form("VARLISTE");
    EXPECT_TRUE(StepUntil([variables] { return Opened(variables); })) << "the variable list opens";
    variables->move(MainForm()->geometry().right() + 10, 0);
    auto* words = qobject_cast<QListWidget*>(Widget(variables, "ListBox2"));
    QWidget* parent = words ? words->parentWidget() : nullptr;
    while (parent && !qobject_cast<QTabWidget*>(parent)) parent = parent->parentWidget();
    auto* pages = qobject_cast<QTabWidget*>(parent);
    if (!pages) return nullptr;
    Click(pages->tabBar(), pages->tabBar()->tabRect(pages->indexOf(words->parentWidget())).center());  // "Mots"
    return words->isVisible() ? words : nullptr;
  }
  static QPoint CellCentre(GrafcetView* view, int row, int column) {
    const grafcet::Cellule* c = view->Grid().CellAt(row, column);
    return {c->Left + c->Width / 2 - view->Grid().ScrollX, c->Top + c->Height / 2 - view->Grid().ScrollY};
  }
  // The file's time of writing moved an hour back: a save shows as a newer one.
  std::filesystem::file_time_type Aged(const std::string& file) {
    const auto written = std::filesystem::last_write_time(project + "/" + file) - std::chrono::hours(1);
    std::filesystem::last_write_time(project + "/" + file, written);
    return written;
  }
  bool SavedSince(const std::string& file, std::filesystem::file_time_type written) {
    return std::filesystem::last_write_time(project + "/" + file) != written;
  }
};

// A title block changed and left undecided: Ctrl+S in the grafcet and F2 in the tree neither save it
// nor hide its block; in the title block they do.
TEST_F(KeysJourney, TheTitleBlockActsOnlyOnTheKeysTypedInIt) {
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  Choose(26);  // "Entête et Pied de Page"
  HmiForm* layout = Form("CARTOUCHE");
  ASSERT_TRUE(StepUntil([layout] { return Opened(layout); })) << "the title-block window opens";
  Click(Widget(layout, "Switch1"));  // "Haut", not saved
  HmiObject* hide = FindFormComponent(layout, "Button6");  // "Cacher", which F2 toggles

  ASSERT_NO_FATAL_FAILURE(ToTheChart());
  Key(Qt::Key_S, Qt::ControlModifier);
  ASSERT_NO_FATAL_FAILURE(ToTheTree());
  Key(Qt::Key_F2);
  Steps(3);
  EXPECT_FALSE(Exists("Prints/Cartouche.Cfg")) << "Ctrl+S in the grafcet saved the title block";
  EXPECT_FALSE(hide->PressedLook) << "F2 in the tree";

  const auto chart = Aged("Cycle.Gr7");
  Click(Widget(layout, "Edit1"));
  Key(Qt::Key_F2);
  EXPECT_TRUE(hide->PressedLook) << "F2 in the title block";
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read("Prints/Cartouche.Cfg"), "10\r\n10\r\n20\r\nTop\r\n") << "Ctrl+S in the title block";
  Steps(3);
  EXPECT_FALSE(SavedSince("Cycle.Gr7", chart)) << "the title block's Ctrl+S saved the grafcet too";
}

// A line of the dictionary made current: Alt+Delete in the grafcet and F3 in the tree neither ask to
// clear it nor search; the next save keeps every line. In the dictionary, Alt+Delete clears it.
TEST_F(KeysJourney, TheDictionaryActsOnlyOnTheKeysTypedInIt) {
  Write("Dico.lng", "cheval\thorse\t\t\t\t\r\nchien\tdog\t\t\t\t\r\n");
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  Choose(45);  // "Dictionnaire"
  HmiForm* dictionary = Form("TRADUCT");
  ASSERT_TRUE(StepUntil([dictionary] { return Opened(dictionary); })) << "the dictionary opens";
  TQlGrid* grid = FormGrid(dictionary, "Window2");
  ASSERT_TRUE(grid);
  ClickCell(grid, 2, 1);
  const QString clear = Tr(u"Effacement Ligne"), search = Tr(u"Recherche");
  // Every question answered Yes, the search's word not given.
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    return PromptAnswer{r.kind == PromptKind::Message ? AnswerYes : AnswerCancel};
  });

  ASSERT_NO_FATAL_FAILURE(ToTheChart());
  Key(Qt::Key_Delete, Qt::AltModifier);
  ASSERT_NO_FATAL_FAILURE(ToTheTree());
  Key(Qt::Key_F3);
  Steps(3);
  EXPECT_EQ(Asked(clear), 0) << "Alt+Delete in the grafcet";
  EXPECT_EQ(Asked(search), 0) << "F3 in the tree";
  Click(Widget(dictionary, "Button1"));  // "Sauver"
  EXPECT_EQ(Read("Dico.lng"), "cheval\thorse\t\t\t\t\r\nchien\tdog\t\t\t\t\r\n");

  ClickCell(grid, 2, 1);
  Key(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(Asked(clear), 1) << "Alt+Delete in the dictionary";
  Click(Widget(dictionary, "Button1"));
  EXPECT_EQ(Read("Dico.lng"), "chien\tdog\t\t\t\t\r\n");
}

// The ladder's find dialog, a window of its own beside the main window: Ctrl+S typed in its field does
// not save the ladder it searches. In the ladder, Ctrl+S saves it.
TEST_F(KeysJourney, CtrlSTypedInAFindDialogDoesNotSaveTheLadder) {
  ASSERT_NO_FATAL_FAILURE(WriteRung("Motor.Lad", "COUNT"));
  const std::string file = project + "/Motor.Lad";
  const auto written = std::filesystem::last_write_time(file) - std::chrono::hours(1);
  std::filesystem::last_write_time(file, written);
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("MOTOR"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* ladder = CurrentLadder;
  Click(MainObject("Button10"));  // "Rechercher"
  LadderFindDialog* find = ladder->FindDialog(false);
  ASSERT_TRUE(StepUntil([find] { return find->isVisible(); })) << "the find dialog opens";
  auto* field = find->findChild<QLineEdit*>();
  ASSERT_TRUE(field);

  Click(field);
  Key(Qt::Key_S, Qt::ControlModifier);
  Steps(6);
  EXPECT_EQ(std::filesystem::last_write_time(file), written) << "Ctrl+S in the find dialog saved the ladder";

  Click(ladder, QPoint(40, 20));
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(StepUntil([&] { return std::filesystem::last_write_time(file) != written; })) << "Ctrl+S in the ladder";
}

// Alt+V typed in the watch page's grid, a menu's key, types nothing there: the variable watched keeps
// its name in its cell.
TEST_F(KeysJourney, AnAltKeyInTheWatchPageKeepsTheVariableWatched) {
  StartKalbench();
  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  TypeIntoCell(watch, 0, 1, "COUNT");
  ASSERT_TRUE(StepUntil([watch] { return watch->CellText(1, 1) == u"42"; })) << "COUNT is watched";

  ClickCell(watch, 0, 1);
  Key(Qt::Key_V, Qt::AltModifier);
  Steps(3);
  EXPECT_FALSE(watch->EditorShown()) << "Alt+V typed into the cell";
  Key(Qt::Key_Down);
  Steps(3);
  EXPECT_EQ(watch->CellText(0, 1), u"COUNT");
  EXPECT_EQ(watch->CellText(1, 1), u"42");
}

// A ladder contact without an operand: Return, and a double click, open its operand box, which shows
// while still empty; Alt+Q typed in the box, the main window's key, types nothing there.
TEST_F(KeysJourney, AContactsOperandBoxShowsWhenEmptyAndTakesNoAltKey) {
  StartKalbench();
  New("Switch1");
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* view = CurrentLadder;
  const QPoint contact = view->ClientRect(view->Grid().CellAt(1, 0)).center();
  Click(MainObject("Button14"));  // "Contact à Fermeture"
  Click(view, contact);
  ASSERT_EQ(view->Grid().CellAt(1, 0)->Kind, lk::OpenContact);
  ASSERT_TRUE(view->Grid().CellAt(1, 0)->Operand.empty());
  auto* box = view->findChild<QLineEdit*>("InternalEdit");
  ASSERT_TRUE(box);
  // The box's outline: its top row darker than the grid's white along most of its width.
  auto outlined = [view, box] {
    const QImage shot = view->grab().toImage();
    const QRect at = box->geometry();
    int dark = 0;
    for (int x = at.left(); x <= at.right(); ++x) dark += qGray(shot.pixel(x, at.top())) < 200;
    return dark > at.width() / 2;
  };
  for (const char* gesture : {"Return", "double click"}) {
    SCOPED_TRACE(gesture);
    if (gesture == std::string("Return")) Key(Qt::Key_Return);
    else DoubleClick(view, contact);
    ASSERT_TRUE(box->isVisible());
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(outlined()) << "the empty box shows";
    Key(Qt::Key_Return);  // nothing typed: the box goes, the contact stays without operand
    ASSERT_FALSE(box->isVisible());
  }

  Key(Qt::Key_Return);
  Type("LAM");
  // Alt+Q asks to quit; the save of the ladder cancelled keeps the program and the box open.
  SetPromptResponder([](const PromptRequest& r) -> std::optional<PromptAnswer> {
    return PromptAnswer{r.kind == PromptKind::Message ? AnswerYes : AnswerCancel};
  });
  ClearPromptLog();
  Key(Qt::Key_Q, Qt::AltModifier);
  Steps(3);
  EXPECT_FALSE(PromptLog().empty()) << "the quit question";
  EXPECT_EQ(box->text().toStdString(), "LAM");
}

// The main window's keys act from every window of the program: typed in the variable list beside a
// grafcet, Ctrl+S saves the grafcet, Ctrl+N asks what to create, Ctrl+O opens the program selected in
// the project tree, Alt+Q quits.
TEST_F(KeysJourney, TheMainWindowsKeysActFromTheVariableList) {
  Write("Beat.Pas", "Program Beat;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n");
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  const auto chart = Aged("Cycle.Gr7");
  QListWidget* words = OpenWordList();
  ASSERT_TRUE(words);
  auto inTheList = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Click(words->viewport(), words->visualItemRect(words->item(0)).center());
    Key(key, modifiers);
  };

  inTheList(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(StepUntil([&] { return SavedSince("Cycle.Gr7", chart); })) << "Ctrl+S saved the grafcet";

  HmiForm* choice = Form("ChoixNouveau");
  EXPECT_TRUE(Run(Script().Until([choice] { return Opened(choice); }).Click(Widget(choice, "Button2")),
                  [&] { inTheList(Qt::Key_N, Qt::ControlModifier); }))
      << "Ctrl+N asks what to create";

  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  ASSERT_TRUE(tree);
  const QList<QTreeWidgetItem*> beat = tree->findItems("BEAT", Qt::MatchFixedString | Qt::MatchRecursive);
  ASSERT_EQ(beat.size(), 1);
  if (QTreeWidgetItem* group = beat[0]->parent(); group && !group->isExpanded())
    DoubleClick(tree->viewport(), tree->visualItemRect(group).center());
  Click(tree->viewport(), tree->visualItemRect(beat[0]).center());
  ASSERT_FALSE(ProgramWindowActive);
  inTheList(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(StepUntil([] { return ProgramWindowActive; })) << "Ctrl+O opened the program";

  Answer("Stop CYCLOR", AnswerNo);
  inTheList(Qt::Key_Q, Qt::AltModifier);
  EXPECT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "Alt+Q quits";
}

// A name dropped from the variable list onto the grafcet: the keys typed next are the grafcet's. Down
// moves its current cell, not the list's item; Ctrl+S saves the name dropped.
TEST_F(KeysJourney, ADropHandsTheKeysToTheDiagramDroppedOn) {
  ASSERT_NO_FATAL_FAILURE(OpenChart());
  GrafcetView* view = CurrentGrafcet;
  TCadreGraf& grid = view->Grid();
  Click(view, CellCentre(view, 0, 0));
  QListWidget* words = OpenWordList();
  ASSERT_TRUE(words);
  const QList<QListWidgetItem*> count = words->findItems("COUNT", Qt::MatchExactly);
  ASSERT_EQ(count.size(), 1);

  Drag(words->viewport(), words->visualItemRect(count[0]).center(), view, CellCentre(view, 1, 0));
  ASSERT_TRUE(StepUntil([&] { return grid.CellAt(1, 0)->Text == "COUNT"; })) << "the name dropped";
  const int item = words->currentRow();
  ASSERT_EQ(grid.Current, grid.CellAt(0, 0));
  Key(Qt::Key_Down);
  EXPECT_EQ(grid.Current, grid.CellAt(1, 0)) << "Down moved in the grafcet";
  EXPECT_EQ(words->currentRow(), item) << "Down moved in the list";
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(StepUntil([this] { return Read("Cycle.Gr7").find("COUNT") != std::string::npos; }))
      << "Ctrl+S saved the grafcet";
}

// A click on a tool-bar button leaves the keys with the active diagram. In a ladder: F1 after "Nouveau
// Segment" places a contact in the new segment; Right and F2 after the module choice closed with Escape
// place a closed contact beside it. In a grafcet: F9 after a tool chosen places a link. Ctrl+S saves
// them.
TEST_F(KeysJourney, KeysAfterAToolBarButtonGoToTheActiveDiagram) {
  ASSERT_NO_FATAL_FAILURE(WriteRung("Motor.Lad", "COUNT"));
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cycle.Gr7"));
  StartKalbench();
  ASSERT_TRUE(OpenFromTree("MOTOR"));
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder; }));
  LadderView* ladder = CurrentLadder;
  TCadreLad& rungs = ladder->Grid();
  Click(ladder, ladder->ClientRect(rungs.CellAt(1, 0)).center());
  Click(MainObject("Button21"));  // "Nouveau Segment"
  const int row = rungs.RowOf(rungs.Current);
  ASSERT_GT(row, 1) << "the new segment's first row is current";
  Key(Qt::Key_F1);
  HmiForm* modules = Form("ChoixMf");
  Run(Script().Until([modules] { return Opened(modules); }).Key(Qt::Key_Escape),
      [this] { Click(MainObject("Button22")); });  // "Choix Module Fonctionnel"
  Steps(2);
  Key(Qt::Key_Right);
  Key(Qt::Key_F2);
  Key(Qt::Key_S, Qt::ControlModifier);
  TCadreLad saved;
  EXPECT_TRUE(StepUntil([&] { return saved.LoadLadder(project + "/Motor.Lad") && saved.RowCount > row; })) << "saved";
  if (saved.RowCount > row) {
    EXPECT_EQ(saved.CellAt(row, 0)->Kind, lk::OpenContact) << "F1 after Nouveau Segment";
    EXPECT_EQ(saved.CellAt(row, 1)->Kind, lk::ClosedContact) << "Right and F2 after the module choice";
  }

  ASSERT_TRUE(OpenFromTree("CYCLE"));
  ASSERT_TRUE(StepUntil([] { return GrafcetWindowActive && CurrentGrafcet; }));
  GrafcetView* chart = CurrentGrafcet;
  Click(chart, CellCentre(chart, 3, 0));
  Click(MainObject("Button28"));  // "Etape"
  Key(Qt::Key_F9);
  Key(Qt::Key_S, Qt::ControlModifier);
  EXPECT_TRUE(StepUntil([this] {
    TCadreGraf file;
    return LoadGrafcet(file, project + "/Cycle.Gr7") && file.RowCount > 3 && file.CellAt(3, 0)->Kind == gkLink;
  })) << "F9 after the step tool placed a link";
}

}  // namespace

