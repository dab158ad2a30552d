// The tree's content and the kinds of its nodes, the popup menu and the edit state that follow the
// selection, and the rebuilds.
#include <QContextMenuEvent>

#include "ide/tree/tests/treekit.h"
#include "unit32/engine/resources.h"

namespace {

using TreeContent = TreeTest;

TEST_F(TreeContent, SixGroupsWithTheirFiles) {
  Write(project / "M*.Lad", "");  // the file layer would read it as a mask: not listed
  Write(project / "Vanne.lad.Bak", "");
  fs::remove(project / "Cycle.Gr7");
  Open();
  EXPECT_EQ(Shape(), "Variables Ladders(MAIN,POMPE) Grafcets Modules(COMPTEUR,TEMPO) Programmes(CALCUL,MVARGLOB) "
                     "Librairie Système(SERIAL,SYSPLC)");
  EXPECT_TRUE(fs::is_directory(project / "Prints"));
  EXPECT_EQ(form->windowTitle().toStdString(), "Kalvero PLC-IOT [Essai] - (" + project.string() + ")");
  EXPECT_TRUE(TranslationOn);
}

TEST_F(TreeContent, NodeKinds) {
  Open();
  const struct {
    const char* node;
    uint8_t kind;
  } cases[] = {
      {"", NodeNone},           {"Variables", NodeVariables}, {"Ladders", NodeNone},  {"MAIN", NodeLadder},
      {"CYCLE", NodeGrafcet},   {"TEMPO", NodeModule},        {"CALCUL", NodeProgram}, {"SYSPLC", NodeLibrary},
      {"Librairie Système", NodeNone},
  };
  for (const auto& c : cases) {
    Select(c.node);
    EXPECT_EQ(SelectedNodeKind, c.kind) << c.node;
    EXPECT_EQ(SelectedNodeName, c.node);
  }
  // A group without files is a node without children: kind 0, and the file commands do nothing on it.
  fs::remove(project / "Cycle.Gr7");
  ProjectTreeChanged = true;
  Refresh();
  Select("Grafcets");
  EXPECT_EQ(SelectedNodeKind, NodeNone);
  Key(Qt::Key_Delete);
  Command(400);
  EXPECT_TRUE(PromptLog().empty());
}

TEST_F(TreeContent, MenuAndEditStateFollowTheSelection) {
  Open();
  auto enabled = [&] {
    std::string s;
    for (int id : {400, 402, 403, 405, 406, 407, 408, 410, 411}) s += Item(id)->isEnabled() ? "1" : "0";
    return s + (CanCopy ? " copy" : "") + (CanCut ? " cut" : "") + (CanPaste ? " paste" : "");
  };
  //                                   400 402 403 405 406 407 408 410 411
  const struct {
    const char* node;
    const char* state;
  } cases[] = {
      {"Variables", "100001000"},            // only open and properties
      {"Ladders", "000001000"},              // a group
      {"Programmes", "000001010"},           // import into the project
      {"Librairie Système", "000001010"},    // import into the library
      {"MAIN", "110111100 copy cut"},        // a ladder opens its backup too
      {"CALCUL", "110111011 copy cut"},      // a program may go to the library
      {"MVARGLOB", "110111010 copy cut"},    // but not the global variables
      {"SERIAL", "110111010 copy cut"},
  };
  for (const auto& c : cases) {
    Select(c.node);
    EXPECT_EQ(enabled(), c.state) << c.node;
  }
  Key(Qt::Key_C, Qt::ControlModifier);  // SERIAL copied: pasting is for library programs only
  Select("SYSPLC");
  EXPECT_TRUE(CanPaste);
  EXPECT_TRUE(Item(403)->isEnabled());
  Select("CALCUL");
  EXPECT_FALSE(CanPaste);
}

TEST_F(TreeContent, RebuildsOnRequestAndKeepsTheSelectedNode) {
  Open();
  Select("POMPE");
  Write(project / "Aaa.Lad", "");
  Steps(3);
  EXPECT_EQ(Shape().find("AAA"), std::string::npos) << "no rebuild without a reason";
  Key(Qt::Key_F5);
  Refresh();
  EXPECT_NE(Shape().find("Ladders(AAA,MAIN,POMPE)"), std::string::npos);
  EXPECT_EQ(SelectedNodeName, "POMPE") << "the same node is selected again, one place lower";
  // A node whose files are gone leaves the selection at its position.
  Select("MAIN");
  fs::remove(project / "Main.Lad");
  fs::remove(project / "Main.Bak");
  Key(Qt::Key_F5);
  Refresh();
  EXPECT_NE(Shape().find("Ladders(AAA,POMPE)"), std::string::npos);
  EXPECT_EQ(SelectedNodeName, "POMPE");

  Write(project / "Projet.dsc", "Station\nPompage\n");
  Write(project / "Zzz.Pas", "");
  Command(409);
  Refresh();
  EXPECT_NE(Shape().find("ZZZ"), std::string::npos);
  EXPECT_EQ(ProjectTitleText, "Station");
  EXPECT_EQ(NewProjectText, "Pompage");

  // Another project folder shows once the mouse passes over the tree.
  fs::path other = root / "autre";
  Write(other / "Vanne.Lad", "");
  ProjectFolder = other.string();
  Steps(2);
  EXPECT_EQ(Shape().find("VANNE"), std::string::npos);
  QTest::mouseMove(Tree()->viewport(), QPoint(5, 5));
  Steps(1);
  EXPECT_NE(Shape().find("Ladders(VANNE)"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(other / "Prints"));
}

TEST_F(TreeContent, Pictures) {
  Open();
  // Every node shows its picture once the program carries the outline's pictures.
  if (ProgramResource("bitmaps", "OutLad")) {
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it) EXPECT_FALSE((*it)->icon(0).isNull()) << Shape(*it);
  }
  Tree()->expandAll();
  Select("MAIN");
  EXPECT_TRUE(Tree()->grab().save(QString(SCREENSHOT_DIR) + "/tree.png"));
  EXPECT_TRUE(form->grab().save(QString(SCREENSHOT_DIR) + "/mainwindow_tree.png"));
  // A right click on the tree opens the popup menu.
  QPoint at = Tree()->visualItemRect(Tree()->currentItem()).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, Tree()->viewport()->mapToGlobal(at));
  QApplication::sendEvent(Tree()->viewport(), &event);
  QApplication::processEvents();
  EXPECT_TRUE(Popup()->isVisible());
  EXPECT_TRUE(Popup()->grab().save(QString(SCREENSHOT_DIR) + "/tree_popup.png"));
  Popup()->close();
}

}  // namespace
