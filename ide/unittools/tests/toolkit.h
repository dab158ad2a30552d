#pragma once
// The unit tool windows' tests: the windows' kit (the projects fixture, the form engine offscreen, the
// shared window driver) with a Modules folder and a project folder of the test's own, units compiled
// there, and the lists driven by their items.
#include <QListWidget>
#include <string>
#include <vector>

#include "ide/projects/tests/formkit.h"
#include "pascal/compiler/compiler.h"

using Strings = std::vector<std::string>;

class WindowTest : public FormTest {
protected:
  using DriverTest::DoubleClick;
  using DriverTest::Drag;

  void SetUp() override {
    FormTest::SetUp();
    ProjectFolder = (root / "project").string();
    fs::create_directories(ModulesFolder);
    fs::create_directories(ProjectFolder);
  }

  // Writes the source into the project and compiles it into its unit file.
  static void CompileUnit(const std::string& file, const std::string& source) {
    std::string path = ProjectFolder + "/" + file;
    Write(path, source);
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(path)) << file << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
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
    EXPECT_EQ(found.size(), 1) << text;
    return found.isEmpty() ? QPoint() : list->visualItemRect(found[0]).center();
  }
  void Select(const char* list, const std::string& item) { Click(List(list)->viewport(), ItemCentre(List(list), item)); }
  void DoubleClick(const char* list, const std::string& item) {
    DoubleClick(List(list)->viewport(), ItemCentre(List(list), item));
  }
  // The item dragged from its list and released over the other list.
  void Drag(const char* from, const std::string& item, const char* to) {
    QWidget* source = List(from)->viewport();
    Drag(source, ItemCentre(List(from), item), List(to)->viewport(), QPoint(20, 20));
  }
  std::vector<QString> PromptTexts() {
    std::vector<QString> texts;
    for (const PromptRequest& r : PromptLog()) texts.push_back(r.caption + "|" + r.text);
    return texts;
  }
};
