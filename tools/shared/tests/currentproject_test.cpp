// The tools' project comes only from the project list; without one the projects window shows.
#include "ide/projects/projectforms.h"
#include "ide/projects/tests/formkit.h"
#include "tools/shared/currentproject.h"

namespace {

using CurrentProject = FormTest;

// Two names list the same folder, and the one registered first is expected. A current folder that
// no name lists is still taken, but the name becomes empty instead of keeping "First" from the
// read before.
TEST_F(CurrentProject, TheUnnamedValueGivesTheFolderAndTheFirstNameListingItTheName) {
  const std::string alpha = Folder("alpha"), beta = Folder("beta");
  Register("Beta", beta);
  Register("First", alpha);
  Register("Second", alpha);
  Register("", alpha);
  ReadCurrentProject();
  EXPECT_EQ(ProjectFolder, alpha);
  EXPECT_EQ(ProjectName, "First");

  Register("", (root / "unlisted").string());
  ReadCurrentProject();
  EXPECT_EQ(ProjectFolder, (root / "unlisted").string());
  EXPECT_EQ(ProjectName, "");
}

TEST_F(CurrentProject, WithoutOneNothingFallsBackAndTheProjectsWindowShows) {
  // Both globals start with plausible values, so the checks below show that they are emptied and
  // not merely left unset.
  ProjectFolder = ProgramFolder;
  ProjectName = "Work";
  ASSERT_TRUE(InitProjectsForm());
  EXPECT_FALSE(RequireCurrentProject());
  EXPECT_EQ(ProjectFolder, "");
  EXPECT_EQ(ProjectName, "");
  EXPECT_TRUE(platform::regKeyExists(ProjectListKey)) << "the list's key is made";
  EXPECT_TRUE(ProjectsForm()->isVisible());
  ProjectsForm()->hide();

  Register("Gone", (root / "gone").string());
  // The project is both listed and current, yet its folder was never created, and that alone makes
  // the call fail.
  Register("", (root / "gone").string());
  EXPECT_FALSE(RequireCurrentProject()) << "a folder that does not exist";

  const std::string alpha = Folder("alpha");
  Register("Alpha", alpha);
  Register("", alpha);
  EXPECT_TRUE(RequireCurrentProject());
  EXPECT_EQ(ProjectName, "Alpha");
  FreeProjectsForm();
}

}  // namespace
