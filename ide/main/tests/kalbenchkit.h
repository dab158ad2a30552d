#pragma once
// The environment's start-up under test: the engine harness's clock, a project of the test's own with
// a global-variable unit (COUNT with an initial value, SPARE without), the link and the loader as the
// program sets them up, the form units of the main window, about box and password window, and every
// run-time that a test started stopped afterwards.
#include <signal.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>

#include "ide/main/aboutform.h"
#include "ide/main/mainform.h"
#include "unit32/project/editorstate.h"
#include "ide/main/passwordform.h"
#include "ide/projects/projectforms.h"
#include "pascal/compiler/compiler.h"
#include "pascal/link/linkvars.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"
#include "unit32/varkpu/varkpu.h"

class KalbenchTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/cyclor").c_str(), X_OK), 0) << "not built";
    project = project_.path().toStdString();
    std::ofstream(project + "/MVarGlob.pas") << "UNIT MVarGlob;\nINTERFACE\nVAR\n  COUNT : INTEGER = 42;\n"
                                                "  SPARE : INTEGER;\nIMPLEMENTATION\n";
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/MVarGlob.pas")) << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    ProjectFolder = project;
    ProgramFolder = KPLC_BIN;
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(InitRuntimeLink());
    SetLinkText(LCYCLOR, "");
    InitLoader(BuiltinProgram::Kalbench);
    InitValuesFlag = true;
    std::filesystem::current_path(project);
    InitVarKpu();
    SetVarLong("SPARE", 5);  // what an earlier session left in the image
  }
  void TearDown() override {
    if (pid_t own = StartedRuntimePid(); own > 0) platform::stopProcess(own);
    for (pid_t pid : runtimes) platform::stopProcess(pid);
    FreeForms();
    UnloadAll();
    std::filesystem::current_path("/");
    EngineTest::TearDown();
  }

  // The program's form units in link order, then the first cycles of the application loop.
  void Start(const std::string& programFolder = KPLC_BIN) {
    ProgramFolder = programFolder;
    ASSERT_TRUE(InitMainForm());
    ASSERT_TRUE(InitProjectsForm());
    ASSERT_TRUE(InitNewProgramForm());
    ASSERT_TRUE(InitDescriptionForm());
    ASSERT_TRUE(InitAboutForm());
    ASSERT_TRUE(InitPasswordForm(programFolder));
    MainForm()->show();  // as the application loop does first
    Steps(3);
  }

  static void FreeForms() {
    FreePasswordForm();
    FreeAboutForm();
    FreeDescriptionForm();
    FreeNewProgramForm();
    FreeProjectsForm();
    FreeMainForm();
  }

  // Quit as the close box asks, answering the question to stop the run-time (when it comes) with answer.
  void Quit(int answer) {
    SetPromptResponder([answer](const PromptRequest& r) -> std::optional<PromptAnswer> {
      if (r.caption == "Stop CYCLOR") return PromptAnswer{answer};
      return std::nullopt;
    });
    PendingQuitRequest = true;
    for (int i = 0; i < 5 && !ApplicationTerminated; ++i) Steps(1);
    SetPromptResponder(nullptr);
    ASSERT_TRUE(ApplicationTerminated);
  }

  // Whether the object of that name on the form is shown.
  static bool Shown(HmiForm* form, const char* name) {
    HmiObject* object = FindFormComponent(form, name);
    EXPECT_TRUE(object) << name;
    if (!object) return false;
    HmiForm* saved = CurrentForm;
    CurrentForm = form;
    SelectFormObject(name);
    bool visible = IsObjectVisible();
    CurrentForm = saved;
    return visible;
  }

  pid_t StartRuntime(const std::vector<std::string>& args = {"\\Editor"}) {
    std::vector<std::string> argv{std::string(KPLC_BIN) + "/cyclor"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = platform::spawnProcess(argv);
    EXPECT_GT(pid, 0);
    runtimes.push_back(pid);
    return pid;
  }

  static bool Alive(pid_t pid) { return kill(pid, 0) == 0; }

  bool Asked(const char* caption) {
    for (const PromptRequest& r : PromptLog())
      if (r.caption == caption) return true;
    return false;
  }

  QTemporaryDir project_;
  std::string project;
  std::vector<pid_t> runtimes;
};
