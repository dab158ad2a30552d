/*
 * Gives each test a new temporary directory as the global ProjectFolder, raw access to the bytes
 * of its files, and builders that fill a slave table row by row. SetUp makes the directory and
 * TearDown removes it with its contents. The globals are not written by SetUp: a test whose code
 * looks up PLC words has to call WriteGlobals first, which compiles MVarglob.pas and writes its
 * unit file.
 */
#pragma once
// A project folder of the test's own with a global unit declaring the PLC words of the slave tables
// the tests build: QW (Word), IW (Word array 0..1), BIG (Word array 0..9), GO (Boolean) and the status
// arrays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/compiler.h"
#include "platform/tests/isolated.h"
#include "tools/profiset/slavetable.h"
#include "unit32/project/projectfolder.h"

namespace profiset_test {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error.
inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

constexpr const char* GlobalsSource =
    "UNIT\r\nInterface\r\nVAR\r\n QW : Word;\r\n IW : Array [0..1] Of Word;\r\n BIG : Array [0..9] Of Word;\r\n"
    " GO : Boolean;\r\n APSLAVES : ARRAY[0..255] OF Boolean;\r\n APDIAG : ARRAY[0..255] OF Boolean;\r\nBEGIN\r\nEND.\r\n";

class ProjectTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so this has to be an array and not a pointer to
    // a literal.
    char templ[] = "/tmp/kplc_profiset_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    ProjectFolder = folder.string();
  }
  void TearDown() override { fs::remove_all(folder); }

  void WriteGlobals(const std::string& source = GlobalsSource) {
    WriteBytes(folder / "MVarglob.pas", source);
    Compiler c;
    ASSERT_TRUE(c.CompileFile((folder / "MVarglob.pas").string())) << c.errorText;
    ASSERT_TRUE(c.WriteKpuFile()) << c.writeError;
  }

  static SlaveRecord& Head(SlaveTable& t, int row, int station) {
    SlaveRecord& r = t.Row(row);
    r.SetHead(true);
    r.SetStation(station);
    return r;
  }
  // Returns the record inside the table, so a caller can go on setting fields on it.
  static SlaveRecord& Module(SlaveTable& t, int row, int station, const std::string& word, int inputs, int outputs,
                             const std::string& command = "") {
    SlaveRecord& r = t.Row(row);
    r.SetStation(station);
    r.SetPlcWord(word);
    r.SetInputs(inputs);
    r.SetOutputs(outputs);
    r.SetCommand(command);
    return r;
  }

  fs::path folder;
};

}  // namespace profiset_test
