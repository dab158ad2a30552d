// The live watch window offscreen on a project of the test's own: the watch grid over this process's
// loader (names, notations, edits, mnemonics, refused names), the simulation page's drops, buttons and
// LEDs, the watch page files, and a program running in the real run-time seen and driven through it.
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/livewatch/livewatchform.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/codepage.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "tools/shared/pagecontrol.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Reads the variable itself through the loader, not through a cell or a field, so a test can tell
// a value that was really written from text that merely stands in the window.
std::string Value(const std::string& name) {
  std::string text;
  GetLoadedVarText(name, text);
  return text;
}

// Gives each test a temporary project with two compiled units, MVARGLOB loaded in this process and
// one mnemonic. The window is not opened here: each test calls Open itself, because some must
// first register editors or start the run-time.
class LiveWatchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    project = project_.path().toStdString();
    Write("MVarGlob.pas",
          "UNIT MVarGlob;\nINTERFACE\nVAR\n  COUNT, SETP, ECHO, FLAGS : INTEGER;\n  LAMP, RUNNING : BOOLEAN;\n"
          "  SPEED : REAL;\n  MODE : STRING;\n  TABLE : ARRAY[0..3] OF INTEGER;\nIMPLEMENTATION\n");
    // COUNT moves on every pass and so proves the program runs; ECHO is twice SETP and so proves a
    // value written from outside reached it.
    Write("Loop.pas", "PROGRAM Loop;\nUSES MVarGlob;\nBEGIN\n  COUNT := COUNT + 1;\n  ECHO := SETP * 2;\nEND.\n");
    Write("Prog.plc", "Loop\r\n");
    // The order matters: Loop uses MVarGlob, so the globals are compiled and their .KPU file
    // written first.
    for (const char* unit : {"MVarGlob.pas", "Loop.pas"}) {
      Compiler c;
      ASSERT_TRUE(c.CompileFile(project + "/" + unit)) << unit << ": " << c.errorText;
      ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
    }
    ProjectFolder = project;
    // The unit is loaded below by its bare file name, so the project folder and the current
    // directory are set before that.
    fs::current_path(project);
    InitLoader(BuiltinProgram::Kalbench);
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
    Mnemonics.Clear();
    // "Consigne" becomes a second name for SETP. The tests type it in the grid and then check
    // SETP.
    Mnemonics.AddMnemonic("SETP", "Consigne", "");
    // Counts the warnings instead of sounding them, so that a refused name can be asserted.
    WatchBeep = [this] { ++beeps; };
    new HmiForm;  // the main form stands apart
    ApplicationRunning = true;
  }
  void TearDown() override {
    // The form goes first, while the variables its task reads are still loaded; the loader is
    // emptied after that. cyclor is above 0 just for the test that started the run-time.
    FreeLiveWatchForm();
    if (cyclor > 0) platform::stopProcess(cyclor);
    UnloadAll();
    Mnemonics.Clear();
    // Leaves the project directory before project_ is destroyed and removes it.
    fs::current_path("/");
    EngineTest::TearDown();
  }
  // Binary mode keeps the line ends exactly as given, such as the CR LF in Prog.plc.
  void Write(const char* name, const std::string& text) { std::ofstream(project + "/" + name, std::ios::binary) << text; }

  // An ASSERT that fails in here returns from this helper alone, so the tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE to stop as well. The closing pass lets the form's task run once while
  // visible.
  void Open() {
    ASSERT_TRUE(InitLiveWatchForm());
    form = LiveWatchForm();
    ShowFormByName("VisuDyn");  // the name the main menu and the editors show it by
    ASSERT_TRUE(form->isVisible());
    QApplication::setActiveWindow(form);
    Steps(1);
  }
  // Page 0 is the variables grid, page 1 the simulation controls.
  void Page(int page) {
    auto* pages = dynamic_cast<PageControlWidget*>(FindFormComponent(form, "Window2"));
    ASSERT_TRUE(pages);
    pages->setCurrentIndex(page);
    Steps(1);
  }
  // A missing name is recorded as a failure but still returned as null, and the callers use the
  // result without checking it.
  HmiObject* Object(const std::string& name) {
    HmiObject* o = FindFormComponent(form, name);
    EXPECT_TRUE(o) << name;
    return o;
  }
  TQlGrid* Grid() { return dynamic_cast<TQlGrid*>(Object("Window3")); }
  // The cell functions name neither form nor grid: they act on the selected object of CurrentForm.
  // Each access therefore selects the grid again, since other helpers select something else.
  void SelectGrid() {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject("Window3"));
  }
  std::string Cell(int col, int row) {
    SelectGrid();
    return platform::wideToUtf8(GetCellText(col, row));
  }
  // The text is put in the cell as an edit would leave it; the pass that follows lets the form's
  // task check the name or write the value.
  void Type(int col, int row, const std::string& text) {
    SelectGrid();
    SetCellText(col, row, platform::utf8ToWide(text));
    Steps(1);
  }
  // Enough passes for the grid to refresh every row once.
  void Sweep() { Steps(Grid()->RowCount() + 1); }
  // Leaves the object selected, so grid calls made directly afterwards need SelectGrid first.
  std::string Text(const std::string& object) {
    CurrentForm = form;
    EXPECT_TRUE(SelectFormObject(object));
    return platform::wideToUtf8(GetObjectText());
  }
  // A drag started from a list (its item of that text) or from the bit address field, dropped on target.
  // The field's drag is the mouse's: a press on it, and the release over the target, which ends the drag.
  void Drop(const std::string& source, const std::string& text, const std::string& target) {
    HmiObject* from = Object(source);
    HmiObject* to = Object(target);
    CurrentForm = form;
    SelectFormObject(source);
    if (source == "Edit9") {
      SetObjectText(platform::utf8ToWide(text));
      QWidget* field = from->Widget();
      QTest::mousePress(field, Qt::LeftButton, {}, field->rect().center());
      Steps(1);
      ASSERT_EQ(platform::wideToUtf8(GetDragData()), text);
      QWidget* over = to->Widget();
      // The release goes to the field that was pressed, with the target's centre converted into
      // the field's own coordinates, because the pressed widget keeps receiving the mouse until
      // the button is up.
      QTest::mouseRelease(field, Qt::LeftButton, {}, field->mapFromGlobal(over->mapToGlobal(over->rect().center())));
      Steps(1);
      return;
    } else {
      bool found = false;
      for (int i = 0; i < GetObjectItemCount() && !found; ++i)
        if (platform::wideToUtf8(GetObjectItemText(i)) == text) {
          // The item must be the current one before the latch is raised, as the drag carries the
          // text of the chosen item.
          SetObjectItemIndex(i);
          found = true;
        }
      ASSERT_TRUE(found) << text << " in " << source;
      from->ReleaseLatch = true;
    }
    Steps(1);
    // Both latches are lowered once the pass has seen them, so the next pass does not take them
    // for a new drag.
    from->PressLatch = from->ReleaseLatch = false;
    ASSERT_EQ(platform::wideToUtf8(GetDragData()), text);
    // For a list the drop is set directly on the target, with its source, and one pass handles it.
    to->Dropped = true;
    to->DropSource = from;
    Steps(1);
  }

  QTemporaryDir project_;
  std::string project;
  HmiForm* form = nullptr;
  int beeps = 0;
  pid_t cyclor = 0;
};

// Goes through the grid in order: names, displayed notations, edits in each column, colour, then
// Delete and the numbered names. Later steps rely on the rows and values left by earlier ones.
TEST_F(LiveWatchTest, TheGridShowsNamesInThreeNotationsAndWritesEachOfThem) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Cell(0, 0), "Var");
  EXPECT_EQ(Cell(3, 0), "Binaire");
  EXPECT_EQ(Grid()->RowCount(), 10);
  // 255 has its low eight bits set, so bit 1, watched in row 4, must show True.
  SetLoadedVarText("FLAGS", "255");
  Type(0, 1, "flags");
  Type(0, 2, "Consigne");
  Type(0, 3, "NOPE");
  EXPECT_EQ(Cell(0, 3), "") << "an unknown name is removed";
  EXPECT_EQ(beeps, 1);
  Type(0, 3, "TABLE[2]");
  Type(0, 4, "flags.1");
  Type(0, 5, "LAMP");
  Type(0, 9, "SPEED");
  // Row 0 holds the headings, so ten rows end at row 9; a name there makes eleven and leaves an
  // empty row below.
  EXPECT_EQ(Grid()->RowCount(), 11) << "a name in the last row adds one";
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Grid()->OwnTextColor(0, 2), 0x800080u) << "a mnemonic is purple";
  EXPECT_EQ(Grid()->OwnTextColor(0, 1), 0u);

  Sweep();
  EXPECT_EQ(Cell(1, 1), "255");
  EXPECT_EQ(Cell(1, 4), "True");
  EXPECT_EQ(Cell(1, 5), "False");
  // The notations are computed after an edit.
  Type(1, 2, "12");
  EXPECT_EQ(Value("SETP"), "12") << "the mnemonic's variable";
  Sweep();
  EXPECT_EQ(Cell(2, 1), "$000000FF");
  EXPECT_EQ(Cell(3, 1), "00000000 00000000 00000000 11111111");
  EXPECT_EQ(Cell(3, 2), "00000000 00000000 00000000 00001100");
  EXPECT_EQ(Cell(2, 5), "") << "no notations for a Boolean";

  // The binary column takes 1010 as 8 + 2 = 10, and the hexadecimal column takes $10 as 16.
  Type(3, 2, "1010");
  EXPECT_EQ(Value("SETP"), "10");
  Type(2, 1, "$10");
  EXPECT_EQ(Value("FLAGS"), "16");
  Type(1, 3, "7");
  EXPECT_EQ(Value("TABLE[2]"), "7");
  Type(1, 9, "2.5");
  EXPECT_EQ(Value("SPEED"), "2.5");
  // The expected values alternate, so each text has to change LAMP to pass; "x" follows "true" and
  // must clear it.
  for (auto [typed, lamp] : std::vector<std::pair<const char*, bool>>{{"T", true}, {"f", false}, {"true", true}, {"x", false}}) {
    Type(1, 5, typed);
    EXPECT_EQ(GetLoadedBool("LAMP"), lamp) << typed;
  }
  Type(1, 5, "");
  EXPECT_FALSE(GetLoadedBool("LAMP")) << "an empty text writes nothing";
  Type(1, 4, "false");
  EXPECT_EQ(Value("FLAGS"), "16") << "bit 1 was already clear";
  // FLAGS is 16, binary 10000. Setting bit 1 adds 2 and leaves the other bits alone, giving 18.
  Type(1, 4, "t");
  EXPECT_EQ(Value("FLAGS"), "18");

  Sweep();
  QImage shot = form->grab().toImage();
  shot.save(QString(SCREENSHOT_DIR) + "/visudyn_variables.png");
  TQlGrid* grid = Grid();
  // The cell's rectangle is relative to the grid's viewport while the picture is of the whole
  // form, so it is moved into form coordinates.
  const QRect cell = grid->CellRect(0, 2).translated(grid->viewport()->mapTo(form, QPoint(0, 0)));
  int purple = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      // The limits admit the softened edges of purple letters but not a white or grey background,
      // where green is as strong as red and blue.
      purple += c.red() > 90 && c.blue() > 90 && c.green() < 60;
    }
  EXPECT_GT(purple, 5) << "the mnemonic's cell text is purple";

  // Delete empties the focused row; "Visu +5 Vars" numbers names below the focused one.
  grid->setFocus();
  SelectGrid();
  SetCurrentCol(0);
  SetCurrentRow(9);
  QTest::keyPress(grid, Qt::Key_Delete);
  // The key is held down during one pass, so the form's task sees it pressed before the release
  // arrives.
  Steps(1);
  QTest::keyRelease(grid, Qt::Key_Delete);
  EXPECT_EQ(Cell(0, 9), "");
  EXPECT_EQ(Cell(1, 9), "");
  Type(0, 6, "LAMP");
  SelectGrid();
  SetCurrentRow(6);
  QTest::mouseClick(Object("Button35")->Widget(), Qt::LeftButton);
  Steps(1);
  EXPECT_EQ(Cell(0, 7), "LAMP1");
  // Five names below row 6 fill rows 7 to 11. The grid had eleven rows, 0 to 10, so the last name
  // runs past the end and the count goes from 11 to 16.
  EXPECT_EQ(Cell(0, 11), "LAMP5");
  EXPECT_EQ(Grid()->RowCount(), 16) << "five rows more when the names run past the last";
}

TEST_F(LiveWatchTest, DropsBindTheSimulationControlsWhichDriveAndShowTheVariables) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Page(1);
  // Consecutive bits: bit 5 on button 3 names buttons 4 to 16 with bits 6 to 18.
  CurrentForm = form;
  SelectFormObject("Switch1");
  CheckObject();
  Steps(1);
  // Button n receives bit n + 2 here, so button 16 gets 18, and the run stops at the end of that
  // column.
  Drop("Edit9", "Flags.5", "Button3");
  EXPECT_EQ(Text("Button3"), "Flags.5");
  EXPECT_EQ(Text("Button4"), "Flags.6");
  EXPECT_EQ(Text("Button16"), "Flags.18");
  EXPECT_EQ(Text("Button17"), "B17") << "the other column keeps its own";
  // Button 16 is the last of its column, so this drop rebinds it alone; button 15 keeps bit 17
  // from the run before.
  Drop("Edit9", "Flags.20", "Button16");
  EXPECT_EQ(Text("Button16"), "Flags.20");
  EXPECT_EQ(Text("Button15"), "Flags.17");
  Drop("Edit9", "Flags.0", "Button30");
  EXPECT_EQ(Text("Button31"), "Flags.1");
  EXPECT_EQ(Text("Button32"), "Flags.2");
  // An INTEGER has bits 0 to 31, so a run starting at 31 ends on its first button.
  Drop("Edit9", "Flags.31", "Button20");
  EXPECT_EQ(Text("Button21"), "B21") << "no bit after 31";
  Drop("Edit9", "Flags.32", "Button22");
  EXPECT_EQ(Text("Button22"), "B22") << "no bit 32";

  // The "Mots" list binds a button without changing its caption; "Bits" cannot bind a forcing field.
  Drop("Combo1", "Setp", "Button1");
  EXPECT_EQ(Text("Button1"), "B1");
  Drop("Combo2", "Lamp", "Edit1");
  EXPECT_EQ(Text("Text54"), "");
  Drop("Combo1", "Setp", "Edit1");
  EXPECT_EQ(Text("Text54"), "Setp");
  Drop("Combo1", "Count", "Text69");
  EXPECT_EQ(Text("Text35"), "Count");

  // A latching button sets its bit; the LED bound to that bit turns orange.
  Drop("Edit9", "Flags.0", "Circle1");
  EXPECT_EQ(Text("Text2"), "Flags.0");
  QTest::mouseClick(Object("Button30")->Widget(), Qt::LeftButton);
  Steps(2);
  EXPECT_TRUE(GetLoadedBool("Flags.0"));
  // A widget's geometry is relative to its parent, so the parent's offset within the form is added
  // to find the LED's centre in the picture.
  const QColor orange = form->grab().toImage().pixelColor(
      Object("Circle1")->Widget()->geometry().center() + Object("Circle1")->Widget()->parentWidget()->mapTo(form, QPoint(0, 0)));
  form->grab().save(QString(SCREENSHOT_DIR) + "/visudyn_simulation.png");
  EXPECT_EQ(orange, QColor(0xFF, 0x80, 0x00));
  QTest::mouseClick(Object("Button30")->Widget(), Qt::LeftButton);
  Steps(2);
  EXPECT_FALSE(GetLoadedBool("Flags.0"));
  // 15132390 is $E6E6E6, the light grey of an LED that is off.
  EXPECT_EQ(Object("Circle1")->BackColor, 15132390u);

  // Forcing on Enter, display every cycle.
  SetLoadedVarText("COUNT", "41");
  QWidget* field = Object("Edit1")->Widget();
  field->setFocus();
  CurrentForm = form;
  SelectFormObject("Edit1");
  SetObjectText(u"77");
  QTest::keyClick(field, Qt::Key_Return);
  Steps(1);
  EXPECT_EQ(Value("SETP"), "77");
  EXPECT_EQ(Text("Text69"), "41");

  // A string typed into a forcing field and shown in a display field as PLC memory holds it: in
  // Windows-1252.
  Drop("Combo4", "Mode", "Edit2");
  Drop("Combo4", "Mode", "Text70");
  QWidget* modeField = Object("Edit2")->Widget();
  modeField->setFocus();
  // The text is split into characters first, so the ë goes in as one key event although it takes
  // two bytes in UTF-8.
  for (QChar c : QString::fromUtf8("No\xC3\xABl"))
    QTest::sendKeyEvent(QTest::Click, modeField, Qt::Key(c.toUpper().unicode()), QString(c), {});
  QTest::keyClick(modeField, Qt::Key_Return);
  Steps(2);
  // Value returns the raw bytes of PLC memory, where ë is the single byte EB; the display field's
  // text is read back as UTF-8.
  EXPECT_EQ(Value("MODE"), "No\xEBl");
  EXPECT_EQ(Text("Text70"), "No\xC3\xABl");
}

TEST_F(LiveWatchTest, AWatchPageIsSavedUnderTheChosenNameAndLoadsBack) {
  ASSERT_NO_FATAL_FAILURE(Open());
  Type(0, 1, "COUNT");
  Type(0, 2, "Consigne");
  Page(1);
  Drop("Edit9", "Flags.3", "Circle2");
  Drop("Combo1", "Setp", "Text70");
  // These two bystanders hold four bytes each and show that saving neither deletes nor overwrites
  // a neighbour.
  std::ofstream(project + "/Other.Vis") << "kept";
  std::ofstream(project + "/Page1.old") << "kept";
  // The answer is queued before the click, because the file prompt takes it as soon as it opens.
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Page1.old"), 0});
  QTest::mouseClick(Object("Button34")->Widget(), Qt::LeftButton);
  Steps(1);
  ASSERT_TRUE(fs::exists(project + "/Page1.Vis")) << "the chosen name cut at its first dot";
  // The exact size pins the file layout, so a changed record shows up here.
  EXPECT_EQ(fs::file_size(project + "/Page1.Vis"), 26884u);
  EXPECT_FALSE(fs::exists(project + "/Page1.old.Vis"));
  EXPECT_EQ(fs::file_size(project + "/Page1.old"), 4u) << "the chosen file of another name is kept";
  EXPECT_TRUE(fs::exists(project + "/Other.Vis")) << "no other file is deleted";

  // Changed afterwards: a damaged file changes nothing, the saved one brings everything back.
  Page(0);
  // Both pages are altered, and the name in row 9 adds a row, so the later load has to undo names,
  // a binding and the row count.
  Type(0, 1, "ECHO");
  Type(0, 9, "LAMP");
  Page(1);
  Drop("Edit9", "Flags.4", "Circle2");
  // 100 bytes are far short of a whole page; the load must report the error before touching the
  // grid or the bindings.
  std::ofstream(project + "/Short.Vis") << std::string(100, 'x');
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Short.Vis"), 0});
  QTest::mouseClick(Object("Button33")->Widget(), Qt::LeftButton);
  Steps(1);
  ASSERT_EQ(PromptLog().back().caption, "Erreur");
  EXPECT_EQ(Cell(0, 1), "ECHO");
  EXPECT_EQ(Text("Text3"), "Flags.4");
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Page1.Vis"), 0});
  QTest::mouseClick(Object("Button33")->Widget(), Qt::LeftButton);
  Steps(2);
  EXPECT_EQ(Cell(0, 1), "COUNT");
  EXPECT_EQ(Cell(0, 2), "Consigne");
  EXPECT_EQ(Grid()->OwnTextColor(0, 2), 0x800080u);
  EXPECT_EQ(Grid()->RowCount(), 10);
  EXPECT_EQ(Cell(0, 9), "") << "the row added by the later name is gone";
  EXPECT_EQ(Text("Text3"), "Flags.3");
  EXPECT_EQ(Text("Text36"), "Setp");
}

// A page loaded over another: the controls it binds to nothing show their rest state, the LED the
// other page lit off, the display it filled back to "00", the latching button it named and held
// released under its own caption.
TEST_F(LiveWatchTest, APageLoadedOverAnotherLeavesTheControlsItDoesNotBindAtRest) {
  ASSERT_NO_FATAL_FAILURE(Open());
  // Saved before anything is bound, this page later serves to clear the other one.
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Empty.Vis"), 0});
  QTest::mouseClick(Object("Button34")->Widget(), Qt::LeftButton);  // a page that binds nothing
  Steps(1);
  ASSERT_TRUE(fs::exists(project + "/Empty.Vis"));
  Page(1);
  Drop("Edit9", "Flags.0", "Circle1");
  Drop("Combo1", "Count", "Text69");
  Drop("Edit9", "Flags.1", "Button17");
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Lit.Vis"), 0});
  QTest::mouseClick(Object("Button34")->Widget(), Qt::LeftButton);
  Steps(1);
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Lit.Vis"), 0});
  QTest::mouseClick(Object("Button33")->Widget(), Qt::LeftButton);
  Steps(2);
  SetLoadedBool("Flags.0", true);
  SetLoadedVarText("COUNT", "41");
  Steps(2);
  // 33023 is $0080FF with red in the lowest byte: red FF, green 80, blue 00, the same orange the
  // picture shows.
  ASSERT_EQ(Object("Circle1")->BackColor, 33023u) << "lit";
  ASSERT_EQ(Text("Text69"), "41");
  ASSERT_EQ(Text("Button17"), "Flags.1");
  QTest::mouseClick(Object("Button17")->Widget(), Qt::LeftButton);
  Steps(2);
  ASSERT_TRUE(GetLoadedBool("Flags.1")) << "the latching button holds its bit";

  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Empty.Vis"), 0});
  QTest::mouseClick(Object("Button33")->Widget(), Qt::LeftButton);
  Steps(2);
  // A fresh value makes the check sharper: a display still bound would now read 42, not "00".
  SetLoadedVarText("COUNT", "42");
  Steps(2);
  EXPECT_EQ(Text("Text2"), "");
  // Flags.0 is still set, so the LED is off because it lost its binding, not because its bit was
  // cleared.
  EXPECT_EQ(Object("Circle1")->BackColor, 15132390u) << "off";
  EXPECT_EQ(Text("Text69"), "00");
  EXPECT_EQ(Text("Button17"), "B17");
  EXPECT_FALSE(Object("Button17")->PressedLook) << "released";
}

TEST_F(LiveWatchTest, WhileItRunsTheOpenLadderAndGrafcetEditorsShowLiveValues) {
  LadderView ladder;
  GrafcetView grafcet;
  // The editors are registered before the window opens, since its start is what switches them to
  // live display.
  LadderGrids[2] = &ladder;
  GrafcetGrids[4] = &grafcet;
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_TRUE(ladder.Grid().OnlineMode);
  EXPECT_TRUE(grafcet.Grid().Online);
  // Both views are locals of this test, so the tables must drop them before they are destroyed;
  // TearDown frees the form after that.
  LadderGrids[2] = nullptr;
  GrafcetGrids[4] = nullptr;
}

TEST_F(LiveWatchTest, AProgramRunningInTheRuntimeIsSeenAndDrivenThroughTheGrid) {
  ASSERT_EQ(access((std::string(KPLC_BIN) + "/cyclor").c_str(), X_OK), 0) << "not built";
  // The link is opened on this side before the run-time is started, and the program list is sent
  // once the run-time has connected.
  ASSERT_TRUE(OpenLinkTable());
  ASSERT_TRUE(InitRuntimeLink());
  cyclor = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
  ASSERT_GT(cyclor, 0);
  ASSERT_TRUE(WaitFor(RuntimeConnected));
  SetRuntimeProjectFolder(project);
  LoadRuntimeProgramList("Prog.plc");
  // The environment's loader takes MVARGLOB again keeping the running values.
  UnloadAll();
  InitValuesFlag = false;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  ASSERT_TRUE(WaitFor([] { return std::atoi(Value("COUNT").c_str()) > 2; })) << "the program runs";

  ASSERT_NO_FATAL_FAILURE(Open());
  Type(0, 1, "COUNT");
  Type(0, 2, "ECHO");
  Sweep();
  const std::string first = Cell(1, 1);
  // The counter is compared with an earlier reading rather than a fixed number, because the
  // program keeps running between sweeps.
  ASSERT_TRUE(WaitFor([&] {
    Sweep();
    return Cell(1, 1) != first;
  }, 10s)) << "the counter changes in the grid";

  Type(0, 3, "Consigne");
  for (auto [col, typed, echo] : std::vector<std::tuple<int, const char*, const char*>>{
           {1, "21", "42"}, {2, "$20", "64"}, {3, "1010", "20"}}) {
    Type(col, 3, typed);
    ASSERT_TRUE(WaitFor([&] { return Value("ECHO") == echo; }, 10s)) << typed << " reaches the program";
    // The variable has already changed; this second wait checks that the grid shows it too, after
    // a full sweep.
    ASSERT_TRUE(WaitFor([&] {
      Sweep();
      return Cell(1, 2) == echo;
    }, 10s)) << typed;
  }
}

}  // namespace
