#pragma once
// What the grafcet tests share: a window stand-in that answers the prompts from a script and records
// them, a temporary project folder, and file helpers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editors/grafcet/cadregraf.h"
#include "pascal/loader/loader.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

class ScriptedHost : public GrafcetHost {
 public:
  std::deque<bool> answers;           // AskYesNo, in order; No when empty
  std::deque<std::string> saveNames;  // SelectSaveFile, in order; cancel when empty
  std::deque<std::string> inputs;     // AskInput, in order; cancel when empty
  std::vector<std::string> questions, informations, grammarErrors;
  std::string caption;
  int reloads = 0;
  std::vector<std::string> reloaded, notified;

  bool AskYesNo(const std::string& c, const std::string& text) override {
    questions.push_back(c + "|" + text);
    if (answers.empty()) return false;
    bool a = answers.front();
    answers.pop_front();
    return a;
  }
  void ShowInformation(const std::string& c, const std::string& text) override {
    informations.push_back(c + "|" + text);
  }
  void ShowGrammarError(const std::string& l1, const std::string& l2) override {
    grammarErrors.push_back(l1 + "|" + l2);
  }
  bool AskInput(const std::string&, const std::string&, std::string& value, bool) override {
    if (inputs.empty()) return false;
    value = inputs.front();
    inputs.pop_front();
    return true;
  }
  std::string SelectSaveFile(const std::string&, const std::string&, const std::string&,
                             const std::string&) override {
    if (saveNames.empty()) return {};
    std::string n = saveNames.front();
    saveNames.pop_front();
    return n;
  }
  void SetCaption(const std::string& c) override { caption = c; }
  void ReloadAfterCompile(const std::string& unit) override { reloaded.push_back(unit); }
  void NotifyFileSaved(const std::string& file) override { notified.push_back(file); }
};

inline std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A test with its own project folder.
class GrafcetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_grafcet_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    ProjectFolder = folder.string();
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Path(const std::string& name) const { return (folder / name).string(); }

  // Places a symbol with undo, expecting it to be accepted; the cell.
  static grafcet::Cellule* Put(TCadreGraf& g, int row, int column, uint8_t kind, const std::string& text = "") {
    grafcet::Cellule* c = g.CellAt(row, column);
    EXPECT_TRUE(g.PlaceCell(kind, c, true)) << "kind " << int(kind) << " at " << row << "," << column;
    if (!text.empty()) c->Text = c->Hint = text;
    return c;
  }

  fs::path folder;
  ScriptedHost host;
};
