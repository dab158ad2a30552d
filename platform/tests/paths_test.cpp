/*
 * Checks how paths with backslashes, drive letters or the wrong case become names on a
 * case-sensitive file system, and when two paths count as one file. Each test gets a real folder
 * tree, because the result depends on which entries exist.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/paths.h"

namespace fs = std::filesystem;
using platform::resolvePath;
using platform::sameFile;

namespace {

// A fresh folder holding Prj/Demo.Lad, Prj/Sub/, a.txt and A.TXT.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_paths_XXXXXX";
    // mkdtemp writes the chosen name into the array, so templ cannot be a string constant.
    root = mkdtemp(templ);
    // Prj must exist before touch runs, as opening a file creates no folders.
    fs::create_directories(root + "/Prj/Sub");
    touch("/Prj/Demo.Lad");
    touch("/a.txt");
    touch("/A.TXT");
  }
  void TearDown() override { fs::remove_all(root); }
  void touch(const std::string& rel) { std::ofstream(root + rel) << "x"; }
  static std::string backslashed(std::string p) {
    for (auto& c : p)
      if (c == '/') c = '\\';
    return p;
  }
  std::string root;
};

TEST_F(Paths, ResolvesSeparatorsDrivesAndCase) {
  // For a.TXT both a.txt and A.TXT fit when case is ignored; A (0x41) sorts before a (0x61), so
  // A.TXT wins.
  struct Case {
    std::string given, want;
  } cases[] = {
      {root + "/Prj/Demo.Lad", root + "/Prj/Demo.Lad"},
      {root + "/PRJ/demo.LAD", root + "/Prj/Demo.Lad"},
      {backslashed(root + "/prj/DEMO.lad"), root + "/Prj/Demo.Lad"},
      {"C:" + backslashed(root + "/Prj/Demo.Lad"), root + "/Prj/Demo.Lad"},
      {"d:" + backslashed(root + "/prj/sub/"), root + "/Prj/Sub/"},
      {root + "/pRj/New/File.TXT", root + "/Prj/New/File.TXT"},  // the missing part keeps its case
      {root + "/a.txt", root + "/a.txt"},                          // exact name first
      {root + "/A.TXT", root + "/A.TXT"},
      {root + "/a.TXT", root + "/A.TXT"},  // else the first in byte order
      {root + "//Prj/./Demo.Lad", root + "/Prj/./Demo.Lad"},
      {"C:\\", "/"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(resolvePath(c.given), c.want) << c.given;
}

TEST_F(Paths, RelativeAndDriveRelativePathsStayRelative) {
  // The current folder belongs to the whole process. The checks are EXPECT, so a failed one still
  // reaches the line that puts it back before TearDown removes root.
  auto old = fs::current_path();
  fs::current_path(root);
  EXPECT_EQ(resolvePath("prj\\demo.lad"), "Prj/Demo.Lad");
  EXPECT_EQ(resolvePath("C:PRJ"), "Prj");
  EXPECT_EQ(resolvePath("C:"), ".");
  EXPECT_EQ(resolvePath("..\\" + fs::path(root).filename().string() + "\\PRJ"), "../" +
            fs::path(root).filename().string() + "/Prj");
  fs::current_path(old);
}

TEST_F(Paths, SameFile) {
  auto old = fs::current_path();
  fs::current_path(root + "/Prj");
  EXPECT_TRUE(sameFile(root + "/Prj/Demo.Lad", "DEMO.LAD"));
  EXPECT_TRUE(sameFile("C:" + backslashed(root + "/prj/sub/../demo.lad"), "Demo.Lad"));
  // Both files exist, so names that differ only in case still mean two files.
  EXPECT_FALSE(sameFile(root + "/a.txt", root + "/A.TXT"));
  // Neither name exists, yet names that differ only in case count as one file.
  EXPECT_TRUE(sameFile(root + "/Missing.txt", root + "/MISSING.TXT"));
  EXPECT_FALSE(sameFile(root + "/Missing.txt", root + "/a.txt"));
  fs::current_path(old);
}

}  // namespace
