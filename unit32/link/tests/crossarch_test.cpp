// An x86-64 program and the i386 build of link_peer share one table, natively and under qemu-i386.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "platform/process.h"
#include "platform/shm.h"
#include "platform/tests/isolated.h"
#include "unit32/link/xkalvln32.h"

namespace {

// Each test plays one program on the table and starts link_peer as the other; the two synchronise
// only through flag variables, the user count and the peer's exit status. The fixture sets the
// environment before anything opens the table or is spawned, so both sides meet in the same block.
// The table is then watched through a second mapping, which is not counted as a user.
bool tableExists() {
  return access(("/dev/shm" + platform::SharedBlock::objectName(LinkTableName)).c_str(), F_OK) == 0;
}

template <typename Ready>
bool await(Ready ready) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30); !ready();) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The result of FindLinkVariable must be tested, not p: on a miss in a table with entries, p
// points just past the last one.
template <typename T>
T* find(const char* name) {
  void* p = nullptr;
  return FindLinkVariable(name, p) ? static_cast<T*>(p) : nullptr;
}

uint16_t header(const platform::SharedBlock& view, size_t offset) {
  uint16_t n;
  std::memcpy(&n, static_cast<const char*>(view.data()) + offset, 2);
  return n;
}

// Parameter: whether the i386 side runs under qemu-i386 even where the kernel runs it natively.
class CrossArch : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    static int n = 0;
    // Process id and counter give each test its own table, so nothing left by another run or test
    // is joined.
    setenv("KPLC_INSTANCE", ("cross" + std::to_string(getpid()) + "-" + std::to_string(++n)).c_str(), 1);
    GetParam() ? setenv("KPLC_QEMU", "1", 1) : unsetenv("KPLC_QEMU");
    ASSERT_TRUE(std::filesystem::exists(LINK_PEER32)) << LINK_PEER32 << " is missing: build the i386 side first";
  }
  void TearDown() override {
    unsetenv("KPLC_QEMU");
    CloseLinkTable();
  }
};

}  // namespace

TEST_P(CrossArch, I386ProgramJoinsAnswersAndIsLastOut) {
  ASSERT_TRUE(OpenLinkTable());
  const uint32_t test = 0x11223344;
  std::memcpy(RegisterLinkVariable("LTEST", 4), &test, sizeof test);  // entries lie unaligned
  auto* text = static_cast<unsigned char*>(RegisterLinkVariable("LTEXT", 256));
  // The literal is split because "B" is a hex digit and would be taken into the escape. 8 bytes
  // are the length byte and 7 characters.
  std::memcpy(text, "\x07" "Bonjour", 8);

  pid_t peer = platform::spawnProgram32(LINK_PEER32, {"join"});
  ASSERT_GT(peer, 0);
  // The peer registers LDONE after writing both replies, so once it reads 1 they are complete.
  ASSERT_TRUE(await([] { return find<volatile uint8_t>("LDONE") && *find<volatile uint8_t>("LDONE") == 1; }));
  uint32_t reply;
  std::memcpy(&reply, find<uint32_t>("LREPLY"), sizeof reply);
  EXPECT_EQ(reply, 0x11223345u);
  // 7 characters plus the 9 of " le monde" make 16, the length byte 0x10; with that byte, 17 are
  // compared.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(find<unsigned char>("LTEXTREPLY")), 17), "\x10" "Bonjour le monde");
  {
    platform::SharedBlock view;
    ASSERT_TRUE(view.open(LinkTableName, LinkTableSize));
    EXPECT_EQ(header(view, 0), 2);
    // LTEST, LTEXT, LREPLY, LTEXTREPLY and LDONE: the peer's "ltest" and "LText" match existing
    // entries and add none.
    EXPECT_EQ(header(view, 2), 5);
  }
  // Must come before the wait: the peer stays until the user count falls to 1.
  CloseLinkTable();
  EXPECT_EQ(platform::waitProcess(peer), 0);
  EXPECT_FALSE(tableExists());
}

TEST_P(CrossArch, I386ProgramCreatesAndTheLastOutRemovesIt) {
  pid_t peer = platform::spawnProgram32(LINK_PEER32, {"create"});
  ASSERT_GT(peer, 0);
  ASSERT_TRUE(await(tableExists));
  ASSERT_TRUE(OpenLinkTable());
  // LREADY is registered last, so LPEER and LQUIT can be found without a null check.
  ASSERT_TRUE(await([] { return find<volatile uint8_t>("LREADY") && *find<volatile uint8_t>("LREADY") == 1; }));
  EXPECT_EQ(*find<uint32_t>("LPEER"), 0x55667788u);
  platform::SharedBlock view;
  ASSERT_TRUE(view.open(LinkTableName, LinkTableSize));
  EXPECT_EQ(header(view, 0), 2);

  *find<volatile uint8_t>("LQUIT") = 1;
  EXPECT_EQ(platform::waitProcess(peer), 0);
  EXPECT_EQ(header(view, 0), 1);
  EXPECT_EQ(*find<uint32_t>("LPEER"), 0x55667788u);  // values outlive the program that wrote them
  view.close();
  CloseLinkTable();
  EXPECT_FALSE(tableExists());
}

TEST_P(CrossArch, RegistrationsFromBothArchitecturesAtOnceAreAllKept) {
  ASSERT_TRUE(OpenLinkTable());
  const int n = 300;
  pid_t a = platform::spawnProgram32(LINK_PEER32, {"fill", "LA", std::to_string(n)});
  pid_t b = platform::spawnProcess({LINK_PEER, "fill", "LB", std::to_string(n)});
  EXPECT_EQ(platform::waitProcess(a), 0);
  EXPECT_EQ(platform::waitProcess(b), 0);
  for (const char* prefix : {"LA", "LB"})
    for (int i = 0; i < n; ++i) {
      auto* v = find<uint16_t>((prefix + std::to_string(i)).c_str());
      ASSERT_NE(v, nullptr) << prefix << i;
      uint16_t value;
      std::memcpy(&value, v, sizeof value);  // entries lie unaligned
      EXPECT_EQ(value, i);
    }
  platform::SharedBlock view;
  ASSERT_TRUE(view.open(LinkTableName, LinkTableSize));
  // An entry count updated by both sides without the lock could lose increments and end below 600.
  EXPECT_EQ(header(view, 2), 2 * n);
  EXPECT_EQ(header(view, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Launch, CrossArch, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Qemu" : "Native"; });
