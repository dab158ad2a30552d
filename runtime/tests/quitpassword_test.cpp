// The quit passwords as a setting of the registry store, kept as digests only.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "platform/registry.h"
#include "platform/tests/isolated.h"
#include "runtime/quitpassword.h"
#include "runtime/sha256.h"

namespace {

std::string StoreText() {
  std::ifstream in(platform::registryPath());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CyclorQuitPassword, TheTwoPasswordsOfOldAreASettingKeptAsDigests) {
  platform::regDeleteValue(CyclorSettingsKey, QuitPasswordsValue);
  EXPECT_TRUE(QuitPasswordAccepted("QUARTZ"));
  EXPECT_TRUE(QuitPasswordAccepted(" \tquartz "));
  EXPECT_TRUE(QuitPasswordAccepted("102938"));
  for (const char* wrong : {"", "  ", "QUARTZ2", "quart", "1029 38"}) EXPECT_FALSE(QuitPasswordAccepted(wrong)) << wrong;

  std::string stored;
  ASSERT_TRUE(platform::regReadString(CyclorSettingsKey, QuitPasswordsValue, stored)) << "written on first use";
  EXPECT_NE(stored.find(QuitPasswordDigest("quartz")), std::string::npos);
  std::string store = StoreText();
  EXPECT_EQ(store.find("QUARTZ"), std::string::npos) << "never in clear";
  EXPECT_EQ(store.find("102938"), std::string::npos);
}

TEST(CyclorQuitPassword, AnotherSettingReplacesThem) {
  ASSERT_TRUE(platform::regWriteString(CyclorSettingsKey, QuitPasswordsValue, QuitPasswordDigest("Stop Line 2")));
  EXPECT_TRUE(QuitPasswordAccepted("STOP LINE 2"));
  EXPECT_FALSE(QuitPasswordAccepted("QUARTZ"));
  platform::regDeleteValue(CyclorSettingsKey, QuitPasswordsValue);
}

TEST(CyclorQuitPassword, Sha256) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

}  // namespace
