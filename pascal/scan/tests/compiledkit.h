#pragma once
// Programs of the dialect for the end-to-end tests: the sources of plc/ copied into the test's project
// folder and compiled there, as the environment does.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "pascal/compiler/compiler.h"
#include "unit32/project/kpuwalk.h"

// Copies every source of plc/ into folder.
inline void CopyPlcSources(const std::filesystem::path& folder) {
  for (const auto& e : std::filesystem::directory_iterator(KPLC_PLC_SOURCES))
    std::filesystem::copy_file(e.path(), folder / e.path().filename(),
                               std::filesystem::copy_options::overwrite_existing);
}

// Compiles folder/<source> into its unit file; a failure fails the test with the compiler's message.
inline void CompilePlc(const std::filesystem::path& folder, const std::string& source) {
  Compiler c;
  std::string path = (folder / source).string();
  ASSERT_TRUE(c.CompileFile(path)) << source << ":" << c.errorLine << ":" << c.errorColumn << ": " << c.errorText;
  ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
}
