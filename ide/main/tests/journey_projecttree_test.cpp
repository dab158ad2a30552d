// The project tree's popup in the environment: opened by a right click on a node the tree has never had
// the focus on, it shows the states of that node and acts on it; a renamed program stays the selected
// node, so the next key acts on it and not on the program that took its place in the list. A file
// renamed while a window holds it stays in that window; a program sent to the library keeps its files'
// names; a new ladder compiled leaves the tree's open groups and selection as they were.
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>

#include "editors/grafcet/view/grafcetview.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/modules/moduleeditor.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "ide/tree/projecttree.h"
#include "ide/tree/treeselection.h"
#include "tools/shared/mpopup.h"

namespace {

class ProjectTreeJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n LAMP : Boolean;\r\n"; }
  static QString Tr(const char16_t* french) { return QString::fromStdU16String(TranslateAlways(french)); }
  QTreeWidget* Tree() { return qobject_cast<QTreeWidget*>(MainObject("Window2")); }
  QTreeWidgetItem* Node(const QString& text) {
    const auto found = Tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found[0] : nullptr;
  }
  QMenu* Popup() { return FormPopupMenu(MainForm()); }
  QAction* Item(int id) {
    for (QAction* a : Popup()->actions())
      if (MenuItemId(a) == id) return a;
    ADD_FAILURE() << "no item " << id;
    return nullptr;
  }
  // A right click on the node; the popup is open afterwards.
  void RightClickNode(const QString& text) {
    QTreeWidgetItem* node = Node(text);
    ASSERT_TRUE(node) << text.toStdString();
    Tree()->scrollToItem(node);
    RightClick(Tree()->viewport(), Tree()->visualItemRect(node).center());
    ASSERT_TRUE(StepUntil([this] { return Popup() && Popup()->isVisible(); })) << "the popup opens";
  }
  // Open, Copy, Rename, Delete as the popup shows them: "1" enabled, "0" greyed.
  std::string States() {
    std::string s;
    for (int id : {400, 402, 405, 406}) s += Item(id)->isEnabled() ? "1" : "0";
    return s;
  }
  void ChooseInPopup(int id) {
    QAction* item = Item(id);
    ASSERT_TRUE(item && item->isEnabled()) << id;
    Click(Popup(), Popup()->actionGeometry(item).center());
    Steps(5);
  }
  void ClosePopup() {
    Key(Qt::Key_Escape);
    ASSERT_TRUE(StepUntil([this] { return !Popup()->isVisible(); }));
  }
  // A group opened with a double click on its title, as a person opens it.
  void OpenGroup(uint8_t kind) {
    QTreeWidgetItem* group = Node(QString::fromStdU16String(GroupTitle(kind)));
    ASSERT_TRUE(group);
    if (!group->isExpanded()) DoubleClick(Tree()->viewport(), Tree()->visualItemRect(group).center());
    ASSERT_TRUE(group->isExpanded());
  }
  // The node with that text under the group of that kind.
  QTreeWidgetItem* NodeIn(uint8_t kind, const QString& text) {
    QTreeWidgetItem* group = Node(QString::fromStdU16String(GroupTitle(kind)));
    for (int i = 0; group && i < group->childCount(); ++i)
      if (group->child(i)->text(0) == text) return group->child(i);
    return nullptr;
  }
  bool GroupOpen(uint8_t kind) {
    QTreeWidgetItem* group = Node(QString::fromStdU16String(GroupTitle(kind)));
    return group && group->isExpanded();
  }
  // The names of the folder's files (the pattern in any letter case), sorted, space-separated.
  static std::string FilesIn(const std::string& folder, const QString& pattern = "*") {
    return QDir(QString::fromStdString(folder)).entryList({pattern}, QDir::Files, QDir::Name).join(' ').toStdString();
  }
  // The title of the window in front in the main window's area.
  std::string ActiveCaption() {
    QMdiSubWindow* child = MainForm()->MdiArea()->activeSubWindow();
    return child ? child->windowTitle().toStdString() : "";
  }

  // Edits by keys in the window in front.
  void EditProgram() {
    TColMemo* editor = nullptr;
    for (int n = 1; n <= ProgramSlotCount && !editor; ++n)
      if (ProgramWindowForm(n) && ProgramWindowForm(n)->isVisible()) editor = ProgramWindowEditor(n);
    ASSERT_TRUE(editor);
    Click(editor->viewport(), Centre(editor->viewport()));
    Key(Qt::Key_End, Qt::ControlModifier);
    Type("{ edited }");
  }
  void EditLadder() {
    ASSERT_TRUE(CurrentLadder);
    Click(CurrentLadder, CurrentLadder->ClientRect(CurrentLadder->Grid().CellAt(1, 0)).center());
    Key(Qt::Key_Insert);  // a row inserted
    ASSERT_TRUE(CurrentLadder->Grid().Modified);
  }
  void EditChart() {
    ASSERT_TRUE(CurrentGrafcet);
    const grafcet::Cellule* cell = CurrentGrafcet->Grid().CellAt(0, 2);
    Click(CurrentGrafcet, QPoint(cell->Left + cell->Width / 2 - CurrentGrafcet->Grid().ScrollX,
                                 cell->Top + cell->Height / 2 - CurrentGrafcet->Grid().ScrollY));
    Key(Qt::Key_F1);  // a step placed
    ASSERT_TRUE(CurrentGrafcet->Grid().Modified);
  }
};

TEST_F(ProjectTreeJourney, AFileRenamedInTheTreeStaysInTheWindowThatHoldsIt) {
  Write("Noname.Pas", "Program Noname;\r\nUses MVarGlob;\r\nBegin\r\nEnd.\r\n");
  ASSERT_NO_FATAL_FAILURE(WriteRung("Marche.Lad", "LAMP"));
  ASSERT_NO_FATAL_FAILURE(WriteChart("Cuve.Gr7"));
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  const struct {
    const char* node;
    const char* renamed;
    const char* file;  // the renamed file the window edits
    std::function<void()> edit;
  } cases[] = {
      {"NONAME", "Essai", "Essai.Pas", [this] { EditProgram(); }},
      {"MARCHE", "Demarre", "Demarre.Lad", [this] { EditLadder(); }},
      {"CUVE", "Reservoir", "Reservoir.Gr7", [this] { EditChart(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.node);
    ASSERT_TRUE(OpenFromTree(c.node));
    ASSERT_TRUE(StepUntil([&] { return QString::fromStdString(ActiveCaption()).contains(c.node, Qt::CaseInsensitive); }))
        << "the window opens";

    ASSERT_NO_FATAL_FAILURE(RightClickNode(c.node));
    QueuePromptAnswer({AnswerOk, c.renamed, 0});
    ASSERT_NO_FATAL_FAILURE(ChooseInPopup(405));
    ASSERT_TRUE(StepUntil([&] { return Node(QString(c.renamed).toUpper()) != nullptr; })) << "the tree shows the new name";
    const std::string renamed = Read(c.file);
    ASSERT_FALSE(renamed.empty());
    EXPECT_TRUE(QString::fromStdString(ActiveCaption()).endsWith(c.file)) << "caption " << ActiveCaption();

    // An edit saved with Ctrl+S goes into the renamed file; the former name comes back nowhere.
    ASSERT_NO_FATAL_FAILURE(c.edit());
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(StepUntil([&] { return Read(c.file) != renamed; })) << "the edit is saved in " << c.file;
    Steps(3);
    EXPECT_EQ(FilesIn(project, QString(c.node) + ".*"), "") << "no file of the former name";
    EXPECT_EQ(Node(c.node), nullptr) << "the tree lists the former name no more";
  }
  EXPECT_TRUE(Exists("Essai.KPU")) << "the program compiled under its new name";
  Picture(MainForm(), "journey_projecttree_renamed.png");
}

// The same for a function module in its editor: the editor takes the new name, and its next save and
// compile write the renamed module only.
TEST_F(ProjectTreeJourney, AModuleRenamedInTheTreeStaysInItsEditor) {
  ModulesFolder = project + "/Modules";
  ASSERT_TRUE(std::filesystem::create_directory(ModulesFolder));
  std::filesystem::copy_file(std::string(KPLC_BIN) + "/Modules/SysPLC.KPU", ModulesFolder + "/SysPLC.KPU");
  const std::string header = "SObject Procedure REGLAGE( Entry : Boolean ;Var q:IntBool);";
  const std::string interface = "UNIT\r\nInterface\r\nUses Sysplc;\r\n" + header + "\r\nImplementation\r\n";
  Write("Modules/Reglage.Mf", interface + header + "\r\nBegin\r\n  q := Entry;\r\nEnd;\r\n");
  Write("Modules/Reglage.IMf", interface);
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(ModulesFolder + "/Reglage.Mf")) << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(OpenFromTree("REGLAGE"));
  HmiForm* editorForm = ModuleEditorForm();
  ASSERT_TRUE(StepUntil([&] { return Opened(editorForm) && editorForm->windowTitle() == "REGLAGE"; }))
      << "the module editor opens";

  ASSERT_NO_FATAL_FAILURE(RightClickNode("REGLAGE"));
  QueuePromptAnswer({AnswerOk, "Dosage", 0});
  ASSERT_NO_FATAL_FAILURE(ChooseInPopup(405));
  ASSERT_TRUE(StepUntil([&] { return Node("DOSAGE") != nullptr; })) << "the tree shows the new name";
  ASSERT_EQ(FilesIn(ModulesFolder, "Reglage.*"), "");
  const std::string renamed = Read("Modules/Dosage.Mf");
  ASSERT_FALSE(renamed.empty());
  EXPECT_EQ(editorForm->windowTitle().toStdString(), "Dosage");

  // An edit by keys, saved and compiled by the editor's "Compiler".
  TColMemo* editor = ModuleEditorText();
  Click(editor->viewport(), Centre(editor->viewport()));
  Key(Qt::Key_Home, Qt::ControlModifier);
  Type("{ edited } ");
  Click(Widget(editorForm, "Button6"));
  EXPECT_TRUE(StepUntil([&] { return Read("Modules/Dosage.Mf") != renamed; })) << "the edit is saved in Dosage.Mf";
  EXPECT_NE(Read("Modules/Dosage.Mf").find("{ edited }"), std::string::npos);
  EXPECT_NE(Read("Modules/Dosage.Mf").find("SObject Procedure Dosage("), std::string::npos) << "under its new name";
  EXPECT_TRUE(Exists("Modules/Dosage.KPU")) << "compiled under its new name";
  Steps(3);
  EXPECT_EQ(FilesIn(ModulesFolder, "Reglage.*"), "") << "no file of the former name";
  EXPECT_EQ(Node("REGLAGE"), nullptr) << "the tree lists the former name no more";
}

TEST_F(ProjectTreeJourney, AProgramSentToTheLibraryKeepsItsFileNames) {
  // The library of the test's own: the program folder's Modules, with an earlier copy of the program.
  ModulesFolder = project + "/Modules";
  ASSERT_TRUE(std::filesystem::create_directory(ModulesFolder));
  std::ofstream(ModulesFolder + "/ImpT.pas", std::ios::binary) << "earlier";
  Write("ImpT.pas", "Program ImpT;\r\nBegin\r\nEnd.\r\n");
  Write("ImpT.txt", "notes");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(StepUntil([this] { return NodeIn(NodeProgram, "IMPT") != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(OpenGroup(NodeProgram));

  QTreeWidgetItem* program = NodeIn(NodeProgram, "IMPT");
  RightClick(Tree()->viewport(), Tree()->visualItemRect(program).center());
  ASSERT_TRUE(StepUntil([this] { return Popup() && Popup()->isVisible(); })) << "the popup opens";
  Answer(Tr(u"Transférer ce Fichier programme en librairie générale (répertoire Modules)"), AnswerYes);
  ASSERT_NO_FATAL_FAILURE(ChooseInPopup(411));
  EXPECT_EQ(FilesIn(ModulesFolder), "ImpT.pas ImpT.txt");
  std::string moved;
  ReadWholeFile(ModulesFolder + "/ImpT.pas", moved);
  EXPECT_EQ(moved, "Program ImpT;\r\nBegin\r\nEnd.\r\n") << "the earlier copy is replaced";
  EXPECT_EQ(FilesIn(project, "ImpT.*"), "") << "moved, not copied";
  ASSERT_TRUE(StepUntil([this] { return NodeIn(NodeLibrary, "IMPT") && !NodeIn(NodeProgram, "IMPT"); }))
      << "the tree lists it in the library only";
}

TEST_F(ProjectTreeJourney, CompilingANewLadderLeavesTheTreeAsItWas) {
  ASSERT_NO_FATAL_FAILURE(WriteRung("Main.Lad", "LAMP"));
  ASSERT_NO_FATAL_FAILURE(WriteRung("Pompe.Lad", "LAMP"));
  Write("Calcul.Pas", "Program Calcul;\r\nBegin\r\nEnd.\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(StepUntil([this] { return Node("POMPE") != nullptr; }));
  ASSERT_NO_FATAL_FAILURE(OpenGroup(NodeLadder));
  ASSERT_NO_FATAL_FAILURE(OpenGroup(NodeProgram));

  // A new ladder in front, the pump selected in the tree, the new ladder compiled under a name that
  // comes before it in the list.
  New("Switch1", From::ToolBar);
  ASSERT_TRUE(StepUntil([] { return LadderWindowActive && CurrentLadder && CurrentLadder->Grid().FileName.empty(); }));
  Click(Tree()->viewport(), Tree()->visualItemRect(Node("POMPE")).center());
  QueuePromptAnswer({AnswerOk, QString::fromStdString(project + "/Alarme.Lad"), 0});
  Click(MainObject("Button5"));  // "Compiler"
  ASSERT_TRUE(StepUntil([this] { return Node("ALARME") != nullptr; })) << "the tree shows the new ladder";
  ASSERT_TRUE(Exists("Alarme.KPU")) << "compiled";
  EXPECT_TRUE(GroupOpen(NodeLadder));
  EXPECT_TRUE(GroupOpen(NodeProgram)) << "the groups open before are open still";
  ASSERT_TRUE(Tree()->currentItem());
  EXPECT_EQ(Tree()->currentItem()->text(0).toStdString(), "POMPE") << "the selection stays";

  // The library opened by a click on its arrow, which gives the tree the keys; Delete acts on the pump.
  QTreeWidgetItem* library = Node(QString::fromStdU16String(GroupTitle(NodeLibrary)));
  const QRect title = Tree()->visualItemRect(library);
  Click(Tree()->viewport(), QPoint(title.left() - Tree()->indentation() / 2, title.center().y()));
  ASSERT_TRUE(library->isExpanded() && Tree()->hasFocus());
  ASSERT_EQ(Tree()->currentItem()->text(0).toStdString(), "POMPE");
  Answer(Tr(u"Effacement Fichier"), AnswerYes);
  Key(Qt::Key_Delete);
  Steps(3);
  EXPECT_FALSE(Exists("Pompe.Lad"));
  EXPECT_TRUE(Exists("Main.Lad") && Exists("Alarme.Lad") && Exists("Calcul.Pas"));
}

TEST_F(ProjectTreeJourney, ThePopupShowsAndActsOnTheNodeRightClickedAndARenamedNodeStaysSelected) {
  for (const std::string name : {"Calcul", "Externe", "Pompe"})
    Write(name + ".Pas", "Program " + name + ";\r\nBegin\r\nEnd.\r\n");
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  ASSERT_TRUE(StepUntil([this] { return Node("EXTERNE") != nullptr; }));
  Tree()->expandAll();
  Steps(2);

  // The first right click of the session, on a program: its file commands are offered.
  ASSERT_NO_FATAL_FAILURE(RightClickNode("EXTERNE"));
  EXPECT_EQ(States(), "1111") << "a program";
  ASSERT_NO_FATAL_FAILURE(ClosePopup());
  // A group right-clicked next shows a group's states, not those of the program before it.
  ASSERT_NO_FATAL_FAILURE(RightClickNode(QString::fromStdU16String(GroupTitle(NodeLibrary))));
  EXPECT_EQ(States(), "0000") << "a group";
  ASSERT_NO_FATAL_FAILURE(ClosePopup());

  // Renamed from the popup: EXTERNE becomes AUTRE, which sorts before CALCUL.
  ASSERT_NO_FATAL_FAILURE(RightClickNode("EXTERNE"));
  QueuePromptAnswer({AnswerOk, "AUTRE", 0});
  ASSERT_NO_FATAL_FAILURE(ChooseInPopup(405));
  ASSERT_TRUE(StepUntil([this] { return Node("AUTRE") && Node("AUTRE")->parent()->indexOfChild(Node("AUTRE")) == 0; }))
      << "the tree shows the new name first among the programs";
  ASSERT_TRUE(Exists("AUTRE.Pas"));
  ASSERT_TRUE(Tree()->currentItem());
  EXPECT_EQ(Tree()->currentItem()->text(0).toStdString(), "AUTRE") << "the renamed node stays selected";

  // Delete acts on the renamed program.
  ClearPromptLog();
  Answer(Tr(u"Effacement Fichier"), AnswerYes);
  Key(Qt::Key_Delete);
  Steps(3);
  ASSERT_EQ(PromptLog().size(), 1u);
  EXPECT_EQ(PromptLog()[0].text.toStdString(), (Tr(u"Confirmez l'effacement de ") + "AUTRE" + Tr(u" ?")).toStdString());
  EXPECT_FALSE(Exists("AUTRE.Pas"));
  EXPECT_TRUE(Exists("Calcul.Pas")) << "the program beside it is kept";
  Picture(MainForm(), "journey_projecttree.png");
}

}  // namespace
