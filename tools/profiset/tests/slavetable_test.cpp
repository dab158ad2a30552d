// Profiset.DP: the record layout, the file of 255 records and the flag, a short file.
#include "platform/tests/filesizelimit.h"
#include "tools/profiset/tests/tablekit.h"

namespace profiset_test {
namespace {

using SlaveTableFile = ProjectTest;

// Pins the offsets in the file. Record n starts at (n - 1) x 1807, so record 2 starts at 1807, and
// the station is stored low byte first at offset 3.
TEST_F(SlaveTableFile, OneHeadAndOneInputModule) {
  SlaveTable t;
  Head(t, 1, 2).SetWatchdog(7);
  Module(t, 2, 2, "IW", 4, 0).SetDescription("4 DI");
  t.chained = 1;
  const std::string path = SlaveTablePath(folder.string());
  ASSERT_TRUE(SaveSlaveTable(path, t));
  const std::string bytes = ReadBytes(path);
  // 255 records of 1807 bytes make 460785, and the chained flag is the one byte after them.
  ASSERT_EQ(bytes.size(), 460786u);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[3], 2);
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[1549], 7);
  EXPECT_EQ(bytes[1807], 0) << "record 2 is a module";
  EXPECT_EQ(bytes[1807 + 3], 2);
  EXPECT_EQ(bytes[1807 + 1033], 4);
  // A length byte comes before the characters. The literal is split because "\x044 DI" would take
  // the 4 as a further hexadecimal digit.
  EXPECT_EQ(bytes.substr(1807 + 777, 5), "\x04" "4 DI");
  EXPECT_EQ(bytes.back(), 1);

  // Any bytes survive a load and a save.
  std::string odd = bytes;
  // 1807 is 7 x 258 + 1, so the changed offsets shift by one from record to record and reach
  // lengths and padding too.
  for (size_t i = 5; i < odd.size(); i += 7) odd[i] = static_cast<char>(odd[i] ^ 0x5A);
  WriteBytes(path, odd);
  SlaveTable loaded;
  ASSERT_TRUE(LoadSlaveTable(path, loaded));
  ASSERT_TRUE(SaveSlaveTable(path, loaded));
  EXPECT_EQ(ReadBytes(path), odd);
}

// A save that cannot be written whole (a full disk) says so and leaves the former table as it was.
TEST_F(SlaveTableFile, AFailedSaveKeepsTheFormerTable) {
  SlaveTable old;
  Head(old, 1, 2);
  const std::string path = SlaveTablePath(folder.string());
  ASSERT_TRUE(SaveSlaveTable(path, old));
  const std::string before = ReadBytes(path);
  SlaveTable changed;
  Head(changed, 1, 7);
  {
    // 4096 bytes are far fewer than the 460786 of a table, so the save has to stop partway.
    FileSizeLimit limit(4096);
    EXPECT_FALSE(SaveSlaveTable(path, changed));
  }
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no temporary file stays";
}

TEST_F(SlaveTableFile, ClearingARecordKeepsItsOtherBytes) {
  SlaveTable t;
  SlaveRecord& r = Module(t, 1, 3, "QW", 2, 2, "GO");
  r.SetHead(true);
  r.SetMinSlaveInterval(6);
  r.SetParamText("$00,$05");
  r.SetParamCount(2);
  r.SetWatchdog(9);
  r.SetDescription("long description");
  // A string is emptied through its length byte; the characters behind it are not wiped.
  r.Clear();
  EXPECT_EQ(r.Station(), 0);
  EXPECT_FALSE(r.Head());
  EXPECT_TRUE(r.PlcWord().empty() && r.Command().empty() && r.ParamText().empty() && r.Description().empty());
  EXPECT_EQ(r.Inputs() + r.Outputs() + r.ParamCount(), 0);
  EXPECT_EQ(r.MinSlaveInterval(), 6);
  EXPECT_EQ(r.Watchdog(), 9);
  EXPECT_EQ(r.Bytes()[777 + 1], 'l') << "the padding of a string stays";
}

TEST_F(SlaveTableFile, AShortFileKeepsOnlyItsCompleteRecords) {
  SlaveTable t;
  Head(t, 1, 2);
  Module(t, 2, 2, "IW", 4, 0);
  const std::string path = SlaveTablePath(folder.string());
  ASSERT_TRUE(SaveSlaveTable(path, t));
  // Record 1 is whole, record 2 ends after 1000 bytes. Its station is therefore in the file, yet
  // must not be taken.
  WriteBytes(path, ReadBytes(path).substr(0, 1807 + 1000));
  SlaveTable loaded;
  Module(loaded, 2, 9, "OLD", 0, 1);
  // False does not mean an untouched table: record 1 has been replaced.
  EXPECT_FALSE(LoadSlaveTable(path, loaded));
  EXPECT_EQ(loaded.Row(1).Station(), 2);
  EXPECT_EQ(loaded.Row(2).Station(), 9) << "the cut record is not read";
  EXPECT_EQ(loaded.Row(2).PlcWord(), "OLD");
  EXPECT_FALSE(LoadSlaveTable((folder / "none.DP").string(), loaded));
}

}  // namespace
}  // namespace profiset_test
