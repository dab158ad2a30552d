/*
 * Checks EditorPassword against MP files written to a new temporary folder for each case. Each
 * file is loaded, then tried with one right answer and several wrong ones; a last test covers a
 * folder without the file, where nothing is required.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>

#include "ide/main/editorpassword.h"
#include "platform/password.h"

namespace {

TEST(EditorPassword, FirstLineOfMpPlainOrHashed) {
  const std::string hash = platform::hashPassword("S3cret");
  struct Case {
    const char* name;  // the file's name: any case is found
    // Only the first line counts, without its line ending, so an empty file stands for an empty
    // password, which is still required.
    std::string content;
    const char* right;
    std::vector<const char*> wrong;
  } cases[] = {
      {"MP", "S3cret\nsecond line\n", "S3cret", {"s3cret", "S3cret ", "", "second line"}},
      {"mp", "S3cret\r\n", "S3cret", {"S3cret\r"}},
      {"MP", hash + "\n", "S3cret", {hash.c_str(), ""}},
      {"MP", "\nnot this\n", "", {" ", "not this"}},
      {"MP", "", "", {"x"}},
      {"MP", "Acc\xC3\xA8s", "Acc\xC3\xA8s", {"Acces"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    QTemporaryDir folder;
    // Binary mode writes the "\r\n" case byte for byte.
    std::ofstream(folder.filePath(c.name).toStdString(), std::ios::binary) << c.content;
    EditorPassword password;
    ASSERT_TRUE(password.Load(folder.path().toStdString()));
    EXPECT_TRUE(password.Required());
    EXPECT_TRUE(password.Accepts(c.right));
    for (const char* wrong : c.wrong) EXPECT_FALSE(password.Accepts(wrong)) << wrong;
  }
}

TEST(EditorPassword, NoFileNoPassword) {
  QTemporaryDir folder;
  EditorPassword password;
  EXPECT_FALSE(password.Load(folder.path().toStdString()));
  EXPECT_FALSE(password.Required());
  EXPECT_TRUE(password.Accepts("anything"));
}

}  // namespace
