// A compiled program run as the scan engine runs it: a project folder of the test's own, sources
// compiled into it, the program loaded and linked by the loader, its variables read and written.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "pascal/compiler/compiler.h"
#include "pascal/kpu/kpufile.h"
#include "pascal/loader/loader.h"
#include "pascal/machine/unitcall.h"
#include "platform/tests/isolated.h"
#include "unit32/project/projectfolder.h"

inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A project folder of the test's own, with the loader started and every unit unloaded afterwards.
class CompiledRun : public testing::Test {
 protected:
  void SetUp() override {
    InitLoader();
    // A parameterised test's name holds a slash: the folder takes it as a dash, so it is one folder to remove.
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    folder_ = std::filesystem::temp_directory_path() / ("kplc-run-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ProjectFolder = folder_.string();
    ModulesFolder = (folder_ / "Modules").string();
    InitValuesFlag = true;
  }
  void TearDown() override {
    UnloadAll();
    std::filesystem::remove_all(folder_);
  }

  // Compiles the source into the project folder; its variables join `vars_`.
  void Compile(const std::string& file, std::string text) {
    if (text.empty()) text = FileText(std::filesystem::path(KPLC_MODULES_SOURCE) / file);
    std::string path = (folder_ / file).string();
    std::ofstream(path, std::ios::binary) << text;
    Compiler compiler;
    ASSERT_TRUE(compiler.CompileFile(path))
        << file << ":" << compiler.errorLine << ":" << compiler.errorColumn << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
    KpuUnit unit;
    ASSERT_EQ(ReadKpuFile((folder_ / std::filesystem::path(file).stem()).string() + ".KPU", unit), KpuError::None);
    for (const KpuVar& v : unit.vars) vars_[v.name] = v;
  }

  TProgRun* Load(const std::string& file) {
    std::string name = std::filesystem::path(file).stem().string();
    EXPECT_TRUE(LoadUnit(name + ".KPU")) << LastLoadError;
    return FindProgram(name);
  }

  // The storage of a variable: the program's own, else a registered one.
  uint8_t* Address(TProgRun& p, const std::string& name) {
    auto own = p.PrivateVars.find(name);
    if (own != p.PrivateVars.end()) return own->second;
    TVarRun* v = FindRunVar(name);
    return v ? v->Address : nullptr;
  }

  std::string Text(TProgRun& p, const std::string& name) {
    uint8_t* at = Address(p, name);
    auto known = vars_.find(name);
    if (!at || known == vars_.end()) return "<no variable " + name + ">";
    const KpuVar& v = known->second;
    if (v.type != pt::Array) return Format(at, v.type);
    std::string all;
    for (int32_t i = 0; i <= v.high - v.low; ++i) all += (i ? " " : "") + Format(at + i * v.elemSize, v.elemType);
    return all;
  }

  static std::string Format(const uint8_t* at, uint8_t type) {
    char buf[64];
    switch (type) {
      case pt::Boolean: return at[0] ? "TRUE" : "FALSE";
      case pt::Byte: return std::to_string(at[0]);
      case pt::Char: return std::string(1, char(at[0]));
      case pt::Word: {
        uint16_t w;
        std::memcpy(&w, at, 2);
        return std::to_string(w);
      }
      case pt::Real: {
        long double r = 0;
        std::memcpy(&r, at, 10);
        std::snprintf(buf, sizeof buf, "%.10Lg", r);
        return buf;
      }
      case pt::Single: {
        float f;
        std::memcpy(&f, at, 4);
        std::snprintf(buf, sizeof buf, "%.7g", double(f));
        return buf;
      }
      case pt::Double: {
        double d;
        std::memcpy(&d, at, 8);
        std::snprintf(buf, sizeof buf, "%.10g", d);
        return buf;
      }
      case pt::String: return std::string(reinterpret_cast<const char*>(at + 1), at[0]);
      default: {
        int32_t i;
        std::memcpy(&i, at, 4);
        return std::to_string(i);
      }
    }
  }

  void Set(TProgRun& p, const std::string& name, const std::string& value) {
    uint8_t* at = Address(p, name);
    ASSERT_TRUE(at) << name;
    if (vars_[name].type == pt::Boolean) {
      at[0] = value == "TRUE";
    } else {
      int32_t i = std::stoi(value);
      std::memcpy(at, &i, 4);
    }
  }

  std::filesystem::path folder_;
  std::map<std::string, KpuVar> vars_;
};
