// The driver unit: the generated text against goldens (each compiled with kpc and in-process with
// Profiset's compiler), the kept period, the refusals that keep the moves inside their variables, and
// the status arrays of the global unit.
#include "tools/profiset/driverunit.h"

#include <cstdlib>

#include "platform/tests/filesizelimit.h"
#include "tools/profiset/tests/tablekit.h"
#include "unit32/project/kpuwalk.h"

namespace profiset_test {
namespace {

// Each test fills a SlaveTable in memory and works in the fixture's project folder, where the
// driver source PCBRVDP.Pas and its compiled unit PCBRVDP.KPU are written.
class DriverUnit : public ProjectTest {
 protected:
  // Station 2: a head without word, an output module QW of 2 bytes, an input module IW of 4 bytes.
  static SlaveTable OneStation() {
    SlaveTable t;
    // Head takes the row and the station; Module takes these too, then the word, the input bytes,
    // the output bytes and, where there is one, the command.
    Head(t, 1, 2);
    Module(t, 2, 2, "QW", 0, 2);
    Module(t, 3, 2, "IW", 4, 0);
    return t;
  }
  // Checks the text in memory first, then the file generated from the same table, so a difference
  // shows whether the text or its writing is at fault. WriteGlobals must have run, since the words
  // are looked up in the global unit.
  void ExpectGolden(const SlaveTable& t, const std::string& golden) {
    SCOPED_TRACE(golden);
    const std::string expected = ReadBytes(fs::path(GOLDEN_DIR) / golden);
    // A failed ASSERT leaves only this helper, so the caller goes on with its next golden.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(DriverUnitText(t), expected);
    std::string error;
    ASSERT_TRUE(GenerateDriverUnit(folder.string(), t, error)) << error;
    EXPECT_EQ(ReadBytes(folder / "PCBRVDP.Pas"), expected);
    EXPECT_TRUE(fs::exists(folder / "PCBRVDP.KPU"));
    // The quotes keep a folder name with blanks as one argument for the shell.
    const std::string command = std::string(KPLC_KPC) + " '" + (folder / "PCBRVDP.Pas").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << "kpc compiles it too";
  }
};

TEST_F(DriverUnit, GoldenTexts) {
  WriteGlobals();
  SlaveTable one = OneStation();
  ExpectGolden(one, "one_station.pas");
  // Only the flag differs from the table before, so it alone accounts for any difference between
  // the two goldens.
  one.chained = 1;
  ExpectGolden(one, "chained.pas");

  SlaveTable inputs;
  Head(inputs, 1, 3);
  Module(inputs, 2, 3, "IW", 2, 0);
  Module(inputs, 3, 3, "BIG[2]", 3, 0);
  ExpectGolden(inputs, "two_inputs.pas");

  SlaveTable command;
  Head(command, 1, 4);
  Module(command, 2, 4, "QW", 0, 2);
  // The command sits on the second output module, not on the station's first one.
  Module(command, 3, 4, "BIG", 0, 4, "GO");
  ExpectGolden(command, "late_command.pas");

  SlaveTable none;
  Head(none, 1, 2);
  Module(none, 2, 2, "", 4, 0);
  ExpectGolden(none, "empty.pas");
}

TEST_F(DriverUnit, RecordsOfAStationJoinTheBlockOfItsFirstRow) {
  SlaveTable t;
  Module(t, 1, 2, "QW", 0, 2);
  // Station 3 stands between the two rows of station 2, so the grouping cannot rely on
  // neighbouring rows.
  Module(t, 2, 3, "IW", 4, 0);
  Module(t, 3, 2, "BIG", 0, 6);
  const std::string text = DriverUnitText(t);
  // QW fills bytes 0 and 1 of the station's output, so BIG's 6 bytes start at index 2.
  const size_t second = text.find("Move(BIG,TabloS[2],6);");
  ASSERT_NE(second, std::string::npos);
  EXPECT_LT(second, text.find("SendValue(2,"));
  // Two stations make two steps: station 3 is served at step 2, and step 3 goes back to 1.
  EXPECT_NE(text.find("    If Cpt=2 Then\r\n    Begin\r\n      OK:=SendValue(3,"), std::string::npos);
  EXPECT_NE(text.find("    If Cpt=3 Then CPT:=1;"), std::string::npos);
}

TEST_F(DriverUnit, TheFormerPeriodIsKept) {
  WriteGlobals();
  std::string error;
  ASSERT_TRUE(GenerateDriverUnit(folder.string(), OneStation(), error)) << error;
  const std::string unit = (folder / "PCBRVDP.KPU").string();
  // The period is stored in the compiled unit, which the second generation writes anew; it
  // survives only if it is carried over.
  ASSERT_TRUE(WriteKpuPeriod(unit, 20, 0));
  ASSERT_TRUE(GenerateDriverUnit(folder.string(), OneStation(), error)) << error;
  EXPECT_EQ(ReadKpuPeriod(unit), 20);
}

// A source that cannot be written (a full disk) is reported and the former one stays whole.
TEST_F(DriverUnit, AFailedWriteKeepsTheFormerSource) {
  WriteGlobals();
  std::string error;
  ASSERT_TRUE(GenerateDriverUnit(folder.string(), OneStation(), error)) << error;
  const std::string before = ReadBytes(folder / "PCBRVDP.Pas");
  // One more module makes the new source longer than the former one, whose size is the limit set
  // below.
  SlaveTable more = OneStation();
  Module(more, 4, 2, "BIG", 0, 4);
  {
    FileSizeLimit limit(before.size());
    EXPECT_FALSE(GenerateDriverUnit(folder.string(), more, error));
  }
  EXPECT_EQ(error, "Ecriture impossible : " + (folder / "PCBRVDP.Pas").string());
  EXPECT_EQ(ReadBytes(folder / "PCBRVDP.Pas"), before);
}

TEST_F(DriverUnit, MovesOutsideTheirVariablesAreRefusedByRow) {
  WriteGlobals();
  struct Case {
    const char* word;
    int inputs, outputs;
    const char* command;
    bool refused;
  };
  // IW is taken as two words of 2 bytes: from IW[1] only 2 bytes remain, so 4 are refused and 2
  // pass, and IW[2] lies past the end. Lower case and blanks around an index are accepted.
  const Case cases[] = {
      {"IW", 4, 0, "", false},        {"IW[0]", 4, 0, "", false}, {"IW[1]", 4, 0, "", true},
      {"iw[1]", 2, 0, "", false},     {"IW[2]", 1, 0, "", true},  {"QW", 3, 0, "", true},
      {"QW", 0, 3, "", true},         {"NOPE", 1, 0, "", true},   {"IW[x", 1, 0, "", true},
      {"QW", 0, 2, "GONE", true},     {"QW", 0, 2, "GO", false},  {"BIG[ 9 ]", 2, 0, "", false},
  };
  for (const Case& c : cases) {
    SlaveTable t;
    Head(t, 1, 5);
    // The module is put in row 4, away from the head in row 1, so the message must give the row in
    // the table and not a count of modules.
    Module(t, 4, 5, c.word, c.inputs, c.outputs, c.command);
    std::string error;
    // The source of the case before is removed, so that finding one afterwards speaks for this
    // case alone.
    fs::remove(folder / "PCBRVDP.Pas");
    const bool ok = GenerateDriverUnit(folder.string(), t, error);
    EXPECT_EQ(ok, !c.refused) << c.word << " " << error;
    EXPECT_EQ(fs::exists(folder / "PCBRVDP.Pas"), !c.refused) << "a refused table writes nothing";
    if (c.refused) {
      EXPECT_NE(error.find("Ligne 4"), std::string::npos) << error;
    }
  }

  // A station's inputs stay within the master's 128 bytes; a station past them is named.
  SlaveTable big;
  // Six rows of 20 bytes make 120 and the seventh brings them to 128, still accepted; the single
  // byte of row 8 makes 129 and is refused.
  for (int row = 1; row <= 6; ++row) Module(big, row, 6, "BIG", 20, 0);
  Module(big, 7, 6, "BIG", 8, 0);
  EXPECT_TRUE(CheckDriverTable(big, (folder / "MVARGLOB.KPU").string()).empty());
  Module(big, 8, 6, "BIG", 1, 0);
  EXPECT_NE(CheckDriverTable(big, (folder / "MVARGLOB.KPU").string()).find("Equipement 6"), std::string::npos);
}

TEST_F(DriverUnit, StatusArraysAreDeclaredWhenMissing) {
  // These globals declare neither array, so both have to be added.
  WriteGlobals("UNIT\r\nInterface\r\nVAR\r\n QW : Word;\r\nBEGIN\r\nEND.\r\n");
  std::string error;
  ASSERT_TRUE(DeclareStatusArrays(error)) << error;
  const std::string source = ReadBytes(folder / "MVarglob.pas");
  EXPECT_NE(source.find("\r\nAPSLAVES : ARRAY[0..255] OF Boolean;\r\n"), std::string::npos) << source;
  EXPECT_NE(source.find("\r\nAPDIAG : ARRAY[0..255] OF Boolean;\r\n"), std::string::npos);
  NameList booleans;
  // The compiled unit must list both arrays as Boolean too, which shows that the changed source
  // was compiled and not just written.
  ListKpuArrayVars((folder / "MVarglob.KPU").string(), booleans, pt::Boolean);
  EXPECT_TRUE(booleans.Contains("APSLAVES") && booleans.Contains("APDIAG"));

  // Nonsense is no type, so the compile fails. The arrays are missing here as well, and the source
  // must still come back byte for byte without them.
  const std::string broken = "UNIT\r\nInterface\r\nVAR\r\n QW : Nonsense;\r\nBEGIN\r\nEND.\r\n";
  WriteBytes(folder / "MVarglob.pas", broken);
  EXPECT_FALSE(DeclareStatusArrays(error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadBytes(folder / "MVarglob.pas"), broken) << "a failed compile puts the source back";
}

}  // namespace
}  // namespace profiset_test
