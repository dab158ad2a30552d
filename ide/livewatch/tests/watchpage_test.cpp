// The watch page file: its layout, a round trip, and the files that are refused without a change.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "ide/livewatch/watchpage.h"

namespace {

// GoogleTest builds a new fixture for each test, so the tests share no files; the folder is
// deleted with it.
class WatchPageFile : public testing::Test {
 protected:
  std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
  // The temporary stream closes at the end of the statement, so a load that follows finds all the
  // bytes.
  void Write(const char* name, const std::string& bytes) const { std::ofstream(Path(name), std::ios::binary) << bytes; }
  std::string Read(const char* name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static WatchPage Sample() {
    WatchPage page;
    page.LedNames[0] = "FLAGS.3";
    page.ButtonNames[31] = "FLAGS.31";
    page.DisplayNames[15] = "COUNT";
    page.ForceNames[12] = "SETP";
    page.RowNames = {"COUNT", "", "MOT1"};
    // Rows 1 to 9, matching the default RowCount of 10: a load returns one name per row, empty
    // ones included, so three names would not compare equal.
    page.RowNames.resize(9);
    return page;
  }
  QTemporaryDir dir;
};

TEST_F(WatchPageFile, TenRowsTake26884BytesWithTheLayoutsOffsetsAndZeroedSlots) {
  const std::string bytes = WatchPageBytes(Sample());
  // 96 table slots of 256 bytes make 24576, the row count adds 4 and nine row slots add 2304.
  ASSERT_EQ(bytes.size(), 26884u);
  // The length byte is a literal of its own because F is a hexadecimal digit and would be drawn
  // into the escape.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x07" "FLAGS.3", 8));
  EXPECT_EQ(bytes.substr(8192 + 31 * 256, 9), std::string("\x08" "FLAGS.31", 9));
  EXPECT_EQ(bytes.substr(16384 + 15 * 256, 6), std::string("\x05" "COUNT", 6));
  EXPECT_EQ(bytes.substr(20480 + 12 * 256, 5), std::string("\x04" "SETP", 5));
  EXPECT_EQ(bytes.substr(24576, 4), std::string("\x0A\0\0\0", 4));
  EXPECT_EQ(bytes.substr(24580 + 2 * 256, 5), std::string("\x04" "MOT1", 5));
  // Byte 8 follows the first LED name; the next byte that is not zero must be the length of button
  // 31, at 8192 + 7936 = 16128.
  EXPECT_EQ(bytes.find_first_not_of('\0', 8), 8192u + 31 * 256) << "the unused bytes of the slots are zeros";

  ASSERT_TRUE(SaveWatchPage(Path("Base.Vis"), Sample()));
  WatchPage back;
  ASSERT_TRUE(LoadWatchPage(Path("Base.Vis"), back));
  EXPECT_EQ(back.LedNames, Sample().LedNames);
  EXPECT_EQ(back.ButtonNames, Sample().ButtonNames);
  EXPECT_EQ(back.DisplayNames, Sample().DisplayNames);
  EXPECT_EQ(back.ForceNames, Sample().ForceNames);
  EXPECT_EQ(back.RowCount, 10);
  EXPECT_EQ(back.RowNames, Sample().RowNames);
}

TEST_F(WatchPageFile, ShortFilesAndRowCountsTheFileCannotHoldAreRefused) {
  const std::string good = WatchPageBytes(Sample());
  auto withCount = [&](int32_t n) {
    std::string bytes = good;
    // Low byte first: 11 becomes 0B 00 00 00 and -3 becomes FD FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[24576 + size_t(i)] = char((uint32_t(n) >> (8 * i)) & 0xFF);
    return bytes;
  };
  // A count of 11 needs ten row slots where the file has nine; with its last byte gone, the file
  // has only eight whole slots for the nine rows it announces.
  const struct {
    const char* why;
    std::string bytes;
  } refused[] = {
      {"truncated rows", good.substr(0, good.size() - 1)},
      {"truncated tables", good.substr(0, 24000)},
      {"empty", ""},
      {"oversized N", withCount(11)},
      {"huge N", withCount(0x7FFFFFFF)},
      {"N of 0", withCount(0)},
      {"negative N", withCount(-3)},
  };
  for (const auto& r : refused) {
    Write("Bad.Vis", r.bytes);
    WatchPage page = Sample();
    EXPECT_FALSE(LoadWatchPage(Path("Bad.Vis"), page)) << r.why;
    EXPECT_EQ(page.LedNames[0], "FLAGS.3") << r.why << ": nothing changes";
    EXPECT_EQ(page.RowNames.size(), 9u) << r.why;
  }
  WatchPage page;
  EXPECT_FALSE(LoadWatchPage(Path("Missing.Vis"), page));
  // One row (the header alone) is a valid page with no names; a longer file's extra bytes are ignored.
  Write("One.Vis", withCount(1));
  ASSERT_TRUE(LoadWatchPage(Path("One.Vis"), page));
  EXPECT_EQ(page.RowCount, 1);
  EXPECT_TRUE(page.RowNames.empty());
}

}  // namespace
