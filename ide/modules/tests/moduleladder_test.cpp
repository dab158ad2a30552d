// End to end: a module made in the module editor, placed as a block in a ladder built through the
// model, runs in the real run-time; a breakpoint in the module's body stops it, shows the key-help
// bubble, and F9 runs on.
#include <functional>

#include "editors/ladder/tests/laddertesting.h"
#include "editors/source/bubble/debugbubble.h"
#include "editors/source/colmemo.h"
#include "ide/modules/moduleeditor.h"
#include "ide/modules/tests/modulekit.h"
#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugger.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/waitfor.h"
#include "unit32/engine/programglobals.h"
#include "unit32/grid/qlgrids.h"
#include "unit32/grid/tqlgrid.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/loadedvars/loadedvars.h"

namespace {

// Fixture that runs a real cyclor process beside the test. Both sides use the same compiled
// MVARGLOB unit, so a test can set and read the run-time's variables by name. googletest calls
// TearDown even when an assertion ends SetUp early, so the clean-up has to cope with a half-built
// fixture.
class ModuleInLadder : public ModuleWindowTest {
 protected:
  void SetUp() override {
    ModuleWindowTest::SetUp();
    // The run-time finds the module's unit in its project folder.
    ModulesFolder = ProjectFolder;
    std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", ProjectFolder + "/SysPLC.KPU");
    std::ofstream(ProjectFolder + "/MVarGlob.pas", std::ios::binary)
        << "UNIT MVarGlob;\nINTERFACE\nVAR\n  Go : Boolean;\n  In1, Outs, Scans : Integer;\nIMPLEMENTATION\n";
    // The globals are compiled and written first, because LoadUnit below reads the resulting
    // MVARGLOB.KPU.
    Compiler globals;
    ASSERT_TRUE(globals.CompileFile(ProjectFolder + "/MVarGlob.pas")) << globals.errorText;
    ASSERT_TRUE(globals.WriteKpuFile()) << globals.writeError;
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkText(LCYCLOR, "");
    InitLoader(BuiltinProgram::Kalbench);
    InitValuesFlag = true;
    ASSERT_TRUE(LoadUnit(ProjectFolder + "/MVARGLOB.KPU")) << LastLoadError;

    ASSERT_TRUE(InitModuleEditor());
    ASSERT_TRUE(InitDebugBubble());
    form = ModuleEditorForm();
    // The link table and the loader are ready before the process starts. Spawning returns at once,
    // so the connection and then the debug channel are polled for.
    cyclor = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
    ASSERT_GT(cyclor, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected));
    SetRuntimeProjectFolder(ProjectFolder);
    ASSERT_TRUE(WaitFor([] { return FindRuntimeProcess() != 0; })) << "the debug channel answers";
  }
  void TearDown() override {
    // The debugger lets go while the process still runs. The result of the wait is ignored, so a
    // timeout does not keep the rest from being freed.
    DetachDebugger();
    WaitFor([] { return !Debugging; });
    if (cyclor > 0) platform::stopProcess(cyclor);
    FreeDebugBubble();
    FreeModuleEditor();
    UnloadAll();
    ResumeEvent.Reset();
    StatusText.clear();
    ModuleWindowTest::TearDown();
  }

  // Writes a parameter name in column 0. SetCellText takes neither form nor grid, so both must be
  // made current first.
  void Type(const char* grid, int row, const char* text) {
    CurrentForm = form;
    ASSERT_TRUE(SelectFormObject(grid));
    SetCellText(0, row, QString(text).toStdU16String());
    Steps(1);
  }
  // Double-clicks the type cell in column 1, which moves the parameter on to its next type.
  void DoubleClickType(const char* grid, int row) {
    auto* g = dynamic_cast<TQlGrid*>(FindFormComponent(form, grid));
    const QPoint at = g->CellRect(1, row).center();
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    Steps(1);
  }
  // Waits while running engine passes, for conditions that the windows' own passes bring about.
  // Settle needs none, as the run-time scans in its own process.
  bool StepUntil(const std::function<bool()>& done, int limitMs = 20000) {
    return WaitFor([&] {
      Steps(1);
      return done();
    }, std::chrono::milliseconds(limitMs));
  }
  // Gives -1 for a variable that is not found or has no text, so the waits on a minimum simply go
  // on.
  static int32_t Int(const char* name) {
    std::string text;
    return GetLoadedVarText(name, text) && !text.empty() ? std::stoi(text) : -1;
  }
  // Returns after a whole scan that started after the call.
  bool Settle() {
    // Two counts are needed: with Scans at 7, the step to 8 may end a scan that had already read
    // the old inputs, and only 9 ends one begun after the call.
    const int32_t scans = Int("Scans");
    return WaitFor([&] { return Int("Scans") >= scans + 2; });
  }
  // Takes a line counted from 1, while Scintilla counts from 0. The click lands 8 pixels from the
  // left edge, at half the line's height.
  void ClickGutter(TColMemo* editor, int line) {
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line - 1);
    const int y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position);
    const int h = editor->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line - 1);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(8, y + h / 2));
    Steps(1);
  }
  // Unlike Key, runs a pass while the key is still down and another after its release.
  void Press(QWidget* w, Qt::Key key) {
    QTest::keyPress(w, key);
    Steps(1);
    QTest::keyRelease(w, key);
    Steps(1);
  }

  // Belongs to the module editor and dies with FreeModuleEditor.
  HmiForm* form = nullptr;
  // Stays -1 until the spawn succeeds; TearDown stops only a positive id.
  pid_t cyclor = -1;
};

// Follows one module from the editor's grids through the ladder to a stop in its body.
TEST_F(ModuleInLadder, TheBlockRunsAndItsBodyTakesABreakpoint) {
  CurrentModuleName = "MOTOR";
  ShowFormByName("EMF");
  QApplication::setActiveWindow(form);
  Steps(1);
  Type("Window3", 1, "speed");
  Type("Window4", 1, "run");
  // An output's type goes from Integer to Word and then to Boolean, hence two double clicks.
  DoubleClickType("Window4", 1);
  DoubleClickType("Window4", 1);
  TColMemo* editor = ModuleEditorText();
  editor->ClearLines();
  // One statement on the line of the breakpoint: the line's code starts there.
  for (const char* line : {"Begin", "  run := False;", "  If Entry And (speed > 10) Then run := True;", "End;"})
    editor->AddLine(line);
  editor->setModified(true);
  Steps(1);
  Click(form, "Button6");
  ASSERT_EQ(StatusText, "Compilation Ok");

  // Go -[MOTOR speed:In1]- (Outs.0), then a segment that counts the scans.
  ScriptedHost host;
  TCadreLad g(&host);
  g.NewLadder();
  const int row = g.RowOf(g.Current);
  Cellule* go = g.CellAt(row, 0);
  ASSERT_TRUE(g.PlaceElement(lk::OpenContact, go, true));
  go->Operand = "Go";
  // The pins come from the compiled module. Entry is not counted among them, which leaves one
  // input and one output.
  ReadModuleParams(ModulesFolder + "/MOTOR");
  ASSERT_EQ(BlockInputPins.size(), 1u);
  ASSERT_EQ(BlockOutputPins.size(), 1u);
  g.SetCurrent(g.CellAt(row, 1));
  ASSERT_TRUE(g.PlaceBlock("MOTOR"));
  // The block's top row carries the Go line; the operand of its first input pin sits one row
  // lower.
  g.CellAt(row + 1, 1)->Operand = "In1";
  Cellule* coil = g.CellAt(row, 3);
  ASSERT_TRUE(g.PlaceElement(lk::Coil, coil, true));
  coil->Operand = "Outs.0";  // a bit of a 4-byte variable takes the module's IntBool output
  g.SetCurrent(g.Cells.back().get());
  g.NewSegment();
  Cellule* box = g.CellAt(g.RowOf(g.Current), 0);
  ASSERT_TRUE(g.PlaceElement(lk::ProgramBox, box, true));
  // This counter is what Settle and the later waits watch to know that scans go by.
  ASSERT_TRUE(g.SetProgramText(box, "Scans:=Scans+1;"));
  g.FileName = ProjectFolder + "/Pump.Lad";
  ASSERT_TRUE(g.CompileLadder(false)) << (host.informations.empty() ? "" : host.informations[0]);
  ReloadAfterCompile("Pump");
  ASSERT_EQ(GetLoadError(), "");
  ASSERT_TRUE(WaitFor([] { return Int("Scans") >= 2; })) << "the ladder runs";

  struct Case {
    bool go;
    const char* in1;
    bool out;
  } cases[] = {{true, "20", true}, {true, "5", false}, {false, "20", false}, {true, "11", true}};
  // The output must equal Go and In1 > 10: 20 gives true, 5 false, 20 without Go false, and 11,
  // just over the limit, true again.
  for (const Case& c : cases) {
    SetLoadedBool("Go", c.go);
    ASSERT_TRUE(SetLoadedVarText("In1", c.in1));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(GetLoadedBool("Outs.0"), c.out) << c.go << " " << c.in1;
  }

  // Compiled again now that the run-time holds the module: its lines take breakpoints.
  Click(form, "Button6");
  ASSERT_EQ(StatusText, "Compilation Ok");
  ClickGutter(editor, 2);
  ASSERT_TRUE(editor->LineHasBreakpoint(2));
  ASSERT_TRUE(Debugging) << "the click attached the debugger";
  // The stop is reported by another process, so it is waited for, along with the editor it belongs
  // to and the mark on the line.
  ASSERT_TRUE(StepUntil([&] {
    return Stopped && StoppedEditor == editor && (editor->LineFlags(2) & TColMemo::ExecutionPoint);
  }));
  HmiForm* bubble = DebugBubbleForm();
  EXPECT_TRUE(bubble->isVisible()) << "the bubble after the stop";
  form->grab().save(QString(SHOTS) + "/EMF-stopped.png");

  // The breakpoint goes before F9, or the next scan would stop at it again.
  ClickGutter(editor, 2);
  EXPECT_FALSE(editor->LineHasBreakpoint(2));
  const int32_t scans = Int("Scans");
  Press(editor, Qt::Key_F9);
  EXPECT_FALSE(bubble->isVisible()) << "F9 closes the bubble";
  // More than five further scans show that the run-time is cycling again and did not merely finish
  // the stopped scan.
  EXPECT_TRUE(StepUntil([&] { return !Stopped && Int("Scans") > scans + 5; })) << "F9 runs on";
}

}  // namespace
