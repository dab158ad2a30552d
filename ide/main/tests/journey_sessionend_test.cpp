// A logout while the engineer works: a modified ladder, a modified program, modified global variables, a
// modified function module and a question open when SIGTERM arrives. The environment ends without a
// question, the changes are kept as rescued work beside their files only, and the run-time it started
// stops with it.
#include <signal.h>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "editors/source/colmemo.h"
#include "editors/source/window/programwindow.h"
#include "ide/main/quitsignals.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "ide/modules/moduleeditor.h"
#include "platform/paths.h"
#include "unit32/engine/engine.h"

namespace {

class SessionEnd : public KalbenchDriver {
 protected:
  // The file's bytes, found whatever the letter case of its name.
  std::string Rescue(const std::string& name) {
    std::ifstream in(platform::resolvePath(project + "/" + name), std::ios::binary);
    return in ? std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()) : "(none)";
  }
};

TEST_F(SessionEnd, ModifiedEditorsWorkIsRescuedBesideTheirFilesAndTheRuntimeStops) {
  {
    TCadreLad saved;
    saved.NewLadder();
    ASSERT_TRUE(saved.PlaceElement(lk::OpenContact, saved.Current, false));
    saved.FileName = project + "/Motor.Lad";
    ASSERT_TRUE(saved.SaveLadder(saved.FileName));
  }
  const std::string original = Read("Motor.Lad");
  const std::string program = "Program Ticker;\r\nBegin\r\nEnd.\r\n";
  Write("Ticker.pas", program);
  const std::string globals = "UNIT\r\nInterface\r\nVAR\r\n SPEED : Integer;\r\nBEGIN\r\nEND.\r\n";
  Write("MVarglob.pas", globals);
  // A Modules folder of the test's own, with a module.
  ModulesFolder = project + "/Modules";
  std::filesystem::create_directory(ModulesFolder);
  const std::string header = "SObject Procedure VALVE( Entry : Boolean );";
  const std::string module = "UNIT\r\nInterface\r\nUses Sysplc;\r\n" + header + "\r\nImplementation\r\n" + header +
                             "\r\nBegin\r\nEnd;\r\n";
  Write("Modules/VALVE.Mf", module);
  StartKalbench();
  const pid_t own = StartedRuntimePid();
  OpenFromTree("MOTOR");
  HmiForm* ladder = Form("LAD1");
  ASSERT_TRUE(StepUntil([ladder] { return ladder->isVisible(); })) << "the ladder opens";
  ASSERT_TRUE(LadderGrids[0]);
  Click(LadderGrids[0]);
  Key(Qt::Key_Insert);  // a new row: the diagram is modified
  ASSERT_TRUE(LadderGrids[0]->Grid().Modified);
  OpenFromTree("TICKER");
  TColMemo* editor = ProgramWindowEditor(1);
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); })) << "the program opens";
  Click(editor->viewport(), QPoint(5, 5));
  Type("{ changed }");
  OpenFromTree("Variables");
  HmiForm* editvars = Form("EditVars");
  ASSERT_TRUE(StepUntil([editvars] { return editvars->isVisible(); })) << "the global variables open";
  auto* declarations = dynamic_cast<TColMemo*>(FindFormComponent(editvars, "Window3"));
  ASSERT_TRUE(declarations);
  Click(declarations->viewport(), QPoint(5, 5));
  Key(Qt::Key_End, Qt::ControlModifier);
  Key(Qt::Key_Return);
  Type(" LEVEL : Integer;");

  OpenFromTree("VALVE");
  HmiForm* emf = Form("EMF");
  ASSERT_TRUE(StepUntil([emf] { return Opened(emf); })) << "the module opens";
  TColMemo* body = ModuleEditorText();
  Click(body->viewport(), QPoint(body->viewport()->width() - 10, 5));  // the end of "Begin"
  Key(Qt::Key_Return);
  Type("Entry := True;");

  // The new-program question is open when the session ends.
  HmiForm* choice = Form("CHOIXNOUVEAU");
  Run(Script().Until([choice] { return choice->isVisible(); }).Then(EndSession), [this] { Choose(10); });
  EXPECT_FALSE(choice->isVisible()) << "the question closed";
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; })) << "the environment ends";

  EXPECT_EQ(Read("Motor.Lad"), original) << "nothing written over the user's file";
  EXPECT_EQ(Read("Ticker.pas"), program);
  EXPECT_NE(Rescue("Motor.Lad.Rec"), original) << "the diagram's changes are rescued";
  EXPECT_NE(Rescue("Motor.Lad.Rec"), "(none)");
  EXPECT_NE(Rescue("Ticker.pas.Rec").find("{ changed }"), std::string::npos) << "the program's text is rescued";
  EXPECT_FALSE(Exists("Motor.Bak") || Exists("Ticker.Bak") || Exists("MVarglob.Bak")) << "no backup written";
  EXPECT_EQ(Read("MVarglob.pas"), globals);
  EXPECT_EQ(Rescue("MVarglob.pas.Rec"),
            "UNIT\r\nInterface\r\nVAR\r\n SPEED : Integer;\r\n LEVEL : Integer;\r\nBEGIN\r\nEND.\r\n")
      << "the declarations typed are rescued";
  EXPECT_EQ(Read("Modules/VALVE.Mf"), module);
  EXPECT_EQ(Rescue("Modules/VALVE.Mf.Rec"), "UNIT\r\nInterface\r\nUses Sysplc;\r\n" + header + "\r\nImplementation\r\n" + header +
                                    "\r\nBegin\r\nEntry := True;\r\nEnd;\r\n")
      << "the module's text is rescued, written as its file would be";
  EXPECT_TRUE(WaitFor([own] { return kill(own, 0) != 0; })) << "the run-time it started stopped";
}

}  // namespace
