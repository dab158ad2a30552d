// A driver compiled and loaded from its program window while another driver holds its port: the run-time
// refuses it in its first scan, and the main window's status line says so with the run-time's load error
// text, the one the task window shows.
#include "editors/source/window/programwindow.h"
#include "ide/main/tests/kalbenchdriver.h"

namespace {

class LoadRefusalJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n HELD : Boolean;\r\n TAKEN : Boolean;\r\n"; }
  // A program that opens COM1 in its first scan, noting in flag whether it got it.
  void WriteDriver(const std::string& name, const std::string& flag) {
    Write(name + ".pas", "PROGRAM " + name + ";\r\nUSES MVarglob, Modbus;\r\nBEGIN\r\n  IF START_PROG THEN " + flag +
                             " := OpenCom('1','9600','N','8','1');\r\nEND.\r\n");
  }
  static bool Flag(const char* name) { return *static_cast<const uint8_t*>(FindRunVar(name)->Address) != 0; }
};

TEST_F(LoadRefusalJourney, TheStatusLineSaysTheRuntimeRefusedTheDriver) {
  ASSERT_NO_FATAL_FAILURE(QuietCom1());
  WriteDriver("Hold", "HELD");
  WriteDriver("Taker", "TAKEN");
  Compiler compiler;
  ASSERT_TRUE(compiler.CompileFile(project + "/Hold.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  StartKalbench();
  ReloadAfterCompile("Hold");
  ASSERT_TRUE(StepUntil([] { return Flag("HELD"); })) << "HOLD holds COM1";

  ProjectTreeChanged = true;  // the tree lists the sources written here
  ASSERT_TRUE(OpenFromTree("TAKER"));
  ASSERT_TRUE(StepUntil([] { return ProgramWindowForm(1)->isVisible(); })) << "its program window opens";
  Click(MainObject("Button38"));  // "Compiler et Charger dans Moteur Temps Réel"
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("TAKER"); }));
  EXPECT_TRUE(StepUntil([] { return StatusLine().rfind("TAKER: ", 0) == 0; }))
      << "the status line reads \"" << StatusLine() << "\"";
  EXPECT_EQ(StatusLine(), GetLoadError()) << "the run-time's load error text";
  EXPECT_NE(StatusLine().find("HOLD"), std::string::npos) << "it names the driver that holds the port";
  EXPECT_FALSE(Flag("TAKEN"));
  Picture(MainForm(), "journey_load_refusal.png");
}

}  // namespace
