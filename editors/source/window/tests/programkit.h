#pragma once
// The program windows under test: the window driver's input and clock, a project folder of the test's
// own with its global-variable unit (G, COUNT), an MDI frame standing for the main window, the four
// windows loaded as the program does, and the run-time started when a test asks for it.
#include <sys/resource.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "editors/source/colmemo.h"
#include "editors/source/window/programdebug.h"
#include "editors/source/window/programwindow.h"
#include "pascal/compiler/compiler.h"
#include "pascal/debugger/debugger.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/files/textlines.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/prompt/messagebox.h"

class ProgramWindowTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    ASSERT_TRUE(project_.isValid());
    project = project_.path().toStdString();
    ProjectFolder = project;
    ProgramFolder = KPLC_BIN;
    ModulesFolder = ProgramFolder + "/Modules";
    ResetEditorState();
    Write("MVarGlob.pas", "UNIT MVarGlob;\nINTERFACE\nVAR\n  G : INTEGER;\n  COUNT : INTEGER = 42;\nIMPLEMENTATION\n");
    Compiler globals;
    ASSERT_TRUE(globals.CompileFile(project + "/MVarGlob.pas")) << globals.errorText;
    ASSERT_TRUE(globals.WriteKpuFile()) << globals.writeError;
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkText(LCYCLOR, "");
    InitLoader(BuiltinProgram::Kalbench);
    InitValuesFlag = true;
    ASSERT_TRUE(LoadUnit(project + "/MVARGLOB.KPU")) << LastLoadError;

    frame = new HmiForm;  // the first form: the toolkit's main form, hosting the windows
    frame->MakeMdiFrame();
    frame->resize(900, 640);
    MainHMIForm = frame;
    frame->show();
    ApplicationRunning = true;
    ASSERT_TRUE(InitProgramWindows());
    Steps(2);
  }
  void TearDown() override {
    SetPromptResponder(nullptr);
    DetachDebugger();
    WaitFor([] { return !Debugging; });
    if (cyclor > 0) platform::stopProcess(cyclor);
    FreeProgramWindows();
    UnloadAll();
    ResetEditorState();
    ResumeEvent.Reset();
    DriverTest::TearDown();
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

  // Opens a program as the main window does: the first free window, else window 4 closed and shown.
  void Open(const std::string& name) {
    ProgramToOpen = name;
    for (int i = 0; i < ProgramSlotCount; ++i)
      if (!ProgramSlotInUse[i]) {
        ShowFormByName("Prog" + std::to_string(i + 1));
        Steps(1);
        return;
      }
    CurrentForm = ProgramWindowForm(4);
    CloseCurrentForm();
    ShowFormByName("Prog4");
    Steps(1);
  }
  // Window n becomes the active child and its editor takes the focus.
  TColMemo* Focus(int n) {
    HmiForm* form = ProgramWindowForm(n);
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    EXPECT_TRUE(sub) << "an MDI child";
    Activate(frame);
    if (sub) frame->MdiArea()->setActiveSubWindow(sub);
    TColMemo* editor = ProgramWindowEditor(n);
    editor->setFocus();
    QApplication::processEvents();
    return editor;
  }
  // Without the main window, its one-pass request set as its tool bar sets it, and the pass that
  // consumes it.
  void Request(bool& request) {
    request = true;
    Steps(1);
  }

  void StartRuntime() {
    cyclor = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
    ASSERT_GT(cyclor, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected));
    SetRuntimeProjectFolder(project);
    ASSERT_TRUE(WaitFor([] { return FindRuntimeProcess() != 0; })) << "the debug channel answers";
  }

  QTemporaryDir project_;
  std::string project;
  HmiForm* frame = nullptr;
  pid_t cyclor = -1;
};
