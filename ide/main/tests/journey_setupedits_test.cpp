// The environment's fieldbus set-up windows edited by hand: what a key, a refused value or a refused save
// leaves in the window and in the project's files.
#include <QListWidget>
#include <QScreen>
#include <QTabBar>

#include "ide/main/tests/kalbenchdriver.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/pagecontrol.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/grid/tqlgrid.h"

namespace {

class SetupEdits : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " COUNT : Integer=42;\r\n MOTS : Array[0..9] Of Word;\r\n MARCHE : Boolean;\r\n";
  }
  // A list item as the window shows it in the language of the locale.
  static QString Shown(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
  // The variable list shown by the window's button, set beside the window as a person would.
  HmiForm* VariableList(HmiForm* window) {
    Click(Widget(window, "Button4"));
    HmiForm* variables = Form("VARLISTE");
    EXPECT_TRUE(variables && StepUntil([variables] { return variables->isVisible(); }));
    if (variables) variables->move(window->frameGeometry().right() + 10, window->y());
    return variables;
  }
  // A variable of the variable list's page dragged onto the grid's cell.
  void DragVariable(HmiForm* variables, int page, const char* list, const QString& name, TQlGrid* grid, int col, int row) {
    auto* pages = dynamic_cast<PageControlWidget*>(FindFormComponent(variables, "Window1"));
    ASSERT_TRUE(pages);
    Click(pages->tabBar(), pages->tabBar()->tabRect(page).center());
    auto* box = qobject_cast<QListWidget*>(Widget(variables, list));
    ASSERT_TRUE(box && box->isVisible()) << list;
    const QList<QListWidgetItem*> found = box->findItems(name, Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    Drag(box->viewport(), box->visualItemRect(found[0]).center(), grid->viewport(), grid->CellRect(col, row).center());
    Steps(2);
  }
};

// Delete on a typed cell empties it, in the window it is pressed in only: the other set-up's focused cell
// stays, and the saved configuration holds no character of that key.
TEST_F(SetupEdits, DeleteEmptiesTheCellOfItsOwnWindow) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* tcp = OpenFromMenu(46, "POPENMODBUS");
  ASSERT_TRUE(tcp);
  Type(FormGrid(tcp, "Window1"), 7, 2, "pompe");
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  TQlGrid* grid = FormGrid(window, "Window1");
  Type(grid, 2, 6, "100");
  ClickCell(grid, 2, 6);
  Key(Qt::Key_Delete);
  EXPECT_FALSE(grid->EditorShown()) << "Delete opens no editor";
  EXPECT_EQ(CellText(window, "Window1", 2, 6), u"");
  EXPECT_EQ(CellText(tcp, "Window1", 7, 2), u"pompe") << "the other window's cell stays";
  Click(Widget(window, "Button6"));
  const std::string saved = Read("Serlink.Cfg");
  EXPECT_EQ(saved.find('\x7f'), std::string::npos);
  EXPECT_EQ(saved.find("100"), std::string::npos);
  for (const PromptRequest& r : PromptLog()) EXPECT_EQ(r.text.indexOf("6"), -1) << r.text.toStdString();
}

// A right click on the cell being typed shows the row menu, with what was typed kept in the cell.
TEST_F(SetupEdits, ARightClickOnTheCellBeingTypedShowsTheRowMenu) {
  StartKalbench();
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  TQlGrid* grid = FormGrid(window, "Window1");
  ClickCell(grid, 3, 2);
  Type("12");
  QWidget* editor = grid->Editor();
  ASSERT_TRUE(editor) << "the cell is being typed";
  RightClick(editor);
  QWidget* shown = QApplication::activePopupWidget();
  EXPECT_EQ(shown, FormPopupMenu(window)) << (shown ? shown->metaObject()->className() : "no menu");
  EXPECT_EQ(CellText(window, "Window1", 3, 2), u"12") << "what was typed is kept";
  Key(Qt::Key_Escape);
  EXPECT_FALSE(QApplication::activePopupWidget());
}

// A drop-down list opened while another is open closes the other: the grid shows its cells again where
// the first list was, and no other list stays on the screen.
TEST_F(SetupEdits, OneDropDownListIsOpenAtATime) {
  StartKalbench();
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  TQlGrid* grid = FormGrid(window, "Window1");
  // A click on a cell's arrow drops its list down.
  auto openList = [&](int col, int row) {
    const QRect cell = grid->CellRect(col, row);
    Click(grid->viewport(), QPoint(cell.right() - 6, cell.center().y()));
  };
  openList(1, 1);
  QWidget* types = Widget(window, "ListBox1");
  ASSERT_TRUE(types->isVisible());
  const QRect typesPlace(types->mapTo(window, QPoint(0, 0)), types->size());
  openList(6, 3);
  ASSERT_TRUE(Widget(window, "ListBox2")->isVisible());
  EXPECT_FALSE(types->isVisible());
  // What the window shows on the screen: the banded cell of row 2 where the type list was.
  const QImage shown = window->screen()->grabWindow(window->winId()).toImage();
  const QRect cell(grid->viewport()->mapTo(window, grid->CellRect(1, 2).topLeft()), grid->CellRect(1, 2).size());
  ASSERT_TRUE(typesPlace.contains(cell.center()));
  int band = 0;
  for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
    for (int x = cell.left() + 2; x < cell.right() - 20; ++x) band += (shown.pixel(x, y) & 0xFFFFFF) == 0xC0FFC0;
  EXPECT_GT(band, (cell.width() - 24) * (cell.height() - 4) / 2) << "the cell is painted again";
  Picture(window, "journey_serlink_lists.png");
}

// A save refused with No leaves the rows unsaved: the window opened again says so and asks again on Quit,
// and the file holds nothing of them.
TEST_F(SetupEdits, RowsWhoseSaveWasRefusedStayUnsaved) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = OpenFromMenu(35, "SERLINK");
  ASSERT_TRUE(window);
  Type(FormGrid(window, "Window1"), 2, 4, "100");
  EXPECT_TRUE(window->isWindowModified()) << "the title marks the unsaved row";
  Click(Widget(window, "Button2"));
  ASSERT_EQ(Asked(Shown(u"Sauvegarder")), 1);
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); }));
  EXPECT_FALSE(Exists("Serlink.Cfg"));

  window = OpenFromMenu(35, "SERLINK");
  EXPECT_EQ(CellText(window, "Window1", 2, 4), u"100");
  EXPECT_TRUE(window->isWindowModified()) << "the window says that it holds unsaved rows";
  EXPECT_TRUE(window->windowTitle().endsWith("[*]"));
  Click(Widget(window, "Button2"));
  EXPECT_EQ(Asked(Shown(u"Sauvegarder")), 2) << "Quit asks again";
  EXPECT_FALSE(Exists("Serlink.Cfg"));
}

// The Modbus TCP set-up waits beside the other windows: its button shows the variable list, a word
// dragged from it lands in a word request, and once the window has closed the compiled driver is offered.
TEST_F(SetupEdits, TheModbusTcpSetupTakesVariablesFromTheVariableList) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = Form("POPENMODBUS");
  ASSERT_TRUE(window);
  // A modal window would hold the menu command: it is closed after a while, and the test fails.
  bool choosing = true;
  int turns = 0;
  clock.onWait = [&](int) {
    if (choosing && window->isVisible() && ++turns > 50) window->ModalResult = 2;
  };
  Choose(46);
  choosing = false;
  clock.onWait = nullptr;
  ASSERT_TRUE(window->isVisible()) << "the set-up waits beside the others";
  TQlGrid* grid = FormGrid(window, "Window1");
  TypeOver(Widget(window, "Edit1"), "127.0.0.1");
  Pick(grid, 1, 1, Shown(u"Lecture Mots"));
  Type(grid, 2, 1, "10");
  Type(grid, 3, 1, "2");
  Pick(grid, 6, 1, "1");
  HmiForm* variables = VariableList(window);
  ASSERT_TRUE(variables);
  DragVariable(variables, 1, "ListBox2", "Mots[1]", grid, 4, 1);
  EXPECT_EQ(CellText(window, "Window1", 4, 1), u"MOTS[1]");
  Picture(window, "journey_popenmodbus_dragged.png");
  Click(Widget(window, "Button6"));
  EXPECT_NE(Read("PCOPENMODBUS.Pas").find("LectureMotsInterne(DSocket,10,2,1,MOTS[1],Mem_Init)"), std::string::npos)
      << Read("PCOPENMODBUS.Pas");
  EXPECT_TRUE(Exists("PCOPENMODBUS.KPU")) << "compiled";
  EXPECT_EQ(Asked(Shown(u"Chargement Moteur Temps Réel")), 0) << "not while the window is open";
  Click(Widget(window, "Button2"));
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); }));
  Steps(3);
  EXPECT_EQ(Asked(Shown(u"Chargement Moteur Temps Réel")), 1) << "the driver is offered once the window has closed";
}

// An address the driver refuses is said and written nowhere: the files keep the configuration last saved,
// and the window keeps the change as unsaved.
TEST_F(SetupEdits, ARefusedTcpAddressIsNotWritten) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = OpenFromMenu(46, "POPENMODBUS");
  ASSERT_TRUE(window);
  TypeOver(Widget(window, "Edit1"), "127.0.0.1");
  Click(Widget(window, "Button6"));
  auto address = [this] { return Read("PCOPENMODBUS.TCP").substr(0, 11); };  // the file's first line
  const std::string unit = Read("PCOPENMODBUS.Pas");
  ASSERT_EQ(address(), "127.0.0.1\r\n");
  ASSERT_NE(unit.find("'127.0.0.1'"), std::string::npos);

  ClearPromptLog();
  TypeOver(Widget(window, "Edit1"), "999.1.1");
  Click(Widget(window, "Button6"));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_NE(PromptLog()[0].text.indexOf("999.1.1"), -1) << "the refusal is said";
  EXPECT_EQ(address(), "127.0.0.1\r\n");
  EXPECT_TRUE(Read("PCOPENMODBUS.Pas") == unit) << "the unit stays";

  Click(Widget(window, "Button2"));
  ASSERT_EQ(PromptLog().size(), 2u);
  EXPECT_EQ(PromptLog()[1].text, Shown(u"Voulez vous sauvegarder la Grille ?")) << "the change is still unsaved";
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(address(), "127.0.0.1\r\n");
}

}  // namespace
