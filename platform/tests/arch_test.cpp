#include <gtest/gtest.h>

#include "platform/launch32.h"

// The same test program is built for both architectures; each checks it is what its build promises.
TEST(Architecture, PointerWidthMatchesBuild) {
#if defined(__i386__)
  EXPECT_EQ(sizeof(void*), 4u);
#else
  EXPECT_EQ(sizeof(void*), 8u);
#endif
}

TEST(Launch32, VectorUnderQemuUsesHostRoot) {
  auto v = platform::launchVector32("/bin/prog", {"a", "b"}, true);
  std::vector<std::string> want{"qemu-i386", "-L", "/", "-E", "KPLC_UNDER_QEMU=1", "/bin/prog", "a", "b"};
  EXPECT_EQ(v, want);
  EXPECT_EQ(platform::launchVector32("/bin/prog", {}, false), std::vector<std::string>{"/bin/prog"});
}
