// A program whose cycle holds the run-time's scan: the main window's status line and the task window say
// which one, for as long as it holds it, the task window with the way out whole in either language, and
// the status line comes back once the scan moves again. The held scan is a real-time loop: the test holds
// the machine's processor lock until its run-time is stopped.
#include "ide/main/tests/kalbenchdriver.h"
#include "platform/tests/processorlock.h"
#include "unit32/runvisu/runvisu.h"

namespace {

class HeldScanJourney : public KalbenchDriver {
 protected:
  std::string Globals() const override { return " COUNT : Integer=42;\r\n HOLDMS : Integer;\r\n"; }
  // Each call counts in COUNT, then runs for HOLDMS milliseconds.
  void CompileHold() {
    Write("Hold.pas",
          "PROGRAM Hold;\r\nUSES MVarglob;\r\nVAR T : REAL;\r\nBEGIN\r\n  COUNT := COUNT + 1;\r\n  T := NOW;\r\n"
          "  WHILE (NOW - T) * 86400000.0 < HOLDMS DO BEGIN END;\r\nEND.\r\n");
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(project + "/Hold.pas") && compiler.WriteKpuFile()) << compiler.errorText;
  }
  static std::string TaskWindowLine() {
    return OneLine(ShownText(FindFormByName("StatusMo"), "Text4", [] { return GetObjectText(); }));
  }
  // The held line shows whole, inside the task window.
  static bool TaskWindowLineWhole() {
    HmiForm* tasks = FindFormByName("StatusMo");
    QWidget* line = Widget(tasks, "Text4");
    return tasks->rect().contains(QRect(line->mapTo(tasks, QPoint(0, 0)), line->size()));
  }
  static void SetHold(int32_t ms) { std::memcpy(FindRunVar("HOLDMS")->Address, &ms, 4); }

  ProcessorLock processors_;
};

TEST_F(HeldScanJourney, TheStatusLineAndTheTaskWindowSayWhileACycleHoldsTheScan) {
  ASSERT_EQ(processors_.Failed(), "");
  ASSERT_NO_FATAL_FAILURE(CompileHold());
  ASSERT_NO_FATAL_FAILURE(StartKalbench());
  Choose(29);  // the task window
  ASSERT_TRUE(StepUntil([] { return Form("StatusMo")->isVisible(); }));
  ReloadAfterCompile("Hold");
  ASSERT_TRUE(StepUntil([] { return IsProgramLoaded("HOLD") && LoadedInteger("COUNT") > 44; })) << "HOLD runs";
  const std::string before = StatusLine();

  // In French and in English, the way out shows whole.
  SetHold(60000);
  const int language = LanguageColumn;
  for (const int column : {1, 2}) {
    LanguageColumn = column;
    const std::string held = ScanHeldText("HOLD");
    EXPECT_TRUE(StepUntil([&] { return StatusLine() == held && TaskWindowLine() == held; }))
        << "status line \"" << StatusLine() << "\", task window \"" << TaskWindowLine() << "\"";
    EXPECT_TRUE(TaskWindowLineWhole()) << held;
    Picture(MainForm(), column == 1 ? "journey_held_scan_fr.png" : "journey_held_scan.png");
    Picture(Form("StatusMo"), column == 1 ? "journey_held_scan_tasks_fr.png" : "journey_held_scan_tasks.png");
  }
  LanguageColumn = language;

  SetHold(0);
  const int32_t count = LoadedInteger("COUNT");
  EXPECT_TRUE(StepUntil([&] { return StatusLine() == before && TaskWindowLine().empty(); }))
      << "status line \"" << StatusLine() << "\", task window \"" << TaskWindowLine() << "\"";
  EXPECT_TRUE(StepUntil([&] { return LoadedInteger("COUNT") > count + 2; })) << "the scan moves again";
}

}  // namespace
