// The search unit on fixture trees: masks and scopes, the case option, texts across the block border
// or longer than a block, binary files, empty and unreadable files, link loops, and a stopped search.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "ide/search/filesearch.h"

namespace {

namespace fs = std::filesystem;

class FileSearchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = dir.path().toStdString() + "/";
    SearchIgnoreCase = true;
    SearchProgress = nullptr;
  }
  void TearDown() override { SearchProgress = nullptr; }
  void Write(const std::string& name, const std::string& bytes) {
    fs::create_directories(fs::path(root + name).parent_path());
    std::ofstream(root + name, std::ios::binary) << bytes;
  }
  // The paths found, relative to the root.
  std::vector<std::string> Find(const std::string& text, const std::string& pattern) {
    SearchText = text;
    SearchPattern = root + pattern;
    RunFileSearch();
    std::vector<std::string> found;
    for (const std::string& path : SearchResults) found.push_back(path.substr(root.size()));
    return found;
  }
  void Tree() {
    Write("Main.PAS", "PROGRAM Main; BEGIN Motor := TRUE; END.");
    Write("Tools.pas", "UNIT Tools; { motor helper }");
    Write("Empty.pas", "");
    Write("Pump.Lad", std::string("\x01\x00\x00", 3) + "Motor" + std::string(4, '\0'));
    Write("Notes", "motor without extension");
    Write(".hidden.pas", "Motor");
    Write("Sub/Deep/Valve.pas", "Motor é");
    Write("Sub/Conveyor.GR7", "MOTOR");
  }

  QTemporaryDir dir;
  std::string root;
};

using Found = std::vector<std::string>;

TEST_F(FileSearchTest, MasksScopesAndTheCaseOption) {
  Tree();
  struct Case {
    std::string text, pattern;
    bool ignoreCase;
    Found found;
  } cases[] = {
      {"", "*.*", true, {"Empty.pas", "Main.PAS", "Notes", "Pump.Lad", "Tools.pas", "Sub/Conveyor.GR7", "Sub/Deep/Valve.pas"}},
      {"motor", "*.pas", true, {"Main.PAS", "Tools.pas", "Sub/Deep/Valve.pas"}},
      {"motor", "*.pas", false, {"Tools.pas"}},
      {"Motor", "*.*", false, {"Main.PAS", "Pump.Lad", "Sub/Deep/Valve.pas"}},
      {"motor", "*.gr7", true, {"Sub/Conveyor.GR7"}},
      {"motor", "*", true, {"Main.PAS", "Tools.pas", "Sub/Deep/Valve.pas"}},   // "*.PAS"
      {"motor", "Main", true, {"Main.PAS"}},                                  // "Main.PAS"
      {"motor", "Sub", true, {"Sub/Deep/Valve.pas"}},                         // a folder: its .PAS files
      {"motor", "Sub/", true, {"Sub/Deep/Valve.pas"}},
      {"MOTOR É", "*.pas", true, {}},  // accented letters compare as they are
      {"MOTOR é", "*.pas", true, {"Sub/Deep/Valve.pas"}},
      {"absent", "*.*", true, {}},
  };
  for (const Case& c : cases) {
    SearchIgnoreCase = c.ignoreCase;
    EXPECT_EQ(Find(c.text, c.pattern), c.found) << c.text << " in " << c.pattern << " ignoring case " << c.ignoreCase;
  }
}

TEST_F(FileSearchTest, TextsAcrossTheBlockBorderAndLongerThanABlock) {
  // Each text starts a few bytes before the border, at it, or ends at the file's end.
  for (size_t before : {1, 4, 5}) {
    std::string bytes(SearchBlockSize - before, 'x');
    bytes += "NEEDLE" + std::string(100, 'y');
    Write("border.bin", bytes);
    EXPECT_EQ(Find("needle", "*.bin"), Found{"border.bin"}) << before;
  }
  Write("border.bin", std::string(3 * SearchBlockSize, 'x') + "NEEDLE");
  EXPECT_EQ(Find("needle", "*.bin"), Found{"border.bin"});

  // A text as long as a block (and longer) still moves the search on and is found.
  for (size_t length : {SearchBlockSize, SearchBlockSize + 7}) {
    std::string text(length, 'T');
    text.back() = 'Z';
    Write("long.bin", std::string(100000, 'x') + text + "yy");
    EXPECT_EQ(Find(text, "*.bin"), Found{"long.bin"}) << length;
    Write("long.bin", std::string(200000, 'x'));
    EXPECT_EQ(Find(text, "*.bin"), Found{}) << length;
  }
}

// The search runs in a child that leaves root's privileges (a user namespace of its own), so that
// the locked file cannot be read.
TEST_F(FileSearchTest, UnreadableFilesAndLinkLoopsDoNotStopIt) {
  Write("A/Locked.pas", "motor");
  Write("B/Open.pas", "motor");
  chmod((root + "A/Locked.pas").c_str(), 0);
  fs::create_directory_symlink(root, root + "A/Loop");
  fs::create_symlink(root + "B/Open.pas", root + "A/Alias.pas");
  pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && unshare(CLONE_NEWUSER) != 0) _exit(77);
    if (access((root + "A/Locked.pas").c_str(), R_OK) == 0) _exit(77);
    // A link to a file is searched, a link to a folder is not entered.
    _exit(Find("motor", "*.pas") == Found{"A/Alias.pas", "B/Open.pas"} ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 77) << "cannot leave root's privileges here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(FileSearchTest, AFalseAnswerEndsTheRemainingSubFolders) {
  Write("Top.pas", "motor");
  Write("A/One.pas", "motor");
  Write("B/Two.pas", "motor");
  Write("B/Deep/Four.pas", "motor");
  Write("C/Three.pas", "motor");
  std::vector<std::string> asked;
  SearchProgress = [&](const std::string& path) {
    asked.push_back(path.substr(root.size()));
    return path.substr(root.size()) != "B/";
  };
  EXPECT_EQ(Find("motor", "*.pas"), (Found{"Top.pas", "A/One.pas", "B/Two.pas"}))
      << "the stopped folder's own files are still searched";
  EXPECT_EQ(asked, (Found{"", "Top.pas", "A/", "A/One.pas", "B/", "B/Two.pas"}));
}

}  // namespace
