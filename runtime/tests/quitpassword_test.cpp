// The quit passwords as a setting of the registry store, kept as salted hashes only.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/password.h"
#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "runtime/quitpassword.h"
#include "runtime/sha256.h"

namespace {

// Checks which quit passwords are accepted and what the registry store holds before and after. The
// tests share one setting, so each puts it into a known state first, and the order of calls within
// a test matters: accepting a password can itself rewrite the setting. Entries are separated by a
// semicolon.
std::string StoreText() {
  std::ifstream in(platform::registryPath());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing value fails the test here, which keeps it apart from a setting that is present but
// empty.
std::string Stored() {
  std::string value;
  EXPECT_TRUE(platform::regReadString(CyclorSettingsKey, QuitPasswordsValue, value));
  return value;
}

TEST(CyclorQuitPassword, TheTwoPasswordsOfOldAreASettingKeptAsHashes) {
  // With no value present, the first question asked below has to create the setting.
  platform::regDeleteValue(CyclorSettingsKey, QuitPasswordsValue);
  EXPECT_TRUE(QuitPasswordAccepted("QUARTZ"));
  std::string stored = Stored();  // written on first use
  EXPECT_TRUE(QuitPasswordAccepted(" \tquartz "));
  EXPECT_TRUE(QuitPasswordAccepted("102938"));
  // Case and outer blanks are ignored, but a blank inside counts, so "1029 38" is not 102938.
  for (const char* wrong : {"", "  ", "QUARTZ2", "quart", "1029 38"}) EXPECT_FALSE(QuitPasswordAccepted(wrong)) << wrong;
  // A salted hash made anew would differ, so equal text shows that later questions did not write
  // the setting again.
  EXPECT_EQ(Stored(), stored) << "written once";

  size_t split = stored.find(';');
  ASSERT_NE(split, std::string::npos) << stored;
  // The hash is checked against the upper-case form, the one a typed password is brought to before
  // hashing.
  EXPECT_TRUE(platform::checkPassword("QUARTZ", stored.substr(0, split))) << stored;
  EXPECT_TRUE(platform::checkPassword("102938", stored.substr(split + 1))) << stored;
  // The whole store file is searched, not just this value.
  std::string store = StoreText();
  EXPECT_EQ(store.find("QUARTZ"), std::string::npos) << "never in clear";
  EXPECT_EQ(store.find("102938"), std::string::npos);
}

TEST(CyclorQuitPassword, AnotherSettingReplacesThem) {
  ASSERT_TRUE(platform::regWriteString(CyclorSettingsKey, QuitPasswordsValue, QuitPasswordHash(" Stop Line 2")));
  EXPECT_TRUE(QuitPasswordAccepted("stop line 2"));
  EXPECT_FALSE(QuitPasswordAccepted("QUARTZ"));
  // Empty is not the same as missing: a missing value brings the two default passwords back, an
  // empty one must stay as it is.
  ASSERT_TRUE(platform::regWriteString(CyclorSettingsKey, QuitPasswordsValue, ""));
  EXPECT_FALSE(QuitPasswordAccepted("QUARTZ")) << "an empty setting accepts nothing";
  EXPECT_EQ(Stored(), "");
  platform::regDeleteValue(CyclorSettingsKey, QuitPasswordsValue);
}

// A setting written before the passwords were salted: each digest accepts its password once and is then
// replaced by a hash of it.
TEST(CyclorQuitPassword, OldDigestsStillAcceptTheirPasswordAndBecomeHashes) {
  const std::string quartz = "34abf9bac01e8ac6699b8968c1767041ea36380131a53a2f3491e46ff27c93f3";
  const std::string number = "1ae1522db9452eb11cc84ed16cc8e8098064e8f602317c7ab7946a7d6b53c732";
  // The blanks around the entries are deliberate: they must not stop a digest from matching.
  ASSERT_TRUE(platform::regWriteString(CyclorSettingsKey, QuitPasswordsValue, " " + quartz + " ; " + number));
  EXPECT_FALSE(QuitPasswordAccepted("QUARTZ2"));
  EXPECT_EQ(Stored(), " " + quartz + " ; " + number) << "a wrong answer changes nothing";

  EXPECT_TRUE(QuitPasswordAccepted("quartz"));
  std::string stored = Stored();
  size_t split = stored.find(';');
  ASSERT_NE(split, std::string::npos) << stored;
  EXPECT_TRUE(platform::checkPassword("QUARTZ", stored.substr(0, split))) << stored;
  // The digest not yet used is carried over unchanged, though the blank before it is gone after
  // the rewrite.
  EXPECT_EQ(stored.substr(split + 1), number) << "the other one waits for its own password";

  // This time the new hash answers, so nothing is left to convert and the setting stays the same.
  EXPECT_TRUE(QuitPasswordAccepted("QUARTZ"));
  EXPECT_EQ(Stored(), stored);
  EXPECT_TRUE(QuitPasswordAccepted("102938"));
  stored = Stored();
  EXPECT_EQ(stored.find(quartz), std::string::npos);
  EXPECT_EQ(stored.find(number), std::string::npos);
  // Both are asked once more, now that only hashes are left to accept them.
  EXPECT_TRUE(QuitPasswordAccepted("102938"));
  EXPECT_TRUE(QuitPasswordAccepted("QUARTZ"));
  platform::regDeleteValue(CyclorSettingsKey, QuitPasswordsValue);
}

TEST(CyclorQuitPassword, Sha256) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // 1000 bytes are 15 full blocks of 64 and 40 bytes more, so this input takes the digest through
  // many blocks, where "abc" fits in one.
  EXPECT_EQ(Sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
