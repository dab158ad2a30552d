#pragma once
// The global-variable windows under test: a project folder of the test's own, the form engine offscreen
// on the harness's clock, input through the shared window driver, the prompt layer answered by the test.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "unit32/project/newvar.h"
#include "editors/source/colmemo.h"
#include "ide/varedit/globalseditor.h"
#include "ide/varedit/varedit.h"
#include "platform/tests/isolated.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/programglobals.h"
#include "unit32/files/gestfile.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace fs = std::filesystem;

class VarEditTest : public DriverTest {
protected:
  void SetUp() override {
    DriverTest::SetUp();
    char folder[] = "/tmp/kplc-varedit-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = fs::canonical(folder);
    fs::create_directories(root / "projet");
    fs::create_directories(root / "program" / "Modules");
    ProgramFolder = (root / "program").string();
    ModulesFolder = ProgramFolder + "/Modules";
    ProjectFolder = (root / "projet").string();
    ResetEditorState();
    MainHMIForm = new HmiForm;  // the windows under test stand apart from it and close by hiding
    ApplicationRunning = true;
    SetPromptResponder([this](const PromptRequest& r) -> std::optional<PromptAnswer> {
      asked.push_back(r.caption.toStdString());
      PromptAnswer a;
      a.button = answer;
      return a;
    });
  }
  void TearDown() override {
    FreeVariableListForm();
    FreeGlobalsEditorForm();
    ResetEditorState();
    StatusText.clear();
    DriverTest::TearDown();
    fs::remove_all(root);
  }

  // Shows the form (its first pass runs) and makes it the active window.
  void Open(HmiForm* shown, const char* name) {
    form = shown;
    ShowFormByName(name);
    Activate(form);
    ASSERT_TRUE(StepUntil([this] { return form->isActiveWindow(); }));
  }
  TColMemo* Editor() { return dynamic_cast<TColMemo*>(FindFormComponent(GlobalsEditorForm(), "Window3")); }
  // Opens the editor on the project's file and gives it the focus with a click.
  void OpenEditor() {
    ASSERT_TRUE(InitGlobalsEditorForm());
    Open(GlobalsEditorForm(), "EDITVARS");
    ASSERT_TRUE(Editor());
    Click(Editor()->viewport(), {2, 2});
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (int i = 0; i < Editor()->LineCount(); ++i) lines.push_back(Editor()->Line(i).toStdString());
    return lines;
  }
  // Steps until the next 500 ms tick has been handled.
  void UntilTick500() {
    for (int i = 0; i < 60; ++i) Steps(1);
  }
  fs::path File(const char* name) { return root / "projet" / name; }
  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A unit file of the environment's layout around the declaration lines.
  static std::string Unit(const std::string& declarations) {
    return "UNIT\r\nInterface\r\nVAR\r\n" + declarations + "BEGIN\r\nEND.\r\n";
  }

  fs::path root;
  HmiForm* form = nullptr;
  std::vector<std::string> asked;  // captions of the prompts shown
  int answer = AnswerNo;
};
