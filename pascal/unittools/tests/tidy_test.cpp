// The tidying done by the library refresh: copies of library units, companion files and function
// modules of the project.
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pascal/unittools/tests/scan_fixture.h"

namespace {

using Names = std::vector<std::string>;

// The smallest unit with an exported routine; the tests care about its file names and about its
// heading in ScanProcs.txt.
const char* const Pump = R"(Unit Pump;
Interface
Procedure PumpRun;
Implementation
Procedure PumpRun;
Begin
End;
)";

class Tidy : public ScanFixture {
 protected:
  void SetUp() override {
    ScanFixture::SetUp();
    Compile(modules(), "Pump", Pump);
    // The tests compare the whole content of the Modules folder, so this file must not be in it.
    // Removing a file that does not exist is no error.
    fs::remove(modules() / "Pump.REF");
  }
  // A project copy of the library unit Pump, with its source and a ladder of that name.
  void CopyPumpIntoProject() {
    // The three files spell the name as PUMP, Pump and pump, so the tidying has to match without
    // regard to case.
    fs::copy_file(modules() / "Pump.KPU", project() / "PUMP.KPU");
    Write(project() / "Pump.pas", Pump);
    Write(project() / "pump.Lad", "ladder");
    // Shares only the beginning of the name and must survive, which a comparison by prefix would
    // not allow.
    Write(project() / "PumpTwo.pas", "another unit");
  }
  size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    // Goes on one character after each hit, so overlapping hits would count separately.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

TEST_F(Tidy, TwoYesRemoveEveryProjectFileOfALibraryUnitsNameAndTheCompanions) {
  CopyPumpIntoProject();
  for (const char* companion : {"Main.Vld", "Main.KPD", "Main.boite"}) Write(project() / companion, "x");
  Write(project() / "Main.pas", "program");
  // One Yes for the offer and one for the confirmation. The companions get no question of their
  // own, so two questions in all are expected.
  host.answers = {true, true};
  RefreshModuleLibrary(host);

  ASSERT_EQ(host.questions.size(), 2u);
  // File names in byte order, joined by line feeds: "PU" comes before "Pu", and a lower case "p"
  // comes last.
  const char* files = "PUMP.KPU\nPump.pas\npump.Lad";
  EXPECT_EQ(host.questions[0].caption, "Doublons dans les fichiers");
  EXPECT_EQ(host.questions[0].text, "Voulez vous elliminer les fichiers en double");
  EXPECT_EQ(host.questions[0].detail, files);
  EXPECT_EQ(host.questions[1].text, "Confirmez l'effacement");
  EXPECT_EQ(host.questions[1].detail, files);
  EXPECT_EQ(Files(project()), (Names{"Main.pas", "PumpTwo.pas", "ScanProcs.txt", "ScanType.txt", "ScanVar.txt"}));
  EXPECT_TRUE(fs::exists(modules() / "Pump.KPU"));
  EXPECT_TRUE(ProjectTreeChanged);
  // A project copy that survived until the scan would give the unit a second heading, so the count
  // also shows that tidying comes before scanning.
  EXPECT_EQ(Count(Read(project() / "ScanProcs.txt"), "PUMP.Kpu"), 1u);
}

TEST_F(Tidy, ANoAtEitherDuplicateQuestionKeepsTheFiles) {
  // A No to the first question must suppress the second; a Yes followed by No must get as far as
  // the confirmation and still delete nothing.
  struct Case {
    std::deque<bool> answers;
    size_t asked;
  } cases[] = {{{false}, 1}, {{true, false}, 2}};
  // Copied once for both cases: the second case also depends on the first having left the files
  // alone.
  CopyPumpIntoProject();
  for (const Case& c : cases) {
    host.questions.clear();
    host.answers = c.answers;
    RefreshModuleLibrary(host);
    EXPECT_EQ(host.questions.size(), c.asked);
    EXPECT_TRUE(fs::exists(project() / "PUMP.KPU"));
    EXPECT_TRUE(fs::exists(project() / "pump.Lad"));
    EXPECT_FALSE(ProjectTreeChanged);
  }
}

// A `*` or `?` in a name is a character: deleting the duplicate "P*" or moving the module "M?" touches
// no other file.
TEST_F(Tidy, NamesReachMasksLiterally) {
  // Read as a mask, P* would also match PLC.pas in the project, and M? would match MX.pas there
  // and MY.pas in the library. Linux allows both characters in file names.
  fs::copy_file(modules() / "Pump.KPU", modules() / "P*.KPU");
  fs::copy_file(modules() / "Pump.KPU", project() / "P*.KPU");
  Write(project() / "PLC.pas", "kept");
  Write(project() / "M?.MF", "module");
  Write(project() / "M?.pas", "module source");
  Write(project() / "MX.pas", "kept");
  Write(modules() / "MY.pas", "library file");
  // The first two answers settle the duplicate P*, the third the transfer of the module M?, hence
  // the index 2 below.
  host.answers = {true, true, true};
  RefreshModuleLibrary(host);

  ASSERT_EQ(host.questions.size(), 3u);
  EXPECT_EQ(host.questions[0].detail, "P*.KPU");
  EXPECT_EQ(host.questions[2].detail, "M?");
  EXPECT_EQ(Files(project()), (Names{"MX.pas", "PLC.pas", "ScanProcs.txt", "ScanType.txt", "ScanVar.txt"}));
  EXPECT_EQ(Files(modules()), (Names{"M?.MF", "M?.pas", "MY.pas", "P*.KPU", "Pump.KPU", "Pump.pas"}));
  EXPECT_EQ(Read(modules() / "MY.pas"), "library file");
}

TEST_F(Tidy, FunctionModulesMoveIntoTheLibrary) {
  Write(modules() / "Same.MF", "same");
  Write(modules() / "Same.KPU", "same unit");
  Write(modules() / "Diff.MF", "library version");
  Write(project() / "NewMod.MF", "new");
  Write(project() / "NewMod.Lad", "new ladder");
  Write(project() / "SAME.MF", "same");                // the library holds it as it is: dropped
  Write(project() / "Diff.MF", "project version");     // differs: stays and is reported
  host.answers = {true};
  RefreshModuleLibrary(host);

  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].caption, "Nouveaux Modules Fonctionnels détectés");
  EXPECT_EQ(host.questions[0].text, "Voulez vous les transférer le répertoire Module");
  // Module names in upper case, without extension and sorted. All three are offered, including the
  // two that will not be moved; the library is compared after the answer.
  EXPECT_EQ(host.questions[0].detail, "DIFF\nNEWMOD\nSAME");
  // NewMod left together with its ladder and SAME.MF was dropped; Diff.MF stays because the
  // library's version must not be overwritten.
  EXPECT_EQ(Files(project()), (Names{"Diff.MF", "ScanProcs.txt", "ScanType.txt", "ScanVar.txt"}));
  EXPECT_EQ(Files(modules()),
            (Names{"Diff.MF", "NewMod.Lad", "NewMod.MF", "Pump.KPU", "Pump.pas", "Same.KPU", "Same.MF"}));
  EXPECT_EQ(Read(modules() / "Diff.MF"), "library version");
  EXPECT_EQ(Read(modules() / "NewMod.Lad"), "new ladder");
  ASSERT_EQ(host.informations.size(), 1u);
  EXPECT_EQ(host.informations[0].detail, "DIFF");
  EXPECT_TRUE(ProjectTreeChanged);
}

TEST_F(Tidy, NoToTheTransferKeepsTheModules) {
  Write(project() / "NewMod.MF", "new");
  // No answer is queued, so the host replies No to the one question.
  RefreshModuleLibrary(host);
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_TRUE(fs::exists(project() / "NewMod.MF"));
  EXPECT_FALSE(fs::exists(modules() / "NewMod.MF"));
  EXPECT_FALSE(ProjectTreeChanged);
}

// A Modules folder the user may not write keeps the module's files in the project. The refresh runs in
// a child that leaves root's privileges (a user namespace of its own), so that permissions hold.
TEST_F(Tidy, AReadOnlyModulesFolderKeepsTheProjectsFiles) {
  Write(project() / "NewMod.MF", "new");
  Write(project() / "NewMod.Lad", "new ladder");
  // The child may run under another identity, so the project is opened to everyone. The Modules
  // folder is then the only place where writing fails.
  fs::permissions(project(), fs::perms::all);
  for (const std::string& file : Files(project())) fs::permissions(project() / file, fs::perms::all);
  fs::permissions(modules(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  host.answers = {true};
  // The child works on a copy of memory: what its host records never reaches the parent, so the
  // exit code reports the number of questions, and the parent checks the files on disk.
  pid_t pid = fork();
  if (pid == 0) {
    // Root ignores permission bits. In a user namespace of its own the process loses that
    // privilege over the existing files; 77 reports that this could not be done.
    if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(77);
    // Confirms that the folder really refuses writing; otherwise the test would prove nothing.
    if (access(ModulesFolder.c_str(), W_OK) == 0) _exit(77);
    RefreshModuleLibrary(host);
    // _exit ends the child at once, so it neither returns into the test runner nor runs TearDown
    // on the folders the parent still needs.
    _exit(host.questions.size() == 1 ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 77) << "cannot leave root's privileges here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(project() / "NewMod.MF"));
  EXPECT_TRUE(fs::exists(project() / "NewMod.Lad"));
  EXPECT_FALSE(fs::exists(modules() / "NewMod.MF"));
}

// A project kept in the Modules folder is not tidied: every unit there would be its own duplicate.
TEST_F(Tidy, AProjectInTheModulesFolderIsLeftAlone) {
  Write(modules() / "Fm.MF", "module");
  Write(modules() / "Main.Vld", "x");
  // The added slash makes the two paths differ as text, so the refresh must recognise the same
  // folder in spite of it.
  ProjectFolder = ModulesFolder + "/";
  // With Yes waiting, a question asked by mistake would lead to deletions that the checks below
  // notice.
  host.answers = {true, true, true};
  RefreshModuleLibrary(host);
  EXPECT_TRUE(host.questions.empty());
  EXPECT_TRUE(fs::exists(modules() / "Pump.KPU"));
  EXPECT_TRUE(fs::exists(modules() / "Main.Vld"));
  // Leaving out the tidying does not leave out the scan: the lists are still written, here into
  // the shared folder.
  EXPECT_TRUE(fs::exists(modules() / "ScanProcs.txt"));
}

}  // namespace
