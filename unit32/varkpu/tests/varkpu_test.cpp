// Variables by name over the shared image, against the placement the loader makes of the same
// MVARGLOB.KPU.
#include <unistd.h>

#include <cmath>

#include "pascal/loader/tests/unitkit.h"
#include "pascal/machine/sharedimage.h"
#include "unit32/varkpu/varkpu.h"

namespace {

// Exercises access by name from end to end: a hand-made MVARGLOB unit is written to disk, the
// loader places it in the shared image, and the name tables are then built from the same file. The
// tests compare what the accessors give with the loader's own records, or with raw bytes of the
// image. Most fixture state is process-wide (image, name tables, cache, current folder), so the
// order write, load, initialise matters. A second fixture rewrites the file without loading it, so
// that disk and image disagree.
HandUnit Globals() {
  HandUnit g;
  g.name = "MVARGLOB";
  g.library = true;
  // The order is part of the tests. SECRET sits right behind FLAGS and AFTER right behind SPEED,
  // so a write one byte too long shows up in a neighbour. TEN is a constant without storage and
  // SECRET is not exported, so neither can be found by name.
  g.vars = {Var("READY", pt::Boolean, 1, "TRUE"),     Var("STATUS", pt::Integer, 4, "-5"),
            Var("TEN", pt::ConstInt, 4, "10"),         Var("FLAGS", pt::Byte, 1, "200"),
            Var("SECRET", pt::Integer, 4, "9", false), Var("RATE", pt::Real, 10, "1.5"),
            Var("TITLE", pt::String, 256, "abc"),      Var("W", pt::Word, 2, "65535"),
            Var("GAIN", pt::Single, 4, "0.25"),        Var("SPEED", pt::Double, 8, "2.5"),
            Var("AFTER", pt::Integer, 4, "77"),        Var("PAINT", pt::TColor, 4, "255"),
            ArrayVar("B", pt::Byte, 1, 0, 3),          ArrayVar("R", pt::Real, 10, 1, 3),
            Var("LAST", pt::Integer, 4, "1")};
  return g;
}

class VarKpu : public UnitTest {
 protected:
  void SetUp() override {
    UnitTest::SetUp();
    // The table builder looks for MVARGLOB.KPU by its bare name, in the current folder first.
    std::filesystem::current_path(folder_);
    Write(Globals());
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
    // Runs after the load because tables are usable only while the image holds the layout of the
    // unit they were built from.
    InitVarKpu();
  }
  void TearDown() override {
    // A test may have installed a reporter that refers to its own locals; it must not outlive
    // them.
    SetVarKpuErrorReporter(nullptr);
    // The current folder belongs to the whole process, so it is moved off folder_ before the base
    // class tears down.
    std::filesystem::current_path("/");
    UnitTest::TearDown();
  }
};

TEST_F(VarKpu, NamesLandWhereTheLoaderPlacedThem) {
  for (const char* name : {"READY", "STATUS", "FLAGS", "RATE", "TITLE", "W", "GAIN", "SPEED", "AFTER", "PAINT", "B",
                           "R", "LAST"})
    EXPECT_EQ(GetVarAddress(name), FindRunVar(name)->Address) << name;
  EXPECT_EQ(GetVarAddress("b[0]"), GetVarAddress("B"));
  // R starts at index 1, so R[3] lies (3 - 1) * 10 = 20 bytes behind the start.
  EXPECT_EQ(static_cast<uint8_t*>(GetVarAddress("R[3]")), FindRunVar("R")->Address + 20);
  EXPECT_EQ(GetVarAddress("SECRET"), nullptr);
  // A bit shares its bytes with the whole variable, so it has no address of its own.
  EXPECT_EQ(GetVarAddress("STATUS.3"), nullptr);
  EXPECT_EQ(GetVarAddress("NOSUCH"), nullptr);
}

TEST_F(VarKpu, TextsByType) {
  // A bare array name reads its first element. -5 is 0xFFFFFFFB, so STATUS.0 is set. PAINT keeps
  // its type 23 although it has no text, while TEN answers like an unknown name.
  struct { const char* name; const char* text; uint8_t type; } cases[] = {
      {"READY", "True", 3}, {"status", "-5", 4},   {"FLAGS", "200", 7}, {"RATE", "1.5", 5},  {"TITLE", "abc", 9},
      {"W", "65535", 20},   {"GAIN", "0.25", 24},  {"SPEED", "2.5", 25}, {"PAINT", "", 23},  {"B[2]", "0", 7},
      {"B", "0", 7},        {"STATUS.0", "True", 3}, {"NOSUCH", "", 18}, {"TEN", "", 18},
  };
  for (auto& c : cases) {
    EXPECT_EQ(GetVarText(c.name), c.text) << c.name;
    EXPECT_EQ(GetVarType(c.name), c.type) << c.name;
  }
}

TEST_F(VarKpu, TextsAreParsedByType) {
  // Values too large for the variable keep their low bytes: 300 - 256 = 44 for a Byte, 70000 -
  // 65536 = 4464 for a Word.
  struct { const char* name; const char* text; const char* result; } cases[] = {
      {"STATUS", "$10", "16"},     {"STATUS", "0x1F", "31"},   {"STATUS", "12abc", "12"}, {"STATUS", "abc", "0"},
      {"STATUS", "-2147483648", "-2147483648"},                 {"FLAGS", "300", "44"},    {"W", "70000", "4464"},
      {"RATE", " 2.75\t", "2.75"}, {"SPEED", "1e3", "1000"},  {"GAIN", "-0.5", "-0.5"},  {"TITLE", "", ""},
      {"PAINT", "7", ""},          {"B[3]", "9", "9"},
  };
  for (auto& c : cases) {
    SetVarText(c.name, c.text);
    EXPECT_EQ(GetVarText(c.name), c.result) << c.name << " := " << c.text;
  }
  EXPECT_EQ(GetVarLong("PAINT"), 255) << "a colour has no text form";
  EXPECT_EQ(GetVarLong("AFTER"), 77) << "the Double before it took exactly 8 bytes";
  // The length is stored in one byte, so 255 characters is the most a string can hold.
  SetVarText("TITLE", std::string(300, 'x'));
  EXPECT_EQ(GetVarString("TITLE"), std::string(255, 'x'));
}

TEST_F(VarKpu, BooleansAcceptExactlyTheirWords) {
  struct { const char* text; const char* result; } cases[] = {
      {"F", "False"},    {"t", "True"}, {"false", "False"}, {"True", "True"}, {"0", "False"}, {"1", "True"},
      {"yes", "True"},   {"", "True"},  {"2", "True"},      {"Falsey", "True"},
  };
  for (auto& c : cases) {
    // Starts from True, so a refused word shows as True; the second check below starts from False
    // to tell a refusal from a word read as True.
    SetVarText("READY", "True");
    SetVarText("READY", c.text);
    EXPECT_EQ(GetVarText("READY"), c.result) << '"' << c.text << '"';
  }
  SetVarText("READY", "F");
  SetVarText("READY", "no");
  EXPECT_EQ(GetVarText("READY"), "False") << "an unknown word leaves the value";
}

TEST_F(VarKpu, BitsOfIntegersWordsAndBytes) {
  SetVarLong("STATUS", 0);
  // Bit 31 is the sign bit, so setting it alone gives the smallest Integer.
  SetVarText("STATUS.31", "True");
  EXPECT_EQ(GetVarLong("STATUS"), INT32_MIN);
  EXPECT_TRUE(GetVarBool("status.31"));
  SetVarBool("STATUS.31", false);
  SetVarBool("STATUS.0", true);
  EXPECT_EQ(GetVarLong("STATUS"), 1) << "a bit leaves the others as they are";
  // 8 is binary 1000: bit 3 set, bit 2 clear.
  SetVarByte("FLAGS", 8);
  EXPECT_EQ(GetVarText("FLAGS.3"), "True");
  EXPECT_EQ(GetVarText("FLAGS.2"), "False");
  SetVarBool("W.15", false);
  EXPECT_EQ(GetVarWord("W"), 0x7FFF);
  // Bits one past the width, types without bits, an empty suffix, and indexes outside the bounds
  // or not numeric. The last index has 11 digits and is refused for its length before it is
  // converted.
  for (const char* outside : {"FLAGS.8", "W.16", "STATUS.32", "READY.0", "RATE.1", "STATUS.", "B[4]", "B[-1]", "B[x]",
                              "R[0]", "B[99999999999]"}) {
    SetVarText(outside, "1");
    EXPECT_EQ(GetVarText(outside), "") << outside;
    EXPECT_EQ(GetVarType(outside), 18) << outside;
  }
  // The refused writes above would have changed FLAGS or a neighbour if one had reached the image.
  EXPECT_EQ(GetVarByte("FLAGS"), 8);
  EXPECT_EQ(GetVarLong("AFTER"), 77);
}

TEST_F(VarKpu, TypedAccessStaysInsideTheVariable) {
  SetVarLong("FLAGS", 0x11223344);
  EXPECT_EQ(GetVarByte("FLAGS"), 0x44);
  EXPECT_EQ(GetVarLong("FLAGS"), 0x44) << "read zero-extended";
  EXPECT_EQ(GetVarLong("SECRET"), 0);
  // SECRET cannot be reached by name, so its address is taken from FLAGS at offset 5, one byte
  // long.
  uint8_t* secret = static_cast<uint8_t*>(GetVarAddress("FLAGS")) + 1;
  EXPECT_EQ(Peek<int32_t>(secret), 9) << "the variable after FLAGS is untouched";
  SetVarExtended("RATE", 3.25L);
  EXPECT_EQ(GetVarExtended("RATE"), 3.25L);
  SetVarDouble("SPEED", 0.125);
  EXPECT_EQ(GetVarDouble("SPEED"), 0.125);
  SetVarSingle("GAIN", 4.5f);
  EXPECT_EQ(GetVarSingle("GAIN"), 4.5f);
}

// Offsets in the data block, worked out from Globals(): each variable follows the one before it with
// its storage size, integer constants take none, unexported ones take theirs. READY 0 (1), STATUS 1
// (4), FLAGS 5 (1), SECRET 6 (4), RATE 10 (10), TITLE 20 (256), W 276 (2), GAIN 278 (4), SPEED 282
// (8), AFTER 290 (4), PAINT 294 (4), B 298 (4 x 1), R 302 (3 x 10), LAST 332 (4); the data ends at 336.
TEST_F(VarKpu, FindVarByAddressGivesTheVariableThatHoldsIt) {
  // Byte 0 of the image is the reload flag; the offsets count from byte 1.
  uint8_t* base = SharedImage() + 1;
  struct { int32_t inside, start; uint8_t type; int32_t size; } cases[] = {
      {1 + 2, 1, 4, 4},            // STATUS
      {302 + 10 + 3, 312, 5, 10},  // R[2]
      {298 + 3, 301, 7, 1},        // B[3]
      {20 + 100, 20, 9, 256},      // TITLE
      {336 + 50, 336, 18, 1},      // past the data: the closing entry
  };
  for (auto& c : cases) {
    uint8_t* a = base + c.inside;
    int32_t offset = -1;
    uint8_t type = 0;
    // The address is passed by reference and moved back to the start of the variable or element
    // found.
    EXPECT_EQ(FindVarByAddress(a, offset, type), c.size) << c.inside;
    EXPECT_EQ(a, base + c.start) << c.inside;
    EXPECT_EQ(offset, c.start) << c.inside;
    EXPECT_EQ(type, c.type) << c.inside;
  }
}

TEST_F(VarKpu, TheReloadFlagRebuildsTheTables) {
  HandUnit g = Globals();
  g.vars.insert(g.vars.begin(), Var("FIRST", pt::Integer, 4, "3"));
  Write(g);
  // Writing the file alone sets no reload flag, so the tables built in SetUp still answer.
  EXPECT_EQ(GetVarText("FIRST"), "");
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU"));
  // Looked at before the next access, because that access rebuilds the tables and clears the flag.
  ASSERT_EQ(SharedImage()[0], 1);
  EXPECT_EQ(GetVarText("FIRST"), "3");
  EXPECT_EQ(SharedImage()[0], 0);
  EXPECT_EQ(GetVarAddress("STATUS"), FindRunVar("STATUS")->Address);
}

TEST_F(VarKpu, ABadUnitFileIsReportedAndKept) {
  std::vector<std::string> reports;
  SetVarKpuErrorReporter([&](const std::string& caption, const std::string& text) {
    reports.push_back(caption + "|" + text);
  });
  UnloadUnit("MVARGLOB");  // a run-time's built-ins follow the unit it loaded, not the file
  WriteBytes("MVARGLOB.KPU", "KPU01 and more bytes than a header holds");
  LoadGlobalVarTable();
  EXPECT_EQ(reports, std::vector<std::string>{"Error|MVarglob.KPU invalid Version"});
  EXPECT_TRUE(std::filesystem::exists(folder_ / "MVARGLOB.KPU"));
  // Without a readable unit the tables are emptied, so even names that worked before are gone.
  EXPECT_EQ(GetVarText("STATUS"), "");
}

TEST_F(VarKpu, WithoutTheImageEverythingIsNeutral) {
  // Only this unit lets go of the image. The view stays mapped, so the loader's records can still
  // show that STATUS was not written.
  CloseSharedVarImage();
  EXPECT_EQ(GetVarText("STATUS"), "");
  EXPECT_EQ(GetVarLong("STATUS"), 0);
  SetVarLong("STATUS", 1);
  EXPECT_EQ(At<int32_t>(FindRunVar("STATUS")), -5);
  uint8_t* a = SharedImage() + 5;
  int32_t offset;
  uint8_t type;
  EXPECT_EQ(FindVarByAddress(a, offset, type), 0);
}

// MVARGLOB compiled again with FIRST ahead of everything, every other variable moved by 4 bytes, and not
// placed: the image keeps the layout of the unit loaded before.
class ImageOfAnotherCompile : public VarKpu {
 protected:
  void SetUp() override {
    VarKpu::SetUp();
    HandUnit g = Globals();
    g.vars.insert(g.vars.begin(), Var("FIRST", pt::Integer, 4, "3"));
    Write(g);
    // Makes the next access rebuild from the new file while the image still holds the old layout.
    SharedImage()[0] = 1;  // the environment took the new unit for its names
  }
  // The data ends at byte 337, or 341 with FIRST in front, so 400 bytes cover both layouts.
  std::string Image() const { return std::string(reinterpret_cast<const char*>(SharedImage()), 400); }
};

TEST_F(ImageOfAnotherCompile, TablesThatHoldTheImagesLayoutAreKept) {
  // The rebuild finds that the new file does not match the image but the present tables do, and
  // leaves them in place.
  EXPECT_EQ(GetVarText("STATUS"), "-5");
  EXPECT_EQ(GetVarText("FIRST"), "") << "not in the image yet";
  EXPECT_TRUE(VarTablesHoldImageLayout());
}

TEST_F(ImageOfAnotherCompile, TablesOfTheNewCompileReadAndWriteNothingUntilItIsPlaced) {
  // Closing forgets the old tables and their stamp, so the rebuild has nothing to fall back on and
  // takes the new file.
  CloseSharedVarImage();  // a reader started now
  InitVarKpu();
  if (RunsCode) {
    // The run-time's built-ins follow the globals its loader placed, whatever the disk holds.
    EXPECT_EQ(GetVarText("STATUS"), "-5");
    return;
  }
  const std::string before = Image();
  EXPECT_FALSE(VarTablesHoldImageLayout());
  // The new tables place STATUS at offset 4 + 1 = 5, where the image still holds FLAGS.
  EXPECT_EQ(GetVarText("STATUS"), "") << "never the bytes of the variable before it";
  EXPECT_EQ(GetVarType("STATUS"), 18);
  SetVarText("FIRST", "7");
  SetVarLong("STATUS", 9);
  SetVarBool("READY", false);
  EXPECT_EQ(Image(), before) << "no byte written";
  // The address itself is valid in the image; the search gives 0 because the tables describe
  // another layout.
  uint8_t* a = FindRunVar("STATUS")->Address;
  int32_t offset;
  uint8_t type;
  EXPECT_EQ(FindVarByAddress(a, offset, type), 0);

  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU"));  // placed: the run-time's load
  EXPECT_TRUE(VarTablesHoldImageLayout());
  EXPECT_EQ(GetVarText("FIRST"), "3");
  EXPECT_EQ(GetVarText("STATUS"), "-5");
}

TEST_F(ImageOfAnotherCompile, AnEmptiedImageTakesAnyTables) {
  CloseSharedVarImage();
  InitVarKpu();
  ClearSharedImage();  // nothing placed: the tables' own placement stands
  EXPECT_TRUE(VarTablesHoldImageLayout());
  SetVarLong("STATUS", 9);
  EXPECT_EQ(GetVarLong("STATUS"), 9);
}

TEST_F(VarKpu, ARecordOfOneFieldReadsAndWritesAsItsField) {
  HandUnit g = Globals();
  KpuVar level = Var("LEVELREC", pt::OtherType, 2, "7");
  // A record with an element type is treated as a value of that type; PAIR below has none.
  level.elemType = pt::Word;
  level.recordType = "TLEVEL";
  KpuVar pair = Var("PAIR", pt::OtherType, 8);
  pair.recordType = "TPAIR";
  g.vars.push_back(level);
  g.vars.push_back(pair);
  Write(g);
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU"));
  EXPECT_EQ(GetVarText("LEVELREC"), "7");
  EXPECT_EQ(GetVarType("LEVELREC"), pt::Word);
  SetVarText("LEVELREC", "70000");
  EXPECT_EQ(At<uint16_t>(FindRunVar("LEVELREC")), 4464);
  // 4464 is 0x1170, in which bit 4 is set.
  EXPECT_TRUE(GetVarBool("LEVELREC.4"));
  EXPECT_EQ(GetVarText("PAIR"), "") << "a record of more fields has no text";
}

}  // namespace
