/*
 * Builds a project on disk from generated Pascal source and prebuilt units; the fixture does so in
 * a temporary folder per test, with the global ProjectFolder set to it first, and deletes the
 * folder afterwards.
 */
#pragma once
// A project folder of the test's own: a compiled MVarglob with a few Word and Boolean variables (and,
// when asked, the driver's status globals) and the library units Serial, Omron and SysPLC.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/compiler.h"
#include "unit32/project/projectfolder.h"

inline void CompileInto(const std::filesystem::path& folder, const std::string& name, const std::string& source) {
  // The temporary stream closes at the end of this statement, so the compiler reads a complete
  // file.
  std::ofstream(folder / name, std::ios::binary) << source;
  Compiler c;
  // A failed ASSERT leaves only this function: a caller that must stop as well needs
  // ASSERT_NO_FATAL_FAILURE around the call.
  ASSERT_TRUE(c.CompileFile((folder / name).string()) && c.WriteKpuFile()) << name << ": " << c.errorText;
}

inline void MakeTeskerProject(const std::filesystem::path& folder, bool statusGlobals) {
  CompileInto(folder, "MVarglob.pas",
              std::string("UNIT MVarglob;\r\nInterface\r\nVAR\r\n") +
                  (statusGlobals ? "  STATUSOMRON : ARRAY[0..255] OF Boolean;\r\n  COMOMRONOK : Boolean;\r\n" : "") +
                  "  MOTS : ARRAY[0..9] OF Word;\r\n  W1 : Word;\r\n  FLAGS : ARRAY[0..15] OF Boolean;\r\n"
                  "  GO : Boolean;\r\n  N : Integer;\r\nBEGIN\r\nEND.\r\n");
  for (const char* unit : {"Serial.KPU", "Omron.KPU", "SysPLC.KPU"})
    std::filesystem::copy_file(std::filesystem::path(KPLC_MODULES) / unit, folder / unit,
                               std::filesystem::copy_options::overwrite_existing);
}

// Binary mode keeps the \r\n line ends; a file that cannot be opened gives an empty string.
inline std::string FileText(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class TeskerProject : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X in place, so the template has to be a writable array.
    char templ[] = "/tmp/tesker-XXXXXX";
    ASSERT_TRUE(mkdtemp(templ));
    folder = templ;
    ProjectFolder = folder.string();
    MakeTeskerProject(folder, true);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string FileText(const std::string& name) const { return ::FileText(folder / name); }

  std::filesystem::path folder;
};
