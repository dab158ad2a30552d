// Serlink's window offscreen on a project of the test's own: the grid, the settings and the variable
// lists (with the status declarations), drops by row type, the Delete key and settings as changes, the
// row menu, saving and reloading Serlink.Cfg with the driver's generation, incomplete rows kept and
// marked, printing and the change of project.
#include <QComboBox>
#include <QListWidget>
#include <QScreen>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/projects/projectforms.h"
#include "ide/projects/projectlist.h"
#include "pascal/compiler/compiler.h"
#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "tools/serlink/modbusunit.h"
#include "tools/serlink/serlinkform.h"
#include "tools/serlink/serlinkprint.h"
#include "tools/serlink/serlinkstart.h"
#include "tools/shared/printqueue.h"
#include "tools/shared/toolstart.h"
#include "tools/shared/tests/printkit.h"
#include "unit32/dictionary/tests/englishdictionary.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/engine.h"
#include "unit32/engine/formmenu.h"
#include "unit32/projectui/printtextfile.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/hmiform.h"
#include "unit32/engine/hmiobject.h"
#include "unit32/files/gestfile.h"
#include "tools/shared/tests/toolwindowkit.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/prompt.h"
#include "unit32/prompt/tests/rescueanswers.h"
#include "unit32/runvisu/runvisu.h"

namespace fs = std::filesystem;

namespace {

class SerlinkWindow : public ToolWindowTest {
 protected:
  SerlinkWindow() : ToolWindowTest("SERLINK", "Window1") {}
  bool InitWindow() override { return InitSerlinkForm(environment); }
  void FreeWindow() override { FreeSerlinkForm(); }
  HmiForm* Window() override { return SerlinkForm(); }
  void SetUp() override {
    ToolWindowTest::SetUp();
    std::ofstream(Path("MVarglob.pas"), std::ios::binary)
        << "UNIT MVarglob;\r\nInterface\r\nVAR\r\n  MOTS : ARRAY[0..9] OF Word;\r\n  W1 : Word;\r\n"
           "  FLAGS : ARRAY[0..15] OF Boolean;\r\n  GO : Boolean;\r\n  N : Integer;\r\nBEGIN\r\nEND.\r\n";
    Compiler c;
    ASSERT_TRUE(c.CompileFile(Path("MVarglob.pas")) && c.WriteKpuFile()) << c.errorText;
    for (const char* unit : {"Serial.KPU", "Modbus.KPU", "SysPLC.KPU"})
      fs::copy_file(fs::path(KPLC_MODULES) / unit, Path(unit), fs::copy_options::overwrite_existing);
  }
  void Open(bool inEnvironment = false) {
    environment = inEnvironment;
    ToolWindowTest::Open();
  }
  int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

  bool environment = false;
};

TEST_F(SerlinkWindow, OpensWithItsGridSettingsAndVariableListsAndDeclaresTheStatus) {
  Open();
  EXPECT_EQ(form->windowTitle(), QStringLiteral(u"Paramètrage Modbus "));
  TQlGrid* grid = Grid();
  ASSERT_TRUE(grid);
  EXPECT_EQ(GridColCount(), 8);
  EXPECT_EQ(GridRowCount(), 150);
  const char16_t* headers[] = {u"", u"Type", u"Adresse", u"Nombre", u"Variables", u"Commande", u"Esclave", u"Commentaires"};
  const int widths[] = {24, 120, 55, 45, 75, 75, 50, 150};
  for (int col = 0; col < 8; ++col) {
    EXPECT_EQ(Cell(col, 0), headers[col]);
    EXPECT_EQ(grid->ColWidth(col), widths[col]) << col;
  }
  EXPECT_EQ(Cell(0, 149), u"149");
  EXPECT_EQ(grid->RowHeight(149), 17);
  EXPECT_EQ(grid->KindOf(1, 7), CellKind::Control);
  EXPECT_EQ(grid->KindOf(6, 149), CellKind::Control);
  EXPECT_EQ(grid->KindOf(4, 7), CellKind::None);
  EXPECT_TRUE(grid->HasOwnColor(3, 148));
  EXPECT_FALSE(grid->HasOwnColor(3, 147));
  EXPECT_EQ(ComboText("Combo1"), u"115200");
  EXPECT_EQ(ComboText("Combo7"), u"Com1");
  EXPECT_EQ(ComboText("Combo5"), u"Sans");
  EXPECT_EQ(ComboText("Combo6"), u"1");
  EXPECT_EQ(Items("Combo1").size(), 11);
  CurrentForm = form;
  SelectFormObject("ListBox1");
  EXPECT_EQ(GetObjectItemCount(), 6);
  EXPECT_FALSE(IsObjectVisible());
  SelectFormObject("ListBox2");
  EXPECT_EQ(GetObjectItemCount(), 247) << "the slaves a request may name";
  EXPECT_EQ(GetObjectItemText(246), u"247");

  EXPECT_EQ(Items("Combo2"), QStringList({"W1", "Mots[1]"}));
  EXPECT_EQ(Items("Combo3"), QStringList({"Go", "Flags[1]"}));
  // The status globals were missing: declared once, and listed at the next refill.
  const std::string globals = File("MVarglob.pas");
  EXPECT_NE(globals.find("STATUSMODBUS"), std::string::npos) << globals;
  EXPECT_NE(globals.find("COMMODBUSOK"), std::string::npos) << globals;
  EXPECT_TRUE(PromptLog().empty());
  Restart();
  EXPECT_EQ(Items("Combo3"), QStringList({"Commodbusok", "Go", "Flags[1]", "Statusmodbus[1]"}));
  EXPECT_EQ(File("MVarglob.pas"), globals) << "declared already: nothing written again";

  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u"mesures"});
  grid = Grid();  // the new run's grid
  const QImage shot = form->grab().toImage();
  EXPECT_TRUE(shot.save(QString(SCREENSHOT_DIR) + "/SERLINK.png"));
  // The even rows' band is drawn: the middle of an empty cell of row 2 is light green.
  const QPoint band = grid->viewport()->mapTo(form, grid->CellRect(3, 2).center());
  EXPECT_EQ(shot.pixelColor(band).rgb() & 0xFFFFFF, 0xC0FFC0u);
}

// An address typed into as soon as it is clicked from the Type column keeps every key; the Type column
// typed into as soon as it is clicked takes none (its value comes from its list).
TEST_F(SerlinkWindow, ACellTypedAsSoonAsClickedFollowsItsOwnRule) {
  Open();
  ExpectTypedAsSoonAsClicked(2, 1, 1, u"100");
}

// Keys typed after a click on a cell that takes no typing (a row's number, a column's title, a Type
// cell) change no cell, the focused one neither; a key that moves the focus makes its cell the typed one.
TEST_F(SerlinkWindow, KeysAfterAClickOnACellThatTakesNoTypingChangeNothing) {
  Open();
  TQlGrid* grid = Grid();
  Type(2, 1, u"1");  // row 1's address
  ExpectNoKeyChangesACellAfterClicking(grid, {2, 1}, {{"row 2's number", 0, 2}, {"the Adresse title", 2, 0},
                                                      {"row 2's Type", 1, 2}});
  Focus(2, 1);
  ClickOn(grid, 0, 2);
  Key(Qt::Key_Down);
  Type("7");
  Key(Qt::Key_Return);
  Click("Button6");
  std::istringstream cfg(File("Serlink.Cfg"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(cfg, line);) lines.push_back(line.substr(0, line.find('\r')));
  ASSERT_GT(lines.size(), 12u);
  EXPECT_EQ(lines[5], "1") << "row 1's address, kept";
  EXPECT_EQ(lines[12], "7") << "row 2's address, typed after Down";
}

TEST_F(SerlinkWindow, DropsFollowTheRowsType) {
  Open();
  Pick(1, 1, u"Lecture Bit");
  Pick(1, 2, u"Ecriture Mot");
  struct Case {
    const char* list;
    const char* variable;
    int col, row;
    const char16_t* kept;
  } cases[] = {
      {"Combo2", "W1", 4, 1, u""},             // a word on a bit row: refused
      {"Combo3", "Go", 4, 1, u"Go"},           // a boolean on a bit row
      {"Combo3", "Flags[1]", 5, 2, u"Flags[1]"},  // the command flag of any row
      {"Combo2", "Mots[1]", 4, 2, u"Mots[1]"},
      {"Combo3", "Go", 4, 3, u""},             // a row without a type takes no variable
      {"Combo2", "W1", 2, 2, u""},             // nor another column
  };
  for (const Case& c : cases) {
    Drop(c.list, c.variable, c.col, c.row);
    EXPECT_EQ(Cell(c.col, c.row), c.kept) << c.list << " " << c.variable;
  }
}

TEST_F(SerlinkWindow, TheDeleteKeyAndTheSettingsAreChangesThatQuitterOffersToSave) {
  Open();
  Type(2, 3, u"100");
  Click("Button6");
  ClearPromptLog();
  Click("Button2");
  EXPECT_TRUE(PromptLog().empty()) << "nothing changed since the save";

  Open();
  Focus(2, 3);
  Key(Qt::Key_Delete);
  EXPECT_EQ(Cell(2, 3), u"");
  QueuePromptAnswer({AnswerYes});
  Click("Button2");
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog()[0].text, QStringLiteral(u"Sauvegarde de la configuration ?"));
  EXPECT_EQ(File("Serlink.Cfg").substr(0, 40).find("100"), std::string::npos) << "the emptied cell was saved";
  EXPECT_FALSE(form->isVisible());

  // Each setting the file stores, changed alone: Quitter offers to save it.
  struct Case {
    const char* list;
    const char* chosen;
    const char* settings;  // the first lines of Serlink.Cfg saved then
  } cases[] = {
      {"Combo5", "Paire", "115200\r\nCom1\r\nPaire\r\n1\r\n"},
      {"Combo7", "Com2", "115200\r\nCom2\r\nPaire\r\n1\r\n"},
      {"Combo1", "9600", "9600\r\nCom2\r\nPaire\r\n1\r\n"},
      {"Combo6", "2", "9600\r\nCom2\r\nPaire\r\n2\r\n"},
  };
  for (const Case& c : cases) {
    Open();
    ClearPromptLog();
    Choose(c.list, c.chosen);
    QueuePromptAnswer({AnswerYes});
    Click("Button2");
    ASSERT_FALSE(PromptLog().empty()) << c.list;
    EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Sauvegarder"));
    const std::string settings = c.settings;
    EXPECT_EQ(File("Serlink.Cfg").substr(0, settings.size()), settings);
  }
}

// Serlink's window as the program's own: its close box asks about a cell still being typed, and Yes
// saves it before the program ends.
class SerlinkProgram : public SerlinkWindow {
 protected:
  SerlinkProgram() { programWindow = true; }
};

TEST_F(SerlinkProgram, TheCloseBoxAsksAboutACellStillBeingTyped) {
  Open();
  TypeUnfinished(Grid(), 7, 2, "pompe");
  ClearPromptLog();
  QueuePromptAnswer({AnswerYes});
  CloseBox(form);
  EXPECT_TRUE(StepUntil([] { return ApplicationTerminated; }));
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog()[0].text, QStringLiteral(u"Sauvegarde de la configuration ?"));
  EXPECT_NE(File("Serlink.Cfg").find("\r\npompe\r\n"), std::string::npos);
}

// Each way the table would go (the close box, Quitter, a change of project) with its save question
// closed without an answer, by the question's close box or by Escape: the table stays with its change,
// the program goes on and Serlink.Cfg is as it was.
TEST_F(SerlinkProgram, AQuestionClosedUnansweredKeepsTheTable) {
  Open();
  Type(2, 3, u"100");
  const struct {
    const char* how;
    std::function<void()> close;
  } ways[] = {{"the close box", [this] { CloseBox(form); }},
              {"Quitter", [this] { Click("Button2"); }},
              {"a change of project", [this] { Click("Button5"); }}};
  for (const auto& way : ways) {
    for (bool escape : {false, true}) {
      SCOPED_TRACE(std::string(way.how) + (escape ? ", the question's Escape" : ", the question's close box"));
      ClearPromptLog();
      if (escape) PressInNextBox({}, Qt::Key_Escape);
      else CloseNextBox();
      way.close();
      Steps(2);
      SetPromptResponder(nullptr);
      ASSERT_EQ(PromptLog().size(), 1u);
      EXPECT_EQ(PromptLog()[0].text, QStringLiteral(u"Sauvegarde de la configuration ?"));
      EXPECT_FALSE(ApplicationTerminated) << "the program goes on";
      EXPECT_TRUE(form->isVisible());
      EXPECT_EQ(Cell(2, 3), u"100") << "with the change";
      EXPECT_FALSE(fs::exists(Path("Serlink.Cfg"))) << "nothing saved";
    }
  }
}

// SIGTERM (a logout) with a changed table: the program ends without a question and the table is kept as
// rescued work beside Serlink.Cfg, which stays as it was. Started again, the table is offered it: left, the
// rescue outlives another change and its save; taken at the next start, it is the grid's unsaved table,
// which its save writes, taking the rescue away.
TEST_F(SerlinkProgram, ARescuedTableOutlivesTheNextSaveAndIsOfferedUntilTaken) {
  RunEndedInChild(folder, [this] {
    std::string failed;
    Open();
    Type(2, 3, u"100");
    QueuePromptAnswer({AnswerOk});  // the save's report
    Click("Button6");
    const std::string saved = File("Serlink.Cfg");
    Type(7, 2, u"pompe");
    ClearPromptLog();
    if (!WatchToolSessionEnd()) failed += "signals not watched; ";
    raise(SIGTERM);
    if (!StepUntil([] { return ApplicationTerminated; }, 10000)) failed += "the program goes on; ";
    if (File("Serlink.Cfg") != saved) failed += "Serlink.Cfg was written; ";
    if (File("Serlink.Cfg.Rec").find("\r\npompe\r\n") == std::string::npos) failed += "no pompe rescued; ";
    if (File("Serlink.Cfg.Rec").find("\r\n100\r\n") == std::string::npos) failed += "no 100 rescued; ";
    if (fs::exists(Path("Serlink.Bak"))) failed += "a backup was written; ";
    if (!PromptLog().empty()) failed += "a question came; ";
    return failed;
  });
  const std::string rescued = File("Serlink.Cfg.Rec");
  ASSERT_NE(rescued, "");
  std::vector<std::string> asked;
  AnswerRescueQuestions({AnswerCancel}, asked);
  Open();
  ASSERT_EQ(asked.size(), 1u) << "offered at the start";
  EXPECT_EQ(asked[0].find(" a été enregistré depuis ("), std::string::npos) << "older than its rescue";
  EXPECT_EQ(Cell(7, 2), u"") << "left: the grid shows the file";
  Type(7, 2, u"vanne");
  Click("Button6");
  EXPECT_NE(File("Serlink.Cfg").find("\r\nvanne\r\n"), std::string::npos) << "saved";
  EXPECT_EQ(File("Serlink.Cfg.Rec"), rescued) << "the rescue outlives the save";

  AnswerRescueQuestions({AnswerYes}, asked);
  Restart();
  ASSERT_EQ(asked.size(), 2u) << "offered again";
  EXPECT_NE(asked[1].find(" a été enregistré depuis ("), std::string::npos) << "saved since: " << asked[1];
  EXPECT_EQ(Cell(7, 2), u"pompe") << "taken";
  EXPECT_EQ(Cell(2, 3), u"100");
  EXPECT_TRUE(form->isWindowModified()) << "as unsaved work";
  Click("Button6");
  EXPECT_EQ(File("Serlink.Cfg"), rescued) << "its save writes the rescued table";
  EXPECT_FALSE(fs::exists(Path("Serlink.Cfg.Rec"))) << "and takes the rescue away";
  SetPromptResponder(nullptr);
}

TEST_F(SerlinkWindow, TheRowMenuCopiesPastesClearsAndUndoes) {
  Open();
  ASSERT_TRUE(Item("Coller La Ligne"));
  EXPECT_FALSE(Item("Coller La Ligne")->isEnabled()) << "nothing copied yet";
  EXPECT_FALSE(Item("Annuler")->isEnabled()) << "nothing to undo at start-up";
  FillRow(1, {u"Lecture Mot", u"10", u"2", u"MOTS[1]"});
  Type(7, 3, u"autre");
  Focus(2, 1);
  Command("Copier La Ligne");
  Focus(2, 3);
  Command("Coller La Ligne");
  EXPECT_EQ(Cell(1, 3), u"Lecture Mot");
  EXPECT_EQ(Cell(7, 3), u"");
  EXPECT_EQ(Cell(0, 3), u"3") << "renumbered";
  Command("Annuler");
  EXPECT_EQ(Cell(1, 3), u"");
  EXPECT_EQ(Cell(7, 3), u"autre");
  EXPECT_FALSE(Item("Annuler")->isEnabled()) << "undone once";
  Focus(2, 1);
  Command("Effacer La Ligne");
  EXPECT_EQ(Cell(4, 1), u"");
  Command("Annuler");
  EXPECT_EQ(Cell(4, 1), u"MOTS[1]");
  QueuePromptAnswer({AnswerNo});
  Click("Button2");
  EXPECT_EQ(PromptLog().back().caption, QStringLiteral("Sauvegarder")) << "menu commands are changes";
}

TEST_F(SerlinkWindow, SavesGeneratesReloadsAndKeepsIncompleteRows) {
  // A file whose 150th block fills a row below the grid's last one.
  std::string blocks = "115200\r\nCom1\r\nSans\r\n1\r\n";
  for (int line = 0; line < 149 * 7 + 6; ++line) blocks += "\r\n";
  std::ofstream(Path("Serlink.Cfg"), std::ios::binary) << blocks << "derni\xE8re ligne\r\n";
  Open();
  EXPECT_EQ(Cell(7, 150), u"dernière ligne");
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u"mesures"});
  FillRow(2, {u"Ecriture Bit", u"", u"", u"", u"", u"", u"pompe seule"});  // incomplete
  Click("Button6");
  const std::string cfg = File("Serlink.Cfg");
  EXPECT_EQ(Lines(cfg), 1054);
  EXPECT_EQ(cfg.substr(0, 44), "115200\r\nCom1\r\nSans\r\n1\r\nLecture Mot\r\n100\r\n4\r\n");
  EXPECT_TRUE(fs::exists(Path("PCMODBUS.KPU")));
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_TRUE(PromptLog()[0].text.contains(QStringLiteral(u"Ligne 2 incomplète"))) << PromptLog()[0].text.toStdString();
  EXPECT_EQ(Cell(7, 2), u"pompe seule") << "an incomplete row keeps its cells";
  EXPECT_EQ(Grid()->OwnTextColor(7, 2), 0x0000FFu) << "marked";
  EXPECT_NE(Grid()->OwnTextColor(7, 1), 0x0000FFu);
  EXPECT_NE(File("Serveur.cfg").find("PCMODBUS"), std::string::npos);

  // Reopened, the file comes back whole, and written again it is the same bytes.
  Restart();
  EXPECT_EQ(Cell(4, 1), u"MOTS[2]");
  EXPECT_EQ(Cell(7, 150), u"dernière ligne");
  Click("Button6");
  EXPECT_EQ(File("Serlink.Cfg"), cfg);

  // Without a valid request the driver is compiled without one, in the place of the former driver.
  const std::string former = File("PCMODBUS.KPU");
  ClearPromptLog();
  Focus(1, 1);
  Command("Effacer La Ligne");
  Click("Button6");
  EXPECT_NE(File("PCMODBUS.KPU"), former);
  EXPECT_EQ(File("PCMODBUS.Pas").find("OpenCom"), std::string::npos);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Lignes refusées") << "row 2 stays incomplete";
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            "Serlink.Cfg sauvegardé\nAucune requête valide : PCMODBUS.KPU est compilé sans requête, n'ouvre pas Com1 "
            "et n'échange rien\nLigne 2 incomplète : gardée, sans requête");

  // A new configuration empties the grid once confirmed.
  QueuePromptAnswer({AnswerYes});
  Click("Button7");
  EXPECT_EQ(Cell(7, 2), u"");
  EXPECT_EQ(Cell(0, 2), u"2");
}

// The comment cell keeps every character of Windows-1252 that is typed into it: stored in Serlink.Cfg in
// Windows-1252, and shown again when the file is read.
TEST_F(SerlinkWindow, TheCommentCellKeepsWindows1252ThroughASaveAndReopen) {
  Open();
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u"Pompe \u2014 5 \u20AC, c\u0153ur d\u2019\u00E9t\u00E9"});
  EXPECT_EQ(Cell(7, 1), u"Pompe \u2014 5 \u20AC, c\u0153ur d\u2019\u00E9t\u00E9") << "as typed";
  Click("Button6");
  EXPECT_NE(File("Serlink.Cfg").find("\r\nPompe \x97 5 \x80, c\x9Cur d\x92\xE9t\xE9\r\n"), std::string::npos);
  Restart();
  EXPECT_EQ(Cell(7, 1), u"Pompe \u2014 5 \u20AC, c\u0153ur d\u2019\u00E9t\u00E9") << "read again";
}

// The parity and the request types are saved as shown: a file saved under French opens in English.
TEST_F(SerlinkWindow, AFileSavedUnderAnotherLanguageShowsItsChoicesInTheUsersOne) {
  std::ofstream(Path("Serlink.Cfg"), std::ios::binary)
      << "9600\r\nCom2\r\nPaire\r\n1\r\nLecture Mot Interne\r\n100\r\n4\r\nMOTS[2]\r\n\r\n1\r\n\r\n";
  const EnglishDictionary english{{u"Paire", u"Even"},
                                  {u"Sans", u"None"},
                                  {u"Lecture Mot", u"Read Word"},
                                  {u"Lecture Mot Interne", u"Read Internal Word"}};
  Open();
  EXPECT_EQ(ComboText("Combo5"), u"Even");
  EXPECT_EQ(Items("Combo5"), QStringList({"Even", "Impaire", "None"}));
  EXPECT_EQ(Cell(1, 1), u"Read Internal Word");
  EXPECT_EQ(Cell(4, 1), u"MOTS[2]");
}

TEST_F(SerlinkWindow, ASaveSaysWhetherItsDriverCompiled) {
  Open();
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u""});
  ClearPromptLog();
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Compilation PCModbus.KPU"));
  EXPECT_EQ(PromptLog()[0].text, QStringLiteral("Sauvegarde et Compilation OK"));

  ClearPromptLog();
  fs::remove(Path("PCMODBUS.Pas"));
  fs::create_directory(Path("PCMODBUS.Pas"));  // the source cannot be written
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption, QStringLiteral("Erreur"));
  EXPECT_TRUE(PromptLog()[0].text.contains("PCMODBUS.Pas")) << PromptLog()[0].text.toStdString();
}

// One box says what a save did, under a caption that says whether rows were refused: a refusal is never
// said under the caption or the words of a success.
TEST_F(SerlinkWindow, ASaveWithRefusedRowsSaysSoInItsCaption) {
  Open();
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u""});
  FillRow(4, {u"Lecture Mot", u"200", u"1", u"W1"});
  struct Case {
    const char* what;
    const char16_t *address, *slave;  // typed into row 4
    const char* caption;
    const char* text;
  } cases[] = {
      {"slave beyond 247", u"200", u"300", "Lignes refusées",
       "Serlink.Cfg sauvegardé, PCMODBUS.KPU compilé avec 1 requête(s)\nLigne 4 : esclave « 300 » hors de 1 à 247"},
      {"address no number", u"1x", u"2", "Lignes refusées",
       "Serlink.Cfg sauvegardé, PCMODBUS.KPU compilé avec 1 requête(s)\nLigne 4 : adresse « 1x » hors de 0 à 65535"},
      {"valid", u"200", u"2", "Compilation PCModbus.KPU", "Sauvegarde et Compilation OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Type(2, 4, c.address);
    Type(6, 4, c.slave);
    ClearPromptLog();
    Click("Button6");
    ASSERT_EQ(PromptLog().size(), 1u);
    EXPECT_EQ(PromptLog()[0].caption.toStdString(), c.caption);
    EXPECT_EQ(PromptLog()[0].text.toStdString(), c.text);
  }

  // The only request refused: the driver is compiled without a request, and the box says so beside the
  // refusal; no row refused, under a caption that says so.
  Focus(2, 1);
  Command("Effacer La Ligne");
  Type(6, 4, u"0");
  ClearPromptLog();
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Lignes refusées");
  const std::string silent =
      "Aucune requête valide : PCMODBUS.KPU est compilé sans requête, n'ouvre pas Com1 et n'échange rien";
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            "Serlink.Cfg sauvegardé\n" + silent + "\nLigne 4 : esclave « 0 » hors de 1 à 247");
  EXPECT_TRUE(fs::exists(Path("PCMODBUS.KPU")));
  Focus(2, 4);
  Command("Effacer La Ligne");
  ClearPromptLog();
  Click("Button6");
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].caption.toStdString(), "Driver sans requête");
  EXPECT_EQ(PromptLog()[0].text.toStdString(), "Serlink.Cfg sauvegardé\n" + silent);
  EXPECT_EQ(PromptLog()[0].flags, MessageBoxOk | MessageBoxExclamation);
}

// Backspace on a selected cell edits its text as in a text field: the last character goes and the
// editor stays open for more; in the Type column, chosen from its list, it edits nothing.
TEST_F(SerlinkWindow, BackspaceEditsTheSelectedCell) {
  Open();
  TQlGrid* grid = Grid();
  Type(2, 3, u"100");
  ClickCell(grid, 2, 3);
  Key(Qt::Key_Backspace);
  ASSERT_TRUE(grid->EditorShown()) << "Backspace opens the cell's editor";
  Type("5");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(2, 3), u"105");
  Pick(1, 3, u"Lecture Mot");
  ClickCell(grid, 1, 3);
  Key(Qt::Key_Backspace);
  EXPECT_FALSE(grid->EditorShown());
  EXPECT_EQ(Cell(1, 3), u"Lecture Mot");
  QueuePromptAnswer({AnswerNo});
  Click("Button2");
  ASSERT_FALSE(PromptLog().empty());
  EXPECT_EQ(PromptLog().back().caption, QStringLiteral("Sauvegarder")) << "an edit to save";
}

// A save over a Serlink.Cfg that another writer changed since the grid read it asks first: No keeps
// that writer's file and generates nothing, Yes writes the grid over it.
TEST_F(SerlinkWindow, ASaveOverAFileAnotherWriterChangedAsksFirst) {
  Open();
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u"mine"});
  const std::string theirs = "9600\r\nCom2\r\nSans\r\n1\r\n\r\n\r\n\r\n\r\n\r\n\r\ntheirs\r\n";
  std::ofstream(Path("Serlink.Cfg"), std::ios::binary) << theirs;
  Answer("Fichier modifié", AnswerNo);
  ClearPromptLog();
  Click("Button1");  // OK: save and close
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].text.toStdString(),
            "Serlink.Cfg a été modifié par un autre programme depuis son chargement.\n"
            "L'écraser avec la configuration de cette fenêtre ?");
  EXPECT_EQ(File("Serlink.Cfg"), theirs);
  EXPECT_FALSE(fs::exists(Path("PCMODBUS.KPU")));
  EXPECT_TRUE(form->isVisible()) << "nothing saved: the window stays";

  Answer("Fichier modifié", AnswerYes);
  Click("Button6");
  EXPECT_NE(File("Serlink.Cfg").find("\r\nmine\r\n"), std::string::npos);
  EXPECT_TRUE(fs::exists(Path("PCMODBUS.KPU")));
  ClearPromptLog();
  Click("Button6");
  EXPECT_EQ(Asked("Fichier modifié"), 0) << "its own save is no other writer's";
}

// A save on the port of the project's Omron driver says so: the run-time opens one port for one driver.
// Another port, or no compiled Omron driver, says nothing of it; a port of that device under another
// number is the same port. A driver compiled without a request, which opens no port, takes none.
TEST_F(SerlinkWindow, ASaveOnTheOmronDriversPortSaysSo) {
  std::ofstream(Path("Tesker.Cfg"), std::ios::binary) << "9600\r\nCom1\r\nSans\r\n1\r\n7\r\n";
  Open();
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u""});
  const QString taken = QStringLiteral(
      u"Le port Com1 est aussi celui du driver PCOMRON : un seul des deux pourra l'ouvrir dans le moteur temps réel");
  auto told = [this] {
    ClearPromptLog();
    Click("Button6");
    return PromptLog().size() == 1 ? PromptLog()[0].text : QStringLiteral("?");
  };
  EXPECT_EQ(told(), QStringLiteral("Sauvegarde et Compilation OK")) << "no Omron driver compiled";
  std::ofstream(Path("PCOmron.Kpu")) << "unit";
  EXPECT_EQ(told(), QStringLiteral("Sauvegarde et Compilation OK\n") + taken);
  Choose("Combo7", "Com2");
  EXPECT_EQ(told(), QStringLiteral("Sauvegarde et Compilation OK"));
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM1", "/dev/ttyUSB7"));
  ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM2", "/dev/ttyUSB7"));
  EXPECT_EQ(told(), QStringLiteral("Sauvegarde et Compilation OK\n") + QString(taken).replace("Com1", "Com2"));

  Focus(2, 1);
  Command("Effacer La Ligne");
  EXPECT_EQ(told(), QStringLiteral(u"Serlink.Cfg sauvegardé\nAucune requête valide : PCMODBUS.KPU est compilé sans "
                                   u"requête, n'ouvre pas Com2 et n'échange rien"));
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u""});
  std::ofstream(Path("PCOmron.Pas"), std::ios::binary) << SilentDriverText("GO");
  Compiler c;
  ASSERT_TRUE(c.CompileFile(Path("PCOmron.Pas")) && c.WriteKpuFile()) << c.errorText;
  EXPECT_EQ(told(), QStringLiteral("Sauvegarde et Compilation OK")) << "an Omron driver without a request";
}

// The drop-down lists of the Type and Esclave cells: one open at a time, a pick closes its list and the
// grid shows again where it was, and a list opened on an empty cell highlights no other cell's choice.
TEST_F(SerlinkWindow, DropDownListsOpenOneAtATimeAndCloseOnAPick) {
  Open();
  TQlGrid* grid = Grid();
  auto* types = qobject_cast<QListWidget*>(FindFormComponent(form, "ListBox1")->Widget());
  auto* slaves = qobject_cast<QListWidget*>(FindFormComponent(form, "ListBox2")->Widget());
  ASSERT_TRUE(types && slaves);
  auto arrow = [grid](int col, int row) {
    const QRect r = grid->CellRect(col, row);
    return QPoint(r.right() - 6, r.center().y());
  };
  ClickCell(grid, 1, 2);
  DoubleClick(grid->viewport(), arrow(1, 2));
  ASSERT_TRUE(types->isVisible());
  DoubleClick(grid->viewport(), arrow(6, 1));  // straight onto another cell's arrow
  EXPECT_TRUE(slaves->isVisible());
  EXPECT_FALSE(types->isVisible()) << "opening one list closes the other";
  const QRect item = slaves->visualItemRect(slaves->item(2));
  Click(slaves->viewport(), item.center());
  EXPECT_EQ(Cell(6, 1), u"3");
  EXPECT_FALSE(slaves->isVisible()) << "a pick closes its list";
  // What the window shows is what the grid draws: nothing of the list stays on the screen.
  QApplication::processEvents();
  const QImage shown = form->screen()->grabWindow(form->winId()).toImage();
  const QImage drawn = form->grab().toImage();
  const QRect where(grid->viewport()->mapTo(form, QPoint(0, 0)), grid->viewport()->size());
  EXPECT_TRUE(shown.copy(where).convertToFormat(QImage::Format_RGB32) == drawn.copy(where).convertToFormat(QImage::Format_RGB32))
      << "the list's picture stays on the grid";

  Pick(grid, 1, 1, "Lecture Mot Interne");
  ClickCell(grid, 1, 2);
  DoubleClick(grid->viewport(), arrow(1, 2));
  ASSERT_TRUE(types->isVisible());
  EXPECT_TRUE(types->selectedItems().isEmpty()) << "row 1's choice is not highlighted for row 2";
  Key(Qt::Key_Escape);
}

// Tab keeps the keys in the request grid: it keeps the typed cell and moves to the next one, whose typing
// goes into the grid, not into the port's list beside it.
TEST_F(SerlinkWindow, TabMovesBetweenTheGridsCells) {
  Open();
  TQlGrid* grid = Grid();
  ClickCell(grid, 2, 1);
  Type("100");
  ASSERT_TRUE(grid->EditorShown());
  Key(Qt::Key_Tab);
  EXPECT_EQ(Cell(2, 1), u"100");
  EXPECT_EQ(grid->CurrentCell(), QPoint(3, 1));
  Type("5");
  Key(Qt::Key_Return);
  EXPECT_EQ(Cell(3, 1), u"5");
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(grid->CurrentCell(), QPoint(2, 1));
  EXPECT_EQ(ComboText("Combo7"), u"Com1") << "the port keeps its name";
}

// A row's line holds its fields with their titles; it is broken where it would pass the page's right
// edge, as far from it as the line starts from the left one.
TEST_F(SerlinkWindow, PrintsOneLinePerTypedRowWithItsTitles) {
  RequestGrid grid(151);
  grid[2] = {"", "Lecture Mot", "100", "4", "MOTS[2]", "", "1", "mesures"};
  grid[3][7] = "sans type";
  const std::string titles[8] = {"", "Type", "Adresse", "Nombre", "Variables", "Commande", "Esclave", "Commentaires"};
  QueueModbusRequests(grid, titles);
  EXPECT_EQ(LinesWithinPage(QueuedPrintCommands()).join(' '), "Type:Lecture Mot    Adresse:100 Nombre:4 Variables:MOTS[2] Commande: Esclave:1 "
                             "Commentaires:mesures");
  ClearPrintQueue();

  // The print-out is Serlink's own file, told in a box; another program's stays.
  const OtherPrintOut tesker("Tesker - Tesker.Cfg.pdf");
  Open();
  ClearPromptLog();
  Click("Button3");
  ExpectPrintOutTold(project.filePath("Prints/Serlink - Serlink.Cfg.pdf"), tesker);
}

// Under English the print's page title is the dictionary's, as the window's texts are.
TEST_F(SerlinkWindow, PrintsItsPageTitleInTheUsersLanguage) {
  const EnglishDictionary english{{u"Paramétrage Modbus", u"Modbus Setup"}};
  struct Emptied {
    ~Emptied() { ClearPrintQueue(); }
  } queue;
  RequestGrid grid(151);
  grid[2] = {"", "Read Word", "100", "4", "MOTS[2]", "", "1", ""};
  const std::string titles[8] = {"", "Type", "Address", "Count", "Variables", "Command", "Slave", "Comments"};
  QueueModbusRequests(grid, titles);
  QStringList texts;
  for (const PrintCommand& c : QueuedPrintCommands())
    if (c.Kind == PrintKind::Text) texts << c.Text;
  EXPECT_TRUE(texts.contains("Modbus Setup")) << texts.join('|').toStdString();
}

// Serlink as the program starts: its folders, its windows and the current project of the project list.
class SerlinkStarted : public SerlinkWindow {
 protected:
  bool InitWindow() override { return StartSerlink(); }
  void FreeWindow() override { EndSerlink(); }
  void SetUp() override {
    SerlinkWindow::SetUp();
    ModulesFolder.clear();  // the program's start finds its own
    ASSERT_TRUE(WriteProjectEntry("Essai", ProjectFolder));
    ASSERT_TRUE(SetCurrentProject("Essai"));
  }
  void TearDown() override {
    SerlinkWindow::TearDown();
    SetFileErrorReporter({});
  }
  std::string Library(const char* unit) {
    std::ifstream in(fs::path(KPLC_MODULES) / unit, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  // "Changement de Projet", and the projects window closed by its button or by Escape.
  void ChangeProject(bool choose) {
    HmiForm* projects = ProjectsForm();
    Script script;
    script.Until([projects] { return Opened(projects); });
    if (choose) script.Click(Widget(projects, "Button2"));
    else script.Key(Qt::Key_Escape);
    Run(script, [this] { Click("Button5"); });
    Steps(2);
  }
};

// The same project chosen again takes the library units of the program's Modules folder and shows its
// table again; the project window closed without a choice changes nothing. A copy that succeeds is not
// told.
TEST_F(SerlinkStarted, AChangeOfProjectCopiesTheLibraryUnitsOfTheProgram) {
  Open();
  const char* units[] = {"Serial.KPU", "Modbus.KPU", "SysPLC.KPU"};
  for (const char* unit : units) std::ofstream(Path(unit)) << "old";
  std::ofstream(Path("Serlink.Cfg"), std::ios::binary) << "9600\r\nCom3\r\nSans\r\n2\r\nLecture Bit\r\n";
  ClearPromptLog();
  ChangeProject(false);
  EXPECT_TRUE(PromptLog().empty()) << PromptLog()[0].caption.toStdString() << ": " << PromptLog()[0].text.toStdString();
  for (const char* unit : units) EXPECT_TRUE(File(unit) == "old") << unit;
  EXPECT_EQ(ComboText("Combo7"), u"Com1") << "the table stays";

  ChangeProject(true);
  EXPECT_TRUE(PromptLog().empty()) << PromptLog()[0].caption.toStdString() << ": " << PromptLog()[0].text.toStdString();
  for (const char* unit : units) EXPECT_TRUE(File(unit) == Library(unit)) << unit;
  EXPECT_EQ(ComboText("Combo7"), u"Com3");
  EXPECT_EQ(Cell(1, 1), u"Lecture Bit");
}

// The environment's copy: no change of project nor variable lists of its own, the status globals
// declared when it generates, and the table of the project current when it is shown again.
TEST_F(SerlinkWindow, TheEnvironmentsCopyFollowsTheEnvironmentsProject) {
  Open(true);
  for (const char* hidden : {"Button5", "Combo2", "Combo3"})
    EXPECT_FALSE(FindFormComponent(form, hidden)->Widget()->isVisible()) << hidden;
  EXPECT_EQ(File("MVarglob.pas").find("STATUSMODBUS"), std::string::npos) << "nothing declared on opening";
  FillRow(1, {u"Lecture Mot", u"100", u"4", u"MOTS[2]", u"", u"1", u"premier"});
  ClearPromptLog();
  Click("Button6");
  EXPECT_TRUE(PromptLog().empty()) << "the environment's copy compiles without a word";
  EXPECT_TRUE(fs::exists(Path("PCMODBUS.KPU")));
  EXPECT_NE(File("MVarglob.pas").find("STATUSMODBUS"), std::string::npos);
  EXPECT_NE(File("MVarglob.pas").find("COMMODBUSOK"), std::string::npos);
  Click("Button2");

  QTemporaryDir other;
  std::ofstream(other.filePath("Serlink.Cfg").toStdString(), std::ios::binary)
      << "9600\r\nCom2\r\nSans\r\n1\r\n\r\n\r\n\r\n\r\n\r\n\r\nautre projet\r\n";
  const std::string first = ProjectFolder;
  ProjectFolder = other.path().toStdString();
  Open(true);
  EXPECT_EQ(Cell(7, 1), u"autre projet");
  EXPECT_EQ(Cell(4, 1), u"") << "nothing of the former project's table stays";
  EXPECT_EQ(ComboText("Combo7"), u"Com2");
  ProjectFolder = first;
}

// The environment's copy shown again over a Serlink.Cfg that another writer saved meanwhile shows that
// file; holding unsaved changes, it asks first, and No keeps them.
TEST_F(SerlinkWindow, TheEnvironmentsCopyShownAgainReadsWhatAnotherWriterSaved) {
  Open(true);
  Click("Button2");
  auto write = [this](const char* comment) {
    std::ofstream(Path("Serlink.Cfg"), std::ios::binary)
        << "9600\r\nCom2\r\nSans\r\n1\r\n\r\n\r\n\r\n\r\n\r\n\r\n" << comment << "\r\n";
  };
  write("theirs");
  ClearPromptLog();
  Open(true);
  EXPECT_EQ(Cell(7, 1), u"theirs");
  EXPECT_EQ(ComboText("Combo7"), u"Com2");
  EXPECT_TRUE(PromptLog().empty()) << "nothing unsaved: read without a question";

  Type(7, 2, u"mine");
  Answer("Sauvegarder", AnswerNo);
  Click("Button2");
  write("theirs again");
  Answer("Fichier modifié", AnswerNo);
  ClearPromptLog();
  Open(true);
  EXPECT_EQ(Asked("Fichier modifié"), 1);
  EXPECT_EQ(Cell(7, 2), u"mine") << "No keeps the window's changes";
  EXPECT_EQ(Cell(7, 1), u"theirs");

  Click("Button2");
  Answer("Fichier modifié", AnswerYes);
  Open(true);
  EXPECT_EQ(Cell(7, 1), u"theirs again");
  EXPECT_EQ(Cell(7, 2), u"");
}

// The environment's copy: its row menu numbered from 700, a double click opening a cell's editor, and
// printing through the environment's text-file printer, four lines per typed row.
TEST_F(SerlinkWindow, TheEnvironmentsCopyHasItsOwnMenuIdsEditorAndPrintout) {
  QDir(project.path()).mkdir("tmp");
  const char* savedTmp = std::getenv("TMPDIR");
  const std::string saved = savedTmp ? savedTmp : "";
  setenv("TMPDIR", project.filePath("tmp").toLocal8Bit().constData(), 1);
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no printer: printing writes a PDF
  Open(true);
  std::vector<int> ids;
  for (const char* text : {"Copier La Ligne", "Coller La Ligne", "Effacer La Ligne", "Annuler"}) {
    ASSERT_TRUE(Item(text)) << text;
    ids.push_back(MenuItemId(Item(text)));
  }
  EXPECT_EQ(ids, (std::vector<int>{700, 701, 702, 703}));
  FillRow(1, {u"Lecture Mot", u"10", u"2", u"MOTS[1]", u"GO", u"3", u"mesures"});
  Focus(2, 1);
  Command("Copier La Ligne");
  Focus(2, 3);
  Command("Coller La Ligne");
  EXPECT_EQ(Cell(4, 3), u"MOTS[1]");

  const QRect cell = Grid()->CellRect(7, 5);
  DoubleClick(Grid()->viewport(), cell.center());
  EXPECT_TRUE(Grid()->EditorShown()) << "a double click opens the cell's editor";
  Key(Qt::Key_Escape);

  std::string printed;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* preview = qobject_cast<TextPrintPreview*>(QApplication::activeModalWidget());
    if (!preview) return;
    poll.stop();
    const QStringList files = QDir(project.filePath("tmp")).entryList(QDir::Files);
    if (files.size() == 1) printed = File("tmp/" + files[0].toStdString());
    preview->Print();
  });
  poll.start(10);
  Click("Button3");
  const std::string block = "Type:Lecture Mot\r\nAdresse:10 Nombre:2 Variables:MOTS[1] Commande:GO Esclave:3\r\n"
                            "Commentaires:mesures\r\n\r\n";
  EXPECT_EQ(printed, block + block);
  EXPECT_TRUE(QFile::exists(project.filePath(QStringLiteral(u"Prints/Kalvero - Paramétrage Modbus.pdf"))));
  EXPECT_TRUE(QDir(project.filePath("tmp")).isEmpty());
  if (saved.empty()) unsetenv("TMPDIR");
  else setenv("TMPDIR", saved.c_str(), 1);
}

}  // namespace
