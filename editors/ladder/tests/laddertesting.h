#pragma once
// What the ladder tests share: a window stand-in that answers the prompts from a script and records
// them, a temporary project folder, and small builders for grids.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "editors/ladder/cadrelad.h"
#include "pascal/modparams/modparams.h"
#include "unit32/project/mnemonics.h"
#include "unit32/project/projectfolder.h"

namespace fs = std::filesystem;

class ScriptedHost : public LadderHost {
 public:
  std::deque<bool> answers;           // AskYesNo, in order; No when empty
  std::deque<std::string> saveNames;  // SelectSaveFile, in order; cancel when empty
  std::vector<std::string> questions, informations;
  std::string caption;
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

// A test with its own project folder, an empty clipboard, pin lists and mnemonics.
class LadderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_ladder_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    folder = templ;
    ProjectFolder = folder.string();
    TCadreLad::ClearClipboard();
    BlockInputPins.clear();
    BlockOutputPins.clear();
    Mnemonics.Clear();
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string Path(const std::string& name) const { return (folder / name).string(); }

  // Puts an element with an operand at a cell; the cell the element landed in.
  static Cellule* Put(TCadreLad& g, int row, int column, uint8_t kind, const std::string& operand = "") {
    Cellule* c = g.CellAt(row, column);
    EXPECT_TRUE(g.PlaceElement(kind, c, true)) << "kind " << int(kind) << " at " << row << "," << column;
    if (!operand.empty()) c->Operand = operand;
    return c;
  }

  static void SetPins(PinList inputs, PinList outputs) {
    BlockInputPins = std::move(inputs);
    BlockOutputPins = std::move(outputs);
  }

  fs::path folder;
  ScriptedHost host;
};
