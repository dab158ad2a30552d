// The variable list VARLISTE: the pages of a compiled unit, and a name dragged into the editor.
#include <QListWidget>

#include "ide/varedit/tests/vareditkit.h"
#include "pascal/compiler/compiler.h"
#include "tools/shared/pagecontrol.h"

namespace {

// The fixture writes a globals unit with variables for each of the four list boxes, compiles it,
// rebuilds the pick lists and then loads VARLISTE. Its tests show the form with Open, whose first
// pass fills the boxes and moves them onto their pages, so they read pages and items only after
// that call.
class VarListe : public VarEditTest {
protected:
  void SetUp() override {
    VarEditTest::SetUp();
    Write(File("MVarglob.pas"), Unit(" MARCHE : Boolean;\r\n VOYANTS : Array [0..3] Of Boolean;\r\n"
                                     " NIVEAU : Integer;\r\n DEBIT : Word;\r\n OCTET : Byte;\r\n"
                                     " TABLE : Array [0..9] Of Integer;\r\n TEMPERATURE : Real;\r\n"
                                     " NOM : String;\r\n"));
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(File("MVarglob.pas").string())) << compiler.errorText;
    // The pick lists are built from the compiled unit, so it must be on disk before they are
    // rebuilt.
    ASSERT_TRUE(compiler.WriteKpuFile());
    RebuildGlobalVarLists();
    ASSERT_TRUE(InitVariableListForm());
  }
  QTabWidget* Pages() {
    auto* pages = dynamic_cast<PageControl*>(FindFormComponent(VariableListForm(), "Window1")->RunObject.get());
    return pages ? pages->Control() : nullptr;
  }
  QListWidget* List(const char* name) {
    return dynamic_cast<QListWidget*>(FindFormComponent(VariableListForm(), name)->Widget());
  }
  static std::vector<std::string> Items(QListWidget* list) {
    std::vector<std::string> items;
    for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
    return items;
  }
};

TEST_F(VarListe, FourPagesOfTheCompiledUnit) {
  Open(VariableListForm(), "VARLISTE");
  ASSERT_TRUE(Pages());
  ASSERT_EQ(Pages()->count(), 4);
  const struct {
    const char* list;
    const char* page;
    std::vector<std::string> names;
  } pages[] = {{"ListBox1", "Bits", {"MARCHE", "VOYANTS[1]"}},
               {"ListBox2", "Mots", {"NIVEAU", "TABLE[1]", "DEBIT", "OCTET"}},
               {"ListBox3", "Reals", {"TEMPERATURE"}},
               {"ListBox4", "Chaines", {"NOM"}}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Pages()->tabText(i).toStdString(), pages[i].page);
    // The form loads the list boxes outside the page control; PlaceOnPages reparents each one in
    // the first pass.
    EXPECT_EQ(List(pages[i].list)->parentWidget(), Pages()->widget(i)) << pages[i].list;
    EXPECT_EQ(Items(List(pages[i].list)), pages[i].names) << pages[i].page;
  }
  Pages()->setCurrentIndex(1);
  Steps(1);
  Picture(VariableListForm(), "VARLISTE.png");
}

TEST_F(VarListe, ADraggedNameLandsInTheEditor) {
  OpenEditor();
  GlobalsEditorForm()->move(320, 60);
  // The closing line break gives the editor an empty second line to drop on.
  Editor()->setText(" DOUBLE : Integer;\r\n");
  Editor()->setCursorPosition(1, 0);
  Open(VariableListForm(), "VARLISTE");
  VariableListForm()->move(0, 60);
  Pages()->setCurrentIndex(1);
  Steps(1);

  QListWidget* list = List("ListBox2");
  // The list does not keep declaration order: it holds NIVEAU, TABLE[1], DEBIT, OCTET, so index 2
  // is DEBIT.
  const QPoint item = list->visualItemRect(list->item(2)).center();
  // Released over the second line of the editor (an empty one).
  QWidget* view = Editor()->viewport();
  const int y = Editor()->SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0,
                                        Editor()->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1)) + 3;
  Drag(list->viewport(), item, view, QPoint(150, y));
  Steps(1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{" DOUBLE : Integer;", "DEBIT"}));
  Picture(GlobalsEditorForm(), "EDITVARS.png");
}

}  // namespace
