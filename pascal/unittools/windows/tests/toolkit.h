/*
 * Drives the unit tool windows the way a user would and lets a test read back what they show.
 * SetUp points the global folders at a temporary tree and starts the engine on a fake clock; a
 * test then compiles its units and calls Open, which stores the window that the other helpers
 * search for components by name. Input goes in as Qt events, and the engine handles them in the
 * idle steps that follow, so each gesture ends by running one or two. TearDown stops the engine
 * before it takes the clock away.
 */
#pragma once
// The unit tool windows' tests: a program folder with its Modules folder and a project folder of the
// test's own, units compiled there, and the form engine offscreen on a clock the test moves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QListWidget>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pascal/compiler/compiler.h"
#include "unit32/engine/tests/harness.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class WindowTest : public testing::Test {
protected:
  void SetUp() override {
    char folder[] = "/tmp/kplc-unittools-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    // Resolves symbolic links, so paths built from root match those that were resolved elsewhere.
    root = fs::canonical(folder);
    // Keeps settings files inside the temporary tree instead of the user's own configuration; set
    // before App() so that it is in place when the application starts.
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    ProgramFolder = (root / "program").string();
    ModulesFolder = ProgramFolder + "/Modules";
    ProjectFolder = (root / "project").string();
    fs::create_directories(ModulesFolder);
    fs::create_directories(ProjectFolder);
    App();
    // Made once and kept for the whole run, since it is static and never deleted.
    static HmiForm* mainForm = new HmiForm;  // the windows under test close by hiding
    MainHMIForm = mainForm;
    // The engine holds a pointer to a member of this fixture, so TearDown must reset it before the
    // fixture is destroyed.
    SetEngineClock(&clock);
    ClearPromptLog();
    ApplicationRunning = true;
  }
  void TearDown() override {
    SetPromptResponder(nullptr);
    ShutdownEngine();
    SetEngineClock(nullptr);
    fs::remove_all(root);
  }

  static void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Writes the source into the project and compiles it into its unit file.
  static void CompileUnit(const std::string& file, const std::string& source) {
    std::string path = ProjectFolder + "/" + file;
    Write(path, source);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(path)) << file << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) IdleStep();
  }
  // Shows the form by name (its first pass runs) and makes it the active window.
  void Open(HmiForm* shown, const char* name) {
    form = shown;
    form->OpeningFlag = true;
    ShowFormByName(name);
    form->activateWindow();
    QApplication::setActiveWindow(form);
    // Activation comes from the window system some time after the request. The limit of five
    // seconds uses real time, because the engine's clock stands still unless a test moves it.
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !form->isActiveWindow() && std::chrono::steady_clock::now() < end;) {
      Steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(form->isActiveWindow());
    Steps(1);
  }
  QWidget* Widget(const char* name) {
    HmiObject* object = FindFormComponent(form, name);
    // Reports an unknown name by itself, so the failure shows which component was missing.
    EXPECT_NE(object, nullptr) << name;
    return object ? object->Widget() : nullptr;
  }
  QListWidget* List(const char* name) { return qobject_cast<QListWidget*>(Widget(name)); }
  Strings Items(const char* name) {
    Strings items;
    QListWidget* list = List(name);
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
  }
  QPoint ItemCentre(QListWidget* list, const std::string& text) {
    QList<QListWidgetItem*> found = list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    // Demands exactly one match, because with equal texts the click could land on the wrong row.
    // The point returned is in viewport coordinates.
    EXPECT_EQ(found.size(), 1) << text;
    return found.isEmpty() ? QPoint() : list->visualItemRect(found[0]).center();
  }
  void Click(const char* name) {
    QTest::mouseClick(Widget(name), Qt::LeftButton);
    Steps(1);
  }
  void DoubleClick(const char* list, const std::string& item) {
    QListWidget* l = List(list);
    QPoint at = ItemCentre(l, item);
    QTest::mouseMove(l->viewport(), at);
    // A real double click begins with an ordinary click, which also selects the item, so both are
    // sent.
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    Steps(2);
  }
  // Presses on the item, lets a cycle start the drag, and releases over the other list.
  void Drag(const char* from, const std::string& item, const char* to) {
    QListWidget* source = List(from);
    QWidget* target = List(to)->viewport();
    QPoint at = ItemCentre(source, item);
    QTest::mousePress(source->viewport(), Qt::LeftButton, {}, at);
    // The drag starts in this cycle; a release sent straight after the press would be a plain
    // click.
    Steps(1);
    // While a button is held, the widget that was pressed receives the mouse events, so the
    // release goes to the source with the target point converted through the form. With the target
    // at (200,50) and the source at (10,50), the point (20,20) becomes (220,70) in the form and
    // (210,20) in the source.
    QPoint over = source->viewport()->mapFrom(form, target->mapTo(form, QPoint(20, 20)));
    QTest::mouseRelease(source->viewport(), Qt::LeftButton, {}, over);
    Steps(2);
  }
  // A key held over one cycle, then released.
  void Key(QWidget* target, Qt::Key key) {
    target->setFocus();
    QTest::keyPress(target, key);
    // The engine must run a cycle while the key is down to see it as held.
    Steps(1);
    QTest::keyRelease(target, key);
    Steps(1);
  }
  void Select(const char* list, const std::string& item) {
    QListWidget* l = List(list);
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, ItemCentre(l, item));
    Steps(1);
  }
  // Checks that the image could be saved, not what it shows. SCREENSHOT_DIR has to be a string
  // literal, as it is joined to the slash at compile time.
  void Picture(const char* file) { EXPECT_TRUE(form->grab().save(QStringLiteral(SCREENSHOT_DIR "/") + file)); }
  std::vector<QString> PromptTexts() {
    std::vector<QString> texts;
    for (const PromptRequest& r : PromptLog()) texts.push_back(r.caption + "|" + r.text);
    return texts;
  }

  fs::path root;
  FakeClock clock;
  HmiForm* form = nullptr;
};
