// A program folder with its Modules library and a project folder, both temporary; sources compiled
// into them; a host that answers the refresh's questions from a queue and records what it was asked.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pascal/compiler/compiler.h"
#include "pascal/unittools/libraryrefresh.h"
#include "unit32/project/editorstate.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

struct Asked {
  std::string caption, text, detail;
};

// Answers are queued by a test before the refresh and used up front to back; the records stay
// until the test clears them, so a second refresh adds to them.
class RecordingHost : public ScanHost {
 public:
  bool AskYesNo(const std::string& caption, const std::string& text, const std::string& detail) override {
    questions.push_back({caption, text, detail});
    // An empty queue means No, so a test that queues nothing declines whatever it is asked, and
    // the question is still recorded.
    if (answers.empty()) return false;
    bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  void ShowInformation(const std::string& caption, const std::string& text, const std::string& detail) override {
    informations.push_back({caption, text, detail});
  }
  void SetStepText(const std::string& text) override { stepTexts.push_back(text); }
  // Begin and End move the same counter, so 0 after a refresh shows that the two calls were
  // balanced.
  void BeginWaitCursor() override { ++waitDepth; }
  void EndWaitCursor() override { --waitDepth; }

  std::deque<bool> answers;
  std::vector<Asked> questions, informations;
  std::vector<std::string> stepTexts;
  int waitDepth = 0;
};

class ScanFixture : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/kplc_scan_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = folder;
    ProgramFolder = (root / "prog").string();
    ModulesFolder = (root / "prog" / "Modules").string();
    ProjectFolder = (root / "project").string();
    // modules() reads the global just set above, and creating the nested path makes the program
    // folder as well.
    fs::create_directories(modules());
    fs::create_directories(project());
    ResetEditorState();
  }
  void TearDown() override {
    // The error code overloads keep a failed cleanup from throwing out of TearDown.
    std::error_code ec;
    // A test may have taken write permission from the Modules folder; without giving it back, an
    // ordinary user could not delete the entries inside.
    fs::permissions(modules(), fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }

  fs::path modules() const { return ModulesFolder; }
  fs::path project() const { return ProjectFolder; }

  static void Write(const fs::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before the
    // next call reads them.
    std::ofstream(file, std::ios::binary) << bytes;
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Compiles <folder>/<name>.pas into <folder>/<name>.KPU.
  static void Compile(const fs::path& folder, const std::string& name, const std::string& source) {
    Write(folder / (name + ".pas"), source);
    Compiler compiler;
    // A failed assertion leaves this function but not its caller; the test is marked as failed and
    // runs on.
    ASSERT_TRUE(compiler.CompileFile((folder / (name + ".pas")).string())) << name << ": " << compiler.errorText;
    ASSERT_TRUE(compiler.WriteKpuFile()) << compiler.writeError;
  }

  // The sorted names of the folder's files.
  static std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // Directory order is unspecified. The sort compares bytes, so upper case letters come before
    // lower case ones.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root;
  RecordingHost host;
};
