// ASM blocks through the compiler: the tokens it hands over, its fix-ups and its error positions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "pascal/asm/x86asm.h"
#include "pascal/compiler/compiler.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes small Pascal programs to disk, compiles them whole and checks what an ASM block leaves
// behind: machine code, data fix-ups, or an error text with its position. SetUp makes a folder for
// each test, Compile puts the source there and runs the one compiler_ of the fixture over it, and
// the tests then read the public results of that object. A test may compile several times, so it
// has to look at the results before the next Compile call.
class CompiledAsm : public testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the folders of tests running at the same time apart,
    // so TearDown removes only its own.
    folder_ = std::filesystem::temp_directory_path() / ("kplc-asm-" + std::to_string(getpid()) + "-" +
                                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  bool Compile(const std::string& source) {
    std::string path = (folder_ / "Prog.pas").string();
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before CompileFile opens it.
    std::ofstream(path, std::ios::binary) << source;
    return compiler_.CompileFile(path);
  }
  // The code of the main block after its frame entry (PUSH EBP; MOV EBP,ESP; ADD ESP,imm32).
  Bytes MainBody(size_t count) const {
    // The frame entry takes 1 + 2 + 6 = 9 bytes. Nothing checks the end of the code, so count must
    // not exceed what follows.
    auto start = compiler_.code.begin() + compiler_.cycleEntry + 9;
    return Bytes(start, start + long(count));
  }

  std::filesystem::path folder_;
  Compiler compiler_;
};

TEST_F(CompiledAsm, ConstantsAreNumbersAndVariablesGetFixUps) {
  ASSERT_TRUE(
      Compile("PROGRAM Prog;\n"
              "CONST LIMIT = 10;\n"
              "VAR Count : INTEGER;\n"
              "BEGIN\n"
              "  ASM\n"
              "    MOV EAX, LIMIT\n"
              "    MOV EAX, 10\n"
              "    MOV DWORD PTR Count, EAX\n"
              "  END;\n"
              "END.\n"))
      << compiler_.errorLine << ": " << compiler_.errorText;
  // An integer constant is its value; a number written in the block is hexadecimal.
  EXPECT_EQ(MainBody(12), (Bytes{0xB8, 0x0A, 0, 0, 0, 0xB8, 0x10, 0, 0, 0, 0x89, 0x05}));
  ASSERT_EQ(compiler_.dataFixups.size(), 1u);
  EXPECT_EQ(compiler_.dataFixups[0].name, "COUNT");
  // The two loads of EAX take 5 bytes each and 89 05 two more, so the address field starts 12
  // bytes into the body.
  EXPECT_EQ(compiler_.dataFixups[0].offset, compiler_.cycleEntry + 9 + 12);
}

TEST_F(CompiledAsm, ErrorsStandAtTheLineOfTheFailingInstruction) {
  const std::pair<const char*, const char*> cases[] = {
      {"    FOO EAX\n", AsmUnrecognizedCommand},
      {"    MOV EAX, Nobody\n", AsmUnknownIdentifier},
      {"    MOV AL, 'A'\n", AsmSyntaxError},
      {"    MOV EAX, 1 2\n", AsmSyntaxError},
  };
  for (const auto& [line, error] : cases) {
    ASSERT_FALSE(Compile(std::string("PROGRAM Prog;\nBEGIN\n  ASM\n    NOP\n") + line + "  END;\nEND.\n")) << line;
    EXPECT_EQ(compiler_.errorText, error) << line;
    EXPECT_EQ(compiler_.errorLine, 5) << line;
    EXPECT_EQ(compiler_.errorColumn, 0) << line;
  }
}

}  // namespace
