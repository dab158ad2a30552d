#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <unistd.h>

#include "platform/shm.h"
#include "platform/tests/isolated.h"
#include "unit32/link/xkalvln32.h"

namespace {

// Each test gets a table of its own and sees it as another program would, through a view of the block.
class LinkTable : public testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    setenv("KPLC_INSTANCE", ("link" + std::to_string(getpid()) + "-" + std::to_string(++n)).c_str(), 1);
    ASSERT_TRUE(OpenLinkTable());
    ASSERT_TRUE(view.open(LinkTableName, LinkTableSize));
    ASSERT_FALSE(view.created());
  }
  void TearDown() override {
    CloseLinkTable();
    view.close();
  }

  uint8_t* at(size_t offset) { return static_cast<uint8_t*>(view.data()) + offset; }
  uint16_t u16(size_t offset) {
    uint16_t v;
    std::memcpy(&v, at(offset), 2);
    return v;
  }
  void setU16(size_t offset, uint16_t v) { std::memcpy(at(offset), &v, 2); }
  // Where the table's pointer p lies in the block: the byte that changes in the view when p's does.
  size_t offsetOf(void* p) {
    auto* b = static_cast<volatile uint8_t*>(p);
    std::vector<uint8_t> before(at(0), at(LinkTableSize));
    *b = uint8_t(*b ^ 0xFF);
    size_t offset = size_t(std::mismatch(before.begin(), before.end(), at(0)).first - before.begin());
    *b = uint8_t(*b ^ 0xFF);
    return offset;
  }

  platform::SharedBlock view;
};

}  // namespace

TEST_F(LinkTable, EmptyTableThenFirstEntryAtOffsetFour) {
  EXPECT_EQ(u16(0), 1);  // UserCount
  EXPECT_EQ(u16(2), 0);  // EntryCount
  void* address = at(1);
  EXPECT_FALSE(FindLinkVariable("LCYCLOR", address));
  EXPECT_EQ(address, nullptr);

  void* data = RegisterLinkVariable("LCYCLOR", 4);
  EXPECT_EQ(offsetOf(data), 4u + 8 + 2);
  EXPECT_EQ(u16(2), 1);
  EXPECT_EQ(std::memcmp(at(4), "LCYCLOR\0\x04\x00", 10), 0);
  EXPECT_EQ(u16(14) | u16(16), 0);  // the data starts zeroed
}

TEST_F(LinkTable, NamesMatchWithoutCaseAndKeepFirstSize) {
  void* upper = RegisterLinkVariable("LCYCLOR", 4);
  void* lower = RegisterLinkVariable("lcyclor", 200);
  EXPECT_EQ(lower, upper);
  EXPECT_EQ(u16(2), 1);
  EXPECT_EQ(std::memcmp(at(4), "LCYCLOR\0\x04\x00", 10), 0);
  void* found = nullptr;
  EXPECT_TRUE(FindLinkVariable("LcYcLoR", found));
  EXPECT_EQ(found, upper);
}

TEST_F(LinkTable, EntriesFollowEachOtherAndZeroSizeIsValid) {
  auto* empty = static_cast<uint8_t*>(RegisterLinkVariable("LEMPTY", 0));
  auto* next = static_cast<uint8_t*>(RegisterLinkVariable("LNEXT", 2));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(std::memcmp(empty, "LNEXT", 6), 0);  // a size-0 entry's data is where the next entry starts
  EXPECT_EQ(next, empty + 6 + 2);
  void* end = nullptr;
  EXPECT_FALSE(FindLinkVariable("LMISSING", end));
  EXPECT_EQ(end, next + 2);  // just past the last entry
  EXPECT_EQ(u16(2), 2);
}

TEST_F(LinkTable, RegistrationThatWouldPassTheEndIsRefused) {
  // One entry named "B" (2 + 2 bytes of header) whose data ends exactly at the end of the table.
  const uint16_t fits = uint16_t(LinkTableSize - 4 - 4);
  struct Case {
    uint16_t size;
    bool accepted;
  } cases[] = {{uint16_t(fits + 1), false}, {fits, true}};
  for (const Case& c : cases) EXPECT_EQ(RegisterLinkVariable("B", c.size) != nullptr, c.accepted) << c.size;
  EXPECT_EQ(RegisterLinkVariable("C", 0), nullptr);  // no room left even for an empty one
  EXPECT_EQ(offsetOf(RegisterLinkVariable("b", 1)), 4u + 4);  // the existing entry is still handed out
  EXPECT_EQ(u16(2), 1);
}

TEST_F(LinkTable, RefusesNamesWithZeroBytesAndSizesOutOfRange) {
  EXPECT_EQ(RegisterLinkVariable(std::string("AB\0C", 4), 4), nullptr);
  void* target = at(0);
  for (int size : {-1, 65536, 65536 + 100}) {
    BindLinkVariable("LVAR", target, size);
    EXPECT_EQ(target, nullptr) << size;
  }
  EXPECT_EQ(u16(2), 0);
  BindLinkVariable("LVAR", target, 100);
  EXPECT_EQ(offsetOf(target), 4u + 5 + 2);
}

// A binder writes as many bytes as it asked for: an existing entry with fewer is refused, so that the
// next entry is never overwritten.
TEST_F(LinkTable, BindingRefusesAnEntrySmallerThanAsked) {
  auto* small = static_cast<uint8_t*>(RegisterLinkVariable("LCYCLOR", 2));
  ASSERT_NE(RegisterLinkVariable("LSENTINEL", 8), nullptr);
  void* target = at(0);
  BindLinkVariable("lcyclor", target, 256);
  EXPECT_EQ(target, nullptr);
  EXPECT_EQ(std::memcmp(small + 2, "LSENTINEL", 10), 0);
  for (int size : {2, 1, 0}) {
    BindLinkVariable("LCYCLOR", target, size);
    EXPECT_EQ(target, small) << size;
  }
  EXPECT_EQ(u16(2), 2);
}

TEST_F(LinkTable, DamagedEntryIsNeverWalkedPast) {
  std::memcpy(at(4), "X\0", 2);
  setU16(6, 60000);  // runs past the end of the table
  setU16(2, 1);
  void* address = at(0);
  EXPECT_FALSE(FindLinkVariable("Y", address));
  EXPECT_EQ(address, nullptr);
  EXPECT_EQ(RegisterLinkVariable("Y", 1), nullptr);
}

TEST_F(LinkTable, NextProgramAfterTheLastFindsANewEmptyTable) {
  const uint32_t seven = 7;  // entries follow each other unaligned
  std::memcpy(RegisterLinkVariable("LCHARGEKPU", 4), &seven, 4);
  view.close();
  CloseLinkTable();
  EXPECT_NE(access(("/dev/shm" + platform::SharedBlock::objectName(LinkTableName)).c_str(), F_OK), 0);
  ASSERT_TRUE(OpenLinkTable());
  void* address;
  EXPECT_FALSE(FindLinkVariable("LCHARGEKPU", address));
  ASSERT_TRUE(view.open(LinkTableName, LinkTableSize));
  EXPECT_EQ(u16(0), 1);
  EXPECT_EQ(u16(2), 0);
}

TEST_F(LinkTable, CountsUsersAcrossOpenAndClose) {
  EXPECT_TRUE(OpenLinkTable());  // a second call in the same program counts nothing
  EXPECT_EQ(u16(0), 1);
  CloseLinkTable();
  EXPECT_EQ(u16(0), 0);
  CloseLinkTable();
  EXPECT_EQ(u16(0), 0);
  EXPECT_NE(RegisterLinkVariable("LAGAIN", 1), nullptr);  // reopens on use
  EXPECT_EQ(u16(0), 1);
}
