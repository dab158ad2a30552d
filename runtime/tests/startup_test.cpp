// The run-time's start-up: its command line, the common library's globals, and the programs it loads
// from its task list or from the archive appended to its executable.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "pascal/scan/scanengine.h"
#include "platform/registry.h"
#include "runtime/tests/runtimekit.h"
#include "runtime/filenames.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/engine/programglobals.h"
#include "unit32/engine/runglob.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/mnemonics.h"

namespace {

// A blank argument gives the default list. "\Editor" counts only in that exact case, with blanks
// around it trimmed; "\editor" is taken as a path and yields editor.plc. From a path the folder
// goes, with either separator, and so does all from the first dot: Line2.v2.plc becomes Line2,
// then Line2.plc.
TEST(CyclorCommandLine, EditorModeOrTheTaskListFileName) {
  struct {
    const char* argument;
    bool editor;
    const char* list;
  } cases[] = {
      {"", false, "Prog.plc"},
      {" \t", false, "Prog.plc"},
      {"\\Editor", true, ""},
      {"\t\\Editor ", true, ""},
      {"\\editor", false, "editor.plc"},
      {"Line2", false, "Line2.plc"},
      {"C:\\Plc\\Line2.txt", false, "Line2.plc"},
      {"/home/plc/Line2.v2.plc", false, "Line2.plc"},
  };
  for (const auto& c : cases) {
    CyclorCommandLine line = ParseCyclorCommandLine(c.argument);
    EXPECT_EQ(line.editorMode, c.editor) << c.argument;
    EXPECT_EQ(line.listFile, c.list) << c.argument;
  }
}

TEST(CyclorCommandLine, BareFileNames) {
  // Two dots inside a longer name are accepted; the names "." and ".." by themselves are refused
  // below, as are both separators and a drive's colon.
  for (const char* bare : {"Prog.plc", "Line 2.plc", "..plc", "a..b"}) EXPECT_TRUE(IsBareFileName(bare)) << bare;
  for (const char* path : {"", ".", "..", "../Prog.plc", "..\\Prog.plc", "/etc/passwd", "C:Prog.plc", "sub/Prog.plc"})
    EXPECT_FALSE(IsBareFileName(path)) << path;
  // The length 9 keeps the NUL inside the string. Built from the literal alone it would end at
  // "Prog", which is a bare name, and the case would test nothing.
  EXPECT_FALSE(IsBareFileName(std::string("Prog\0.plc", 9)));
}

class CyclorStartup : public RuntimeTest {
 protected:
  void WriteList(const std::string& file, const std::string& text) {
    // Binary, so that the line ends reach the disk exactly as the test spells them, CR included.
    std::ofstream out(folder_ / file, std::ios::binary);
    out << text;
  }
};

// The start-up globals of a program folder of the test's own (KPLC_PROGRAM_FOLDER); the registry
// keys the test writes are emptied afterwards.
class CyclorGlobals : public CyclorStartup {
 protected:
  void SetUp() override {
    CyclorStartup::SetUp();
    program_ = folder_ / "program";
    // The Modules folder must be there before a test writes into it: an ofstream creates no
    // folder, and its failure would go unnoticed.
    std::filesystem::create_directories(program_ / "Modules");
    setenv("KPLC_PROGRAM_FOLDER", program_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KPLC_PROGRAM_FOLDER");
    // Registry values outlive a test body. A KPLCNAME left by the first test would replace the
    // default product name that the second one expects.
    for (const char* key : {ProjectListKey, PascalSystemKey, "Software\\BREVANE\\KPLCNAME"})
      for (const auto& [name, data] : platform::regEnumValues(key)) platform::regDeleteValue(key, name);
    CyclorStartup::TearDown();
  }
  // Runs the start-up and returns what it printed.
  std::string StartUp() {
    testing::internal::CaptureStdout();
    InitCyclorFolders();
    return testing::internal::GetCapturedStdout();
  }
  std::filesystem::path program_;
};

TEST_F(CyclorGlobals, StartUpCreatesTheFirstProjectAndThePascalSystemKey) {
  // The module's file name differs from its unit's; the new project is expected to hold it as
  // MVarglob.pas, the name in its text.
  std::ofstream(program_ / "Modules" / "Custom.TXT") << "Unit MVarglob;";
  // The unnamed value holds the folder of the project in use; empty, it names none, which leads
  // the start-up to create Work.
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", ""));
  ASSERT_TRUE(platform::regWriteString("Software\\BREVANE\\KPLCNAME", "KPLCNAME", "Ligne 2"));
  // Checked beforehand, since otherwise the key's presence after the start-up would not show that
  // the start-up created it.
  ASSERT_FALSE(platform::regKeyExists(PascalSystemKey));

  EXPECT_EQ(StartUp(), "Création Automatique du Premier Projet: Work sera votre Premier Projet ....\n");
  std::string work = (program_ / "Work").string();
  EXPECT_EQ(ProgramFolder, program_.string());
  EXPECT_EQ(ProjectFolder, work);
  EXPECT_EQ(ProjectName, "Work");
  EXPECT_TRUE(std::filesystem::exists(program_ / "Work" / "MVarglob.pas")) << "filled from the Modules folder";
  std::string registered;
  ASSERT_TRUE(platform::regReadString(ProjectListKey, "Work", registered));
  EXPECT_EQ(registered, work);
  EXPECT_EQ(ProductName, "Ligne 2");
  EXPECT_EQ(CompanyName, "Brevane International");
  EXPECT_TRUE(platform::regKeyExists(PascalSystemKey)) << "created, empty";
  EXPECT_EQ(PascalSystemFolder, "");
  EXPECT_EQ(PascalSystemName, "");

  EXPECT_EQ(StartUp(), "") << "the project exists now: nothing is created or said";
  EXPECT_EQ(ProjectFolder, work);
}

TEST_F(CyclorGlobals, StartUpReadsTheRegisteredProjectItsMnemonicsAndThePascalSystem) {
  std::filesystem::path project = folder_ / "Line2";
  std::filesystem::create_directories(project);
  // Fields are separated by tabs: variable, mnemonic, comment. The blank line makes no entry and
  // VALVE may lack its comment, so three lines give two entries, with VALVE at index 1.
  std::ofstream(project / "MNEMOS") << "MOTOR1\tPompe\tPompe principale\n\nVALVE\tV\n";
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "Line2", project.string()));
  // The unnamed value selects by folder; the project's name is that of the value holding the same
  // folder.
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", project.string()));
  std::string syno = (folder_ / "Pascal").string();
  ASSERT_TRUE(platform::regWriteString(PascalSystemKey, "Usine", syno));
  ASSERT_TRUE(platform::regWriteString(PascalSystemKey, "", syno));

  EXPECT_EQ(StartUp(), "");
  EXPECT_EQ(ProjectFolder, project.string());
  EXPECT_EQ(ProjectName, "Line2");
  ASSERT_EQ(Mnemonics.Count(), 2);
  EXPECT_EQ(Mnemonics.GetComment(0), "Pompe principale");
  EXPECT_EQ(Mnemonics.GetMnemonic(1), "V");
  EXPECT_EQ(ProductName, "Kalvero PLC");
  EXPECT_EQ(PascalSystemFolder, syno);
  // The name comes from the registry value, not from the folder, whose last part is "Pascal".
  EXPECT_EQ(PascalSystemName, "Usine");
}

TEST_F(CyclorStartup, LoadsTheTaskListOfTheCurrentFolderWhichBecomesTheProjectFolder) {
  Write(Globals());
  Write(Program("ONE"));
  Write(Program("TWO"));
  Write(Broken());
  // The list is written as prog.plc while the default asks for Prog.plc, so it must be found
  // whatever its case. The blank line is skipped.
  WriteList("prog.plc", "ONE\r\nBROKEN\r\n\r\nTWO\r\n");
  ProjectFolder = "/nonexistent";
  // Stopped first, so that the run flag checked at the end is the load's doing.
  StopScanTimer();
  LoadStartupPrograms(ParseCyclorCommandLine(""));
  EXPECT_EQ(RuntimeProjectFolder, folder_.string());
  EXPECT_EQ(ProjectFolder, folder_.string());
  ASSERT_EQ(ActiveList().size(), 2u) << "the units after a failed one are still loaded";
  EXPECT_EQ(ActiveList()[0]->Name, "ONE");
  EXPECT_EQ(ActiveList()[1]->Name, "TWO");
  EXPECT_EQ(LastLoadError, "BROKEN: Variable Not Found NOPE") << "the failure stays visible, with its unit";
  EXPECT_TRUE(EngineRunFlag());
}

// A list longer than the loader can hold is read no further than one name past the limit.
TEST_F(CyclorStartup, ALongTaskListIsReadOnlyAsFarAsUnitsCanBeLoaded) {
  for (size_t lines : {MaxLoadedUnits, MaxLoadedUnits + 1, MaxLoadedUnits + 5000}) {
    std::string text;
    // A blank line follows each name, so the limit is shown to count names, not lines.
    for (size_t i = 0; i < lines; ++i) text += "U" + std::to_string(i) + "\r\n\r\n";
    WriteList("long.plc", text);
    std::vector<std::string> names;
    ASSERT_TRUE(ReadTaskList((folder_ / "long.plc").string(), names));
    // At the limit all names come back; one or 5000 beyond it, the limit plus one. That extra name
    // is enough to tell a list that is too long from a full one.
    ASSERT_EQ(names.size(), std::min(lines, MaxLoadedUnits + 1)) << lines;
    EXPECT_EQ(names.back(), "U" + std::to_string(names.size() - 1));
  }
}

// A unit whose file name has an accent (UTF-8 on the disk) is loaded from a task list written in UTF-8
// as from one written in Windows-1252 (on Windows, or by the environment).
TEST_F(CyclorStartup, ATaskListInEitherEncodingLoadsItsAccentedUnit) {
  Write(Globals());
  Write(Program("Unit\xC3\xA9"));
  for (const char* list : {"Unit\xC3\xA9\r\n", "Unit\xE9\r\n"}) {
    // Without this the unit loaded from the first list would still be there, and the second list
    // would prove nothing.
    UnloadAll();
    WriteList("Prog.plc", list);
    LoadStartupPrograms(ParseCyclorCommandLine(""));
    EXPECT_EQ(LastLoadError, "") << list;
    ASSERT_EQ(ActiveList().size(), 1u) << list;
    // Only the ASCII letters are raised: the bytes C3 A9 stay as they are, where a capital É would
    // be C3 89.
    EXPECT_EQ(ActiveList()[0]->Name, "UNIT\xC3\xA9") << list;
  }
}

TEST_F(CyclorStartup, WithoutTaskListNothingIsLoadedAndTheEngineStaysStopped) {
  Write(Globals());
  Write(Program("ONE"));
  std::filesystem::path project = folder_ / "project";
  std::filesystem::create_directories(project);
  ProjectFolder = project.string();
  // Neither the current folder nor the project folder has a Line2.plc yet.
  LoadStartupPrograms(ParseCyclorCommandLine("Line2"));
  EXPECT_EQ(RuntimeProjectFolder, project.string()) << "the list is looked for in the project folder next";
  EXPECT_TRUE(ProgramTable().empty());
  EXPECT_FALSE(EngineRunFlag());
  EXPECT_EQ(LastLoadError, "") << "no list is no error";

  std::filesystem::create_directory(project / "Line2.plc");  // opens, and cannot be read
  LoadStartupPrograms(ParseCyclorCommandLine("Line2"));
  EXPECT_EQ(LastLoadError, "File Not Readable Line2.plc");
  EXPECT_TRUE(ProgramTable().empty());
  EXPECT_FALSE(EngineRunFlag());
  // The folder has to go first: a file cannot be renamed onto a folder.
  std::filesystem::remove(project / "Line2.plc");

  WriteList("Line2.plc", "ONE\n");
  // Moved, not copied: a list left in the current folder would be taken before the project's.
  std::filesystem::rename(folder_ / "Line2.plc", project / "Line2.plc");
  Write(Globals(), project.string());
  Write(Program("ONE"), project.string());
  LoadStartupPrograms(ParseCyclorCommandLine("C:\\Plc\\Line2.txt"));
  EXPECT_NE(FindProgram("ONE"), nullptr) << "the list of the project folder";
  EXPECT_TRUE(EngineRunFlag());
}

TEST_F(CyclorStartup, TheEnvironmentModeLoadsNothingAndLeavesTheEngineAlone) {
  Write(Globals());
  Write(Program("ONE"));
  // A list under the default name is there to be found, so an empty table shows that the mode
  // itself skips it.
  WriteList("Prog.plc", "ONE\n");
  StopScanTimer();
  LoadStartupPrograms(ParseCyclorCommandLine("\\Editor"));
  EXPECT_EQ(RuntimeProjectFolder, ProjectFolder);
  EXPECT_TRUE(ProgramTable().empty());
  EXPECT_FALSE(EngineRunFlag());
}

TEST_F(CyclorStartup, AnExecutableWithAnArchiveLoadsItsUnitsAndIgnoresTheTaskList) {
  Write(Globals());
  Write(Program("ARCHIVED"));
  Write(Program("LISTED"));
  WriteList("Prog.plc", "LISTED\n");
  std::filesystem::path exe = folder_ / "built";
  {
    // The block closes the stream, so that the bytes are on the disk before the archive is
    // appended to them.
    std::ofstream out(exe, std::ios::binary);
    out << std::string(100, '\x90');
  }
  ClearAddedFileNames();
  ASSERT_EQ(PrepareExeArchive(exe.string()), 0);
  // ARCHIVED comes before the unit it uses, so MVARGLOB is first loaded for it and then met again
  // as an entry of its own.
  for (const char* unit : {"ARCHIVED.KPU", "MVARGLOB.KPU", "Prog.plc"})
    ASSERT_TRUE(AddFileToExe(exe.string(), (folder_ / unit).string())) << unit;
  ASSERT_TRUE(CloseExeBuild());
  // With these two files gone, their units can come only from the archive. LISTED.KPU stays, so
  // its absence from the table is due to the ignored list, not to a missing file.
  std::filesystem::remove(folder_ / "ARCHIVED.KPU");
  std::filesystem::remove(folder_ / "MVARGLOB.KPU");

  InitExeArchive(exe.string());
  LoadStartupPrograms(ParseCyclorCommandLine(""));
  // Called without the path once the load is done, so that later tests do not go on reading this
  // test's executable.
  InitExeArchive();
  EXPECT_EQ(LastLoadError, "");
  ASSERT_EQ(ProgramTable().size(), 2u);
  EXPECT_EQ(UnitNameAt(0), "MVARGLOB") << "loaded as ARCHIVED's used unit, not again";
  EXPECT_EQ(UnitNameAt(1), "ARCHIVED");
  EXPECT_EQ(FindProgram("LISTED"), nullptr);
  EXPECT_TRUE(EngineRunFlag());
}

}  // namespace
