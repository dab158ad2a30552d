// The live accessors over this process's loader: every type by text, bits and elements checked
// against their variable, and the cache never outliving a load or an unload.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "pascal/compiler/compiler.h"
#include "pascal/machine/sharedimage.h"
#include "platform/tests/isolated.h"
#include "unit32/loadedvars/liveglobals.h"
#include "unit32/loadedvars/loadedvars.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

namespace {

const char* const Globals =
    "Unit MVARGLOB;\r\nInterface\r\nVar\r\n"
    "  Flag : Boolean;\r\n  Count : Integer;\r\n  Mask : Word;\r\n  Small : Byte;\r\n"
    "  Ratio : Real;\r\n  Gain : Single;\r\n  Precise : Double;\r\n  Title : String;\r\n  Colour : TColor;\r\n"
    "  Table : Array[1..4] Of Integer;\r\n  Levels : Array[0..2] Of Real;\r\n  Names : Array[1..2] Of String;\r\n"
    "  Switches : Array[1..3] Of Boolean;\r\n  Guard : Integer;\r\n"
    "Implementation\r\n";

class LoadedVars : public testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_loaded_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder_ = templ;
    ProjectFolder = folder_.string();
    InitLoader(BuiltinProgram::Kalbench);
    ClearSharedVars();
    InitValuesFlag = true;
    Compile("MVARGLOB", Globals);
    ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  }
  void TearDown() override {
    UnloadAll();
    fs::remove_all(folder_);
  }

  void Compile(const std::string& name, const std::string& source) {
    std::ofstream(folder_ / (name + ".pas"), std::ios::binary) << source;
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile((folder_ / (name + ".pas")).string())) << name << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  }

  static uint8_t* At(const std::string& name) {
    TVarRun* v = FindRunVar(name);
    return v ? v->Address : nullptr;
  }
  template <class T>
  static T Peek(const std::string& name, size_t offset = 0) {
    T value{};
    std::memcpy(&value, At(name) + offset, sizeof value);
    return value;
  }

  static std::string Text(const std::string& name) {
    std::string text = "unchanged";
    EXPECT_TRUE(GetLoadedVarText(name, text)) << name;
    return text;
  }

  fs::path folder_;
};

TEST_F(LoadedVars, TextOfEveryTypeAndElement) {
  struct Case {
    const char* name;
    const char* written;
    const char* read;
  } cases[] = {
      {"Count", "-5", "-5"},           {"count", "$1F", "31"},         {"Count", "12abc", "12"},
      {"Mask", "70000", "4464"},       {"Small", "300", "44"},         {"Ratio", "1.5", "1.5"},
      {"Gain", " 0.25\t", "0.25"},     {"Precise", "2.125", "2.125"},  {"Title", "Hello", "Hello"},
      {"Table[3]", "7", "7"},          {"Levels[2]", "-3.5", "-3.5"},  {"Names[2]", "B2", "B2"},
      {"Levels[0]", "1E20", "1E20"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SetLoadedVarText(c.name, c.written)) << c.name;
    EXPECT_EQ(Text(c.name), c.read) << c.name;
  }
  // The elements land where the array's layout puts them.
  EXPECT_EQ(Peek<int32_t>("TABLE", 8), 7);
  EXPECT_EQ(Peek<uint8_t>("NAMES", 256), 2);
  long double level = 0;
  std::memcpy(&level, At("LEVELS") + 20, 10);
  EXPECT_EQ(level, -3.5L);
  // A string is cut to 255 characters.
  EXPECT_TRUE(SetLoadedVarText("Title", std::string(300, 'x')));
  EXPECT_EQ(Text("Title"), std::string(255, 'x'));
}

TEST_F(LoadedVars, NamesThatReadNothing) {
  std::string text = "kept";
  for (const char* name : {"", "12.5", "$10", "-3", "Missing", "Table[0]", "Table[5]", "Table[x]", "Table[2",
                           "Count[1]"}) {
    EXPECT_FALSE(GetLoadedVarText(name, text)) << name;
    EXPECT_FALSE(SetLoadedVarText(name, "9")) << name;
  }
  EXPECT_EQ(text, "kept");
  // Found, but no text form: the text stays and nothing is written.
  for (const char* name : {"Flag", "Colour", "Switches[1]"}) {
    EXPECT_TRUE(GetLoadedVarText(name, text)) << name;
    EXPECT_FALSE(SetLoadedVarText(name, "1")) << name;
  }
  EXPECT_EQ(text, "kept");
  // A real from a text that is no number is refused, the value stays.
  ASSERT_TRUE(SetLoadedVarText("Ratio", "2.5"));
  EXPECT_FALSE(SetLoadedVarText("Ratio", "fast"));
  EXPECT_FALSE(SetLoadedVarText("Ratio", "2.5x"));
  EXPECT_EQ(Text("Ratio"), "2.5");
  // Writing past the last element would reach the variable that follows the array.
  EXPECT_EQ(Peek<uint8_t>("SWITCHES", 3), 0);
  EXPECT_EQ(Peek<int32_t>("GUARD"), 0);
}

TEST_F(LoadedVars, BitsAndBooleans) {
  ASSERT_TRUE(SetLoadedVarText("Count", "5"));
  SetLoadedBool("Count.31", true);
  EXPECT_EQ(Peek<uint32_t>("COUNT"), 0x80000005u);
  EXPECT_TRUE(GetLoadedBool("COUNT.31"));
  EXPECT_TRUE(GetLoadedBool("Count.2"));
  EXPECT_FALSE(GetLoadedBool("Count.1"));
  SetLoadedBool("Count.0", false);
  EXPECT_EQ(Peek<uint32_t>("COUNT"), 0x80000004u);

  // Element 3, bit 2 of an Integer array with low bound 1: 8 bytes after the array's address.
  SetLoadedBool("Table[3].2", true);
  EXPECT_EQ(Peek<int32_t>("TABLE", 8), 4);
  EXPECT_TRUE(GetLoadedBool("Table[3].2"));
  EXPECT_FALSE(GetLoadedBool("Table[2].2"));

  SetLoadedBool("Mask.15", true);
  SetLoadedBool("Small.7", true);
  EXPECT_EQ(Peek<uint16_t>("MASK"), 0x8000);
  EXPECT_EQ(Peek<uint8_t>("SMALL"), 0x80);
  EXPECT_TRUE(GetLoadedBool("Mask.15"));

  SetLoadedBool("Flag", true);
  SetLoadedBool("Switches[3]", true);
  EXPECT_EQ(Peek<uint8_t>("FLAG"), 1);
  EXPECT_EQ(Peek<uint8_t>("SWITCHES", 2), 1);
  EXPECT_TRUE(GetLoadedBool("flag"));
  EXPECT_TRUE(GetLoadedBool("Switches[3]"));
  SetLoadedBool("Flag", false);
  EXPECT_FALSE(GetLoadedBool("Flag"));

  // Bits beyond the variable's width, names without a bit, other types and elements outside the
  // bounds: nothing read, nothing written.
  for (const char* name : {"Count.32", "Count.-1", "Count", "Mask.16", "Small.8", "Ratio.1", "Title", "Missing.1",
                           "Table[5].0", "Table[0].0", "Switches[4]", "Switches[0]"}) {
    EXPECT_FALSE(GetLoadedBool(name)) << name;
    SetLoadedBool(name, true);
  }
  EXPECT_EQ(Peek<uint32_t>("COUNT"), 0x80000004u);
  EXPECT_EQ(Peek<uint16_t>("MASK"), 0x8000);
  EXPECT_EQ(Peek<uint8_t>("SMALL"), 0x80);
  EXPECT_EQ(Peek<int32_t>("GUARD"), 0);
  EXPECT_EQ(Peek<uint8_t>("SWITCHES"), 0);
}

TEST_F(LoadedVars, CacheNeverOutlivesALoadOrAnUnload) {
  Compile("Panel", "Unit Panel;\r\nInterface\r\nVar\r\n  Speed : Integer;\r\nImplementation\r\nBegin\r\nEnd.\r\n");
  ASSERT_TRUE(LoadUnit("PANEL.KPU")) << LastLoadError;
  ASSERT_TRUE(SetLoadedVarText("Speed", "5"));
  EXPECT_EQ(Text("Speed"), "5");
  EXPECT_EQ(Text("Count"), "0");
  EXPECT_EQ(LoadedVarCache.Count(), 2u);

  UnloadUnit("PANEL");
  std::string text;
  EXPECT_FALSE(GetLoadedVarText("Speed", text)) << "the unloaded unit's variable is gone";
  EXPECT_FALSE(GetLoadedBool("Speed.0"));

  // Compiled again with another layout: the variable is found at its new place.
  Compile("Panel", "Unit Panel;\r\nInterface\r\nVar\r\n  Pad : Array[1..100] Of Integer;\r\n  Speed : Integer;\r\n"
                   "Implementation\r\nBegin\r\nEnd.\r\n");
  ASSERT_TRUE(LoadUnit("PANEL.KPU")) << LastLoadError;
  EXPECT_EQ(Text("Speed"), "0");
  SetLoadedBool("Speed.3", true);
  EXPECT_TRUE(GetLoadedBool("Speed.3"));
  EXPECT_EQ(Peek<int32_t>("SPEED"), 8);

  LoadedVarCache.Clear();
  EXPECT_EQ(LoadedVarCache.Count(), 0u);
  EXPECT_EQ(Text("Speed"), "8");
}

// The globals compiled again with Extra ahead of everything, taken by the environment for their names
// while a run-time goes on running the compile before: every variable has moved by 4 bytes.
TEST_F(LoadedVars, ValuesOfAnotherCompileThanTheImageHoldsAreNotAvailable) {
  SetLoadedBool("Flag", true);
  const std::string source = Globals;
  Compile("MVARGLOB", std::string(source).insert(source.find("Var\r\n") + 5, "  Extra : Integer;\r\n"));
  InitValuesFlag = false;
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  const std::string image(reinterpret_cast<const char*>(SharedImage()), 1000);

  EXPECT_FALSE(LoadedGlobalsUsable());
  EXPECT_NE(FindRunVar("EXTRA"), nullptr) << "the names are known";
  EXPECT_EQ(FindLiveVar("EXTRA"), nullptr);
  std::string text = "kept";
  for (const char* name : {"Count", "Extra", "Table[2]", "Title"}) {
    EXPECT_FALSE(GetLoadedVarText(name, text)) << name;
    EXPECT_FALSE(SetLoadedVarText(name, "9")) << name;
  }
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(GetLoadedBool("Count.0"));
  SetLoadedBool("Flag", false);
  SetLoadedBool("Count.31", true);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SharedImage()), 1000), image) << "no byte written";

  // Placed (the run-time loaded it): the values are there again.
  SetSharedImageLayout(FindProgram("MVARGLOB")->Stamp);
  EXPECT_TRUE(LoadedGlobalsUsable());
  EXPECT_TRUE(SetLoadedVarText("Extra", "9"));
  EXPECT_EQ(Peek<int32_t>("EXTRA"), 9);
}

// Another program compiled the globals and the run-time took them: this process's view of the compile
// before gives way to the unit file of the image's layout, taken without writing a value.
TEST_F(LoadedVars, TheViewFollowsTheUnitFileOfTheImagesLayout) {
  const std::string source = Globals;
  Compile("MVARGLOB", std::string(source).insert(source.find("Var\r\n") + 5, "  Extra : Integer = 77;\r\n"));
  SetSharedImageLayout(ReadKpuStamp("MVARGLOB"));
  const std::string image(reinterpret_cast<const char*>(SharedImage()), 1000);
  EXPECT_TRUE(LoadedGlobalsUsable());
  EXPECT_EQ(FindProgram("MVARGLOB")->Stamp, ReadKpuStamp("MVARGLOB"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(SharedImage()), 1000), image) << "no value written";
  EXPECT_TRUE(SetLoadedVarText("Extra", "9"));
  EXPECT_EQ(Peek<int32_t>("EXTRA"), 9);
}

TEST_F(LoadedVars, ARecordOfOneFieldReadsAndWritesAsItsField) {
  Compile("MVARGLOB",
          "Unit MVARGLOB;\r\nInterface\r\nType\r\n  T1 = Record W : Integer; End;\r\n  T2 = Record A : Byte; B : Byte; End;\r\n"
          "Var\r\n  GW : T1 = 5;\r\n  Pair : T2;\r\nImplementation\r\n");
  ASSERT_TRUE(LoadUnit("MVARGLOB.KPU")) << LastLoadError;
  EXPECT_EQ(Text("GW"), "5");
  EXPECT_TRUE(SetLoadedVarText("GW", "6"));
  EXPECT_EQ(Peek<int32_t>("GW"), 6);
  EXPECT_TRUE(GetLoadedBool("GW.2"));
  EXPECT_FALSE(GetLoadedBool("GW.0"));
  EXPECT_FALSE(SetLoadedVarText("Pair", "1")) << "a record of two fields has no text form";
}

}  // namespace
