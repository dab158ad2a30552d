// Linked into every test program: its keeper starts before its first test.
#include <gtest/gtest.h>

#include "platform/tests/testkeeper.h"

namespace {

class KeeperEnvironment : public testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(StartTestKeeper()) << "the test keeper did not start"; }
};

testing::Environment* const keeperEnvironment = testing::AddGlobalTestEnvironment(new KeeperEnvironment);

}  // namespace
