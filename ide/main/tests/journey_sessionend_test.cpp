// A logout while the engineer works: a modified ladder and a question open when SIGTERM arrives. The
// environment ends without a question, the ladder's changes go to its backup file only, and the
// run-time it started stops with it.
#include <signal.h>

#include "editors/ladder/cadrelad.h"
#include "editors/ladder/ladderkinds.h"
#include "editors/ladder/view/ladderview.h"
#include "ide/main/quitsignals.h"
#include "ide/main/tests/kalbenchdriver.h"
#include "platform/paths.h"
#include "unit32/engine/engine.h"

namespace {

using SessionEnd = KalbenchDriver;

TEST_F(SessionEnd, ModifiedLadderGoesToItsBackupAndTheRuntimeStops) {
  {
    TCadreLad saved;
    saved.NewLadder();
    ASSERT_TRUE(saved.PlaceElement(lk::OpenContact, saved.Current, false));
    saved.FileName = project + "/Motor.Lad";
    ASSERT_TRUE(saved.SaveLadder(saved.FileName));
  }
  const std::string original = Read("Motor.Lad");
  StartKalbench();
  const pid_t own = StartedRuntimePid();
  OpenFromTree("MOTOR");
  HmiForm* ladder = Form("LAD1");
  ASSERT_TRUE(StepUntil([ladder] { return ladder->isVisible(); }, 5000)) << "the ladder opens";
  ASSERT_TRUE(LadderGrids[0]);
  Click(LadderGrids[0]);
  Key(Qt::Key_Insert);  // a new row: the diagram is modified
  ASSERT_TRUE(LadderGrids[0]->Grid().Modified);

  // The new-program question is open when the session ends.
  HmiForm* choice = Form("CHOIXNOUVEAU");
  Run(Script().Until([choice] { return choice->isVisible(); }).Then(EndSession), [this] { Choose(10); });
  EXPECT_FALSE(choice->isVisible()) << "the question closed";
  ASSERT_TRUE(StepUntil([] { return ApplicationTerminated; }, 5000)) << "the environment ends";

  EXPECT_EQ(Read("Motor.Lad"), original) << "nothing written over the user's file";
  // The backup takes the name as the tree gave it, in whatever letter case.
  const std::string backup = platform::resolvePath(project + "/Motor.Bak");
  ASSERT_TRUE(std::filesystem::exists(backup)) << "a backup is written";
  std::ifstream in(backup, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(bytes, original) << "the changes are in the backup";
  EXPECT_TRUE(WaitFor([own] { return kill(own, 0) != 0; })) << "the run-time it started stopped";
}

}  // namespace
