// A request built in the environment's Modbus windows with the mouse and the keys alone: drop-down
// cells picked from their lists, the other cells typed or dragged from the variable list, saved with the
// tool-bar button; the saved configuration and the generated driver unit hold it.
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>

#include "tools/shared/pagecontrol.h"

#include "ide/main/tests/kalbenchdriver.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/grid/tqlgrid.h"

namespace {

class RequestJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override {
    return " COUNT : Integer=42;\r\n MOTS : Array[0..9] Of Word;\r\n MARCHE : Boolean;\r\n";
  }
  using Grid = std::function<TQlGrid*()>;

  static Grid GridOf(const std::string& form, const std::string& object) {
    return [form, object] {
      HmiForm* f = FindFormByName(form);
      return dynamic_cast<TQlGrid*>(f ? FindFormComponent(f, object) : nullptr);
    };
  }
  // Plays the script in whichever loop turns: the one of a modal form that opener opens, or the
  // environment's own after opener has returned.
  void PlayAround(Script s, const std::function<void()>& opener) {
    auto pending = std::make_shared<std::deque<std::function<bool()>>>(std::move(s.steps));
    clock.onWait = [pending](int) {
      if (!pending->empty() && pending->front()()) pending->pop_front();
    };
    opener();
    StepUntil([pending] { return pending->empty(); }, 30000);
    clock.onWait = nullptr;
    EXPECT_TRUE(pending->empty()) << pending->size() << " steps were not played";
  }
  // A click at a point of the grid found when the step plays.
  static void ClickAt(Script& s, const Grid& grid, const std::function<QPoint()>& at) {
    s.Then([grid, at] { PressStep(grid()->viewport(), at())(); });
    s.Then([grid, at] { ReleaseStep(grid()->viewport(), at())(); });
  }
  static void ClickCell(Script& s, const Grid& grid, int col, int row) {
    ClickAt(s, grid, [grid, col, row] { return grid()->CellRect(col, row).center(); });
  }
  // The cell clicked, its text typed (the first key opens the editor), Enter keeps it.
  static void TypeCell(Script& s, const Grid& grid, int col, int row, const QString& text) {
    ClickCell(s, grid, col, row);
    s.Type(text).Key(Qt::Key_Return);
  }
  // A list item as the window shows it in the language of the locale.
  static QString Shown(const char16_t* french) { return QString::fromStdU16String(Translate(french)); }
  // The cell clicked, its arrow double-clicked, the item clicked in the list that drops down.
  static void PickCell(Script& s, const Grid& grid, int col, int row, const QString& item) {
    ClickCell(s, grid, col, row);
    auto arrow = [grid, col, row] {
      const QRect r = grid()->CellRect(col, row);
      return QPoint(r.right() - 6, r.center().y());
    };
    ClickAt(s, grid, arrow);
    s.Then([grid, arrow] {
      QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, arrow());
      QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, {}, arrow());
    });
    s.Then([grid, arrow] { ReleaseStep(grid()->viewport(), arrow())(); });
    auto list = [grid] { return qobject_cast<QListWidget*>(grid()->DroppedControl.data()); };
    s.Until([list] { return list() && list()->isVisible(); });
    auto target = std::make_shared<std::pair<QWidget*, QPoint>>();
    s.Then([list, item, target] {
      QListWidget* l = list();
      const QList<QListWidgetItem*> found = l->findItems(item, Qt::MatchExactly);
      ASSERT_EQ(found.size(), 1) << item.toStdString();
      *target = {l->viewport(), l->visualItemRect(found[0]).center()};
      PressStep(target->first, target->second)();
    });
    s.Then([target] { ReleaseStep(target->first, target->second)(); });
    s.Until([grid] { return !grid()->DroppedControl; });
  }
  // Serlink's window awaited, then its first row filled: a read of two words at 100 of slave 7 into the
  // variable typed (none: its cell left for a drop).
  static Script SerlinkFirstRow(HmiForm* window, const Grid& grid, const char* variable = "MOTS[2]") {
    Script s;
    s.Until([window, grid] { return window->isVisible() && grid(); });
    PickCell(s, grid, 1, 1, Shown(u"Lecture Mot"));
    TypeCell(s, grid, 2, 1, "100");
    TypeCell(s, grid, 3, 1, "2");
    if (variable) TypeCell(s, grid, 4, 1, variable);
    PickCell(s, grid, 6, 1, "7");
    return s;
  }
};

TEST_F(RequestJourney, ModbusTcpRequestFromTheMenuToTheGeneratedUnit) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = Form("POPENMODBUS");
  ASSERT_TRUE(window);
  const Grid grid = GridOf("POPENMODBUS", "Window1");
  Script s;
  s.Until([window] { return window->isVisible(); });
  s.Click(Widget(window, "Edit1")).Key(Qt::Key_A, Qt::ControlModifier).Type("127.0.0.1");
  PickCell(s, grid, 1, 1, Shown(u"Lecture Mots"));
  TypeCell(s, grid, 2, 1, "-5");  // bounded to 0
  TypeCell(s, grid, 2, 1, "120");
  TypeCell(s, grid, 3, 1, "4");
  TypeCell(s, grid, 4, 1, "MOTS");
  PickCell(s, grid, 6, 1, "3");
  TypeCell(s, grid, 7, 1, "mesures");
  s.Then([this, window] { Picture(window, "journey_popenmodbus.png"); });
  s.Click(Widget(window, "Button6")).Wait(2).Click(Widget(window, "Button2"));
  s.Until([window] { return !window->isVisible(); });
  PlayAround(s, [this] { Choose(46); });

  const std::string tcp = Read("PCOPENMODBUS.TCP");
  EXPECT_NE(tcp.find("127.0.0.1"), std::string::npos) << tcp.substr(0, 80);
  EXPECT_NE(tcp.find("\r\n502\r\n" + Shown(u"Lecture Mots").toStdString() + "\r\n120\r\n4\r\nMOTS\r\n\r\n3\r\nmesures\r\n"), std::string::npos) << tcp.substr(0, 80);
  const std::string unit = Read("PCOPENMODBUS.Pas");
  EXPECT_NE(unit.find("LectureMotsInterne"), std::string::npos) << unit;
  EXPECT_NE(unit.find("MOTS"), std::string::npos);
  EXPECT_TRUE(Exists("PCOPENMODBUS.KPU")) << "compiled";
}

TEST_F(RequestJourney, SerialModbusRequestFromTheMenuToTheGeneratedUnit) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = Form("SERLINK");
  ASSERT_TRUE(window);
  const Grid grid = GridOf("SERLINK", "Window1");
  Script s = SerlinkFirstRow(window, grid);
  TypeCell(s, grid, 7, 1, "compteur");
  s.Then([this, window] { Picture(window, "journey_serlink.png"); });
  s.Click(Widget(window, "Button6")).Wait(2).Click(Widget(window, "Button2"));
  s.Until([window] { return !window->isVisible(); });
  PlayAround(s, [this] { Choose(35); });

  const std::string cfg = Read("Serlink.Cfg");
  EXPECT_NE(cfg.find("\r\n" + Shown(u"Lecture Mot").toStdString() + "\r\n100\r\n2\r\nMOTS[2]\r\n\r\n7\r\ncompteur\r\n"), std::string::npos) << cfg.substr(0, 80);
  const std::string unit = Read("PCMODBUS.Pas");
  EXPECT_NE(unit.find("MOTS[2]"), std::string::npos) << unit;
  EXPECT_TRUE(Exists("PCMODBUS.KPU")) << "compiled";
}

// The set-up window stays beside the environment's variable list: its pages change, and a word and a
// boolean dragged from them land in the request row by its type. A save lists the driver's source in the
// project tree while the window stays open, the mouse never over the tree; closing the window offers the
// driver.
TEST_F(RequestJourney, SerialModbusVariablesDraggedFromTheVariableList) {
  StartKalbench();
  Answer("", AnswerNo);
  HmiForm* window = Form("SERLINK");
  ASSERT_TRUE(window);
  const Grid grid = GridOf("SERLINK", "Window1");
  PlayAround(SerlinkFirstRow(window, grid, nullptr), [this] { Choose(35); });
  ASSERT_TRUE(window->isVisible()) << "the set-up window waits beside the others";

  Click(Widget(window, "Button4"));
  HmiForm* variables = Form("VARLISTE");
  ASSERT_TRUE(variables && StepUntil([variables] { return variables->isVisible(); }));
  variables->move(window->frameGeometry().right() + 10, window->y());  // set beside it, as a person would
  auto* pages = dynamic_cast<PageControlWidget*>(FindFormComponent(variables, "Window1"));
  ASSERT_TRUE(pages);
  auto drag = [&](int page, const char* list, const QString& name, int col) {
    Click(pages->tabBar(), pages->tabBar()->tabRect(page).center());
    ASSERT_EQ(pages->currentIndex(), page) << "the page changes";
    auto* box = qobject_cast<QListWidget*>(Widget(variables, list));
    ASSERT_TRUE(box && box->isVisible()) << list;
    const QList<QListWidgetItem*> found = box->findItems(name, Qt::MatchFixedString);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    Drag(box->viewport(), box->visualItemRect(found[0]).center(), grid()->viewport(), grid()->CellRect(col, 1).center());
    Steps(2);
  };
  drag(1, "ListBox2", "Mots[1]", 4);
  drag(0, "ListBox1", "Marche", 5);
  drag(0, "ListBox1", "Marche", 4);  // a boolean is no word: refused in a word request's Variables
  Picture(window, "journey_serlink_dragged.png");
  EXPECT_EQ(CellText(window, "Window1", 4, 1), u"MOTS[1]");
  EXPECT_EQ(CellText(window, "Window1", 5, 1), u"MARCHE");

  auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
  ASSERT_TRUE(tree);
  auto listed = [tree] { return !tree->findItems("PCMODBUS", Qt::MatchExactly | Qt::MatchRecursive).empty(); };
  ASSERT_FALSE(listed());
  Click(Widget(window, "Button6"));
  EXPECT_TRUE(StepUntil(listed)) << "the tree lists the driver's source";
  EXPECT_TRUE(window->isVisible());
  Click(Widget(window, "Button2"));
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); }));
  Steps(3);
  EXPECT_EQ(Asked(Shown(u"Chargement Moteur Temps Réel")), 1) << "the driver is offered once the window has closed";
  EXPECT_NE(Read("Serlink.Cfg").find("\r\n" + Shown(u"Lecture Mot").toStdString() + "\r\n100\r\n2\r\nMOTS[1]\r\nMARCHE\r\n7\r\n"),
            std::string::npos);
  EXPECT_NE(Read("PCMODBUS.Pas").find("If MARCHE then"), std::string::npos) << Read("PCMODBUS.Pas");
  EXPECT_TRUE(Exists("PCMODBUS.KPU")) << "compiled";
}

// A new project, its globals written but not compiled yet: the first save of its serial Modbus driver
// declares the driver's globals, and the variable list open beside the window lists them at once;
// loaded into the run-time when offered, the driver's globals and the project's are watched at once.
TEST_F(RequestJourney, ANewProjectsDriverGlobalsAreListedAndWatchedFromItsFirstSave) {
  std::filesystem::remove(project + "/MVarglob.KPU");
  ASSERT_NO_FATAL_FAILURE(QuietCom1());
  StartKalbench();
  ASSERT_EQ(FindProgram("MVARGLOB"), nullptr) << "no globals unit to view yet";
  Answer(Shown(u"Chargement Moteur Temps Réel"), AnswerYes);
  HmiForm* window = Form("SERLINK");
  ASSERT_TRUE(window);
  const Grid grid = GridOf("SERLINK", "Window1");
  PlayAround(SerlinkFirstRow(window, grid), [this] { Choose(35); });

  Click(Widget(window, "Button4"));
  HmiForm* variables = Form("VARLISTE");
  ASSERT_TRUE(variables && StepUntil([variables] { return variables->isVisible(); }));
  variables->move(window->frameGeometry().right() + 10, window->y());
  auto* bits = qobject_cast<QListWidget*>(Widget(variables, "ListBox1"));
  ASSERT_TRUE(bits);
  auto listed = [bits](const char* name) { return !bits->findItems(name, Qt::MatchFixedString).empty(); };
  ASSERT_FALSE(listed("COMMODBUSOK"));
  Click(Widget(window, "Button6"));
  EXPECT_TRUE(StepUntil([&] { return listed("COMMODBUSOK") && listed("STATUSMODBUS[1]") && listed("MARCHE"); }))
      << "the variable list follows the save";
  Picture(variables, "journey_driver_globals_listed.png");
  ASSERT_TRUE(Exists("PCMODBUS.KPU")) << "compiled";

  Click(Widget(window, "Button2"));
  ASSERT_TRUE(StepUntil([window] { return !window->isVisible(); }));
  ASSERT_TRUE(StepUntil([] { return Asked(Shown(u"Chargement Moteur Temps Réel")) == 1; }));
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("PCMODBUS"); })) << "the run-time runs the driver";
  TQlGrid* watch = OpenWatchPage();
  ASSERT_TRUE(watch);
  TypeIntoCell(watch, 0, 1, "COUNT");
  TypeIntoCell(watch, 0, 2, "STATUSMODBUS[1]");
  auto cell = [watch](int col, int row) { return QString::fromStdU16String(watch->CellText(col, row)); };
  EXPECT_TRUE(StepUntil([&] { return cell(1, 1) == "42" && !cell(1, 2).isEmpty(); }))
      << "watched: " << cell(0, 1).toStdString() << " = " << cell(1, 1).toStdString() << ", "
      << cell(0, 2).toStdString() << " = " << cell(1, 2).toStdString();
  EXPECT_EQ(cell(0, 2), "STATUSMODBUS[1]");
  Picture(Form("VisuDyn"), "journey_driver_globals_watched.png");
}

}  // namespace
