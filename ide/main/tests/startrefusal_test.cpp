// Why Kalbench does not start, as its box tells it in the user's language: the lock folder that was
// refused, by its name; else the shared memory.
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "ide/main/startrefusal.h"
#include "platform/shm.h"
#include "platform/tests/isolated.h"
#include "unit32/dictionary/traduit.h"

namespace {

TEST(StartRefusal, TheRefusedLockFolderIsNamedInTheUsersLanguage) {
  const std::string shared = std::string(std::getenv("XDG_CONFIG_HOME")) + "/shared";
  ASSERT_EQ(mkdir(shared.c_str(), 0755), 0);
  const std::string own = std::getenv("KPLC_LOCK_FOLDER");
  setenv("KPLC_LOCK_FOLDER", shared.c_str(), 1);
  platform::SharedBlock block;
  EXPECT_FALSE(block.open("PROBE", 8)) << "a lock folder others may enter is refused";
  setenv("KPLC_LOCK_FOLDER", own.c_str(), 1);

  const auto savedDictionary = ProgramDictionary;
  const int savedLanguage = LanguageColumn;
  InitDictionaries(KPLC_BIN);
  LanguageColumn = 1;
  EXPECT_EQ(SharedMemoryRefusal(), "Le dossier des verrous " + shared +
                                       " n'est pas utilisable : il doit être un dossier de cet utilisateur, sans accès "
                                       "pour les autres. Kalbench ne démarre pas.");
  LanguageColumn = 2;
  EXPECT_EQ(SharedMemoryRefusal(), "The lock folder " + shared +
                                       " cannot be used: it must be a folder of this user, with no access for others. "
                                       "Kalbench does not start.");

  // The lock folder taken, a failure is the shared memory's.
  ASSERT_TRUE(block.open("PROBE", 8));
  EXPECT_EQ(SharedMemoryRefusal(), "The shared memory cannot be opened: Kalbench does not start.");
  LanguageColumn = savedLanguage;
  ProgramDictionary = savedDictionary;
}

}  // namespace
