// The build of the stand-alone executable on a program folder and a project of the test's own: the
// executable's name, the base chosen, units counted and appended once, the statuses of what fails, and
// the icon put into the working copy only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/builder/exebuild.h"
#include "ide/builder/tests/pefixture.h"
#include "platform/process.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"

namespace {

namespace fs = std::filesystem;

TEST(ExecutableName, PlainFileNamesOnly) {
  const struct {
    const char* typed;
    const char* name;
  } cases[] = {
      {"", "APPLI.EXE"},      {"   ", "APPLI.EXE"}, {"x", "x.EXE"},      {" Plant ", "Plant.EXE"},
      {"a.b", "a.b"},         {"App.exe", "App.exe"}, {"dir/x", ""},     {"..\\x.exe", ""},
      {"C:x", ""},            {"..", ""},             {".", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExecutableFileName(c.typed), c.name) << '"' << c.typed << '"';
}

class ExeBuild : public testing::Test {
protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kplc-exebuild-" + std::to_string(getpid()));
    request.ProgramFolder = (root / "program").string();
    request.ProjectFolder = (root / "project").string();
    request.ModulesFolder = (root / "program" / "Modules").string();
    fs::create_directories(request.ModulesFolder);
    fs::create_directories(request.ProjectFolder);
    fs::create_directories(root / "program" / "i386");
    Write(root / "program" / "i386" / "cyclor", "RUNTIME-IMAGE");
    Write(fs::path(request.ProjectFolder) / "Alpha.KPU", "alpha unit");
    Write(fs::path(request.ProjectFolder) / "Beta.KPU", "beta unit");
    Write(fs::path(request.ModulesFolder) / "Lib.KPU", "library unit");
  }
  void TearDown() override {
    InitExeArchive();
    fs::remove_all(root);
  }
  static void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> Entries(const std::string& exe) {
    InitExeArchive(exe);
    std::vector<std::string> names;
    EXPECT_TRUE(ListArchivedFiles(names));
    return names;
  }
  fs::path Project(const char* name) { return fs::path(request.ProjectFolder) / name; }
  // The second line of every success text: how the executable starts where the kernel refuses i386
  // programs.
  std::string Run32(const std::string& name) {
    return "\n" + TranslateFilled("Où le 32 bits est refusé : %1 %2", {request.ProgramFolder + "/run32", name});
  }

  fs::path root;
  ExeBuildRequest request;
};

TEST_F(ExeBuild, UnitsFromBothListsAreAppendedOnceAndCountedTwice) {
  request.ExeName = "Plant";
  request.Units = {"Alpha", "LIB", "Beta"};
  request.ExtraFiles = {Project("Alpha.KPU").string()};
  int maximum = 0, steps = 0;
  request.ProgressMaximum = [&](int m) { maximum = m; };
  request.ProgressStep = [&] { ++steps; };
  ExeBuildOutcome outcome = BuildExecutable(request);
  EXPECT_TRUE(outcome.Ok);
  EXPECT_EQ(outcome.Status, "Compilation OK - 4 KPU Files Included.." + Run32("Plant.EXE"));
  EXPECT_EQ(outcome.Result, Project("Plant.EXE").string());
  EXPECT_EQ(maximum, 3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(Entries(outcome.Result), (std::vector<std::string>{"ALPHA.KPU", "LIB.KPU", "BETA.KPU"}));
  EXPECT_EQ(Read(outcome.Result).substr(0, 13), "RUNTIME-IMAGE");
  EXPECT_TRUE((fs::status(outcome.Result).permissions() & fs::perms::owner_exec) != fs::perms::none);
  EXPECT_FALSE(fs::exists(Project("Temp.EXE")));
  EXPECT_EQ(Read(Project("Exename.cfg")), "Plant\r\n");
}

TEST_F(ExeBuild, TheProgramFoldersOikexIsPreferred) {
  Write(root / "program" / "OIKEX.EXE", "OIKEX-IMAGE");
  request.Units = {"Alpha"};
  ExeBuildOutcome outcome = BuildExecutable(request);
  ASSERT_TRUE(outcome.Ok) << outcome.Status;
  EXPECT_EQ(outcome.Result, Project("APPLI.EXE").string());
  EXPECT_EQ(Read(outcome.Result).substr(0, 11), "OIKEX-IMAGE");
}

TEST_F(ExeBuild, FailuresEndAsStatuses) {
  request.Units = {"Alpha", "Missing"};
  request.ExeName = "Plant";
  ExeBuildOutcome outcome = BuildExecutable(request);
  EXPECT_FALSE(outcome.Ok);
  EXPECT_EQ(outcome.Status, "Error Adding File Missing.KPU");
  EXPECT_TRUE(fs::exists(Project("Temp.EXE"))) << "the working copy stays";
  EXPECT_FALSE(fs::exists(Project("Plant.EXE")));

  request.Units = {"Alpha"};
  request.ExtraFiles = {(root / "gone.KPU").string()};
  EXPECT_EQ(BuildExecutable(request).Status, "Error Adding File " + (root / "gone.KPU").string());

  request.ExtraFiles.clear();
  request.ExeName = "../Plant";
  outcome = BuildExecutable(request);
  EXPECT_EQ(outcome.Status, "Invalid Exe Name ../Plant");
  EXPECT_FALSE(fs::exists(root / "Plant.EXE"));

  fs::remove(root / "program" / "i386" / "cyclor");
  request.ExeName = "Plant";
  outcome = BuildExecutable(request);
  EXPECT_EQ(outcome.Status, "CYCLOR.EXE Missing");
  EXPECT_FALSE(outcome.Ok);
}

TEST_F(ExeBuild, TheIconGoesIntoTheWorkingCopyOnly) {
  const std::string base = PeFixture(true).bytes;
  Write(root / "program" / "OIKEX.EXE", base);
  Write(Project("Picture.ico"), IconFile(16));
  Write(root / "program" / "Plant.Exe", base);  // a program-folder file named like the executable
  request.ExeName = "Plant";
  request.Units = {"Alpha"};
  ExeBuildOutcome outcome = BuildExecutable(request);
  ASSERT_TRUE(outcome.Ok) << outcome.Status;
  EXPECT_EQ(outcome.IconError, "");
  const std::string built = Read(outcome.Result);
  EXPECT_EQ(built.substr(PeFixture::IconData, 16), std::string(16, char(0x5A)));
  EXPECT_EQ(Read(root / "program" / "OIKEX.EXE"), base);
  EXPECT_EQ(Read(root / "program" / "Plant.Exe"), base);

  PeFixture damaged(true);  // a damaged base: the refusal is told, the build goes on
  damaged.bytes[PeFixture::Pe] = 'X';
  Write(root / "program" / "OIKEX.EXE", damaged.bytes);
  outcome = BuildExecutable(request);
  EXPECT_TRUE(outcome.Ok);
  EXPECT_EQ(outcome.IconError, "Not a PE (WIN32 Executable) file");
  EXPECT_EQ(outcome.Status, "Compilation OK - 1 KPU Files Included.. Can't modify the icon.." + Run32("Plant.EXE"));
}

// The run-time image of this platform has no icon resource: a chosen icon is not applied, and the
// success text says so; with no icon chosen there is nothing to tell.
TEST_F(ExeBuild, AnIconTheBaseCannotTakeIsToldAfterTheSuccess) {
  request.ExeName = "Plant";
  request.Units = {"Alpha"};
  ExeBuildOutcome outcome = BuildExecutable(request);
  ASSERT_TRUE(outcome.Ok);
  EXPECT_EQ(outcome.Status, "Compilation OK - 1 KPU Files Included.." + Run32("Plant.EXE"));
  Write(Project("Picture.ico"), IconFile(16));
  outcome = BuildExecutable(request);
  ASSERT_TRUE(outcome.Ok);
  EXPECT_EQ(outcome.Status, "Compilation OK - 1 KPU Files Included.. Can't modify the icon.." + Run32("Plant.EXE"));
  EXPECT_EQ(outcome.IconError, "");
  EXPECT_EQ(Read(outcome.Result).substr(0, 13), "RUNTIME-IMAGE");
}

// The success text's last command, typed into a shell in the executable's folder, starts run32 with the
// executable's name as its one argument, whatever the name and the program folder's path hold.
TEST_F(ExeBuild, TheRun32CommandIsTypedIntoAShellAsShown) {
  // A program folder whose path holds a space and a quote, with a run32 that writes down its arguments.
  const fs::path program = root / "the program's folder";
  fs::create_directories(program / "i386");
  fs::copy_file(root / "program" / "i386" / "cyclor", program / "i386" / "cyclor");
  const fs::path arguments = root / "arguments";
  Write(program / "run32", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + arguments.string() + "\n");
  fs::permissions(program / "run32", fs::perms::owner_exec, fs::perm_options::add);
  request.ProgramFolder = program.string();
  request.Units = {"Alpha"};
  for (const char* typed : {"Plant", "plant run", "O'Neil's \"plant\"", "$HOME `id` *;x"}) {
    SCOPED_TRACE(typed);
    request.ExeName = typed;
    const ExeBuildOutcome outcome = BuildExecutable(request);
    ASSERT_TRUE(outcome.Ok) << outcome.Status;
    const std::string hint = outcome.Status.substr(outcome.Status.rfind('\n') + 1);
    const std::string command = hint.substr(hint.find(": ") + 2);
    fs::remove(arguments);
    const pid_t shell = platform::spawnProcess({"/bin/sh", "-c", "cd \"$1\" && eval \"$2\"", "sh", request.ProjectFolder, command});
    ASSERT_GT(shell, 0);
    EXPECT_EQ(platform::waitProcess(shell), 0) << command;
    EXPECT_EQ(Read(arguments), ExecutableFileName(typed) + "\n") << command;
  }
}

}  // namespace
