// The units-in-use window KPUINUSE driven through its widgets: units chosen by double click and by
// drop, each once whatever its case; OK gives the grafcet its sorted list, whose generated unit then
// compiles with kpc; Escape changes nothing.
#include <sys/wait.h>

#include "editors/grafcet/grafgen.h"
#include "editors/grafcet/grafkinds.h"
#include "editors/grafcet/view/grafcetview.h"
#include "ide/unittools/tests/toolkit.h"
#include "ide/unittools/unittoolforms.h"
#include "unit32/project/editorstate.h"

namespace {

class InUse : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    // Each unit declares a variable named after itself, such as AlphaLevel, so a text that uses it
    // compiles only if that unit is in the uses list.
    for (const char* unit : {"Alpha", "Beta", "Gamma"})
      CompileUnit(std::string(unit) + ".pas", std::string("UNIT ") + unit + ";\nINTERFACE\nVAR " + unit +
                                                   "Level : Integer;\nIMPLEMENTATION\n");
    view = new GrafcetView;
    TCadreGraf& g = view->Grid();
    g.NewGrafcet();
    Put(g, 0, gkInitialStep, "Lamp:=True;");
    Put(g, 1, gkTransition, "Button");
    // Needs Alpha and Gamma, neither of which the grafcet uses yet; the test has to add both
    // before the generated unit can compile.
    Put(g, 2, gkStep, "AlphaLevel:=GammaLevel;");
    Put(g, 3, gkTransition, "Not(Button)");
    Put(g, 4, gkJump);
    g.FileName = ProjectFolder + "/Graf3.Gr7";
    // In capitals, unlike the file Beta.KPU, to test that the case of a name does not matter.
    g.UsesList = {"BETA"};
    // Set before the window opens, as the window takes its list from the current grafcet.
    CurrentGrafcet = view;
    ASSERT_TRUE(InitKpuInUseForm());
    Open(KpuInUseForm(), "KPUINUSE");
  }
  // The window goes first and the global pointer is cleared before the view is deleted, so nothing
  // is left pointing to a dead grafcet.
  void TearDown() override {
    FreeKpuInUseForm();
    CurrentGrafcet = nullptr;
    delete view;
    WindowTest::TearDown();
  }
  // A failed ASSERT leaves this helper alone, not the calling SetUp; the row number in the message
  // tells which cell was refused.
  static void Put(TCadreGraf& g, int row, uint8_t kind, const char* text = "") {
    grafcet::Cellule* cell = g.CellAt(row, 0);
    ASSERT_TRUE(g.PlaceCell(kind, cell, false)) << row;
    if (*text) cell->Text = cell->Hint = text;
  }
  // kpc on a source of the project: its exit status.
  static int Kpc(const std::string& file) {
    // The quotes keep a project path with spaces together as one argument.
    std::string command = std::string(KPLC_KPC) + " '" + ProjectFolder + "/" + file + "'";
    int status = std::system(command.c_str());
    // The exit status has a meaning only if the process ended by itself; a killed one gives -1,
    // which never passes for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  GrafcetView* view = nullptr;
};

TEST_F(InUse, EachUnitOnceAndOkGivesTheGrafcetItsUnits) {
  EXPECT_EQ(Items("ListBox1"), (Strings{"Alpha.KPU", "Beta.KPU", "Gamma.KPU"}));
  EXPECT_EQ(Items("ListBox2"), (Strings{"BETA"}));
  DoubleClick("ListBox1", "Beta.KPU");
  EXPECT_EQ(Items("ListBox1"), (Strings{"Alpha.KPU", "Gamma.KPU"}));
  EXPECT_EQ(Items("ListBox2"), (Strings{"BETA"})) << "held already, whatever its case";
  DoubleClick("ListBox1", "Alpha.KPU");
  Drag("ListBox1", "Gamma.KPU", "ListBox2");
  // Dropping Gamma again must not add it a second time.
  Drag("ListBox1", "Gamma.KPU", "ListBox2");
  EXPECT_EQ(Items("ListBox2"), (Strings{"Alpha", "BETA", "Gamma"}));
  Picture("KPUINUSE.png");
  Click("Button1");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(view->Grid().UsesList, (Strings{"Alpha", "BETA", "Gamma"}));

  // Declares Lamp and Button, which the grafcet's steps and transitions use.
  Write(fs::path(ProjectFolder) / "MVarGlob.pas",
        "Unit MVarglob;\nInterface\nVar\n  Lamp, Button : Boolean;\nImplementation\nBegin\nEnd.\n");
  GrafcetUnit unit;
  ASSERT_TRUE(GenerateGrafcetUnit(view->Grid(), unit)) << unit.ErrorText;
  EXPECT_NE(unit.Source.find("Uses MVarglob,SysPLC,Alpha,BETA,Gamma;"), std::string::npos);
  // The globals are compiled first because Graf3 uses them.
  EXPECT_EQ(Kpc("MVarGlob.pas"), 0);
  EXPECT_EQ(Kpc("Graf3.pas"), 0);
  EXPECT_TRUE(fs::exists(fs::path(ProjectFolder) / "Graf3.KPU"));
}

TEST_F(InUse, DeleteKeyRemovesAndEscapeChangesNothing) {
  Select("ListBox2", "BETA");
  Key(Qt::Key_Delete);
  EXPECT_EQ(Items("ListBox2"), Strings{});
  Key(Qt::Key_Escape);
  EXPECT_FALSE(form->isVisible());
  // The removal was made in the window's list alone; without OK the grafcet keeps its own.
  EXPECT_EQ(view->Grid().UsesList, (Strings{"BETA"}));

  Open(KpuInUseForm(), "KPUINUSE");
  EXPECT_EQ(Items("ListBox2"), (Strings{"BETA"})) << "each showing starts from the grafcet's list";
  DoubleClick("ListBox1", "Gamma.KPU");
  // Return does the same as the OK button: it closes the window and hands over the list.
  Key(Qt::Key_Return);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(view->Grid().UsesList, (Strings{"BETA", "Gamma"}));
}

}  // namespace
