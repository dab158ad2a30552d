// Tesker's window offscreen on a project of the test's own: the pages, the grid, the settings and the
// variable lists (with the status declarations), typed numbers corrected, drops by row type, Delete and
// drops as changes, "Quitter" and "Nouvelle Configuration", saving and reloading Tesker.Cfg with the
// driver's generation, printing.
#include <QDir>
#include <QListWidget>

#include <filesystem>
#include <fstream>

#include "ide/projects/projectforms.h"
#include "ide/projects/projectlist.h"
#include "pascal/compiler/compiler.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "tools/serlink/modbusunit.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/tests/printkit.h"
#include "tools/shared/toolstart.h"
#include "tools/tesker/teskerprint.h"
#include "tools/tesker/teskerstart.h"
#include "tools/tesker/tests/teskerwindow.h"
#include "unit32/dictionary/tests/englishdictionary.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/prompt/tests/rescueanswers.h"

namespace fs = std::filesystem;

namespace {

TEST_F(TeskerWindow, OpensWithItsPagesGridSettingsAndListsAndDeclaresTheStatus) {
  Open();
  // The caption, marked unsaved: the table's colour bands count as a change until the first save.
  EXPECT_EQ(form->windowTitle(), QStringLiteral(u"Paramètrage Omron[*]"));
  EXPECT_TRUE(form->isWindowModified());
  EXPECT_FALSE(form->windowIcon().isNull());
  ASSERT_TRUE(Pages());
  EXPECT_EQ(Pages()->count(), 2);
  EXPECT_EQ(Pages()->tabText(1), QStringLiteral("Communication"));
  TQlGrid* grid = Grid();
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->parentWidget()->parentWidget()->parentWidget(), Pages()) << "on the first page";
  EXPECT_EQ(GridColCount(), 6);
  const char16_t* headers[] = {u"Type", u"Adresse", u"Nombre", u"Variables", u"Esclave", u"Commentaires"};
  const int widths[] = {120, 55, 45, 75, 50, 150};
  for (int col = 0; col < 6; ++col) {
    EXPECT_EQ(Cell(col, 0), headers[col]);
    EXPECT_EQ(grid->ColWidth(col), widths[col]) << col;
  }
  EXPECT_EQ(grid->RowHeight(49), 17);
  EXPECT_EQ(grid->KindOf(0, 7), CellKind::Control);
  EXPECT_EQ(grid->KindOf(4, 49), CellKind::Control);
  EXPECT_EQ(grid->KindOf(3, 7), CellKind::None);
  EXPECT_TRUE(grid->HasOwnColor(0, 48));
  EXPECT_FALSE(grid->HasOwnColor(0, 47));
  EXPECT_EQ(ComboText("Combo1"), u"9600");
  EXPECT_EQ(ComboText("Combo7"), u"Com1");
  EXPECT_EQ(ComboText("Combo5"), u"Sans");
  EXPECT_EQ(ComboText("Combo6"), u"1");
  EXPECT_EQ(ComboText("Combo8"), u"7");
  EXPECT_EQ(Items("Combo1"), QStringList({"1200", "2400", "4800", "9600", "19200"}));
  EXPECT_EQ(Items("Combo11").last(), QStringLiteral("DM"));
  EXPECT_EQ(ComboText("Combo11"), u"DM");
  EXPECT_EQ(Items("Combo9").size(), 128);
  EXPECT_EQ(Items("Combo4").size(), 100);
  CurrentForm = form;
  SelectFormObject("ListBox1");
  EXPECT_EQ(GetObjectItemCount(), 8);
  EXPECT_EQ(GetObjectItemText(7), u"Lecture Bit Etat (TC)");
  EXPECT_FALSE(IsObjectVisible());
  SelectFormObject("ListBox2");
  EXPECT_EQ(GetObjectItemText(99), u"99");

  EXPECT_EQ(Items("Combo2"), QStringList({"W1", "Mots[1]"}));
  EXPECT_EQ(Items("Combo3"), QStringList({"Go", "Flags[1]"}));
  const std::string globals = File("MVarglob.pas");
  EXPECT_NE(globals.find("STATUSOMRON"), std::string::npos) << globals;
  EXPECT_NE(globals.find("COMOMRONOK"), std::string::npos) << globals;
  Restart();
  EXPECT_EQ(Items("Combo3"), QStringList({"Comomronok", "Go", "Flags[1]", "Statusomron[1]"}));
  EXPECT_EQ(File("MVarglob.pas"), globals) << "declared already: nothing written again";

  FillRow(1, {u"Lecture Mot (DM)", u"100", u"4", u"MOTS", u"1", u"mesures"});
  grid = Grid();
  const QImage shot = form->grab().toImage();
  EXPECT_TRUE(shot.save(QString(SCREENSHOT_DIR) + "/TESKER-configuration.png"));
  const QPoint band = grid->viewport()->mapTo(form, grid->CellRect(2, 2).center());
  EXPECT_EQ(shot.pixelColor(band).rgb() & 0xFFFFFF, 0xC0FFC0u) << "the even rows' band is drawn";

  Pages()->setCurrentIndex(1);
  Steps(1);
  EXPECT_FALSE(grid->isVisible());
  EXPECT_TRUE(FindFormComponent(form, "Button8")->Widget()->isVisible());
  EXPECT_TRUE(form->grab().toImage().save(QString(SCREENSHOT_DIR) + "/TESKER-communication.png"));
}

// A cell clicked and typed into at once, before the window's next pass (a quick hand, or any on a busy
// machine), takes every key: the click on an address moved from the Type column, which takes no typing,
// and -5 typed then is corrected to 0 and said.
TEST_F(TeskerWindow, AnAddressTypedAsSoonAsClickedKeepsEveryKey) {
  Open();
  Focus(0, 1);
  TQlGrid* grid = Grid();
  ASSERT_TRUE(grid);
  ClearPromptLog();
  TypeAsSoonAsClicked(grid, 1, 1, "-5");
  Steps(2);
  EXPECT_EQ(Cell(1, 1), u"0");
  ASSERT_EQ(PromptLog().size(), 1u) << "the correction is said";
  EXPECT_EQ(PromptLog()[0].text.toStdString(), "Ligne 1 : adresse « -5 » : des chiffres seulement, corrigé en 0");
}

// A typed address or count that is no number, or beyond its bounds, is corrected in its cell, and the
// text corrected is said with its row and the value kept in a notice: a count is said beyond the bounds
// that value lies within. The file keeps the values kept.
TEST_F(TeskerWindow, TypedAddressesAndCountsAreCorrectedAndTheRefusalSaid) {
  Open();
  struct Case {
    int col;
    const char16_t* typed;
    const char16_t* kept;
    const char* said;  // nullptr: nothing to say
  } cases[] = {
      {2, u"300", u"255", "Ligne 1 : nombre « 300 » hors de 0 à 255, corrigé en 255"},
      {1, u"-5", u"0", "Ligne 2 : adresse « -5 » : des chiffres seulement, corrigé en 0"},
      {2, u"abc", u"0", "Ligne 3 : nombre « abc » : des chiffres seulement, corrigé en 0"},
      {1, u"abc", u"0", "Ligne 4 : adresse « abc » : des chiffres seulement, corrigé en 0"},
      {2, u"-5", u"0", "Ligne 5 : nombre « -5 » : des chiffres seulement, corrigé en 0"},
      {1, u"300", u"300", nullptr},
      {2, u"12", u"12", nullptr},
      {2, u" 7x", u" 7x", nullptr},
      {2, u"0", u"0", nullptr},  // the value corrections keep: within the bounds the message names
      {3, u"abc", u"abc", nullptr},
  };
  int row = 1;
  for (const Case& c : cases) {
    ClearPromptLog();
    Type(c.col, row, c.typed);
    const std::string typed = QString::fromStdU16String(c.typed).toStdString();
    EXPECT_EQ(Cell(c.col, row), c.kept) << c.col << " " << typed;
    if (!c.said) {
      EXPECT_TRUE(PromptLog().empty()) << typed;
    } else {
      ASSERT_EQ(PromptLog().size(), 1u) << typed;
      EXPECT_EQ(PromptLog()[0].kind, PromptKind::Notice) << "said without holding the next click back";
      EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Valeur corrigée"));
      EXPECT_EQ(PromptLog()[0].text.toStdString(), c.said);
    }
    ++row;
  }
  Click("Button6");
  const QStringList lines = QString::fromStdString(File("Tesker.Cfg")).split("\r\n");
  row = 1;
  for (const Case& c : cases) {
    EXPECT_EQ(lines.value(5 + 6 * (row - 1) + c.col), QString::fromStdU16String(c.kept)) << row;
    ++row;
  }
}

TEST_F(TeskerWindow, DropsFollowTheRowsTypeAndCountAsChanges) {
  Open();
  FillRow(1, {u"Lecture Mot (DM)"});
  FillRow(2, {u"Lecture Bit Etat (TC)"});
  Click("Button6");
  struct Case {
    const char* list;
    const char* variable;
    int col, row;
    const char16_t* kept;
  } cases[] = {
      {"Combo3", "Go", 3, 1, u""},              // a boolean on a word row: refused
      {"Combo2", "W1", 3, 2, u""},              // a word on the flags row: refused
      {"Combo3", "Flags[1]", 3, 3, u""},        // a row without a type
      {"Combo2", "W1", 2, 1, u""},              // another column
  };
  for (const Case& c : cases) {
    Drop(c.list, c.variable, c.col, c.row);
    EXPECT_EQ(Cell(c.col, c.row), c.kept) << c.list << " " << c.variable;
  }
  EXPECT_FALSE(QuitterAsks()) << "refused drops change nothing";

  Open();
  Drop("Combo3", "Flags[1]", 3, 2);
  EXPECT_EQ(Cell(3, 2), u"Flags[1]");
  EXPECT_TRUE(QuitterAsks()) << "an accepted drop is a change";
  Open();
  Drop("Combo2", "Mots[1]", 3, 1);
  EXPECT_EQ(Cell(3, 1), u"Mots[1]");
}

TEST_F(TeskerWindow, DeleteNewConfigurationAndQuitter) {
  Open();
  Type(1, 3, u"100");
  Click("Button6");
  EXPECT_FALSE(QuitterAsks()) << "nothing changed since the save";

  Open();
  EXPECT_FALSE(form->isWindowModified());
  Focus(1, 3);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(1, 3), u"");
  Steps(1);
  EXPECT_TRUE(form->isWindowModified()) << "the title marks the unsaved change";
  EXPECT_TRUE(QuitterAsks()) << "Delete is a change";

  Restart();
  EXPECT_FALSE(QuitterAsks()) << "just loaded";
  Open();
  QueuePromptAnswer({AnswerYes});
  Click("Button7");
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog().back().caption, QStringLiteral("Effacement grille"));
  Steps(1);
  EXPECT_TRUE(QuitterAsks()) << "right after a new configuration";
}

// A setting that Tesker.Cfg stores, changed alone in a run of the program, is a change as a row is: the
// title marks it, Quitter asks; No keeps the window, whose save then writes the setting.
TEST_F(TeskerWindow, EverySettingTheFileStoresIsAChangeQuitterAsksAbout) {
  Open();
  Click("Button6");
  struct Case {
    const char* list;
    const char* chosen;
    int line;  // of Tesker.Cfg, from 0
  } cases[] = {
      {"Combo7", "Com2", 1}, {"Combo1", "19200", 0}, {"Combo5", "Paire", 2}, {"Combo6", "2", 3}, {"Combo8", "8", 4},
  };
  for (const Case& c : cases) {
    Restart();
    ASSERT_FALSE(form->isWindowModified()) << c.list;
    Choose(c.list, c.chosen);
    Steps(1);
    EXPECT_TRUE(form->isWindowModified()) << c.list;
    ClearPromptLog();
    QueuePromptAnswer({AnswerNo});
    Click("Button2");
    ASSERT_EQ(PromptLog().size(), 1u) << c.list;
    EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Confirmez Quitter"));
    ASSERT_TRUE(form->isVisible()) << c.list << ": No keeps the window";
    Click("Button6");
    QStringList lines = QString::fromStdString(File("Tesker.Cfg")).split("\r\n");
    EXPECT_EQ(lines.value(c.line), c.chosen) << c.list;
    EXPECT_FALSE(QuitterAsks()) << c.list << ": saved";
  }
}

// Tesker's window as the program's own: its close box asks as Quitter does before unsaved rows go, a
// cell still being typed among them; No keeps the program running, Yes ends it without saving.
class TeskerProgram : public TeskerWindow {
protected:
  TeskerProgram() { programWindow = true; }
};

TEST_F(TeskerProgram, TheCloseBoxAsksAsQuitterDoes) {
  Open();
  TypeUnfinished(Grid(), 5, 4, "pompe");
  ClearPromptLog();
  QueuePromptAnswer({AnswerNo});
  CloseBox(form);
  Steps(2);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Confirmez Quitter"));
  EXPECT_FALSE(ApplicationTerminated);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(Cell(5, 4), u"pompe") << "what was typed stays";

  QueuePromptAnswer({AnswerYes});
  CloseBox(form);
  EXPECT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  EXPECT_EQ(PromptLog().size(), 2u);
  EXPECT_FALSE(fs::exists(Path("Tesker.Cfg")));
}

// Its question closed without an answer, by the question's close box or by Escape: the program goes on
// with the rows, nothing saved.
TEST_F(TeskerProgram, AQuestionClosedUnansweredKeepsTheRows) {
  Open();
  Type(5, 4, u"pompe");
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "close box");
    ClearPromptLog();
    if (escape) PressInNextBox({}, Qt::Key_Escape);
    else CloseNextBox();
    CloseBox(form);
    Steps(2);
    SetPromptResponder(nullptr);
    ASSERT_EQ(PromptLog().size(), 1u);
    EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Confirmez Quitter"));
    EXPECT_FALSE(ApplicationTerminated);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Cell(5, 4), u"pompe");
    EXPECT_FALSE(fs::exists(Path("Tesker.Cfg")));
  }
}

// A cell still being typed when the save button is clicked is saved with the rows.
TEST_F(TeskerWindow, TheSaveButtonSavesACellStillBeingTyped) {
  Open();
  TypeUnfinished(Grid(), 5, 4, "pompe");
  QuickClick(Widget(form, "Button6"));
  EXPECT_FALSE(Grid()->EditorShown());
  EXPECT_NE(File("Tesker.Cfg").find("\r\npompe\r\n"), std::string::npos) << File("Tesker.Cfg");
}

TEST_F(TeskerWindow, SavesGeneratesAndReloadsTheSameFile) {
  // A file from elsewhere whose second row has a type the list does not offer.
  std::ofstream(Path("Tesker.Cfg"), std::ios::binary)
      << "9600\r\nCom1\r\nSans\r\n1\r\n7\r\n\r\n\r\n\r\n\r\n\r\n\r\nLecture Mot (XY)\r\n1\r\n1\r\nW1\r\n1\r\n";
  Open();
  FillRow(1, {u"Lecture Mot (DM)", u"100", u"4", u"MOTS", u"1", u"mesures"});
  FillRow(3, {u"Ecriture Mot (HR)", u"7", u"1", u"W1", u"77"});  // a unit far down its list: the keys reach it
  Choose("Combo5", "Paire");
  Type(5, 49, u"dernière ligne");
  Click("Button6");
  const std::string cfg = File("Tesker.Cfg");
  EXPECT_EQ(std::count(cfg.begin(), cfg.end(), '\n'), 305);
  EXPECT_EQ(cfg.substr(0, 25), "9600\r\nCom1\r\nPaire\r\n1\r\n7\r\n");
  EXPECT_TRUE(fs::exists(fs::path(ProjectFolder) / "PCOmron.KPU"));
  EXPECT_NE(cfg.find("\r\nLecture Mot (DM)\r\n100\r\n4\r\nMOTS\r\n1\r\nmesures\r\n"), std::string::npos);
  EXPECT_NE(cfg.find("\r\nEcriture Mot (HR)\r\n7\r\n1\r\nW1\r\n77\r\n"), std::string::npos);
  EXPECT_NE(File("PCOmron.Pas").find("OpenCom('1','9600','E','7','1')"), std::string::npos);
  EXPECT_NE(File("PCOmron.Pas").find("W1"), std::string::npos);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].text.left(8), QStringLiteral("Ligne 2 ")) << PromptLog()[0].text.toStdString();
  EXPECT_EQ(File("Prog.oco"), "PCOmron\r\n");

  Restart();
  EXPECT_EQ(ComboText("Combo5"), u"Paire");
  EXPECT_EQ(Cell(5, 49), u"dernière ligne");
  Click("Button6");
  EXPECT_EQ(File("Tesker.Cfg"), cfg);
  Click("Button1");
  EXPECT_FALSE(form->isVisible()) << "OK saves and closes";
}

// A save on the port of the project's Modbus driver says so: the run-time opens one port for one driver.
// A Modbus driver compiled without a request takes no port.
TEST_F(TeskerWindow, ASaveOnTheModbusDriversPortSaysSo) {
  std::ofstream(Path("Serlink.Cfg"), std::ios::binary) << "115200\r\nCom3\r\nSans\r\n1\r\n";
  std::ofstream(Path("PCMODBUS.KPU")) << "unit";
  Open();
  FillRow(1, {u"Lecture Mot (DM)", u"100", u"4", u"MOTS", u"1", u""});
  Click("Button6");
  EXPECT_TRUE(PromptLog().empty()) << "another port";
  Choose("Combo7", "Com3");
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Driver Omron"));
  EXPECT_EQ(PromptLog()[0].text, QStringLiteral(u"Le port Com3 est aussi celui du driver PCMODBUS : un seul des deux "
                                                u"pourra l'ouvrir dans le moteur temps réel"));
  EXPECT_EQ(PromptLog()[0].flags, MessageBoxOk | MessageBoxExclamation);
  EXPECT_TRUE(fs::exists(Path("PCOmron.KPU"))) << "saved and compiled all the same";

  // A Modbus driver compiled without a request opens no port.
  std::ofstream(Path("PCMODBUS.Pas"), std::ios::binary) << SilentDriverText("GO");
  Compiler c;
  ASSERT_TRUE(c.CompileFile(Path("PCMODBUS.Pas")) && c.WriteKpuFile()) << c.errorText;
  ClearPromptLog();
  Click("Button6");
  EXPECT_TRUE(PromptLog().empty()) << PromptLog()[0].text.toStdString();
}

// A save without a complete row compiles the driver without a request, in the place of the one that
// exchanged: one box says so, with the rows refused, and says nothing of a port it does not open.
TEST_F(TeskerWindow, ASaveWithoutACompleteRowCompilesADriverThatExchangesNothing) {
  Open();
  FillRow(1, {u"Lecture Mot (DM)", u"100", u"4", u"MOTS", u"1", u""});
  Click("Button6");
  const std::string former = File("PCOmron.KPU");
  ASSERT_NE(File("PCOmron.Pas").find("OpenCom"), std::string::npos);
  std::ofstream(Path("Serlink.Cfg"), std::ios::binary) << "115200\r\nCom1\r\nSans\r\n1\r\n";
  std::ofstream(Path("PCMODBUS.KPU")) << "unit";

  Focus(2, 1);
  Key(Qt::Key_Delete);
  FillRow(2, {u"Lecture Mot (DM)", u"1x", u"1", u"MOTS"});
  ClearPromptLog();
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Driver sans requête");
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            "Aucune requête valide : PCOmron.KPU est compilé sans requête, n'ouvre pas Com1 et n'échange rien\n"
            "Ligne 2 : adresse « 1x » : des chiffres seulement");
  EXPECT_EQ(PromptLog()[0].flags, MessageBoxOk | MessageBoxExclamation);
  EXPECT_NE(File("PCOmron.KPU"), former) << "compiled again";
  EXPECT_EQ(File("PCOmron.Pas").find("OpenCom"), std::string::npos);
  EXPECT_EQ(File("Serveur.cfg"), "PCOMRON\r\n");
  EXPECT_EQ(File("Prog.oco"), "PCOmron\r\n");
}

// The parity and the request types are saved as shown: a file saved under French opens in English, and
// its rows are requests there too.
TEST_F(TeskerWindow, AFileSavedUnderAnotherLanguageShowsItsChoicesInTheUsersOne) {
  std::ofstream(Path("Tesker.Cfg"), std::ios::binary)
      << "9600\r\nCom1\r\nImpaire\r\n1\r\n7\r\nLecture Mot (DM)\r\n100\r\n4\r\nMOTS\r\n1\r\n\r\n";
  const EnglishDictionary english{{u"Impaire", u"Odd"}, {u"Lecture Mot (DM)", u"Read Word (DM)"}};
  Open();
  EXPECT_EQ(ComboText("Combo5"), u"Odd");
  EXPECT_EQ(Cell(0, 1), u"Read Word (DM)");
  EXPECT_EQ(Cell(0, 2), u"") << "an empty row stays empty, whatever language lacks a translation";
  Click("Button6");
  EXPECT_TRUE(PromptLog().empty()) << PromptLog()[0].text.toStdString();
  EXPECT_NE(File("PCOmron.Pas").find("ExecD('01','RD','0100',4,MOTS"), std::string::npos);
}

TEST_F(TeskerWindow, PrintsOneLinePerRowWithAnAddress) {
  OmronGrid grid(51);
  grid[2] = {"Lecture Mot (DM)", "100", "4", "MOTS", "1", "mesures"};
  grid[3] = {"Lecture Mot (DM)", "", "", "", "", "sans adresse"};
  const std::string titles[6] = {"Type", "Adresse", "Nombre", "Variables", "Esclave", "Commentaires"};
  QueueOmronRequests(grid, titles);
  QStringList lines;
  for (const PrintCommand& c : QueuedPrintCommands())
    if (c.Kind == PrintKind::Line && c.Text.startsWith("Type:")) lines << c.Text;
  EXPECT_EQ(lines, QStringList({"Type:Lecture Mot (DM)    Adresse:100 Nombre:4 Variables:MOTS Esclave:1 "
                                "Commentaires:mesures"}));
  ClearPrintQueue();

  // The print-out is Tesker's own file, told in a box; another program's stays.
  const OtherPrintOut serlink("Serlink - Serlink.Cfg.pdf");
  Open();
  ClearPromptLog();
  Click("Button3");
  ExpectPrintOutTold(project.filePath("Prints/Tesker - Tesker.Cfg.pdf"), serlink);
}

// Under English the print's page title is the dictionary's, as the window's texts are.
TEST_F(TeskerWindow, PrintsItsPageTitleInTheUsersLanguage) {
  const EnglishDictionary english{{u"Paramétrage Omron", u"Omron Setup"}};
  struct Emptied {
    ~Emptied() { ClearPrintQueue(); }
  } queue;
  OmronGrid grid(51);
  grid[2] = {"Read Word (DM)", "100", "4", "MOTS", "1", ""};
  const std::string titles[6] = {"Type", "Address", "Count", "Variables", "Slave", "Comments"};
  QueueOmronRequests(grid, titles);
  QStringList texts;
  for (const PrintCommand& c : QueuedPrintCommands())
    if (c.Kind == PrintKind::Text) texts << c.Text;
  EXPECT_TRUE(texts.contains("Omron Setup")) << texts.join('|').toStdString();
}

// Tesker as the program starts, without a current project: its window asks for one in the projects
// window, which knows the program's folder as Kalbench's does: a new project there is refused.
class TeskerStarted : public TeskerWindow {
 protected:
  bool InitWindow() override { return StartTesker(); }
  void FreeWindow() override { EndTesker(); }
  void SetUp() override {
    TeskerWindow::SetUp();
    ProgramFolder.clear();  // the program's start finds its own
    ModulesFolder.clear();
    platform::regCreateKey(ProjectListKey);
    platform::regDeleteValue(ProjectListKey, "");
  }
};

TEST_F(TeskerStarted, TheProjectsWindowRefusesANewProjectInTheProgramFolder) {
  const std::string program = platform::programFolder(), fresh = Path("fresh");
  QueuePromptAnswer({AnswerOk, QString::fromStdString(program), 0});
  auto click = [](Script& script, const char* name) {
    script.Then([name] { PressStep(Widget(ProjectsForm(), name), {4, 4})(); });
    script.Then([name] { ReleaseStep(Widget(ProjectsForm(), name), {4, 4})(); });
  };
  auto newProject = [] {
    auto* list = qobject_cast<QListWidget*>(Widget(ProjectsForm(), "ListBox1"));
    const QList<QListWidgetItem*> found = list->findItems("NewProj", Qt::MatchExactly);
    return std::pair<QWidget*, QPoint>(list->viewport(), found.isEmpty() ? QPoint() : list->visualItemRect(found[0]).center());
  };
  Script script;
  script.Until([] { return Opened(ProjectsForm()); });
  click(script, "Button1");  // the folder chooser: the program's folder
  click(script, "Button3");  // Créer: refused
  script.Then([fresh] { QueuePromptAnswer({AnswerOk, QString::fromStdString(fresh), 0}); });
  click(script, "Button1");  // a fresh folder
  click(script, "Button3");  // created
  script.Until([newProject] { return !newProject().second.isNull(); }).Then([newProject] {
    const auto [list, at] = newProject();
    PressStep(list, at)();
    QTest::mouseDClick(list, Qt::LeftButton, {}, at);  // made current
  });
  click(script, "Button2");  // OK
  ASSERT_TRUE(Run(script, [this] { Open(); }));
  EXPECT_EQ(Asked("Directorie déjà assignée à un Projet"), 1);
  for (const auto& [name, folder] : platform::regEnumValues(ProjectListKey))
    EXPECT_FALSE(platform::sameFile(folder, program)) << name;
  EXPECT_EQ(ProjectFolder, fresh);
  EXPECT_FALSE(ProjectsForm()->isVisible());
}

// SIGTERM (a logout) with unsaved rows: the program ends without a question and the table is kept as
// rescued work beside Tesker.Cfg, which is not written. Started again, the table is offered it: left, the
// rescue outlives another change and its save; taken at the next start, it is the window's unsaved table,
// which its save writes, taking the rescue away.
TEST_F(TeskerProgram, ARescuedTableOutlivesTheNextSaveAndIsOfferedUntilTaken) {
  RunEndedInChild(folder, [this] {
    std::string failed;
    Open();
    Type(5, 4, u"pompe");
    ClearPromptLog();
    if (!WatchToolSessionEnd()) failed += "signals not watched; ";
    raise(SIGTERM);
    if (!StepUntil([] { return ApplicationTerminated; }, 10000)) failed += "the program goes on; ";
    if (fs::exists(Path("Tesker.Cfg"))) failed += "Tesker.Cfg was written; ";
    if (File("Tesker.Cfg.Rec").find("\r\npompe\r\n") == std::string::npos) failed += "no pompe rescued; ";
    if (!PromptLog().empty()) failed += "a question came; ";
    return failed;
  });
  const std::string rescued = File("Tesker.Cfg.Rec");
  ASSERT_NE(rescued, "");
  std::vector<std::string> asked;
  AnswerRescueQuestions({AnswerCancel}, asked);
  Open();
  ASSERT_EQ(asked.size(), 1u) << "offered at the start";
  EXPECT_EQ(Cell(5, 4), u"") << "left";
  Type(5, 4, u"vanne");
  Click("Button6");
  EXPECT_NE(File("Tesker.Cfg").find("\r\nvanne\r\n"), std::string::npos) << "saved";
  EXPECT_EQ(File("Tesker.Cfg.Rec"), rescued) << "the rescue outlives the save";

  AnswerRescueQuestions({AnswerYes}, asked);
  Restart();
  ASSERT_EQ(asked.size(), 2u) << "offered again";
  EXPECT_EQ(Cell(5, 4), u"pompe") << "taken";
  EXPECT_TRUE(form->isWindowModified()) << "as unsaved work";
  Click("Button6");
  EXPECT_EQ(File("Tesker.Cfg"), rescued) << "its save writes the rescued table";
  EXPECT_FALSE(fs::exists(Path("Tesker.Cfg.Rec"))) << "and takes the rescue away";
  SetPromptResponder(nullptr);
}

}  // namespace
