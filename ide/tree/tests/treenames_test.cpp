// The names the tree hands to the file layer: only plain names stand for their files, renames must be
// unit identifiers, and an imported file's name part is cut at its first dot, never its folder.
#include <gtest/gtest.h>

#include "ide/tree/treenames.h"

namespace {

TEST(TreeNames, OnlyPlainNamesMakeMasks) {
  EXPECT_EQ(NameMask("/p", "MAIN"), "/p/MAIN.*");
  for (const char* name : {"", "M*", "A?", "a\\b", "c:x", "a/b"}) EXPECT_EQ(NameMask("/p", name), "") << name;
}

TEST(TreeNames, UnitIdentifiers) {
  for (const char* name : {"Main", "_x", "Copy_MAIN", "a1_2"}) EXPECT_TRUE(IsUnitIdentifier(name)) << name;
  for (const char* name : {"", "2abc", "a-b", "a b", "Prog*", "été", "BEGIN", "unit", "String"})
    EXPECT_FALSE(IsUnitIdentifier(name)) << name;
}

TEST(TreeNames, ImportCutsTheFileNameAtItsFirstDot) {
  const struct {
    const char* path;
    const char* folder;
    const char* name;
    bool plain;
  } cases[] = {
      {"/src/a.b/Unit1.pas", "/src/a.b", "Unit1", true},
      {"/src/x/Unit1.old.pas", "/src/x", "Unit1", true},
      {"/src/a.b/noext", "/src/a.b", "noext", true},
      {"/Unit1.pas", "/", "Unit1", true},
      {"/src/M*.pas", "/src", "M*", false},
      {"/src/.pas", "/src", "", false},
  };
  for (const auto& c : cases) {
    std::string folder, name;
    EXPECT_EQ(SplitImportPath(c.path, folder, name), c.plain) << c.path;
    EXPECT_EQ(folder, c.folder) << c.path;
    EXPECT_EQ(name, c.name) << c.path;
  }
}

}  // namespace
