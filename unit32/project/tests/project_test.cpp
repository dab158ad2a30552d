// Project globals that need no loader: the project list, a new project's files, mnemonics, the pick
// lists from a compiled globals unit, ladder operands, keyword colours, title-block settings and the
// text routines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/kpu/kpufile.h"
#include "platform/registry.h"
#include "unit32/engine/programglobals.h"
#include "unit32/project/cartouche.h"
#include "unit32/project/ediglob.h"
#include "unit32/project/globalvars.h"
#include "unit32/project/keywordcolours.h"
#include "unit32/project/kpuwalk.h"
#include "unit32/project/ladderoperand.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"
#include "unit32/project/serverunit.h"
#include "unit32/project/textroutines.h"

namespace fs = std::filesystem;

namespace {

// The whole file byte for byte, so line ends and zero bytes can be compared exactly. A file that
// cannot be opened reads as an empty string, not as an error.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole content. Binary mode keeps the \r\n of the test texts as written, and the
// temporary stream closes at the end of the statement, so the file is complete before the next
// call reads it.
void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Every test: its own registry store, program folder (with Modules) and project folder.
class ProjectGlobals : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/kplc_project_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    root = templ;
    // Both variables are set before a test makes its first registry call. The process id keeps
    // test runs going on at the same time apart.
    setenv("KPLC_INSTANCE", ("project" + std::to_string(getpid())).c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    fs::create_directories(root / "program" / "Modules");
    fs::create_directories(root / "project");
    ProgramFolder = (root / "program").string();
    ModulesFolder = ProgramFolder + "/Modules";
    ProjectFolder = (root / "project").string();
    // These are program globals that outlive the fixture object: without clearing, the names of
    // one test would show up in the next one run by the same process.
    ProjectName.clear();
    Mnemonics.Clear();
    for (NameList* l : {&GlobalBoolNames, &GlobalIntNames, &GlobalRealNames, &GlobalStringNames, &GlobalVarNames})
      l->Clear();
  }
  void TearDown() override { fs::remove_all(root); }

  fs::path root;
  std::vector<std::string> informed;
  // Stands in for the message shown to the user: each call is recorded as "caption|text", so a
  // test can check both the wording and the number of messages.
  ProjectInformer inform = [this](const std::string& c, const std::string& t) { informed.push_back(c + "|" + t); };
};

// The fresh store has no project list key at all, which differs from a list whose default value is
// empty: no folder, no name and no message result.
TEST_F(ProjectGlobals, WithoutProjectListNothingChanges) {
  CreateFirstProject(inform);
  EXPECT_EQ(ProjectFolder, (root / "project").string());
  EXPECT_EQ(ProjectName, "");
  EXPECT_TRUE(informed.empty());
  EXPECT_FALSE(fs::exists(root / "program" / "Work"));
}

TEST_F(ProjectGlobals, EmptyDefaultValueCreatesTheWorkProject) {
  // The source names are deliberately spelt otherwise than the expected results: timer.mf must
  // arrive as TIMER.Mf and Custom.TXT as MVarglob.pas, while Demo.Lad keeps its name.
  WriteText(root / "program" / "Modules" / "timer.mf", "UNIT Timer;");
  WriteText(root / "program" / "Modules" / "Custom.TXT", "Unit MVarglob;");
  WriteText(root / "program" / "Modules" / "Demo.Lad", "lad");
  // Writing the empty default value makes the key exist, and that combination starts the creation
  // of the first project.
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", ""));
  CreateFirstProject(inform);
  std::string work = (root / "program" / "Work").string();
  EXPECT_EQ(ProjectFolder, work);
  EXPECT_EQ(ProjectName, "Work");
  ASSERT_EQ(informed.size(), 1u);
  EXPECT_EQ(informed[0], "Création Automatique du Premier Projet|Work sera votre Premier Projet ....");
  EXPECT_TRUE(fs::exists(root / "program" / "Work" / "TIMER.Mf"));
  EXPECT_EQ(ReadBytes(root / "program" / "Work" / "MVarglob.pas"), "Unit MVarglob;");
  EXPECT_TRUE(fs::exists(root / "program" / "Work" / "Demo.Lad"));
  std::string value;
  ASSERT_TRUE(platform::regReadString(ProjectListKey, "Work", value));
  EXPECT_EQ(value, work);
  // The default value was empty before the call. It now holds the new folder as well as the entry
  // named Work does.
  ASSERT_TRUE(platform::regReadString(ProjectListKey, "", value));
  EXPECT_EQ(value, work);
}

TEST_F(ProjectGlobals, DefaultValueNamesTheProject) {
  std::string gone = (root / "gone").string();
  // Beta and Gamma share one folder so that the lookup from folder to name is ambiguous; Alpha
  // points elsewhere and must not match.
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "Alpha", (root / "alpha").string()));
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "Beta", gone));
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "Gamma", gone));
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", gone));
  CreateFirstProject(inform);
  EXPECT_EQ(ProjectFolder, gone);  // taken although it does not exist
  EXPECT_EQ(ProjectName, "Gamma");  // the last name read wins

  // No entry has this folder. The folder is still taken, and the name becomes empty instead of
  // keeping Gamma from the previous call.
  ASSERT_TRUE(platform::regWriteString(ProjectListKey, "", (root / "other").string()));
  CreateFirstProject(inform);
  EXPECT_EQ(ProjectFolder, (root / "other").string());
  EXPECT_EQ(ProjectName, "");
}

TEST_F(ProjectGlobals, ProductNamesHaveDefaults) {
  ReadProductNames();
  EXPECT_EQ(ProductName, "Kalvero PLC");
  EXPECT_EQ(CompanyName, "Brevane International");
  ASSERT_TRUE(platform::regWriteString("Software\\BREVANE\\KPLCNAME", "KPLCNAME", "Mon PLC"));
  ReadProductNames();
  EXPECT_EQ(ProductName, "Mon PLC");
}

TEST_F(ProjectGlobals, TripleStrComparesWithoutCase) {
  TripleStr t;
  t.AddMnemonic("Motor1", "Pompe", "Pompe principale");
  t.AddMnemonic("Valve", "V", "");
  t.AddMnemonic("MOTOR1", "Moteur", "c");  // sets all three strings
  EXPECT_EQ(t.Count(), 2);
  EXPECT_EQ(t.GetVariable(0), "MOTOR1");
  EXPECT_EQ(t.GetMnemonic(0), "Moteur");
  t.SetMnemonic("motor1", "M", "d");  // mnemonic and comment only
  EXPECT_EQ(t.GetVariable(0), "MOTOR1");
  EXPECT_EQ(t.GetComment(0), "d");
  // An unknown variable is appended, not ignored: after Motor1 and Valve it gets index 2.
  t.SetMnemonic("New", "N", "");
  EXPECT_EQ(t.IndexOfVariable("new"), 2);
  EXPECT_EQ(t.IndexOfMnemonic("v"), 1);
  EXPECT_EQ(t.IndexOfMnemonic("none"), -1);
  // With three entries, index 3 is the first one past the end. Out of range on either side gives
  // an empty string.
  EXPECT_EQ(t.GetMnemonic(3), "");
  EXPECT_EQ(t.GetMnemonic(-1), "");
  EXPECT_EQ(t.FindByVariable("VALVE"), t.FindByVariable("valve"));
  EXPECT_EQ(t.FindByVariable("x"), nullptr);
  t.Clear();
  EXPECT_EQ(t.Count(), 0);
}

TEST_F(ProjectGlobals, MnemonicsFile) {
  // Five lines give three entries: the blank one is skipped, missing columns read as empty, and m1
  // replaces M1 in its place at index 0.
  WriteText(root / "project" / "MNEMOS", "M1\tStart\tStart button\r\n\r\nM2\tStop\r\nM3\r\nm1\tAgain\t\r\n");
  LoadMnemonics();
  ASSERT_EQ(Mnemonics.Count(), 3);
  EXPECT_EQ(Mnemonics.GetVariable(0), "m1");
  EXPECT_EQ(Mnemonics.GetMnemonic(0), "Again");
  EXPECT_EQ(Mnemonics.GetComment(0), "");
  EXPECT_EQ(Mnemonics.GetMnemonic(1), "Stop");
  EXPECT_EQ(Mnemonics.GetMnemonic(2), "");
  // Loading without a file empties the list, so the mnemonics of a previously opened project do
  // not stay behind.
  fs::remove(root / "project" / "MNEMOS");
  LoadMnemonics();
  EXPECT_EQ(Mnemonics.Count(), 0);
}

// A globals unit: X Integer, T [0..9] of Word, B Boolean, F array of Boolean, R Real, S String,
// Hidden (not exported) Integer, K Byte, and an array of Byte (never listed).
void WriteGlobalsUnit(const std::string& path) {
  KpuUnit unit;
  auto var = [&](const char* name, uint8_t type, bool exported = true, uint8_t elem = pt::Unknown) {
    KpuVar v;
    v.name = name;
    v.type = type;
    v.elemType = elem;
    v.exported = exported;
    v.size = 4;
    // Ten elements of 2 bytes, 0 to 9, make the 20 bytes. The same layout serves for each array
    // here, whatever its element type.
    if (type == pt::Array) {
      v.elemSize = 2;
      v.low = 0;
      v.high = 9;
      v.size = 20;
    }
    unit.vars.push_back(v);
  };
  var("X", pt::Integer);
  var("T", pt::Array, true, pt::Word);
  var("B", pt::Boolean);
  var("F", pt::Array, true, pt::Boolean);
  var("R", pt::Real);
  var("S", pt::String);
  var("HIDDEN", pt::Integer, false);
  var("K", pt::Byte);
  var("BA", pt::Array, true, pt::Byte);
  // Declared last but expected first among the integers, which tells sorted lists from lists in
  // declaration order.
  var("A", pt::Integer);
  unit.period = 25;
  // Computed from the variables, so it has to follow the last of them.
  unit.dataSize = DataSize(unit);
  std::string error;
  // A failed ASSERT leaves only this helper; the calling test goes on and then fails on its own
  // checks.
  ASSERT_TRUE(SaveKpuFile(path, unit, error)) << error;
}

TEST_F(ProjectGlobals, KpuVariablesAndPeriod) {
  std::string path = (root / "project" / "MVARGLOB.Kpu").string();
  WriteGlobalsUnit(path);
  NameList list;
  ListKpuVars(path, list, pt::All);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"A", "B", "BA", "F", "K", "R", "S", "T", "X"}));
  // The list still holds the nine names from above. Only T is expected, so each listing replaces
  // the content instead of adding to it.
  ListKpuArrayVars(path, list, pt::Word);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"T"}));

  EXPECT_EQ(ReadKpuPeriod(path), 25);
  EXPECT_TRUE(WriteKpuPeriod(path, 40, 0));
  EXPECT_EQ(ReadKpuPeriod(path), 40);
  // Reading the unit back shows that changing the period kept the variables: ten, with HIDDEN,
  // against the nine that are listed.
  KpuUnit back;
  ASSERT_EQ(ReadKpuFile(path, back), KpuError::None);
  EXPECT_EQ(back.vars.size(), 10u);

  std::string missing = (root / "project" / "None.Kpu").string();
  EXPECT_EQ(ReadKpuPeriod(missing), -1);
  EXPECT_FALSE(WriteKpuPeriod(missing, 40, 0));
  EXPECT_FALSE(fs::exists(missing));
  ListKpuVars(missing, list, pt::All);
  EXPECT_EQ(list.Count(), 0);

  std::string foreign = (root / "project" / "Foreign.Kpu").string();
  // Starts like a unit but is none. Its period reads as 1, whereas a missing file and one cut to
  // 40 bytes both give -1.
  WriteText(foreign, "KPU01 and then some more bytes of something else entirely");
  EXPECT_EQ(ReadKpuPeriod(foreign), 1);
  ListKpuVars(foreign, list, pt::All);
  EXPECT_EQ(list.Count(), 0);

  std::string truncated = (root / "project" / "Short.Kpu").string();
  WriteText(truncated, ReadBytes(path).substr(0, 40));
  ListKpuVars(truncated, list, pt::All);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(ReadKpuPeriod(truncated), -1);
}

TEST_F(ProjectGlobals, PickListsFromTheGlobalsUnit) {
  WriteGlobalsUnit((root / "project" / "MVARGLOB.Kpu").string());
  RebuildGlobalVarLists();
  // Sorted within each type, not overall: A and X, then the Word array, then the Byte. An array
  // stands in the list as its name with [1].
  EXPECT_EQ(GlobalIntNames.Names(), (std::vector<std::string>{"A", "X", "T[1]", "K"}));
  EXPECT_EQ(GlobalBoolNames.Names(), (std::vector<std::string>{"B", "F[1]"}));
  EXPECT_EQ(GlobalRealNames.Names(), (std::vector<std::string>{"R"}));
  EXPECT_EQ(GlobalStringNames.Names(), (std::vector<std::string>{"S"}));
  // Not the four lists joined end to end: K follows T[1] in the integer list, but here the real R
  // comes between them.
  EXPECT_EQ(GlobalVarNames.Names(), (std::vector<std::string>{"A", "X", "T[1]", "R", "K", "B", "F[1]", "S"}));
  // Blanks and tabs around the name and its letter case do not matter. Below, T is found through
  // its entry T[1].
  EXPECT_TRUE(IsGlobalVarName(" r\t"));
  EXPECT_TRUE(IsGlobalVarName("T"));
  EXPECT_FALSE(IsGlobalVarName("HIDDEN"));
  EXPECT_FALSE(IsGlobalVarName("BA"));
}

TEST_F(ProjectGlobals, GlobalsSourceChangedFollowsTheFile) {
  GlobalsSourceAge = 0;
  EXPECT_FALSE(GlobalsSourceChanged());
  WriteText(root / "project" / "MVARGLOB.Pas", "Unit MVARGLOB;");
  // The call also remembers the time it found, so asking again without a new write answers false.
  EXPECT_TRUE(GlobalsSourceChanged());
  EXPECT_FALSE(GlobalsSourceChanged());
  // The first entry leaves the access time alone, the second sets the modification time to 12345
  // seconds after the epoch. That is older than the remembered time, so a different time counts as
  // a change, not just a later one. Setting it directly also avoids waiting for the clock to move.
  struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
  utimensat(AT_FDCWD, (root / "project" / "MVARGLOB.Pas").c_str(), times, 0);
  EXPECT_TRUE(GlobalsSourceChanged());
}

// Fills the pick lists and mnemonics by hand, so operands are resolved without a compiled globals
// unit. Array entries have the [1] form that RebuildGlobalVarLists produces.
class LadderOperands : public ProjectGlobals {
 protected:
  void SetUp() override {
    // Has to come first, because it clears the lists filled below.
    ProjectGlobals::SetUp();
    for (const char* n : {"W", "Count", "T[1]"}) GlobalIntNames.Add(n);
    for (const char* n : {"Flag", "Bits[1]"}) GlobalBoolNames.Add(n);
    for (const char* n : {"Speed", "Ramp[1]"}) GlobalRealNames.Add(n);
    GlobalStringNames.Add("Label");
    Mnemonics.AddMnemonic("Flag", "Ready", "");
    Mnemonics.AddMnemonic("W", "Word1", "");
  }
  std::string Resolve(const std::string& text, uint8_t kind) {
    // A value no case expects, so an operand left untouched shows up as a failure.
    std::string operand = "junk";
    ResolveLadderOperand(text, kind, operand);
    return operand;
  }
};

TEST_F(LadderOperands, ByKind) {
  // Names and mnemonics match in any letter case and come back in the declared spelling. An array
  // entry such as T[1] admits other indexes, and the typed index is kept: T[4] stays T[4].
  struct Case {
    // As a Boolean, an integer needs a bit: W becomes W.0, and a bit outside 0 to 31 is clamped,
    // W.45 to W.31 and W.-3 to W.0. An array element is stricter: T[2].40 and T[2] without a bit
    // give nothing.
    const char* text;
    // As a Numeric, unusable text falls back to 0, as $1G does, and 2.50 is rewritten as 2.5; an
    // unknown indexed name gives an empty operand instead.
    uint8_t kind;
    // As Text, anything that is neither a known string nor indexed becomes a quoted literal, and a
    // missing closing quote is added. Kind 5 hands the text back with its blanks, kind 4 gives
    // nothing.
    const char* operand;
  } cases[] = {
      {"count", ok::NumericVariable, "Count"}, {"speed", ok::NumericVariable, "Speed"},
      {"T[4]", ok::NumericVariable, "T[4]"},   {"Ramp[2]", ok::NumericVariable, "Ramp[2]"},
      {"Flag", ok::NumericVariable, ""},       {"12", ok::NumericVariable, ""},
      {" flag ", ok::Boolean, "Flag"},         {"READY", ok::Boolean, "Flag"},
      {"Bits[3]", ok::Boolean, "Bits[3]"},     {"W", ok::Boolean, "W.0"},
      {"W.45", ok::Boolean, "W.31"},           {"W.-3", ok::Boolean, "W.0"},
      {"w.7", ok::Boolean, "W.7"},             {"Word1", ok::Boolean, "W.0"},
      {"T[2].3", ok::Boolean, "T[2].3"},       {"T[2].40", ok::Boolean, ""},
      {"T[2]", ok::Boolean, ""},               {"Speed", ok::Boolean, ""},
      {"Nothing", ok::Boolean, ""},            {"$1F", ok::Numeric, "$1F"},
      {"$1G", ok::Numeric, "0"},               {"2.50", ok::Numeric, "2.5"},
      {"-7", ok::Numeric, "-7"},               {"Nothing", ok::Numeric, "0"},
      {"", ok::Numeric, "0"},                  {"Count", ok::Numeric, "Count"},
      {"X[1]", ok::Numeric, ""},               {"label", ok::Text, "Label"},
      {"Hello", ok::Text, "'Hello'"},          {"'Hi'", ok::Text, "'Hi'"},
      {"'Hi", ok::Text, "'Hi'"},               {"Names[2]", ok::Text, "Names[2]"},
      {"  as typed ", 5, "  as typed "},      {"Count", 4, ""},
  };
  // The kind is a uint8_t, which a stream would print as a character, hence the int.
  for (const Case& c : cases) EXPECT_EQ(Resolve(c.text, c.kind), c.operand) << c.text << " kind " << int(c.kind);
}

TEST_F(ProjectGlobals, KeywordColourTable) {
  ASSERT_TRUE(PrepareKeywordColours());
  std::string bytes = KeywordColourBytes();
  // 50 records of 46 bytes: a length byte, 40 bytes for the keyword, 4 for the colour with the low
  // byte first, and 1 for the style.
  ASSERT_EQ(bytes.size(), 2300u);
  // The literal is split after \x05 because B and E are hex digits and would be read as part of
  // the escape. The explicit length matters for the strings below, which contain zero bytes.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x05" "BEGIN", 6));
  EXPECT_EQ(bytes.substr(41, 5), std::string("\0\0\x80\0\x01", 5));  // navy, bold
  const std::string ifRecord = bytes.substr(5 * 46, 46);
  EXPECT_EQ(ifRecord.substr(0, 3), "\x02IF");
  EXPECT_EQ(ifRecord.substr(41, 5), std::string("\0\0\xff\0\0", 5));  // blue, regular
  EXPECT_EQ(KeywordColours[19].Keyword, "BYTE");
  EXPECT_EQ(KeywordColours[19].Colour, 0x400080u);
  EXPECT_EQ(KeywordColours[28].Keyword, "SINGLE");
  // SINGLE at index 28 is the last keyword; the remaining 21 records, 29 to 49, are all zero.
  EXPECT_EQ(bytes.substr(29 * 46), std::string(21 * 46, '\0'));
}

TEST_F(ProjectGlobals, CartoucheSettings) {
  // The fixture does not reset these globals, so the test sets its own starting values.
  CartoucheTop = 10, CartoucheLeft = 10, CartoucheHeight = 20, CartoucheAtTop = false;
  LoadCartoucheSettings();  // neither file: nothing changes
  EXPECT_EQ(CartoucheHeight, 20);
  // One setting per line: top, left, height, then the word that places the block at the top.
  WriteText(root / "program" / "Modules" / "Cartouche.Cfg", "5\r\n6\r\n7\r\nTop\r\n");
  LoadCartoucheSettings();
  EXPECT_EQ(CartoucheTop, 5);
  EXPECT_TRUE(CartoucheAtTop);
  fs::create_directory(root / "project" / "Prints");
  // The project's file wins over the one in Modules. Leading digits count, so 15mm is 15; text
  // without any gives 0. The missing lines also give 0 and false, and do not keep the 7 and Top
  // loaded before.
  WriteText(root / "project" / "Prints" / "Cartouche.Cfg", "15mm\r\nx\r\n");
  LoadCartoucheSettings();
  EXPECT_EQ(CartoucheTop, 15);
  EXPECT_EQ(CartoucheLeft, 0);
  EXPECT_EQ(CartoucheHeight, 0);
  EXPECT_FALSE(CartoucheAtTop);
}

TEST_F(ProjectGlobals, TextRoutines) {
  // A tab is always eight spaces, whatever the column; tab stops would give seven after the a.
  EXPECT_EQ(ExpandTabs("a\tb\t"), "a        b        ");
  std::string temp = MakeTempFileName();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(fs::path(temp).filename().string().substr(0, 4), "KPLC");
  EXPECT_TRUE(fs::exists(temp));
  // Each call creates its file, which is what makes the second name differ. Both are left to the
  // caller to delete.
  const std::string second = MakeTempFileName();
  EXPECT_NE(second, temp);
  fs::remove(temp);
  fs::remove(second);
  WriteText(root / "project" / "unit1.pas", "");
  // Covers two rules: the extension matches in any letter case, and the name is cut at its first
  // dot, giving LAD.
  WriteText(root / "project" / "Lad.old.Pas", "");
  WriteText(root / "project" / "Unit\xC3\xA9.pas", "");     // Unité: UTF-8 on the disk
  WriteText(root / "project" / "Co\xE2\x82\xACt.pas", "");  // Co€t
  // Matches the pattern but is a directory, so it must not be listed.
  fs::create_directory(root / "project" / "folder.pas");
  std::vector<std::string> names{"KEPT"};
  ListFileNames(names, ProjectFolder + "/*.pas");
  // KEPT stays in front, so found names are added after the existing ones and only they are
  // sorted. Upper-casing touches ASCII letters alone, and the order is not that of the bytes: by
  // bytes UNIT1 would come before the accented name.
  EXPECT_EQ(names, (std::vector<std::string>{"KEPT", "CO\xE2\x82\xACT", "LAD", "UNIT\xC3\xA9", "UNIT1"}))
      << "the bytes of a UTF-8 name stay as they are";
}

}  // namespace

// Serveur.cfg names one driver unit: the last one registered, in the file's existing letter case.
TEST_F(ProjectGlobals, RegisterServerUnitKeepsOneLine) {
  WriteText(root / "project" / "SERVEUR.CFG", "PCMODBUS\r\nOLD\r\n");
  ASSERT_TRUE(RegisterServerUnit("PCOMRON"));
  EXPECT_EQ(ReadBytes(root / "project" / "SERVEUR.CFG"), "PCOMRON\r\n");
  // On a case-sensitive disk a second file could appear beside the first; the existing one must be
  // reused.
  EXPECT_FALSE(fs::exists(root / "project" / "Serveur.cfg"));
  // The folder does not exist, so the write fails and the caller is told with false.
  ProjectFolder = (root / "missing").string();
  EXPECT_FALSE(RegisterServerUnit("PCBRVDP"));
}
