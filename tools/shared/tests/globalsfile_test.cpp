// The layout of MVarglob.pas that the global-variable form reads and writes: parsing, writing through
// the unit's one writer, where compile errors lie, and the one compile of the unit taking the written file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/paths.h"
#include "tools/shared/globalsfile.h"
#include "unit32/files/textlines.h"
#include "unit32/project/globalsfile.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/projectfolder.h"

namespace {

using Lines = std::vector<std::string>;

std::string Bytes(const std::filesystem::path& file) {
  std::string bytes;
  ReadWholeFile(file.string(), bytes);
  return bytes;
}

TEST(GlobalsFile, ParsesTheTwoPartsAroundAnExactBegin) {
  struct Case {
    const char* what;
    std::string file;
    Lines declarations, initialisation;
  } cases[] = {
      {"written layout", "UNIT\r\nInterface\r\nVAR\r\n  A : Integer;\r\n\r\nBEGIN\r\n  A := 1;\r\nEND.\r\n",
       {"  A : Integer;", ""}, {"  A := 1;"}},
      {"mixed-case Begin: all but the last line are declarations", "UNIT\nInterface\nVAR\nA : Integer;\nBegin\nA := 1;\nEnd.\n",
       {"A : Integer;", "Begin", "A := 1;"}, {}},
      {"no END.", "UNIT\nInterface\nVAR\nA : Integer;\nBEGIN\nA := 1;\n", {"A : Integer;"}, {"A := 1;"}},
      {"lines after END.", "UNIT\nInterface\nVAR\nBEGIN\nEND.\nrest\n", {}, {}},
      {"headings only", "UNIT\nInterface\n", {}, {}},
  };
  for (const Case& c : cases) {
    const GlobalsText text = ParseGlobals(c.file);
    EXPECT_EQ(text.Declarations, c.declarations) << c.what;
    EXPECT_EQ(text.Initialisation, c.initialisation) << c.what;
  }
}

TEST(GlobalsFile, ErrorLinesMapToTheEditorThatHoldsThem) {
  // Three declaration lines (file lines 4-6), BEGIN on 7, two initialisation lines (8-9), END. on 10.
  const GlobalsText text{{"a", "b", "c"}, {"x", "y"}};
  struct Case {
    int fileLine;
    bool initialisation;
    int line;
  } cases[] = {
      {4, false, 1}, {6, false, 3}, {7, false, 3}, {1, false, 1},
      {8, true, 1},  {9, true, 2},  {10, true, 2},
  };
  for (const Case& c : cases) {
    const GlobalsErrorPlace place = PlaceGlobalsError(c.fileLine, text);
    EXPECT_EQ(place.Initialisation, c.initialisation) << c.fileLine;
    EXPECT_EQ(place.Line, c.line) << c.fileLine;
  }
}

// The unit's one writer writes the two parts with CR LF ends; they parse back, the tools' compiler takes
// them, and blank declarations remove the unit, its former text kept in MVARGLOB.Bak.
TEST(GlobalsFile, WrittenPartsParseBackAndCompile) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kplc-globals-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  ProjectFolder = folder.string();
  const GlobalsText text{{"  Speed : Real;", "", "  Count : Integer;"}, {"  Count := 3;"}};
  std::vector<std::string> failed;
  GlobalsError refusal;
  ASSERT_EQ(WriteGlobalsParts(text.Declarations, text.Initialisation, failed, refusal), GlobalsSaved::Written);
  EXPECT_TRUE(failed.empty());
  const std::string written = Bytes(folder / "MVarglob.pas");
  EXPECT_EQ(written, "UNIT\r\nInterface\r\nVAR\r\n  Speed : Real;\r\n\r\n  Count : Integer;\r\nBEGIN\r\n  Count := 3;\r\nEND.\r\n");
  const GlobalsText back = ParseGlobals(written);
  EXPECT_EQ(back.Declarations, text.Declarations);
  EXPECT_EQ(back.Initialisation, text.Initialisation);

  GlobalsError error;
  ASSERT_TRUE(CompileGlobalsUnit(error)) << error.line << ": " << error.text;
  NameList vars;
  ListKpuVars((folder / "MVARGLOB.KPU").string(), vars, 19);
  EXPECT_EQ(vars.Count(), 2);
  EXPECT_TRUE(vars.Contains("Speed") && vars.Contains("Count"));

  EXPECT_EQ(WriteGlobalsParts({"", "  ", "\t"}, {"  Count := 3;"}, failed, refusal), GlobalsSaved::Removed);
  EXPECT_FALSE(std::filesystem::exists(folder / "MVarglob.pas"));
  EXPECT_FALSE(std::filesystem::exists(platform::resolvePath((folder / "MVARGLOB.KPU").string())));
  EXPECT_EQ(Bytes(folder / "MVARGLOB.Bak"), written);
  std::filesystem::remove_all(folder);
}

}  // namespace
