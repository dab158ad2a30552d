#pragma once
// The loader and scan engine tests' fixture: hand-made unit files (handunit.h) written into a project
// folder of the test's own.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pascal/loader/loader.h"
#include "pascal/loader/tests/handunit.h"
#include "platform/tests/isolated.h"
#include "unit32/project/projectfolder.h"

// A project folder of the test's own, the loader started, and every unit unloaded after each test. The
// folder bears the test program's mark (a parameterised test's name holds a slash, which made a folder
// inside a folder that stayed): should the program end before TearDown, its keeper removes it.
class UnitTest : public testing::Test {
 protected:
  void SetUp() override {
    InitLoader();
    const std::string folder = MakeTestFolder("units");
    ASSERT_NE(folder, "");
    folder_ = folder;
    ProjectFolder = folder_.string();
    ModulesFolder = (folder_ / "Modules").string();
    InitValuesFlag = true;
  }
  void TearDown() override {
    UnloadAll();
    TakeRunError();
    std::filesystem::remove_all(folder_);
  }

  // Writes <name>.KPU into the project folder; returns its stamp.
  double Write(const HandUnit& unit, const std::string& folder = "") {
    KpuUnit u = unit.Build();
    std::string error;
    std::filesystem::path dir = folder.empty() ? folder_ : std::filesystem::path(folder);
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(SaveKpuFile((dir / (unit.name + ".KPU")).string(), u, error)) << error;
    return u.compileTime;
  }
  void WriteBytes(const std::string& file, const std::string& bytes) {
    std::string error;
    FILE* f = std::fopen((folder_ / file).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }

  std::filesystem::path folder_;
};

template <class T>
T Peek(const void* p) {
  T value{};
  std::memcpy(&value, p, sizeof value);
  return value;
}

template <class T>
T At(const TVarRun* v) {
  return v ? Peek<T>(v->Address) : T{};
}

#if defined(__i386__)
inline constexpr bool RunsCode = true;
#else
inline constexpr bool RunsCode = false;
#endif
