#pragma once
// The module windows under test: the engine harness's clock, a project and a Modules folder of the
// test's own (the system unit copied in, so modules compile), a main form standing apart.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/tests/isolated.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"

class ModuleWindowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    ProjectFolder = dir.path().toStdString();
    ModulesFolder = ProjectFolder + "/Modules";
    std::filesystem::create_directory(ModulesFolder);
    std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", ModulesFolder + "/SysPLC.KPU");
    ResetEditorState();
    new HmiForm;  // the main form stands apart: the windows under test close by hiding
    ApplicationRunning = true;
  }
  void TearDown() override {
    ResetEditorState();
    EngineTest::TearDown();
  }

  std::string Module(const std::string& file) const { return ModulesFolder + "/" + file; }
  void Write(const std::string& file, const std::string& text) {
    std::ofstream(Module(file), std::ios::binary) << text;
  }
  std::string Read(const std::string& file) const {
    std::ifstream in(Module(file), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Lines(const std::string& file) const {
    std::vector<std::string> lines;
    std::istringstream in(Read(file));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }
  bool Exists(const std::string& file) const { return std::filesystem::exists(Module(file)); }

  QWidget* Widget(HmiForm* form, const char* name) {
    HmiObject* object = FindFormComponent(form, name);
    return object ? object->Widget() : nullptr;
  }
  void Click(HmiForm* form, const char* button) {
    QWidget* w = Widget(form, button);
    ASSERT_TRUE(w) << button;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    Steps(1);
  }
  void Key(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
    Steps(1);
  }

  QTemporaryDir dir;
};
