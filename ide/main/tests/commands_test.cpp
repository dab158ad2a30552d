// The main window's menu, tool bars and commands, with ladder and grafcet grids in child windows.
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "ide/main/maincommands.h"
#include "editors/source/colmemo.h"
#include "ide/main/tests/editorwindows.h"
#include "ide/modules/modulesource.h"
#include "ide/tree/editorslots.h"
#include "unit32/project/editorstate.h"
#include "unit32/runvisu/systemapi.h"

namespace {

using Commands = EditorWindowsTest;

// Writes a shell script that only its owner may read, write and run. The stream is a temporary, so
// the script is flushed and closed before its permissions are set.
void Executable(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

// Looks every 10 ms while qWait keeps Qt's events running, so 5000 ms allows up to 500 waits. The
// last look after the loop catches a file that came during the final wait.
bool AppearsWithin(const std::string& path, int ms) {
  for (int waited = 0; waited < ms && !std::filesystem::exists(path); waited += 10) QTest::qWait(10);
  return std::filesystem::exists(path);
}

// Compares the command numbers of each popup in order, leaving separators out, so a command moved
// within its menu fails the test as much as a missing one.
TEST_F(Commands, MenuHoldsEightPopupsWithTheirCommands) {
  StartWithoutRuntime();
  auto* bar = qobject_cast<QMenuBar*>(MainForm()->menuWidget());
  ASSERT_TRUE(bar);
  const std::vector<std::pair<QString, std::vector<int>>> popups = {
      {"&Fichiers", {10, 11, 12, 13, 14, 15}},     {"&Edition", {24, 16, 21, 22}},
      {"Fe&nêtres", {17, 18, 19, 20, 25, 23}},    {"Visualisations", {28, 29, 31, 44}},
      {"&Impressions", {27, 26, 40}},             {"&Utilitaires", {33, 34, 35, 46, 36, 37, 42, 45, 43}},
      {"&?", {38, 30}},                           {"Outils", {41}}};
  // Asserted, since the loop below indexes the bar's actions by the size of the expected table.
  ASSERT_EQ(bar->actions().size(), qsizetype(popups.size()));
  for (size_t i = 0; i < popups.size(); ++i) {
    QAction* popup = bar->actions()[qsizetype(i)];
    EXPECT_EQ(popup->text(), popups[i].first);
    std::vector<int> ids;
    for (QAction* item : popup->menu()->actions())
      if (!item->isSeparator()) ids.push_back(MenuItemId(item));
    EXPECT_EQ(ids, popups[i].second) << popups[i].first.toStdString();
  }
  EXPECT_EQ(MenuItem(10)->text(), "&Nouveau\tCtrl+N");

  bar->actions()[0]->menu()->popup(MainForm()->mapToGlobal(QPoint(10, 20)));
  QTest::qWait(20);
  QImage menu = bar->actions()[0]->menu()->grab().toImage();
  EXPECT_TRUE(menu.save(QString(KALBENCH_SHOTS) + "/kalbench-menu.png"));
  bar->actions()[0]->menu()->hide();
}

// The first list needs an editor in front and the second does not. Items 33 and 34 depend on
// programs in the program folder, which is empty in this test.
TEST_F(Commands, WithNoEditorTheEditorCommandsAreDisabled) {
  StartWithoutRuntime();
  for (int id : {12, 13, 17, 18, 19, 20, 25, 16, 21, 22, 24, 11}) EXPECT_FALSE(MenuItem(id)->isEnabled()) << id;
  for (int id : {10, 28, 14, 15, 26, 40}) EXPECT_TRUE(MenuItem(id)->isEnabled()) << id;
  for (const char* button : {"Button4", "Button5", "Button6", "Button38", "Button12", "Button10"})
    EXPECT_FALSE(ButtonEnabled(button)) << button;
  EXPECT_TRUE(ButtonEnabled("Button2"));
  EXPECT_FALSE(MenuItem(33)->isEnabled()) << "no KIOINSTALL in the program folder";
  EXPECT_FALSE(MenuItem(34)->isEnabled()) << "no Pfbtool in the program folder";
}

// The tools of the program folder: any case, ".exe" or not, a name with a blank, started by path.
TEST_F(Commands, UserToolsAndFolderProgramsRunByTheirPath) {
  const std::string folder = programFolder(), mark = project + "/mark";
  // The first line of an .ext file is the menu text. Here it is blank, so the item is expected to
  // read "Unknown..." although a second line follows.
  std::ofstream(folder + "/My Tool.ext") << "\nsecond line\n";
  // The mark appears whole: written aside, then renamed.
  Executable(folder + "/My Tool", "echo \"$0\" > '" + mark + ".new' && mv '" + mark + ".new' '" + mark + "'");
  std::ofstream(folder + "/beta.EXT") << "Beta tool\n";
  // The description is beta.EXT and the program BETA.exe: the two have to be paired whatever their
  // case and with the suffix left aside.
  Executable(folder + "/BETA.exe", "touch '" + project + "/beta'");
  std::ofstream(folder + "/empty.ext");
  Executable(folder + "/kioinstall.EXE", "true");
  // The name only begins like Pfbtool and has no suffix, yet it has to enable item 34.
  Executable(folder + "/pfbtool10", "true");
  StartWithoutRuntime();

  EXPECT_TRUE(MenuItem(33)->isEnabled());
  EXPECT_TRUE(MenuItem(34)->isEnabled());
  ASSERT_TRUE(MenuItem(700) && MenuItem(701) && MenuItem(702));
  EXPECT_EQ(MenuItem(700)->text(), "Unknown...");  // "My Tool.ext" sorts before "beta.EXT"
  EXPECT_EQ(MenuItem(701)->text(), "Beta tool");
  EXPECT_EQ(MenuItem(702)->text(), "Unknown...");  // an empty file
  EXPECT_EQ(MenuItem(703), nullptr);

  Choose(700);
  ASSERT_TRUE(AppearsWithin(mark, 5000));
  std::string started;
  std::getline(std::ifstream(mark), started);
  // The script wrote its own $0, so equality shows that it was started by its full path and that
  // the blank in "My Tool" did not split it.
  EXPECT_EQ(started, folder + "/My Tool");
  Choose(701);
  EXPECT_TRUE(AppearsWithin(project + "/beta", 5000));
  Choose(702);  // no program of that name: nothing, and no message
  EXPECT_TRUE(PromptLog().empty());
  Choose(41);  // no Extrator either
  EXPECT_TRUE(PromptLog().empty());
}

// Each case sets the two flags and the front window, then expects exactly one of the four bands.
// With no child in front and both flags false it is Window8; the program flag alone turns that
// into Window6, and the globals flag also brings Button41.
TEST_F(Commands, ToolBandFollowsTheActiveEditor) {
  StartWithoutRuntime();
  OpenEditors();
  struct Case {
    QWidget* front;
    bool program, globals;
    const char* band;
    const char* shot;
  } cases[] = {{nullptr, false, false, "Window8", "kalbench.png"},
               {ladder, false, false, "Window4", "kalbench-ladder.png"},
               {grafcet, false, false, "Window5", "kalbench-grafcet.png"},
               {nullptr, true, false, "Window6", nullptr},
               {nullptr, false, true, "Window6", "kalbench-text.png"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.band);
    // Both flags are set before Activate because its two passes are what bring ProgramWindowActive
    // and the bands up to date.
    ProgramSlotInUse[0] = c.program;
    GlobalsEditorActive = c.globals;
    Activate(c.front);
    EXPECT_EQ(ProgramWindowActive, c.program);
    for (const char* band : {"Window4", "Window5", "Window6", "Window8"})
      EXPECT_EQ(Shown(MainForm(), band), std::string(band) == c.band) << band;
    EXPECT_EQ(Shown(MainForm(), "Button41"), c.globals);
    if (c.shot) Shot(c.shot);
  }
  GlobalsEditorActive = false;
  Activate(nullptr);
  QImage shot = MainForm()->grab().toImage();
  bool title = false;  // the product title, navy on its band
  // Scans a region of the 1024 by 600 window for a single pixel of the exact colour and stops at
  // the first one, so the test does not depend on the shapes of the letters.
  for (int x = 560; x < 900 && !title; ++x)
    for (int y = 20; y < 60 && !title; ++y) title = shot.pixelColor(x, y) == QColor(0, 0, 0x80);
  EXPECT_TRUE(title);
}

// Follows the tool code of the ladder grid together with the pressed look of the buttons. Both
// have to change together: Button14 gives 4, Button20 gives 2 and releases Button14, and code 0
// goes with the arrow, Button16.
TEST_F(Commands, LadderToolsAndTheArrow) {
  StartWithoutRuntime();
  OpenEditors();
  Activate(ladder);
  ASSERT_TRUE(LadderWindowActive);
  EXPECT_TRUE(ladder->Grid().OnlineMode) << "every grid goes online while a ladder window is active";
  EXPECT_TRUE(grafcet->Grid().Online);

  Click("Button14");
  EXPECT_EQ(ladder->CursorIndex(), 4);
  EXPECT_TRUE(Pressed("Button14"));
  Click("Button20");
  EXPECT_EQ(ladder->CursorIndex(), 2);
  EXPECT_FALSE(Pressed("Button14")) << "one tool of the group at a time";

  const size_t rows = size_t(ladder->Grid().RowCount);
  Click("Button21");  // Nouveau Segment
  EXPECT_GT(size_t(ladder->Grid().RowCount), rows);
  EXPECT_EQ(ladder->CursorIndex(), 0);
  EXPECT_TRUE(Pressed("Button16")) << "the arrow is pressed again";
  EXPECT_FALSE(Pressed("Button20"));

  Click("Button15");
  EXPECT_EQ(ladder->CursorIndex(), 8);
  // Set by hand in place of a real placement in the grid. One pass has to bring the arrow back and
  // also clear the request, or the next tool chosen would be dropped again.
  ladder->ToolResetRequested = true;  // the grid placed its element
  Steps(1);
  EXPECT_EQ(ladder->CursorIndex(), 0);
  EXPECT_TRUE(Pressed("Button16"));
  EXPECT_FALSE(Pressed("Button15"));
  EXPECT_FALSE(ladder->ToolResetRequested);
}

// Each button has to put its own code in the grid's Cursor, and Button27, the arrow, has to set it
// back to 0.
TEST_F(Commands, GrafcetToolsAndTheArrow) {
  StartWithoutRuntime();
  OpenEditors();
  Activate(grafcet);
  ASSERT_TRUE(GrafcetWindowActive);
  const std::pair<const char*, int> tools[] = {{"Button47", 17}, {"Button28", 18}, {"Button42", 19},
                                               {"Button48", 24}, {"Button49", 3},  {"Button50", 9}};
  for (auto [button, code] : tools) {
    Click(button);
    EXPECT_EQ(grafcet->Grid().Cursor, code) << button;
  }
  Click("Button27");
  EXPECT_EQ(grafcet->Grid().Cursor, 0);
  EXPECT_TRUE(Pressed("Button27"));
}

// Takes one cell through cut and undo by way of the menu. The cut has to empty cell (1, 0), fill
// the clipboard and make undo possible; the undo then has to bring the element back.
TEST_F(Commands, EditCommandsActOnTheActiveLadder) {
  StartWithoutRuntime();
  OpenEditors();
  Activate(ladder);
  TCadreLad& grid = ladder->Grid();
  Cellule* cell = grid.CellAt(1, 0);
  ASSERT_TRUE(grid.PlaceElement(4, cell, false));
  cell->Operand = "A";
  cell->Selected = true;
  grid.SelectionExists = true;
  // The clipboard is static, shared by the ladder grids, so something copied earlier would make
  // CanPaste true below.
  TCadreLad::ClearClipboard();
  // The cell and the selection were changed directly in the grid; the main window's passes turn
  // that into the CanCut and CanCopy states and the enabled buttons.
  Steps(2);
  EXPECT_TRUE(CanCut && CanCopy);
  EXPECT_FALSE(CanPaste);
  EXPECT_TRUE(ButtonEnabled("Button7"));
  EXPECT_TRUE(MenuItem(16)->isEnabled());
  EXPECT_TRUE(ButtonEnabled("Button4")) << "save with a ladder window in front";
  EXPECT_TRUE(MenuItem(17)->isEnabled());

  Choose(16);  // Couper
  EXPECT_FALSE(grid.SelectionExists);
  EXPECT_TRUE(grid.CellAt(1, 0)->IsEmpty());
  EXPECT_TRUE(CanPaste);
  EXPECT_TRUE(CanUndo);
  Choose(24);  // Annuler
  EXPECT_FALSE(grid.CellAt(1, 0)->IsEmpty());
}

TEST_F(Commands, PrintingAProgramWindowPrintsItsSource) {
  setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);  // no print server, so the print is a PDF
  StartWithoutRuntime();
  TColMemo editor;
  editor.AddLine("unit Prog1;");
  editor.AddLine("end.");
  editor.SourceName = "Prog1.pas";
  ProgramSlotInUse[0] = 1;
  ActiveCodeEditor = &editor;
  Steps(2);
  ASSERT_TRUE(ButtonEnabled("Button6"));
  // Answers each prompt raised by the printing with a default answer, so that no box waits for a
  // user.
  SetPromptResponder([](const PromptRequest&) { return std::optional<PromptAnswer>(PromptAnswer{}); });
  Click("Button6");
  SetPromptResponder(nullptr);
  EXPECT_TRUE(std::filesystem::exists(project + "/Prints/Kalvero - Prog1.pas.pdf"));
  // The editor is a local object, so the global pointer has to be cleared before the test returns.
  ActiveCodeEditor = nullptr;
  ProgramSlotInUse[0] = 0;
}

// Yes to the save question saves the modified grid and keeps it in its window: the requested file is
// not loaded. A failed save leaves the grid modified.
TEST_F(Commands, YesSavesAModifiedGridWhichStaysAndAFailedSaveLeavesItModified) {
  StartWithoutRuntime();
  OpenEditors();
  const std::string other = project + "/Other.Lad";
  TCadreLad& grid = ladder->Grid();
  grid.FileName = other;
  // Writes the file that OpenLadderFile is asked for later, so that it exists and its not being
  // loaded comes from the save question.
  ASSERT_TRUE(grid.SaveLadder(other));
  LadderGrids[0] = nullptr;  // the grid of the last slot: the slot a file goes to when none is free
  LadderGrids[4] = ladder;
  // The failed save has to come first: the last check of the loop expects no Mine.Lad after it,
  // and the good save creates that file.
  for (bool goodSave : {false, true}) {
    SCOPED_TRACE(goodSave ? "good save" : "failed save");
    grid.NewLadder();
    // The folder "missing" is not created, so a save to that path cannot succeed.
    grid.FileName = goodSave ? project + "/Mine.Lad" : project + "/missing/Mine.Lad";
    grid.Modified = true;
    QueuePromptAnswer(PromptAnswer{AnswerYes});
    OpenLadderFile(other);
    EXPECT_FALSE(PromptLog().empty());
    EXPECT_EQ(grid.Modified, !goodSave);
    EXPECT_NE(grid.FileName, other);
    EXPECT_EQ(std::filesystem::exists(project + "/Mine.Lad"), goodSave);
  }
}

TEST_F(Commands, HelpFolderFollowsTheLanguage) {
  const char* saved = getenv("LANG");
  // LC_ALL and LC_MESSAGES take precedence over LANG in the usual locale rules, so they are
  // removed to let LANG alone decide.
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (auto [lang, folder] : {std::pair{"en_GB.UTF-8", "/p/HelpKPLC/HELPUS"}, {"it_IT", "/p/HelpKPLC/HELPUS"},
                              {"fr_FR.UTF-8", "/p/HelpKPLC/HELPFR"}, {"de_DE.UTF-8", "/p/HelpKPLC/HELP"}}) {
    setenv("LANG", lang, 1);
    EXPECT_EQ(HelpFolder("/p"), folder) << lang;
  }
  saved ? setenv("LANG", saved, 1) : unsetenv("LANG");
}

// Taken names are compared without regard to case: NONAME.mf takes "Noname" and Noname1.MF takes
// the suffix 1, so 2 is the first one free.
TEST_F(Commands, NextFreeModuleName) {
  ModulesFolder = project;
  EXPECT_EQ(NextFreeModuleName(), "Noname");
  std::ofstream(project + "/NONAME.mf");
  std::ofstream(project + "/Noname1.MF");
  EXPECT_EQ(NextFreeModuleName(), "Noname2");
}

}  // namespace
