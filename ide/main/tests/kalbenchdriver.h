#pragma once
// The environment as a person meets it: every form unit of the program in link order, the main window
// shown and active, the current project of the test's own (a global-variable unit written as the
// environment writes it, COUNT = 42), and the real run-time that the main window starts there,
// `cyclor \Editor`, stopped afterwards. Input goes through the shared window driver.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>

#include "editors/grafcet/graffile.h"
#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "ide/main/kalbenchforms.h"
#include "ide/main/mainform.h"
#include "ide/projects/projectlist.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "pascal/loader/tests/unitkit.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/tests/endedrun.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/formops.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/files/textlines.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/objecttext.h"
#include "unit32/varkpu/varkpu.h"

class KalbenchDriver : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/cyclor").c_str(), X_OK), 0) << "not built";
    ASSERT_TRUE(project_.isValid());
    project = TestWorkFolder(project_.path().toStdString());
    if (InEndedRunChild()) project_.remove();
    Write("MVarglob.pas", "UNIT\r\nInterface\r\nVAR\r\n" + Globals() + "BEGIN\r\nEND.\r\n");
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/MVarglob.pas")) << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    ProgramFolder = KPLC_BIN;
    ModulesFolder = ProgramFolder + "/Modules";
    ASSERT_TRUE(WriteProjectEntry("Journey", project));
    ASSERT_TRUE(SetCurrentProject("Journey"));
    CreateFirstProject(nullptr);  // the current project's folder and name, as the program's start reads them
    ASSERT_EQ(ProjectFolder, project);
    ResetEditorState();
    InitDictionaries(ProgramFolder);
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkText(LCYCLOR, "");
    InitLoader(BuiltinProgram::Kalbench);
  }
  // The project's global declarations, one per line.
  virtual std::string Globals() const { return " COUNT : Integer=42;\r\n"; }
  void TearDown() override {
    SetPromptResponder(nullptr);
    clock.onWait = nullptr;
    if (pid_t own = StartedRuntimePid(); own > 0) platform::stopProcess(own);
    if (started_) FreeKalbenchForms();
    UnloadAll();
    ResetEditorState();
    if (quietLine_ >= 0) close(quietLine_);
    DriverTest::TearDown();
  }

  // The program's start: the form units, the main window shown in front, and its first passes, which
  // start the run-time in the project folder and load the global-variable unit when the project has one.
  void StartKalbench() {
    ASSERT_TRUE(InitKalbenchForms());
    started_ = true;
    MainForm()->resize(1100, 760);
    MainForm()->show();
    Activate(MainForm());
    ApplicationRunning = true;
    ASSERT_TRUE(StepUntil([] { return StartedRuntimePid() > 0 && RuntimeConnected(); })) << "the run-time answers";
    if (Exists("MVarglob.KPU")) {
      ASSERT_TRUE(StepUntil([] { return FindProgram("MVARGLOB") != nullptr; }));
    }
    Steps(3);
  }

  // The program's end as its main function has it: every form unit freed (where the language choice
  // starts the program again), the engine and the loader emptied. StartKalbench may follow.
  void EndKalbench() {
    FreeKalbenchForms();
    started_ = false;
    ShutdownEngine();
    UnloadAll();
    ResetEditorState();
  }

  static HmiForm* Form(const std::string& name) {
    HmiForm* form = FindFormByName(name);
    EXPECT_TRUE(form) << name;
    return form;
  }
  // The value of a loaded Integer variable, -1 for an unknown name; read bytewise, as a unit's
  // variables lie at any address.
  static int32_t LoadedInteger(const std::string& name) {
    const TVarRun* v = FindRunVar(name);
    return v && v->Address ? Peek<int32_t>(v->Address) : -1;
  }
  // An object of the main window (its tool-bar buttons among them).
  static QWidget* MainObject(const std::string& name) { return Widget(MainForm(), name); }
  // The text an object of a form shows: read (its figure's or its control's text) on that object.
  static std::string ShownText(HmiForm* form, const char* object, std::u16string (*read)()) {
    HmiForm* saved = CurrentForm;
    CurrentForm = form;
    const std::string text = SelectFormObject(object) ? platform::wideToUtf8(read()) : "";
    CurrentForm = saved;
    return text;
  }
  // The main window's status line.
  static std::string StatusLine() { return ShownText(MainForm(), "Text1", [] { return GetFigureText(); }); }
  // A text that a window broke at blanks into the lines it holds, read as one line.
  static std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
  }

  // A menu command as a person chooses it: a click on the menu's title in the bar, then on the item;
  // in the main window's menu, or in that of another window.
  void Choose(int id, HmiForm* window = nullptr) {
    auto* bar = qobject_cast<QMenuBar*>((window ? window : MainForm())->menuWidget());
    ASSERT_TRUE(bar);
    for (QAction* title : bar->actions()) {
      QMenu* menu = title->menu();
      if (!menu) continue;
      for (QAction* item : menu->actions()) {
        if (item->isSeparator() || MenuItemId(item) != id) continue;
        Click(bar, bar->actionGeometry(title).center());
        ASSERT_TRUE(StepUntil([menu] { return menu->isVisible(); })) << "the menu opens";
        Click(menu, menu->actionGeometry(item).center());
        Steps(6);  // a menu command reaches form code a few passes later
        return;
      }
    }
    FAIL() << "no menu item " << id;
  }

  // The close box of the editor window's frame in the main window's area, as the frame reports it: a
  // close event to the frame, then a pass.
  void CloseChild(HmiForm* form) {
    auto* frame = qobject_cast<QMdiSubWindow*>(form ? form->parentWidget() : nullptr);
    ASSERT_TRUE(frame) << "an editor window of the main window's area";
    Play([frame] {
      QCloseEvent close;
      QApplication::sendEvent(frame, &close);
    });
  }

  // The window a menu command opens, once it is shown and has run its first pass.
  HmiForm* OpenFromMenu(int command, const std::string& name) {
    Choose(command);
    HmiForm* window = Form(name);
    EXPECT_TRUE(window && StepUntil([window] { return Opened(window); })) << name;
    return window;
  }

  // "Nouveau" and the kind chosen in its dialog (Switch1 ladder, Switch2 grafcet, Switch3 program), from
  // the Files menu or from the tool bar's button.
  enum class From { Menu, ToolBar };
  void New(const char* kind, From from = From::Menu) {
    HmiForm* choice = Form("ChoixNouveau");
    Run(Script().Until([choice] { return Opened(choice); }).Click(Widget(choice, kind)).Click(Widget(choice, "Button1")),
        [this, from] {
          if (from == From::ToolBar) Click(MainObject("Button2"));
          else Choose(10);
        });
    Steps(3);
  }

  // The project tree's node with that text (in any letter case: the tree shows names in capitals), once
  // the tree shows it: its parents opened by a double click each, then the node double-clicked, as a
  // person opens an entry. False when no such node shows.
  bool OpenFromTree(const QString& text) {
    auto* tree = qobject_cast<QTreeWidget*>(MainObject("Window2"));
    EXPECT_TRUE(tree);
    if (!tree) return false;
    const auto flags = Qt::MatchFixedString | Qt::MatchRecursive;
    StepUntil([&] { return !tree->findItems(text, flags).empty(); });
    const QList<QTreeWidgetItem*> found = tree->findItems(text, flags);
    EXPECT_EQ(found.size(), 1) << text.toStdString();
    if (found.size() != 1) return false;
    std::vector<QTreeWidgetItem*> chain;
    for (QTreeWidgetItem* item = found.front()->parent(); item; item = item->parent()) chain.insert(chain.begin(), item);
    for (QTreeWidgetItem* parent : chain)
      if (!parent->isExpanded()) DoubleClick(tree->viewport(), tree->visualItemRect(parent).center());
    tree->scrollToItem(found.front());
    DoubleClick(tree->viewport(), tree->visualItemRect(found.front()).center());
    Steps(3);
    return true;
  }
  // The program opened from the project tree, compiled and loaded from the tool bar.
  void CompileAndLoad(const QString& program) {
    ASSERT_TRUE(OpenFromTree(program));
    ASSERT_TRUE(StepUntil([&] {
      return ProgramWindowActive && QString::fromStdString(CurrentProgramName).endsWith("/" + program, Qt::CaseInsensitive);
    })) << CurrentProgramName;
    const std::string unit = Read(program.toStdString() + ".KPU");
    Click(MainObject("Button38"));  // "Compiler et Charger dans Moteur Temps Réel"
    ASSERT_TRUE(StepUntil([&] { return Read(program.toStdString() + ".KPU") != unit; })) << "compiled";
  }

  // The watch page opened from the menu, and its grid.
  TQlGrid* OpenWatchPage() {
    Choose(28);  // "Visu dynamique des Variables"
    HmiForm* watch = Form("VisuDyn");
    EXPECT_TRUE(StepUntil([watch] { return watch->isVisible(); }));
    return dynamic_cast<TQlGrid*>(FindFormComponent(watch, "Window3"));
  }
  // Text typed into a cell of the grid, ended with Enter.
  void TypeIntoCell(TQlGrid* grid, int col, int row, const QString& text) {
    Click(grid->viewport(), grid->CellRect(col, row).center());
    Type(text);
    Key(Qt::Key_Return);
  }

  // A ladder file of one rung: a contact of the Boolean variable and its coil.
  void WriteRung(const std::string& file, const std::string& variable) {
    TCadreLad ladder;
    ladder.NewLadder();
    Cellule* contact = ladder.Current;  // the first row of the first segment
    ASSERT_TRUE(ladder.PlaceElement(lk::OpenContact, contact, true));
    contact->Operand = variable;
    Cellule* coil = ladder.CellAt(ladder.RowOf(contact), 1);
    ASSERT_TRUE(ladder.PlaceElement(lk::Coil, coil, true));
    coil->Operand = variable;
    ladder.FileName = project + "/" + file;
    ASSERT_TRUE(ladder.SaveLadder(ladder.FileName));
  }
  // A grafcet file of an initial step, a transition and a step down the first column, with their texts.
  void WriteChart(const std::string& file, const std::array<const char*, 3>& texts = {"", "", ""}) {
    TCadreGraf grid;
    grid.NewGrafcet();
    const uint8_t kinds[] = {gkInitialStep, gkTransition, gkStep};
    for (int row = 0; row < 3; ++row) {
      ASSERT_TRUE(grid.PlaceCell(kinds[row], grid.CellAt(row, 0), false));
      grid.CellAt(row, 0)->Text = texts[size_t(row)];
    }
    grid.FileName = project + "/" + file;
    ASSERT_TRUE(SaveGrafcet(grid, grid.FileName));
  }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(project + "/" + file, std::ios::binary) << text;
  }
  std::string Read(const std::string& file) {
    std::string bytes;
    ReadWholeFile(project + "/" + file, bytes);
    return bytes;
  }
  bool Exists(const std::string& file) { return std::filesystem::exists(project + "/" + file); }

  // COM1 a pseudo-terminal nobody answers on: a serial driver runs without a device of this machine. The
  // line closes with the test.
  void QuietCom1() {
    quietLine_ = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(quietLine_, 0);
    grantpt(quietLine_);
    unlockpt(quietLine_);
    ASSERT_TRUE(platform::regWriteString("SOFTWARE\\BREVANE\\SERIAL", "COM1", ptsname(quietLine_)));
  }

  QTemporaryDir project_;
  std::string project;

 private:
  bool started_ = false;
  int quietLine_ = -1;
};
