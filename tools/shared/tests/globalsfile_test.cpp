// The layout of MVarglob.pas that the global-variable form reads and writes: parsing, composing, where
// compile errors lie, and the compiler taking the composed unit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "pascal/compiler/compiler.h"
#include "tools/shared/globalsfile.h"
#include "unit32/project/kpuwalk.h"

namespace {

using Lines = std::vector<std::string>;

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

TEST(GlobalsFile, ComposedFilesParseBackAndBlankDeclarationsAreSeen) {
  const GlobalsText text{{"  A : Integer;", "", "  B : Real;"}, {"  A := 1;"}};
  const std::string file = ComposeGlobals(text);
  EXPECT_EQ(file, "UNIT\nInterface\nVAR\n  A : Integer;\n\n  B : Real;\nBEGIN\n  A := 1;\nEND.\n");
  const GlobalsText back = ParseGlobals(file);
  EXPECT_EQ(back.Declarations, text.Declarations);
  EXPECT_EQ(back.Initialisation, text.Initialisation);
  EXPECT_TRUE(AllBlank({"", "  ", "\t"}));
  EXPECT_TRUE(AllBlank({}));
  EXPECT_FALSE(AllBlank({"", " x"}));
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

TEST(GlobalsFile, TheToolsCompilerTakesTheComposedUnit) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kplc-globals-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string source = (folder / "MVarglob.pas").string();
  std::ofstream(source) << ComposeGlobals({{"  Speed : Real;", "  Count : Integer;"}, {"  Count := 3;"}});
  Compiler compiler(BuiltinProgram::Serlink);
  ASSERT_TRUE(compiler.CompileFile(source)) << compiler.errorLine << ": " << compiler.errorText;
  ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  NameList vars;
  ListKpuVars((folder / "MVARGLOB.KPU").string(), vars, 19);
  EXPECT_EQ(vars.Count(), 2);
  EXPECT_TRUE(vars.Contains("Speed") && vars.Contains("Count"));
  std::filesystem::remove_all(folder);
}

}  // namespace
