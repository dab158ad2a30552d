/*
 * Gives each test a fresh temporary directory, points ProjectFolder at it, compiles the globals
 * unit there and copies the library units beside it. The directory and all its contents go again
 * in TearDown.
 */
#pragma once
// A project folder of the test's own with a compiled MVarglob holding the driver's globals and a few
// Word and Boolean variables, and the library units the driver uses.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "pascal/compiler/compiler.h"
#include "unit32/project/projectfolder.h"

class SerlinkProject : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so this must be a writable array, not a pointer to
    // a literal.
    char templ[] = "/tmp/serlink-XXXXXX";
    ASSERT_TRUE(mkdtemp(templ));
    folder = templ;
    ProjectFolder = folder.string();
    // The stream is a temporary that closes at the end of this statement, so the source is fully
    // on disk before CompileFile reads it.
    std::ofstream(folder / "MVarglob.pas") << "UNIT\nInterface\nVAR\n"
                                              "STATUSMODBUS : ARRAY[0..255] OF Boolean;\n"
                                              "COMMODBUSOK : Boolean;\n"
                                              "MOTS : ARRAY[0..9] OF Word;\n"
                                              "REGS : ARRAY[1..4] OF Word;\n"
                                              "W1 : Word;\n"
                                              "FLAGS : ARRAY[0..15] OF Boolean;\n"
                                              "GO : Boolean;\n"
                                              "N : Integer;\n"
                                              "BEGIN\nEND.\n";
    Compiler c;
    // The unit file is written only if compiling succeeded.
    ASSERT_TRUE(c.CompileFile((folder / "MVarglob.pas").string()) && c.WriteKpuFile()) << c.errorText;
    for (const char* unit : {"Serial.KPU", "Modbus.KPU", "SysPLC.KPU"})
      std::filesystem::copy_file(std::filesystem::path(KPLC_MODULES) / unit, folder / unit);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
};
