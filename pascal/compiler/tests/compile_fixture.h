// A scratch project folder per test: write sources, compile them, read their unit files back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"

// Gives a compiler test its own scratch folder and the steps to write a source there, compile it
// and read the resulting unit file back. A test calls Build before Read, as the unit file exists
// only after Build has written it; one compiler object serves all the builds of a test.
class CompileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("kplc_compile_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run with the same process number may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  std::string Write(const std::string& name, const std::string& source) const {
    std::ofstream(Path(name), std::ios::binary) << source;
    return Path(name);
  }

  // Compiles and writes the unit file; fails the test with the compiler's message otherwise.
  void Build(const std::string& name, const std::string& source) {
    ASSERT_TRUE(compiler_.CompileFile(Write(name, source)))
        << name << ":" << compiler_.errorLine << ":" << compiler_.errorColumn << ": " << compiler_.errorText;
    ASSERT_TRUE(compiler_.WriteKpuFile()) << compiler_.writeError;
  }

  KpuUnit Read(const std::string& kpuName) const {
    KpuUnit unit;
    std::string detail;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function returns
    // one.
    EXPECT_EQ(ReadKpuFile(Path(kpuName), unit, &detail), KpuError::None) << detail;
    return unit;
  }

  std::filesystem::path dir_;
  Compiler compiler_;
};

// The result points into items, so it is valid only while that vector lives unchanged; null when
// no name matches.
template <typename Item>
const Item* Named(const std::vector<Item>& items, const std::string& name) {
  for (const Item& i : items)
    if (i.name == name) return &i;
  return nullptr;
}
