#pragma once
// The project tree under test: the main window's form with the tree's handlers only, shown offscreen
// on the harness's clock, over a project folder and a program folder (with its Modules folder) of the
// test's own. Nodes are chosen, keys typed and popup commands given through the shared window driver.
#include <QMenu>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ide/tree/treecommands.h"
#include "ide/tree/treehandler.h"
#include "ide/tree/treeselection.h"
#include "platform/tests/isolated.h"
#include "tools/shared/mpopup.h"
#include "tools/shared/outlineview.h"
#include "tools/shared/toolcomponents.h"
#include "unit32/components/runcomponents.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/engine/formmenu.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/tests/driver.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"
#include "unit32/runvisu/runvisu.h"

namespace fs = std::filesystem;

class TreeTest : public DriverTest {
protected:
  void SetUp() override {
    DriverTest::SetUp();
    char folder[] = "/tmp/kplc-tree-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = fs::canonical(folder);
    project = root / "projet";
    modules = root / "program" / "Modules";
    fs::create_directories(project);
    fs::create_directories(modules);
    ProgramFolder = (root / "program").string();
    ModulesFolder = modules.string();
    ProjectFolder = project.string();
    ProjectName = "Essai";
    ResetEditorState();
    ResetProjectTree();
    for (const char* file : {"Main.Lad", "Main.Bak", "Pompe.Lad", "Cycle.Gr7", "Calcul.Pas", "Calcul.KPU",
                             "MVarglob.pas"})
      Write(project / file, file);
    for (const char* file : {"Tempo.Mf", "Tempo.IMf", "Compteur.IMf", "SysPLC.Pas", "Serial.Pas"})
      Write(modules / file, file);
  }
  void TearDown() override {
    ResetProjectTree();
    ResetEditorState();
    DriverTest::TearDown();
    fs::remove_all(root);
  }

  // Loads and shows the form as the program does: its first pass fills the tree.
  void Open() {
    RegisterRunComponents();
    RegisterToolComponents();
    ApplicationRunning = false;
    FormUnit& unit = Unit("KALBENCH");
    form = unit.form;
    BindProjectTree(form, unit.objects, unit.handlers);
    MainHMIForm = form;
    ApplicationRunning = true;
    ShowFormByName("KALBENCH");
    form->activateWindow();
    QApplication::setActiveWindow(form);
    for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         !form->isActiveWindow() && std::chrono::steady_clock::now() < end;) {
      Steps(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    CurrentForm = form;
    Steps(1);
    ASSERT_TRUE(Tree());
  }

  OutlineView* Tree() { return dynamic_cast<OutlineView*>(FindFormComponent(form, "Window2")); }
  QMenu* Popup() { return FormPopupMenu(form); }
  QAction* Item(int id) {
    for (QAction* a : Popup()->actions())
      if (MenuItemId(a) == id) return a;
    ADD_FAILURE() << "no item " << id;
    return nullptr;
  }

  // The tree as "text(child,...)" for each top-level node.
  static std::string Shape(const QTreeWidgetItem* item) {
    std::string s = item->text(0).toStdString();
    if (item->childCount() == 0) return s;
    s += "(";
    for (int i = 0; i < item->childCount(); ++i) s += (i ? "," : "") + Shape(item->child(i));
    return s + ")";
  }
  std::string Shape() {
    std::string s;
    for (int i = 0; i < Tree()->topLevelItemCount(); ++i) s += (i ? " " : "") + Shape(Tree()->topLevelItem(i));
    return s;
  }
  // A click on the node with that text (the first one in tree order, scrolled into view), which gives
  // the tree the focus; empty: a click below the nodes, which selects none.
  void Select(const std::string& text) {
    QWidget* view = Tree()->viewport();
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(Tree()); *it && !text.empty(); ++it)
      if ((*it)->text(0) == QString::fromStdString(text)) {
        item = *it;
        break;
      }
    if (!text.empty()) {
      ASSERT_TRUE(item) << text;
      Tree()->scrollToItem(item);
      Click(view, Tree()->visualItemRect(item).center());
    } else {
      Click(view, QPoint(view->width() / 2, view->height() - 2));
    }
  }
  // A popup command as a person gives it: a right click on the selected node (or the tree), a click on
  // the item in the menu that opens; the command reaches form code a few passes later.
  void Command(int id) {
    QWidget* view = Tree()->viewport();
    QTreeWidgetItem* current = Tree()->currentItem();
    RightClick(view, current ? Tree()->visualItemRect(current).center() : Centre(view));
    ASSERT_TRUE(Popup() && Popup()->isVisible()) << "the popup opens";
    QAction* item = Item(id);
    ASSERT_TRUE(item);
    Click(Popup(), Popup()->actionGeometry(item).center());
    Steps(5);
  }
  // The rebuild that a command requested runs on the next pass.
  void Refresh() { Steps(2); }

  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The file names of a folder, sorted, space-separated.
  static std::string Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : " ") + n;
    return s;
  }
  std::vector<QString> Captions() {
    std::vector<QString> captions;
    for (const PromptRequest& r : PromptLog()) captions.push_back(r.caption);
    return captions;
  }

  fs::path root, project, modules;
  HmiForm* form = nullptr;
};
