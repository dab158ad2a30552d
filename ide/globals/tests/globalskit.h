#pragma once
// The variable dialogs' tests: the form engine offscreen on a clock the test moves (the projects'
// window kit), a project folder of the test's own, the Modules library of this build, and the
// cross-dialog state reset.
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>
#include <unistd.h>

#include "pascal/compiler/compiler.h"
#include "pascal/link/runtimelink.h"
#include "pascal/loader/loader.h"
#include "platform/process.h"
#include "platform/tests/isolated.h"
#include "platform/tests/waitfor.h"
#include "unit32/link/xkalvln32.h"
#include "unit32/varkpu/varkpu.h"

#include "ide/globals/globalsforms.h"
#include "ide/projects/tests/formkit.h"
#include "unit32/components/updowncontrol.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/newvar.h"

class GlobalsDialogTest : public FormTest {
protected:
  void SetUp() override {
    FormTest::SetUp();
    ProjectFolder = Folder("project");
    ProgramFolder = KPLC_BIN;
    ModulesFolder = std::string(KPLC_BIN) + "/Modules";
    project = ProjectFolder;
    NewVarName.clear();
    NewVarCreated = false;
    NewVarCount = 0;
    GlobalsRewritten = false;
    RebuildGlobalVarLists();
  }
  fs::path Source() const { return project / "MVarglob.pas"; }
  // The up-down's arrows clicked until it stands at the position.
  void Spin(const char* name, int position) {
    auto* updown = dynamic_cast<UpDownControl*>(Widget(name));
    ASSERT_NE(updown, nullptr) << name;
    QToolButton *up = nullptr, *down = nullptr;
    for (QToolButton* arrow : updown->findChildren<QToolButton*>())
      (arrow->arrowType() == Qt::UpArrow || arrow->arrowType() == Qt::RightArrow ? up : down) = arrow;
    ASSERT_TRUE(up && down) << name;
    for (int n = 0; n < 1000 && updown->Position() != position; ++n) Click(updown->Position() < position ? up : down);
    ASSERT_EQ(updown->Position(), position) << name;
  }
  bool Visible(const char* name) { return Widget(name) && Widget(name)->isVisible(); }
  // The caption of the last message box, with its text after "|".
  std::string LastPrompt() {
    if (PromptLog().empty()) return "";
    const PromptRequest& r = PromptLog().back();
    return (r.caption + "|" + r.text).toStdString();
  }

  fs::path project;
};

// A run-time started with "\Editor" and moved to the project folder, driven through the link as the
// environment drives it, with this process's loader holding MVARGLOB and the variables read by name.
class RunningProjectTest : public GlobalsDialogTest {
protected:
  void SetUp() override {
    GlobalsDialogTest::SetUp();
    ASSERT_EQ(access((std::string(KPLC_BIN) + "/cyclor").c_str(), X_OK), 0) << "not built";
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(InitRuntimeLink());
    InitLoader(BuiltinProgram::Kalbench);
    fs::current_path(project);
  }
  void TearDown() override {
    if (runtime > 0) platform::stopProcess(runtime);
    UnloadAll();
    fs::current_path("/");
    GlobalsDialogTest::TearDown();
  }
  static bool Compile(const fs::path& source) {
    Compiler compiler;
    bool ok = compiler.CompileFile(source.string()) && compiler.WriteKpuFile();
    EXPECT_TRUE(ok) << source << ":" << compiler.errorLine << ": " << compiler.errorText << compiler.writeError;
    return ok;
  }
  // Starts the run-time, then loads MVARGLOB here with its initial values (the run-time zeroes the
  // image as it starts) and has the run-time load the program.
  void Run(const std::string& program) {
    runtime = platform::spawnProcess({std::string(KPLC_BIN) + "/cyclor", "\\Editor"});
    ASSERT_GT(runtime, 0);
    ASSERT_TRUE(WaitFor(RuntimeConnected)) << "the run-time takes the link";
    SetRuntimeProjectFolder(project.string());
    InitValuesFlag = true;
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
    ReloadAfterCompile(program);
    ASSERT_EQ(GetLoadError(), "");
    InitVarKpu();
  }
  static std::string Value(const std::string& name) {
    LoadGlobalVarTable();
    return GetVarText(name);
  }

  pid_t runtime = 0;
};
