/*
 * Checks the unit-file reader and writer against each other, in memory and on disk. Most tests
 * encode a unit, often SampleKpu, then read back the bytes either intact, cut short or damaged,
 * and compare the fields or the error code. Damage is done in two ways: by overwriting encoded
 * bytes at offsets counted from TypeTable, or by changing the unit before it is encoded. The disk
 * tests run in a folder of their own, which the fixture makes and removes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

#include "pascal/kpu/kpufile.h"
#include "pascal/kpu/tests/kpu_sample.h"

namespace fs = std::filesystem;

namespace {

// Overwrites four bytes in place, in the machine's byte order; the caller must keep at + 4 within
// the string, as nothing here checks it.
void PutInt(std::string& bytes, size_t at, int32_t v) { std::memcpy(&bytes[at], &v, 4); }

// Offset of the first byte after the header.
constexpr size_t TypeTable = 5 + 8 + 1 + 1 + 4 + 4;

}  // namespace

TEST(KpuFile, RoundTripReadsEveryFieldBack) {
  KpuUnit in = SampleKpu();
  KpuUnit out;
  std::string detail;
  ASSERT_EQ(ReadKpu(EncodeKpu(in), out, &detail), KpuError::None) << detail;

  EXPECT_EQ(out.compileTime, in.compileTime);
  // The sum is 286: COUNT, TEN, 'hello' and P, then 2 * 4 more. TEN is counted although the
  // variable offsets give it no room.
  EXPECT_EQ(out.dataSize, 4 + 4 + 256 + 14 + 2 * 4);  // the integer constant counts 4
  ASSERT_EQ(out.types.size(), 1u);
  ASSERT_EQ(out.types[0].members.size(), 2u);
  const KpuMember& tags = out.types[0].members[1];
  EXPECT_EQ(tags.name, "TAGS");
  EXPECT_EQ(tags.type, pt::Array);
  EXPECT_EQ(tags.elemType, pt::Byte);
  EXPECT_EQ(tags.high, 10);
  ASSERT_EQ(out.vars.size(), 4u);
  EXPECT_EQ(out.vars[2].name, "'hello'");
  EXPECT_EQ(out.vars[2].initial, "hello");
  EXPECT_FALSE(out.vars[2].exported);
  EXPECT_EQ(out.vars[3].offset, 260);
  EXPECT_EQ(out.vars[3].recordType, "TPOINT");
  ASSERT_EQ(out.routines.size(), 2u);
  EXPECT_EQ(out.routines[0].params[1].name, "S");
  EXPECT_FALSE(out.routines[0].params[1].byValue);
  EXPECT_TRUE(out.routines[1].external && out.routines[1].stdcall);
  EXPECT_EQ(out.routines[1].dllName, "kernel32.dll");
  EXPECT_EQ(out.routines[1].dllEntry, "Beep");
  EXPECT_EQ(out.routines[1].result, pt::Boolean);
  ASSERT_EQ(out.equivalents.size(), 1u);
  EXPECT_EQ(out.equivalents[0].writeName, "SETTEMP");
  // SampleKpu sets neither the period nor initEntry, so the 10 here and the -1 below are defaults
  // that must survive the round trip.
  EXPECT_EQ(out.period, 10);
  EXPECT_TRUE(out.library);
  EXPECT_EQ(out.usedUnits, in.usedUnits);
  EXPECT_EQ(out.initEntry, -1);
  EXPECT_EQ(out.cycleEntry, 4);
  EXPECT_EQ(out.code, in.code);
  ASSERT_EQ(out.dataFixups.size(), 3u);
  EXPECT_EQ(out.dataFixups[1].name, "COUNT");  // written with an empty name, read as the previous one
  EXPECT_EQ(out.dataFixups[2].name, "P SYSPLC");
  EXPECT_EQ(out.dataFixups[2].addend, 4);
  ASSERT_EQ(out.routineFixups.size(), 1u);
  EXPECT_EQ(out.routineFixups[0].codeOffset, 19);

  // The trailer offset points at the initial-state byte, followed by the period.
  std::string bytes = EncodeKpu(in);
  int32_t period;
  std::memcpy(&period, &bytes[out.trailerOffset + 1], 4);
  EXPECT_EQ(period, 10);
}

// Pins the byte layout of the fix-ups: a length byte and the name, then code offset and addend as
// four bytes each. The second X shrinks to a zero length byte, so the three records take 10, 9 and
// 10 bytes.
TEST(KpuFile, RepeatedFixupNameIsWrittenEmpty) {
  KpuUnit u;
  u.code.assign(16, 0x90);
  u.dataFixups = {{"X", 0, 0}, {"X", 4, 0}, {"Y", 8, 0}};
  std::string bytes = EncodeKpu(u);
  // The explicit lengths matter where a literal holds zero bytes, since a plain C string would end
  // at the first one.
  std::string expected = std::string("\x01X", 2) + std::string(8, '\0');
  expected += std::string(1, '\0') + std::string("\x04\0\0\0\0\0\0\0", 8);
  expected += std::string("\x01Y", 2) + std::string("\x08\0\0\0\0\0\0\0", 8) + "\xff\xff";
  // Only the tail is compared, so the header and trailer before the fix-ups can change without
  // touching this test.
  EXPECT_EQ(bytes.substr(bytes.size() - expected.size()), expected);
}

// The header ends at 23 and four counts of four bytes follow, so the trailer starts at 39.
TEST(KpuFile, EmptyUnitHasFourZeroCountsThenTheTrailer) {
  KpuUnit u;
  std::string bytes = EncodeKpu(u);
  EXPECT_EQ(bytes.substr(TypeTable, 16), std::string(16, '\0'));
  EXPECT_EQ(bytes[TypeTable + 16], '\0');  // initial state
  KpuUnit out;
  ASSERT_EQ(ReadKpu(bytes, out), KpuError::None);
  EXPECT_EQ(out.trailerOffset, TypeTable + 16);
  EXPECT_EQ(out.initEntry, -1);
  EXPECT_EQ(out.finalEntry, -1);
}

// Tries each length from 0 up to one byte short of the whole. Lengths 1 to 4 cut the signature
// itself and must still count as a cut, not as a wrong signature.
TEST(KpuFile, EveryTruncationIsAnError) {
  std::string bytes = EncodeKpu(SampleKpu());
  for (size_t n = 0; n < bytes.size(); ++n) {
    KpuUnit out;
    std::string detail;
    KpuError e = ReadKpu(std::string_view(bytes).substr(0, n), out, &detail);
    // A cut shows as the end of the file, or as a count the rest of the file cannot hold.
    EXPECT_TRUE(e == KpuError::Truncated || e == KpuError::Damaged) << "length " << n;
    EXPECT_FALSE(detail.empty()) << "length " << n;
  }
}

// A cut file keeps what lies before the cut: the parts read whole, and the whole records of the part
// the reader stopped in, never a record read only in part.
TEST(KpuFile, TruncationKeepsWhatWasReadWhole) {
  const KpuUnit sample = SampleKpu();
  std::string bytes = EncodeKpu(sample);
  // Records are compared by name alone, which is enough to tell which of them were kept and in
  // what order.
  auto names = [](const auto& table) {
    std::vector<std::string> list;
    for (const auto& record : table) list.push_back(record.name);
    return list;
  };
  // The size test comes first because std::equal walks the whole of p and would otherwise run past
  // a shorter w.
  auto prefix = [&](const auto& part, const auto& whole) {
    std::vector<std::string> p = names(part), w = names(whole);
    return p.size() <= w.size() && std::equal(p.begin(), p.end(), w.begin());
  };
  // A longer input may never stop in an earlier part. This relies on the KpuPart values being
  // ordered as the parts lie in the file.
  KpuPart previous = KpuPart::Header;
  for (size_t n = 0; n < bytes.size(); ++n) {
    KpuUnit out;
    // The error is ignored here; what counts is the state that the failed read leaves in out.
    ReadKpu(std::string_view(bytes).substr(0, n), out);
    KpuPart part = out.readUpTo;
    EXPECT_GE(part, previous) << "length " << n;
    EXPECT_NE(part, KpuPart::Whole) << "length " << n;
    previous = part;
    if (part > KpuPart::Header) {
      // The code size stands in the header, so it is known long before the code itself is reached.
      EXPECT_EQ(out.headerCodeSize, int32_t(sample.code.size())) << n;
    }
    // Tables before the part stopped in are whole, its own table a prefix, the later ones empty.
    EXPECT_TRUE(part > KpuPart::Types ? names(out.types) == names(sample.types) : prefix(out.types, sample.types)) << n;
    EXPECT_TRUE(part > KpuPart::Variables ? names(out.vars) == names(sample.vars) : prefix(out.vars, sample.vars)) << n;
    EXPECT_TRUE(part > KpuPart::Routines ? names(out.routines) == names(sample.routines)
                                         : prefix(out.routines, sample.routines)) << n;
    if (part <= KpuPart::Types) {
      EXPECT_TRUE(out.vars.empty()) << n;
    }
    if (part <= KpuPart::Variables) {
      EXPECT_TRUE(out.routines.empty()) << n;
    }
    // A record cut in its members or parameters is not kept.
    for (const KpuType& t : out.types) EXPECT_EQ(t.members.size(), 2u) << n;
    // Only STEP is checked, as it has two parameters and BEEP one; a cut between A and S must drop
    // the whole routine.
    if (!out.routines.empty()) {
      EXPECT_EQ(out.routines[0].params.size(), 2u) << n;
    }
  }
  // The longest cut, one byte short, still stops in the last part, so Whole is reported for the
  // complete file alone.
  EXPECT_EQ(previous, KpuPart::Rest);
  KpuUnit whole;
  ASSERT_EQ(ReadKpu(bytes, whole), KpuError::None);
  EXPECT_EQ(whole.readUpTo, KpuPart::Whole);
}

TEST(KpuFile, DamagedFilesAreRefused) {
  const std::string good = EncodeKpu(SampleKpu());
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    KpuError expected;
  };
  // Comes to 23 + 4 + 1 + 6 + 4 = 38, the 1 being the length byte of the name; it moves if the
  // first sample type is renamed.
  const size_t memberCount = TypeTable + 4 + 1 + 6 + 4;  // after the type count, "TPOINT" and its size
  // Byte 4 is the last of the signature, TypeTable - 4 holds the code size and TypeTable - 8 the
  // data size. A negative code size is Damaged, while one merely larger than the file is
  // Truncated.
  const Case cases[] = {
      {"other signature", [](std::string& b) { b[4] = '1'; }, KpuError::Signature},
      {"not a unit file", [](std::string& b) { b = "MZ\x90"; }, KpuError::Signature},
      {"huge type count", [](std::string& b) { PutInt(b, TypeTable, 0x7FFFFFFF); }, KpuError::Damaged},
      {"negative type count", [](std::string& b) { PutInt(b, TypeTable, -1); }, KpuError::Damaged},
      {"101 members", [&](std::string& b) { PutInt(b, memberCount, 101); }, KpuError::Damaged},
      {"negative code size", [](std::string& b) { PutInt(b, TypeTable - 4, -5); }, KpuError::Damaged},
      {"code larger than the file", [](std::string& b) { PutInt(b, TypeTable - 4, 1 << 30); },
       KpuError::Truncated},
      {"data size too small", [](std::string& b) { PutInt(b, TypeTable - 8, 8); }, KpuError::Damaged},
  };
  for (const Case& c : cases) {
    // Each case starts from a fresh copy, so damage does not add up.
    std::string bytes = good;
    c.damage(bytes);
    KpuUnit out;
    std::string detail;
    EXPECT_EQ(ReadKpu(bytes, out, &detail), c.expected) << c.what << ": " << detail;
  }
}

// The unit is changed before encoding, so the layout stays consistent and the reader has to catch
// the value itself.
TEST(KpuFile, LimitsAndOffsetsOfTheContentAreChecked) {
  struct Case {
    const char* what;
    std::function<void(KpuUnit&)> damage;
  };
  // The offsets sit just past the limit: with 24 bytes of code, a fix-up at 21 would patch bytes
  // 21 to 24, and the last valid entry is 23. An empty first name has no earlier name to repeat.
  const Case cases[] = {
      {"100 parameters", [](KpuUnit& u) { u.routines[0].params.resize(100); }},
      {"fix-up past the code", [](KpuUnit& u) { u.dataFixups[0].codeOffset = int32_t(u.code.size()) - 3; }},
      {"negative fix-up offset", [](KpuUnit& u) { u.routineFixups[0].codeOffset = -1; }},
      {"cycle entry past the code", [](KpuUnit& u) { u.cycleEntry = int32_t(u.code.size()); }},
      {"empty first fix-up name", [](KpuUnit& u) { u.dataFixups[0].name.clear(); }},
      {"negative variable size", [](KpuUnit& u) { u.vars[0].size = -300; }},
  };
  for (const Case& c : cases) {
    KpuUnit u = SampleKpu();
    c.damage(u);
    KpuUnit out;
    std::string detail;
    EXPECT_EQ(ReadKpu(EncodeKpu(u), out, &detail), KpuError::Damaged) << c.what;
    EXPECT_FALSE(detail.empty()) << c.what;
  }
}

// The 23 header bytes satisfy ReadKpuHeader, but ReadKpu goes on to the type count and finds the
// end.
TEST(KpuFile, HeaderAloneGivesTheStamp) {
  std::string bytes = EncodeKpu(SampleKpu()).substr(0, TypeTable);
  KpuUnit out;
  ASSERT_EQ(ReadKpuHeader(bytes, out), KpuError::None);
  EXPECT_EQ(out.compileTime, 45000.5);
  EXPECT_EQ(ReadKpu(bytes, out), KpuError::Truncated);
}

class KpuDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    dir_ = fs::temp_directory_path() / ("kpu_disk_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run that never reached TearDown may have left under the same name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(KpuDisk, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
  std::string path = (dir_ / "UNIT1.KPU").string();
  // The unnamed stream closes at the end of the statement, so the old content is on disk before
  // the save.
  std::ofstream(path) << "old content";
  std::string error;
  ASSERT_TRUE(SaveKpuFile(path, SampleKpu(), error)) << error;
  // One entry means that the save replaced the file under its own name and left nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
  KpuUnit out;
  EXPECT_EQ(ReadKpuFile((dir_ / "unit1.kpu").string(), out), KpuError::None);  // any letter case
  EXPECT_EQ(out.usedUnits.size(), 2u);
}

// Saving does not create folders; the error must name the file, and reading the same path gives
// Io.
TEST_F(KpuDisk, SaveIntoAMissingFolderFails) {
  std::string error;
  EXPECT_FALSE(SaveKpuFile((dir_ / "nowhere" / "X.KPU").string(), SampleKpu(), error));
  EXPECT_NE(error.find("X.KPU"), std::string::npos);
  KpuUnit out;
  EXPECT_EQ(ReadKpuFile((dir_ / "nowhere" / "X.KPU").string(), out), KpuError::Io);
}
