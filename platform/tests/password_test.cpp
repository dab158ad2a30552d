/*
 * Checks that password hashes are salted and accept only the exact bytes they were made from, and
 * that a stored text which is no complete strong hash matches nothing.
 */
#include <gtest/gtest.h>

#include "platform/password.h"

using platform::checkPassword;
using platform::hashPassword;

TEST(Password, HashIsSaltedAndChecksTheExactAnswer) {
  std::string a = hashPassword("Stop Line 2");
  std::string b = hashPassword("Stop Line 2");
  ASSERT_EQ(a.rfind("$y$", 0), 0u) << a;
  EXPECT_NE(a, b) << "a fresh salt each time";
  EXPECT_EQ(a.find("Stop"), std::string::npos);
  // Both hashes accept the password although they differ, because the salt is part of the hash
  // text; so a password is checked against a hash, not by comparing two hashes.
  EXPECT_TRUE(checkPassword("Stop Line 2", a));
  EXPECT_TRUE(checkPassword("Stop Line 2", b));
  for (const char* wrong : {"", "stop line 2", "Stop Line 2 ", "Stop Line", "Stop Line 22"})
    EXPECT_FALSE(checkPassword(wrong, a)) << wrong;
}

TEST(Password, EmptyAndWindows1252PasswordsWork) {
  std::string empty = hashPassword("");
  EXPECT_TRUE(checkPassword("", empty));
  EXPECT_FALSE(checkPassword(" ", empty));
  std::string accented = hashPassword("acc\xE8s\xE9");
  EXPECT_TRUE(checkPassword("acc\xE8s\xE9", accented));
  // One byte differs: a plain e in place of 0xE8.
  EXPECT_FALSE(checkPassword("acces\xE9", accented));
}

TEST(Password, TextsThatAreNoStrongHashNeverMatch) {
  // The length of 5 keeps the bytes after the NUL, which a plain literal would lose.
  std::string nul("ab\0cd", 5);
  EXPECT_EQ(hashPassword(nul), "");
  std::string good = hashPassword("ab");
  EXPECT_FALSE(checkPassword(nul, good)) << "no match on the text before the NUL";
  std::string sha256 = "34abf9bac01e8ac6699b8968c1767041ea36380131a53a2f3491e46ff27c93f3";
  for (const std::string& stored : {std::string(""), std::string("QUARTZ"), std::string("*0"), sha256, std::string("$y$")}) {
    // Each text is offered as its own password, so a fallback that compared plain text would be
    // caught.
    EXPECT_FALSE(checkPassword(stored, stored)) << stored;
    EXPECT_FALSE(platform::isPasswordHash(stored)) << stored;
  }
  EXPECT_TRUE(platform::isPasswordHash(good));
  EXPECT_FALSE(platform::isPasswordHash("343JeO2EghLZw"));
  EXPECT_FALSE(platform::isPasswordHash(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(checkPassword("x", "343JeO2EghLZw")) << "a DES hash of x: too weak to trust";
  EXPECT_FALSE(checkPassword("ab", good.substr(0, good.size() - 1))) << "a cut hash";
}
