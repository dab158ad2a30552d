// Reading stations from GSD files: the fixtures of tools/profiset/tests/gsd, and files written here for
// the refusals.
#include "tools/profiset/gsd/gsdread.h"
#include "tools/profiset/gsd/tests/gsdfixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The written files live in a folder of the test process's own, removed when it ends.
struct GsdFolder {
  // The process number in the name keeps test processes running at the same time from sharing a
  // folder, or from removing each other's files at the end.
  std::filesystem::path path =
      std::filesystem::path(testing::TempDir()) / ("kplc-gsd-" + std::to_string(getpid()));
  GsdFolder() { std::filesystem::create_directories(path); }
  ~GsdFolder() { std::filesystem::remove_all(path); }
};

std::string WriteGsd(const std::string& name, const std::string& text) {
  // The folder is made by the first call and lives until the process ends, so the returned paths
  // stay valid for the whole run. A second call with the same name overwrites the file.
  static const GsdFolder folder;
  std::string path = (folder.path / name).string();
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // path is returned. Binary mode keeps the line ends as given.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(GsdRead, ModuleListsOfCompactAndModularFiles) {
  GsdModuleList compact = ImportGsdModules(Compact);
  EXPECT_EQ(compact.vendor, "Kalvero Test");
  // The field is optional, and an empty optional does not equal false. The comparison therefore
  // also checks that the file settles the kind of station.
  EXPECT_EQ(compact.modular, false);
  EXPECT_EQ(compact.heads, std::vector<std::string>{"KT-100"});  // the order number wins over the model
  EXPECT_EQ(compact.modules, std::vector<std::string>{"8 DI"});

  GsdModuleList modular = ImportGsdModules(Modular);
  EXPECT_EQ(modular.modular, true);
  EXPECT_EQ(modular.heads, std::vector<std::string>{"KT Modular"});
  EXPECT_EQ(modular.modules, (std::vector<std::string>{"4 DI", "4 DO", "2 DIO", "4 AI", "Special", "None"}));

  std::string longLine = WriteGsd("longline.gsd", "Module = \"A\" 0x10\n; " + std::string(350100, 'x') +
                                                      "\nModule = \"B\" 0x10\n");
  GsdModuleList cut = ImportGsdModules(longLine);
  EXPECT_EQ(cut.modules, std::vector<std::string>{"A"});
  EXPECT_EQ(cut.error, "Ligne trop longue");
  EXPECT_EQ(cut.errorLine, 2);

  GsdModuleList missing = ImportGsdModules("/nonexistent/X.GSD");
  EXPECT_TRUE(missing.vendor.empty() && missing.heads.empty() && !missing.modular);
}

TEST(GsdRead, HeadIdentityAndParameters) {
  EXPECT_EQ(ReadIdentNumber(Compact), 0x4711);
  EXPECT_EQ(ReadMinSlaveInterval(Compact), 6);
  EXPECT_EQ(ReadMinSlaveInterval(Modular), 30);
  // A file that cannot be read gives 0, the same as a number that cannot be converted, so callers
  // cannot tell the two apart by the value.
  EXPECT_EQ(ReadIdentNumber("/nonexistent/X.GSD"), 0);

  EXPECT_EQ(ReadUserPrmDataLen(Compact), 3);
  GsdParams user = ReadUserPrmData(Compact, 3);
  EXPECT_EQ(user.text, "$00,$05,12");  // continued over two lines
  EXPECT_EQ(user.count, 3);

  EXPECT_EQ(ReadUserPrmDataLen(Modular), 0);
  GsdParams constants = ReadExtUserPrmDataConst(Modular);  // the module blocks' constants are skipped
  EXPECT_EQ(constants.text, "$80,$01");
  EXPECT_EQ(constants.count, 2);

  // User_Prm_Data_Len without User_Prm_Data: no values of it; the constants are the head's bytes.
  EXPECT_EQ(ReadUserPrmDataLen(Gateway), 230);
  GsdParams none = ReadUserPrmData(Gateway, 230);
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.text, "");
  GsdParams gatewayConstants = ReadExtUserPrmDataConst(Gateway);
  EXPECT_EQ(gatewayConstants.text, "$00,$20,$00,$05");
  EXPECT_EQ(gatewayConstants.count, 4);
  // The count is that of the values found, 2, and not the 5 asked for.
  EXPECT_EQ(ReadUserPrmData(WriteGsd("fewer.gsd", "User_Prm_Data = 1,2\n"), 5).count, 2);

  std::string bad = WriteGsd("bad.gsd", "Ident_Number = 0xZZ\nMin_Slave_Intervall = abc\n");
  EXPECT_EQ(ReadIdentNumber(bad), 0);
  EXPECT_EQ(ReadMinSlaveInterval(bad), 0);
}

TEST(GsdRead, ModuleConfigurations) {
  struct Case {
    const char* module;
    const char* config;
    int inputs, outputs, paramCount;
    const char* paramText;
  };
  // The low four bits hold the length less one, and bit 6 makes the units words: $13 is 4 input
  // bytes, while $53 is 4 input words, so 8 bytes. In $40,$83 the second byte gives the length of
  // the first, 4 input bytes.
  const Case cases[] = {
      {"4 DI", "$13", 4, 0, 0, ""},
      {"4 DO", "$23", 0, 4, 3, "$00,$00,$00"},
      {"2 DIO", "$31", 2, 2, 2, "$01,$02"},  // the constants replace the zeros of the length
      {"4 AI", "$53", 8, 0, 2, "$00,$00"},
      {"Special", "$40,$83", 4, 0, 0, ""},
      {"None", "$00", 0, 0, 0, ""},
      {"Absent", "", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    GsdModuleConfig m = DecodeModuleConfig(Modular, c.module);
    EXPECT_EQ(m.config, c.config) << c.module;
    EXPECT_EQ(m.inputs, c.inputs) << c.module;
    EXPECT_EQ(m.outputs, c.outputs) << c.module;
    EXPECT_EQ(m.paramCount, c.paramCount) << c.module;
    EXPECT_EQ(m.paramText, c.paramText) << c.module;
    // A module that is not in the file is no error either: it shows only by its empty
    // configuration.
    EXPECT_TRUE(m.error.empty()) << c.module;
  }
  // A maker's file: names ending in blanks are found only as they stand.
  const Case gateway[] = {
      {"1 Word In ", "$41,$40,$00", 2, 0, 0, ""},
      {"Block  ", "$C0,$46,$57", 48, 14, 0, ""},
      {"Drive ", "$CA,$83,$8B,$01,$02,$03,$04,$05,$06,$07,$08,$09,$0A", 12, 4, 2, "$11,$22"},
      {"In and Out ", "$40,$83,$80,$81", 4, 2, 0, ""},
      {"Block", "", 0, 0, 0, ""},
  };
  for (const Case& c : gateway) {
    GsdModuleConfig m = DecodeModuleConfig(Gateway, c.module);
    EXPECT_EQ(m.config, c.config) << c.module;
    EXPECT_EQ(m.inputs, c.inputs) << c.module;
    EXPECT_EQ(m.outputs, c.outputs) << c.module;
    EXPECT_EQ(m.paramCount, c.paramCount) << c.module;
    EXPECT_EQ(m.paramText, c.paramText) << c.module;
  }
  EXPECT_EQ(ImportGsdModules(Gateway).modules,
            (std::vector<std::string>{"1 Word In ", "Block  ", "Drive ", "In and Out "}));
  GsdModuleConfig di = DecodeModuleConfig(Compact, "8 di");  // names compare without letter case
  EXPECT_EQ(di.config, "$10,$10");
  EXPECT_EQ(di.inputs, 2);
}

TEST(GsdRead, IdentifierBytes) {
  struct Case {
    std::vector<int> ids;
    int inputs, outputs;
  };
  // A length byte must not be taken for an identifier. In C0 41 10, 41 gives 2 output words, 4
  // bytes, and 10 gives 16 + 1 = 17 input bytes; read as an identifier, that 10 would add a single
  // input byte. Likewise the last maker byte 1A of the long case would add 11 inputs if it were
  // not skipped.
  const Case cases[] = {
      {{0x00, 0x00, 0x10}, 1, 0},          // empty slots
      {{0x10, 0x00, 0x10}, 2, 0},
      {{0x31, 0x61}, 2, 6},                // input-output, then output words
      {{0xC0, 0x46, 0x57}, 48, 14},        // output length byte first, then the input one (words)
      {{0xC0, 0x41, 0x10}, 17, 4},
      {{0xCA, 0x83, 0x8B, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0x1A}, 12, 4},  // ten maker bytes not counted
      {{0x41, 0x40, 0x00}, 2, 0},          // one maker byte
      {{0x40, 0x83, 0x80, 0x81, 0x13}, 8, 2},  // the scan goes on after a special identifier
      {{0x80, 0x01}, 0, 2},
      {{0x8F, 0x00, 0x10}, 1, 1},          // maker count 15: no maker bytes
      {{0x40}, 0, 0},                      // no length byte
  };
  for (const Case& c : cases) {
    // Starting at -1 makes a call that leaves a total unset fail, even in the cases that expect 0.
    int in = -1, out = -1;
    CountIdentifierBytes(c.ids, in, out);
    EXPECT_EQ(in, c.inputs) << testing::PrintToString(c.ids);
    EXPECT_EQ(out, c.outputs) << testing::PrintToString(c.ids);
  }
}

TEST(GsdRead, OversizedModulesAndParametersAreRefused) {
  std::string ids;
  for (int i = 0; i < 101; ++i) ids += i ? ",1" : "1";  // short enough for the text: the count refuses
  std::string many = WriteGsd("many.gsd", "Module = \"Big\" " + ids + "\nEndModule\n");
  GsdModuleConfig big = DecodeModuleConfig(many, "Big");
  // A refused module comes back with an error, no inputs and an empty configuration, not one cut
  // to the part that would fit.
  EXPECT_FALSE(big.error.empty());
  EXPECT_EQ(big.inputs, 0);
  EXPECT_TRUE(big.config.empty());

  // Dropping the leading "1," leaves 100 identifiers, the largest number accepted.
  std::string hundred = WriteGsd("hundred.gsd", "Module = \"Ok\" " + ids.substr(2) + "\nEndModule\n");
  EXPECT_TRUE(DecodeModuleConfig(hundred, "Ok").error.empty());

  // The length alone is enough for the refusal: 65 bytes preset to $00 would take 65 * 3 + 64 =
  // 259 characters, past the 255 allowed.
  std::string longParams = WriteGsd("long.gsd", "Module = \"M\" 0x10\nExt_Module_Prm_Data_Len = 65\nEndModule\n");
  EXPECT_FALSE(DecodeModuleConfig(longParams, "M").error.empty());
  std::string longConfig;
  for (int i = 0; i < 64; ++i) longConfig += i ? ",0x10" : "0x10";  // 64 identifiers: 255 characters
  std::string fits = WriteGsd("fits.gsd", "Module = \"M\" " + longConfig + "\nEndModule\n");
  EXPECT_EQ(DecodeModuleConfig(fits, "M").config.size(), 255u);
  // Each 0x10 is rewritten as $10, three characters, so the 65th identifier raises the text from
  // 255 to 259 characters.
  std::string past = WriteGsd("past.gsd", "Module = \"M\" " + longConfig + ",0x10\nEndModule\n");
  EXPECT_FALSE(DecodeModuleConfig(past, "M").error.empty());

  // Ninety values written as $01 take 90 * 3 + 89 = 359 characters. Both readers of head
  // parameters have to refuse them instead of returning a shortened list.
  std::string values;
  for (int i = 0; i < 90; ++i) values += i ? ",0x01" : "0x01";
  std::string head = WriteGsd("head.gsd", "User_Prm_Data_Len = 90\nUser_Prm_Data = " + values +
                                              "\nExt_User_Prm_Data_Const(0) = " + values + "\n");
  GsdParams user = ReadUserPrmData(head, 90);
  EXPECT_FALSE(user.error.empty());
  EXPECT_TRUE(user.text.empty());
  EXPECT_FALSE(ReadExtUserPrmDataConst(head).error.empty());
}

}  // namespace
