/*
 * Checks the registry store through its public calls and, where the stored form matters, through
 * the text file behind it. Most tests write values, read or list them again, and compare both
 * contents and order. The later ones look at the file as something shared: its permissions, a
 * folder that cannot be made, two processes writing at once, and a writer killed halfway. Those
 * use forked children, which leave by _exit or by a signal so that they never run on into the rest
 * of the test program.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/registry.h"
#include "platform/replacefile.h"
#include "platform/tests/isolated.h"

using namespace platform;

namespace {
using Values = std::vector<std::pair<std::string, std::string>>;

std::string fileText() {
  std::ifstream f(registryPath());
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

TEST(Registry, KeysAndNamesIgnoreCaseAndKeepTheirFirstCase) {
  // The three writes spell one key differently: in case, with outer backslashes, and with a
  // doubled one. All must reach the same key.
  ASSERT_TRUE(regWriteString("SOFTWARE\\BREVANE\\QLCONTACT", "Projet1", "/home/a"));
  ASSERT_TRUE(regWriteString("\\software\\Brevane\\qlcontact\\", "PROJET1", "/home/b"));
  // The empty name is a value of its own, listed beside the named ones.
  ASSERT_TRUE(regWriteString("Software\\\\Brevane\\QlContact", "", "default"));
  std::string v;
  ASSERT_TRUE(regReadString("software\\brevane\\qlcontact", "projet1", v));
  EXPECT_EQ(v, "/home/b");
  ASSERT_TRUE(regReadString("SOFTWARE\\BREVANE\\QLCONTACT", "", v));
  EXPECT_EQ(v, "default");
  // Values are listed in the order of their first write. The second write of Projet1 replaces its
  // text but keeps its place and its first spelling.
  EXPECT_EQ(regEnumValues("Software\\Brevane\\QlContact"), (Values{{"Projet1", "/home/b"}, {"", "default"}}));
  EXPECT_NE(fileText().find("[SOFTWARE\\BREVANE\\QLCONTACT]"), std::string::npos);
}

TEST(Registry, MissingKeysAndValues) {
  std::string v = "unchanged";
  EXPECT_FALSE(regReadString("SOFTWARE\\NOWHERE", "x", v));
  EXPECT_EQ(v, "unchanged");
  EXPECT_TRUE(regEnumValues("SOFTWARE\\NOWHERE").empty());
  EXPECT_FALSE(regKeyExists("SOFTWARE\\NOWHERE"));
  EXPECT_FALSE(regDeleteValue("SOFTWARE\\NOWHERE", "x"));

  ASSERT_TRUE(regWriteString("SOFTWARE\\MAKER\\TOOL", "a", "1"));
  ASSERT_TRUE(regWriteString("SOFTWARE\\MAKER\\TOOL", "b", "2"));
  // Nothing was written to this key itself; it exists because a key below it does.
  EXPECT_TRUE(regKeyExists("software\\maker"));
  EXPECT_TRUE(regKeyExists("SOFTWARE\\MAKER\\TOOL"));
  // Keys are compared by whole parts: MAK is only the beginning of MAKER, so it is no key.
  EXPECT_FALSE(regKeyExists("SOFTWARE\\MAK"));
  EXPECT_FALSE(regReadString("SOFTWARE\\MAKER", "a", v));
  EXPECT_TRUE(regDeleteValue("software\\maker\\tool", "A"));
  EXPECT_FALSE(regDeleteValue("software\\maker\\tool", "A"));
  EXPECT_EQ(regEnumValues("SOFTWARE\\MAKER\\TOOL"), (Values{{"b", "2"}}));
}

TEST(Registry, AnyTextSurvivesTheFile) {
  // These texts hold the characters that could be taken for the file's own structure, such as =,
  // brackets, backslashes and line ends.
  const Values odd = {{"a=b", "x=y"},       {"[section]", "[not a key]"}, {"back\\slash", "C:\\Projets\\"},
                      {"lines", "one\ntwo\r\n"}, {"utf8 é", "€ ü"},          {"empty", ""}};
  for (const auto& [name, value] : odd) ASSERT_TRUE(regWriteString("SOFTWARE\\ODD", name, value));
  // A key written after the odd values shows that none of them spilled over into what follows.
  ASSERT_TRUE(regWriteString("SOFTWARE\\AFTER", "k", "v"));
  EXPECT_EQ(regEnumValues("SOFTWARE\\ODD"), odd);
  EXPECT_EQ(regEnumValues("SOFTWARE\\AFTER"), (Values{{"k", "v"}}));
}

TEST(Registry, FileIsPrivateAndNamedAfterTheInstance) {
  ASSERT_TRUE(regWriteString("SOFTWARE\\X", "a", "1"));
  EXPECT_EQ(registryPath(),
            std::string(getenv("XDG_CONFIG_HOME")) + "/kplc/registry." + getenv("KPLC_INSTANCE") + ".txt");
  struct stat st;
  ASSERT_EQ(stat(registryPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(Registry, WriteFailsWhereTheFolderCannotBeMade) {
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  std::string home = getenv("XDG_CONFIG_HOME");
  std::ofstream(home + "/file") << "x";
  // A plain file stands where a folder is needed. Making a folder below it fails for root as well,
  // which a permission check would not ensure.
  setenv("XDG_CONFIG_HOME", (home + "/file").c_str(), 1);
  EXPECT_FALSE(regWriteString("SOFTWARE\\X", "a", "1"));
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
}

TEST(Registry, WritersInTwoProcessesLoseNothing) {
  ASSERT_TRUE(regWriteString("SOFTWARE\\SHARED", "before", "x"));
  std::vector<pid_t> pids;
  for (const char* who : {"p", "q"}) {
    pid_t pid = fork();
    if (pid == 0) {
      bool ok = true;
      // The write stands before && ok, so all 100 are tried even after one has failed.
      for (int i = 0; i < 100; ++i) ok = regWriteString("SOFTWARE\\SHARED", who + std::to_string(i), "v") && ok;
      _exit(ok ? 0 : 1);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // One value from before plus 2 * 100 from the children makes 201. A writer that saved over the
  // other's change would leave fewer.
  EXPECT_EQ(regEnumValues("SOFTWARE\\SHARED").size(), 201u);
  std::string v;
  EXPECT_TRUE(regReadString("SOFTWARE\\SHARED", "p99", v));
  EXPECT_TRUE(regReadString("SOFTWARE\\SHARED", "q99", v));
}

// A writer killed in the middle of its write leaves its temporary file; the next write of the store
// removes it and nothing else.
TEST(Registry, TheNextWriteRemovesTheTemporaryFileOfAKilledWriter) {
  namespace fs = std::filesystem;
  ASSERT_TRUE(regWriteString("SOFTWARE\\X", "a", "1"));
  pid_t pid = fork();
  if (pid == 0) {
    // The kill comes inside the callback, after part of the text is written and before the store
    // is replaced. SIGKILL leaves no chance to clean up.
    replaceFileWith(registryPath(), 0600, [](int fd) {
      writeAll(fd, "[SOFTWARE\\X]\nhalf");
      raise(SIGKILL);
      return false;
    });
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  const fs::path folder = fs::path(registryPath()).parent_path();
  const std::string store = fs::path(registryPath()).filename().string();
  auto hidden = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string()[0] == '.') names.insert(entry.path().filename().string());
    return names;
  };
  ASSERT_EQ(hidden().size(), 1u) << "the killed writer's temporary file";
  // Near misses that must stay: endings of four and five characters after the store's name, and
  // one of six after another file's name.
  const std::set<std::string> others = {"." + store + ".keep", "." + store + ".AbC12", ".other.txt.AbC123"};
  for (const std::string& name : others) std::ofstream(folder / name) << "x";

  std::string v;
  EXPECT_TRUE(regReadString("SOFTWARE\\X", "a", v)) << "a read leaves the folder alone";
  // The killed writer's file and the three made above.
  EXPECT_EQ(hidden().size(), 4u);
  ASSERT_TRUE(regWriteString("SOFTWARE\\X", "b", "2"));
  EXPECT_EQ(hidden(), others);
  EXPECT_EQ(regEnumValues("SOFTWARE\\X"), (Values{{"a", "1"}, {"b", "2"}}));
}
