// The PROFISET window offscreen: its pages and grid, a GSD file chosen in the browser and its modules
// added by double clicks, edits, Delete on a head, and the save that writes Profiset.DP, the driver
// unit, Serveur.cfg and the period.
#include <QComboBox>

#include "tools/profiset/paramforms.h"
#include "tools/profiset/tests/form/profisetwindow.h"
#include "tools/shared/dirlist.h"
#include "tools/shared/toolstart.h"
#include "unit32/controls/owneritems.h"
#include "unit32/dictionary/tests/englishdictionary.h"
#include "unit32/prompt/tests/rescueanswers.h"

namespace {

using profiset_test::ProfisetWindow;
using profiset_test::ReadBytes;
using profiset_test::WriteBytes;

// Every column title of the slave grid and of the test grid reads whole, in French and in English.
class ProfisetTitles : public ProfisetWindow, public testing::WithParamInterface<int> {};

TEST_P(ProfisetTitles, EveryColumnTitleReadsWhole) {
  const DictionaryLanguage language(DICO_LNG, GetParam());
  ASSERT_TRUE(language.loaded);
  Open();
  for (const char* name : {"Window6", "Window8"}) {
    TQlGrid* grid = FormGrid(form, name);
    ASSERT_TRUE(grid) << name;
    EXPECT_EQ(CutTitles(grid), std::vector<std::string>()) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(FrenchAndEnglish, ProfisetTitles, testing::Values(1, 2));

TEST_F(ProfisetWindow, PagesGridAndModulesAddedFromTheBrowser) {
  Open();
  auto* pages = dynamic_cast<PageControlWidget*>(Object("Window1"));
  ASSERT_TRUE(pages);
  EXPECT_EQ(pages->count(), 3);
  EXPECT_EQ(pages->tabText(1), "Carte PBK210");
  EXPECT_TRUE(pages->widget(0)->isAncestorOf(Object("ListBox3")->Widget()));
  EXPECT_TRUE(pages->widget(1)->isAncestorOf(Object("Combo5")->Widget()));
  EXPECT_TRUE(pages->widget(2)->isAncestorOf(Object("Window8")->Widget()));
  TQlGrid* grid = Grid();
  ASSERT_TRUE(grid);
  EXPECT_EQ(GridColCount(), 10);
  EXPECT_EQ(GridRowCount(), 256);
  EXPECT_EQ(Cell(1, 0), u"Equipement");
  EXPECT_EQ(Cell(9, 0), u"Paramètres");
  EXPECT_EQ(Cell(0, 255), u"255");

  // The status arrays were added to the global unit; the lists show its variables.
  NameList booleans;
  ListKpuArrayVars(Path("MVarglob.KPU"), booleans, pt::Boolean);
  EXPECT_TRUE(booleans.Contains("APSLAVES") && booleans.Contains("APDIAG"));
  EXPECT_NE(ReadBytes(Path("MVarglob.pas")).find("\r\nAPSLAVES : ARRAY[0..255] OF Boolean;\r\n"), std::string::npos);
  ASSERT_TRUE(SelectFormObject("Combo2"));
  EXPECT_EQ(GetComboItem(0), u"Qw");
  EXPECT_EQ(GetComboItem(1), u"Iw[1]");
  ASSERT_TRUE(SelectFormObject("Combo3"));
  EXPECT_TRUE(ObjectHasItem(u"Apslaves[1]"));

  ChooseGsd("MODULAR.GSD");
  ASSERT_TRUE(SelectFormObject("ListBox3"));
  ASSERT_EQ(GetObjectItemCount(), 7);
  EXPECT_EQ(GetObjectItemText(0), u"KT Modular");
  ASSERT_TRUE(SelectFormObject("Text9"));
  EXPECT_EQ(GetObjectText(), u"Station Modulaire");
  AddModule(0);
  AddModule(1);  // 4 DI
  AddModule(3);  // 2 DIO
  EXPECT_EQ(Cell(1, 1), u"2");
  EXPECT_EQ(Cell(3, 1), u"PCon");
  EXPECT_EQ(Cell(9, 1), u"$80,$01");
  EXPECT_EQ(Cell(2, 2), u"4 DI");
  EXPECT_EQ(Cell(3, 2), u"Input");
  EXPECT_EQ(Cell(3, 4), u"Output");
  EXPECT_EQ(Cell(8, 2), u"Kalvero Test");
  EXPECT_TRUE(ProfisetSheet().modified);

  // Edits: a word, a refused station number, a watchdog.
  Type(5, 2, u"IW");
  Type(5, 4, u"QW");
  Type(1, 2, u"abc");
  EXPECT_EQ(Cell(1, 2), u"2");
  Type(7, 1, u"12");
  EXPECT_EQ(ProfisetSheet().table.Row(1).Watchdog(), 12);

  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/profiset.png");
  const QRect headType = grid->CellRect(3, 1).translated(grid->viewport()->mapTo(form, QPoint(0, 0)));
  int blue = 0;
  for (int y = headType.top(); y <= headType.bottom(); ++y)
    for (int x = headType.left(); x <= headType.right(); ++x) blue += shot.pixelColor(x, y) == QColor(0x20, 0x80, 0xE0);
  EXPECT_GT(blue, 20) << "the head's type cell shows its picture";

  // Saving: the table, the driver unit, Serveur.cfg and the period made even.
  WriteBytes(Path("Serveur.cfg"), "OLD\r\nLINES\r\n");
  ASSERT_TRUE(SelectFormObject("Edit1"));
  SetObjectValue(7);
  Click("Button6");
  EXPECT_EQ(ReadBytes(Path("Profiset.DP")).size(), 460786u);
  EXPECT_EQ(ReadBytes(Path("Serveur.cfg")), "PCBRVDP\r\n");
  EXPECT_EQ(ReadKpuPeriod(Path("PCBRVDP.KPU")), 6);
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog().back().text, "Compilation OK");
  EXPECT_FALSE(ProfisetSheet().modified);
  const std::string source = ReadBytes(Path("PCBRVDP.Pas"));
  EXPECT_NE(source.find("      Move(QW,TabloS[0],2);"), std::string::npos);
  EXPECT_NE(source.find("      If Ok Then Move(TabloE[0],IW,4);"), std::string::npos);
}

TEST_F(ProfisetWindow, DeleteOnAHeadAndTheTableOfTheProjectAtStart) {
  SlaveTable t;
  SlaveRecord& head = t.Row(1);
  head.SetHead(true);
  head.SetStation(2);
  SlaveRecord& module = t.Row(2);
  module.SetStation(2);
  module.SetDescription("8 DI");
  module.SetInputs(2);
  SlaveRecord& other = t.Row(3);
  other.SetHead(true);
  other.SetStation(3);
  t.chained = 1;
  ASSERT_TRUE(SaveSlaveTable(Path("Profiset.DP"), t));
  Open();
  EXPECT_EQ(Cell(3, 2), u"Input");
  ASSERT_TRUE(SelectFormObject("Switch1"));
  EXPECT_TRUE(IsObjectChecked());

  ClickCell(Grid(), 1, 1);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(1, 1), u"");
  EXPECT_EQ(Cell(2, 2), u"");
  EXPECT_EQ(Cell(1, 3), u"3");
  EXPECT_EQ(ProfisetSheet().table.Row(2).Station(), 0);
}

// A cell typed into as soon as it is clicked, before the window's next pass (a quick hand, or any on a
// busy machine), follows the clicked cell's rule: the head's watchdog clicked from its module's takes
// every key, the module's clicked from the head's takes none (a module has no watchdog of its own).
TEST_F(ProfisetWindow, ACellTypedAsSoonAsClickedFollowsItsOwnRule) {
  SlaveTable t;
  t.Row(1).SetHead(true);
  t.Row(1).SetStation(2);
  t.Row(2).SetStation(2);
  t.Row(2).SetDescription("8 DI");
  t.Row(2).SetInputs(2);
  ASSERT_TRUE(SaveSlaveTable(Path("Profiset.DP"), t));
  Open();
  ClickCell(Grid(), ColWatchdog, 2);
  const std::u16string moduleWatchdog = Cell(ColWatchdog, 2);
  TypeAsSoonAsClicked(Grid(), ColWatchdog, 1, "12");
  Steps(1);
  EXPECT_EQ(ProfisetSheet().table.Row(1).Watchdog(), 12);
  TypeAsSoonAsClicked(Grid(), ColWatchdog, 2, "7");
  Steps(1);
  EXPECT_EQ(Cell(ColWatchdog, 2), moduleWatchdog);
}

// The close box asks about a cell still being typed, and Yes saves it before the program ends.
TEST_F(ProfisetWindow, TheCloseBoxAsksAboutACellStillBeingTyped) {
  ASSERT_NO_FATAL_FAILURE(OpenOnOneHead());
  TypeUnfinished(Grid(), 7, 1, "12");
  ClearPromptLog();
  CloseBox(form);
  EXPECT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog()[0].caption, QStringLiteral(u"Sauvegarde grille de Paramétrage"));
  SlaveTable saved;
  ASSERT_TRUE(LoadSlaveTable(Path("Profiset.DP"), saved));
  EXPECT_EQ(saved.Row(1).Watchdog(), 12);
}

// The close box and a change of project with the save question closed without an answer, by the
// question's close box or by Escape: the table stays with its change, the program goes on, so does the
// former project, and no file is written.
TEST_F(ProfisetWindow, AQuestionClosedUnansweredKeepsTheTableAndItsProject) {
  ASSERT_NO_FATAL_FAILURE(OpenOnOneHead());
  const std::string table = ReadBytes(Path("Profiset.DP"));
  Type(7, 1, u"12");
  ASSERT_TRUE(ProfisetSheet().modified);
  QTemporaryDir other;
  const std::string former = ProjectFolder;
  for (bool escape : {false, true})
    for (bool projectChange : {false, true}) {
      SCOPED_TRACE(std::string(projectChange ? "a change of project" : "the close box") +
                   (escape ? ", the question's Escape" : ", the question's close box"));
      ClearPromptLog();
      if (escape) PressInNextBox({}, Qt::Key_Escape);
      else CloseNextBox();
      if (projectChange) {
        ProjectFolder = other.path().toStdString();
        FollowProjectChange(former);
      } else {
        CloseBox(form);
      }
      Steps(2);
      ASSERT_EQ(PromptLog().size(), 1u);
      EXPECT_EQ(PromptLog()[0].caption, QStringLiteral(u"Sauvegarde grille de Paramétrage"));
      EXPECT_FALSE(ApplicationTerminated) << "the program goes on";
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(ProjectFolder, former) << "with its project";
      EXPECT_EQ(Cell(7, 1), u"12") << "and its change";
      EXPECT_TRUE(ProfisetSheet().modified);
      EXPECT_EQ(ReadBytes(Path("Profiset.DP")), table);
      EXPECT_FALSE(QFile::exists(other.filePath("Profiset.DP")));
    }
  SetPromptResponder(nullptr);
}

// A cell still being typed when the save button is clicked is saved with the table: with a click as a
// hand gives it, and with a quick one whose press and release come within one pass.
TEST_F(ProfisetWindow, TheSaveButtonSavesACellStillBeingTyped) {
  ASSERT_NO_FATAL_FAILURE(OpenOnOneHead());
  const std::pair<int, std::function<void(QWidget*)>> clicks[] = {{12, [this](QWidget* w) { Click(w); }},
                                                                   {34, [this](QWidget* w) { QuickClick(w); }}};
  for (const auto& [watchdog, click] : clicks) {
    SCOPED_TRACE(watchdog);
    TypeUnfinished(Grid(), 7, 1, QString::number(watchdog));
    click(Widget(form, "Button6"));
    EXPECT_FALSE(Grid()->EditorShown());
    SlaveTable saved;
    ASSERT_TRUE(LoadSlaveTable(Path("Profiset.DP"), saved));
    EXPECT_EQ(saved.Row(1).Watchdog(), watchdog);
  }
}

// A table file that cannot be read whole, or written, is told in an information box with an OK button:
// "Fichier configuration", "Défaut fichier".
TEST_F(ProfisetWindow, ATableFileFaultIsToldInAnInformationBox) {
  auto toldFault = [] {
    for (const PromptRequest& r : PromptLog())
      if (r.caption == QStringLiteral("Fichier configuration"))
        return r.kind == PromptKind::Message && r.text == QStringLiteral(u"Défaut fichier") &&
               r.flags == (MessageBoxOk | MessageBoxInformation);
    return false;
  };
  WriteBytes(Path("Profiset.DP"), std::string(1807 * 3, '\0'));  // three records of 255
  ClearPromptLog();
  Open();
  EXPECT_TRUE(toldFault()) << "a short table read";
  QFile::remove(QString::fromStdString(Path("Profiset.DP")));
  ASSERT_TRUE(QDir(project.path()).mkdir("Profiset.DP"));  // the table cannot be written
  ClearPromptLog();
  Click("Button6");
  EXPECT_TRUE(toldFault()) << "a table not written";
}

// Started before any project is chosen, the window declares nothing: no global unit at the root is
// compiled, and no compile error is shown before the user picks a project.
TEST_F(ProfisetWindow, StartedWithoutAProjectShowsNoCompileError) {
  ProjectFolder.clear();
  ClearPromptLog();
  Open();
  for (const PromptRequest& r : PromptLog())
    EXPECT_FALSE(r.text.contains("MVarglob", Qt::CaseInsensitive)) << r.caption.toStdString() << ": " << r.text.toStdString();
}

// The module pressed in the module list is the one dragged: the held mouse going straight down over the
// items below it to the slave grid leaves it selected, and its drop adds that module, as a double click
// does; the saved table holds it.
TEST_F(ProfisetWindow, TheModuleDraggedIsTheOnePressed) {
  Open();
  ChooseGsd("COUPLER.GSD");
  AddModule(0);
  auto* modules = qobject_cast<QListWidget*>(Object("ListBox3")->Widget());
  ASSERT_TRUE(modules);
  const QList<QListWidgetItem*> pressed = modules->findItems("1 Byte Input", Qt::MatchExactly);
  ASSERT_EQ(pressed.size(), 1);
  ASSERT_EQ(modules->row(pressed[0]), 1) << "three items below it";
  TQlGrid* grid = Grid();
  QWidget* view = modules->viewport();
  const QPoint at = modules->visualItemRect(pressed[0]).center();
  const QPoint under = grid->viewport()->mapFromGlobal(view->mapToGlobal(at));
  Drag(view, at, grid->viewport(), QPoint(under.x(), grid->CellRect(1, 2).center().y()));
  EXPECT_EQ(modules->currentItem(), pressed[0]) << "the item pressed stays selected";
  EXPECT_EQ(Cell(2, 2), u"1 Byte Input");
  EXPECT_EQ((std::vector<std::u16string>{Cell(3, 2), Cell(4, 2), Cell(1, 3)}),
            (std::vector<std::u16string>{u"Input", u"1", u""}));

  Click("Button6");
  SlaveTable saved;
  ASSERT_TRUE(LoadSlaveTable(Path("Profiset.DP"), saved));
  EXPECT_EQ(saved.Row(2).Description(), "1 Byte Input");
  EXPECT_EQ(saved.Row(2).Inputs(), 1);
  EXPECT_EQ(saved.Row(2).Station(), 2);
}

TEST_F(ProfisetWindow, AMakersModulesWhoseNamesEndInBlanksGetTheirBytes) {
  Open();
  ChooseGsd("GATEWAY.GSD");
  ASSERT_TRUE(SelectFormObject("ListBox3"));
  EXPECT_EQ(GetObjectItemText(3), u"Drive ");
  AddModule(0);
  AddModule(3);  // "Drive ": special identifiers with ten maker bytes
  EXPECT_EQ(Cell(9, 1), u"$00,$20,$00,$05");
  EXPECT_EQ(Cell(2, 2), u"Drive");
  const std::pair<int, std::vector<std::u16string>> rows[] = {{2, {u"Input", u"12", u"$11,$22"}},
                                                              {3, {u"Output", u"4", u""}}};
  for (const auto& [row, cells] : rows)
    EXPECT_EQ((std::vector<std::u16string>{Cell(3, row), Cell(4, row), Cell(9, row)}), cells) << row;
}

TEST_F(ProfisetWindow, AProjectChangeSavesIntoTheFormerProjectThenLoadsTheNewOnes) {
  Open();
  ChooseGsd("MODULAR.GSD");
  AddModule(0);
  QTemporaryDir other;
  const std::string otherTable = other.filePath("Profiset.DP").toStdString();
  SlaveTable t;
  t.Row(1).SetHead(true);
  t.Row(1).SetStation(7);
  ASSERT_TRUE(SaveSlaveTable(otherTable, t));
  const std::string otherBytes = ReadBytes(otherTable);

  const std::string former = ProjectFolder;
  ProjectFolder = other.path().toStdString();
  FollowProjectChange(former);
  SlaveTable saved;
  ASSERT_TRUE(LoadSlaveTable(Path("Profiset.DP"), saved)) << "the modified table went to its own project";
  EXPECT_EQ(saved.Row(1).Station(), 2);
  EXPECT_EQ(ReadBytes(otherTable), otherBytes);
  EXPECT_EQ(Cell(1, 1), u"7") << "the new project's table is shown";
  EXPECT_EQ(Cell(2, 1), u"");
  EXPECT_FALSE(ProfisetSheet().modified);
}

// A person's round: into a folder of GSD files by the folder list, the station and a module added, words
// and booleans dragged from the lists into the module's cells, and each double click on the parameters
// cell opening the parameter window, after which the folder and its files are still there.
TEST_F(ProfisetWindow, VariablesDraggedAndParametersOpenedKeepTheGsdFolder) {
  ASSERT_TRUE(QDir(gsd.path()).mkdir("sub"));
  ASSERT_TRUE(QFile::copy(QString(GSD_DIR) + "/MODULAR.GSD", gsd.filePath("sub/MODULAR.GSD")));
  Open();
  ASSERT_TRUE(InitParamForms());  // after the main window, as the program loads them
  auto* folders = qobject_cast<QListWidget*>(Object("ListBox1")->Widget());
  auto* files = qobject_cast<QListWidget*>(Object("ListBox2")->Widget());
  auto* modules = qobject_cast<QListWidget*>(Object("ListBox3")->Widget());
  ASSERT_TRUE(folders && files && modules);
  auto clickItem = [this](QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->scrollToItem(found[0]);
    Click(list->viewport(), list->visualItemRect(found[0]).center());
  };
  clickItem(folders, "sub");
  ASSERT_EQ(files->count(), 1);
  clickItem(files, "MODULAR.GSD");
  ASSERT_EQ(modules->count(), 7);
  EXPECT_FALSE(modules->item(0)->data(OwnerPictureRole).value<QImage>().isNull()) << "the head shows Pcon";
  EXPECT_EQ(modules->item(0)->text(), "KT Modular");
  EXPECT_EQ(modules->item(1)->data(OwnerOffsetRole).toInt(), 15) << "modules indented under it";
  AddModule(0);
  AddModule(1);  // 4 DI, row 2

  TQlGrid* grid = Grid();
  Drop(qobject_cast<QComboBox*>(Object("Combo2")->Widget()), "Iw[1]", grid, 5, 2);
  Drop(qobject_cast<QComboBox*>(Object("Combo3")->Widget()), "Go", grid, 6, 2);
  Drop(qobject_cast<QComboBox*>(Object("Combo4")->Widget()), "Nb", grid, 6, 2);  // an integer is no command
  EXPECT_EQ(Cell(5, 2), u"Iw[1]");
  EXPECT_EQ(Cell(6, 2), u"Go");
  EXPECT_EQ(ProfisetSheet().table.Row(2).PlcWord(), "Iw[1]");
  EXPECT_EQ(ProfisetSheet().table.Row(2).Command(), "Go");

  for (int round = 0; round < 3; ++round) {
    // The parameter window is closed with its title bar's button once it has opened.
    bool opened = false;
    clock.onWait = [&opened](int) {
      if (!Opened(ParamHeadForm())) return;
      opened = true;
      Picture(ParamHeadForm(), "paramtete-from-grid.png");
      ParamHeadForm()->close();
    };
    DoubleClick(grid->viewport(), ParamsCell(1));
    clock.onWait = nullptr;
    EXPECT_TRUE(opened) << "round " << round;
    Steps(3);
    EXPECT_EQ(CurrentFolder(), gsd.filePath("sub").toStdString()) << "round " << round;
    EXPECT_EQ(files->count(), 1) << "round " << round;
    EXPECT_EQ(modules->count(), 7) << "round " << round;
  }
  FreeParamForms();
}

// A double click on the slave grid where no cell is, right of the last column, opens nothing, whichever
// cell is focused; one on the parameters cell opens its window.
TEST_F(ProfisetWindow, ADoubleClickWhereNoCellIsOpensNothing) {
  Open();
  ASSERT_TRUE(InitParamForms());
  ChooseGsd("MODULAR.GSD");
  AddModule(0);
  TQlGrid* grid = Grid();
  Click(grid->viewport(), ParamsCell(1));  // the parameters cell focused
  ASSERT_EQ(grid->CurrentCell(), QPoint(9, 1));
  // The grid scrolled to its last column: room right of it.
  Key(Qt::Key_End);
  const QRect last = grid->CellRect(grid->ColCount() - 1, 1);
  const QPoint empty((last.right() + grid->viewport()->width()) / 2, last.center().y());
  ASSERT_GT(empty.x(), last.right() + 2) << "room right of the last column";
  ASSERT_EQ(grid->CellAt(empty), QPoint(-1, -1));
  int opened = 0;
  clock.onWait = [&opened](int) {
    if (!Opened(ParamHeadForm())) return;
    ++opened;
    ParamHeadForm()->close();
  };
  DoubleClick(grid->viewport(), empty);
  Steps(2);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(grid->CurrentCell(), QPoint(9, 1));
  DoubleClick(grid->viewport(), ParamsCell(1));
  clock.onWait = nullptr;
  EXPECT_EQ(opened, 1);
  FreeParamForms();
}

// SIGTERM (a logout) with a changed table: the program ends without a question and the table is kept as
// rescued work beside Profiset.DP, which stays as it was. Started again, the table is offered it: left,
// the rescue outlives another change and its save; taken at the next start, it is the sheet's unsaved
// table, which its save writes, taking the rescue away.
TEST_F(ProfisetWindow, ARescuedTableOutlivesTheNextSaveAndIsOfferedUntilTaken) {
  SlaveTable table;
  table.Row(1).SetHead(true);
  table.Row(1).SetStation(2);
  ASSERT_TRUE(SaveSlaveTable(Path("Profiset.DP"), table));
  const std::string saved = ReadBytes(Path("Profiset.DP"));
  RunEndedInChild(folder, [&] {
    std::string failed;
    Open();
    Type(7, 1, u"12");
    ClearPromptLog();
    if (!WatchToolSessionEnd()) failed += "signals not watched; ";
    raise(SIGTERM);
    if (!StepUntil([] { return ApplicationTerminated; }, 10000)) failed += "the program goes on; ";
    if (ReadBytes(Path("Profiset.DP")) != saved) failed += "Profiset.DP was written; ";
    SlaveTable rescued;
    if (!LoadSlaveTable(Path("Profiset.DP.Rec"), rescued) || rescued.Row(1).Watchdog() != 12) failed += "not rescued; ";
    if (!PromptLog().empty()) failed += "a question came; ";
    return failed;
  });
  const std::string rescued = ReadBytes(Path("Profiset.DP.Rec"));
  ASSERT_EQ(rescued.size(), saved.size());
  std::vector<std::string> asked;
  AnswerRescueQuestions({AnswerCancel}, asked);
  Open();
  ASSERT_EQ(asked.size(), 1u) << "offered at the start";
  EXPECT_NE(Cell(7, 1), u"12") << "left";
  Type(7, 1, u"34");
  Click("Button6");
  SlaveTable now;
  ASSERT_TRUE(LoadSlaveTable(Path("Profiset.DP"), now));
  EXPECT_EQ(now.Row(1).Watchdog(), 34) << "saved";
  EXPECT_EQ(ReadBytes(Path("Profiset.DP.Rec")), rescued) << "the rescue outlives the save";

  AnswerRescueQuestions({AnswerYes}, asked);
  FreeProfisetForm();  // a new run of the program
  ShutdownEngine();
  Open();
  ASSERT_EQ(asked.size(), 2u) << "offered again";
  EXPECT_EQ(Cell(7, 1), u"12") << "taken";
  EXPECT_TRUE(ProfisetSheet().modified);
  Click("Button6");
  EXPECT_EQ(ReadBytes(Path("Profiset.DP")), rescued) << "its save writes the rescued table";
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("Profiset.DP.Rec")))) << "and takes the rescue away";
  SetPromptResponder(nullptr);
}

}  // namespace
