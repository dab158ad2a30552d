// Icon replacement in PE images made by the test: icon 1 overwritten in place and nothing else, images
// without it left alone, and damaged headers and directories refused without a change.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ide/builder/peimage.h"
#include "ide/builder/tests/pefixture.h"

namespace {

namespace fs = std::filesystem;

// Each test builds a fixture image in memory, writes it to a scratch folder, runs the code under
// test on that path and compares results, or the bytes read back, with the ones it started from.
// Write returns the full path that PeImage and ReplaceExeIcon take, and Read gives the whole file,
// so a stray change anywhere in the image shows.
class PeImageTest : public testing::Test {
protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder = fs::temp_directory_path() / ("kplc-pe-" + std::to_string(getpid()));
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string Write(const std::string& name, const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, so the file is closed before
    // its path is handed on.
    std::ofstream((folder / name).string(), std::ios::binary) << bytes;
    return (folder / name).string();
  }
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path folder;
};

TEST_F(PeImageTest, TheResourceWalkFindsIdsAndNames) {
  PeImage image(Write("app.exe", PeFixture(true).bytes));
  ASSERT_EQ(image.Error(), "");
  size_t header = 0;
  EXPECT_TRUE(image.FindSection(".RSRC", header)) << "names compare without case";
  // Section headers take 40 bytes each, so the second one starts at 0x138 + 0x28 = 0x160 in the
  // file.
  EXPECT_EQ(header, PeFixture::Sections + 40);
  ASSERT_TRUE(image.ScanResources());
  ASSERT_EQ(image.Resources().size(), 2u);
  const PeResource& icon = image.Resources()[0];
  EXPECT_EQ(icon.Type, 3u);
  EXPECT_EQ(icon.Id, 1u);
  EXPECT_EQ(icon.Language, 0x409u);
  EXPECT_EQ(icon.Size, 16u);
  // The data entry holds an address in memory, not a file offset: 0x2100 - 0x2000 (section
  // address) + 0x400 (raw offset) = 0x500.
  EXPECT_EQ(icon.DataPosition, PeFixture::IconData);
  EXPECT_EQ(image.Resources()[1].Name, u"CFG");
  EXPECT_EQ(image.Resources()[1].DataPosition, PeFixture::NamedData);
}

TEST_F(PeImageTest, Icon1IsReplacedInPlaceAndNothingElse) {
  const std::string before = PeFixture(true).bytes;
  const std::string exe = Write("app.exe", before);
  EXPECT_EQ(ReplaceExeIcon(Write("Picture.ico", IconFile(40)), exe), IconReplacement::Replaced);
  std::string expected = before;
  // The file offers 40 bytes of picture after its 22-byte header, but the slot holds 16: only the
  // first 16 go in and the image keeps its length.
  expected.replace(PeFixture::IconData, 16, std::string(16, char(0x5A)));
  EXPECT_EQ(Read(exe), expected);
}

TEST_F(PeImageTest, ImagesWithoutIcon1AreLeftAlone) {
  const std::string icon = Write("Picture.ico", IconFile(40));
  const struct {
    const char* name;
    std::string bytes;
    IconReplacement result;
  } cases[] = {
      {"no .rsrc", PeFixture(false).bytes, IconReplacement::NoIcon},
      {"an ELF image", std::string("\x7F" "ELF") + std::string(200, '\0'), IconReplacement::NotPe},
      {"an icon file too short", PeFixture(true).bytes, IconReplacement::NoIcon},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string exe = Write("app.exe", c.bytes);
    // Of the NoIcon cases only the full fixture is 0x600 bytes long; it gets a picture of 15
    // bytes, one fewer than the 16 of icon 1.
    const std::string from = c.result == IconReplacement::NoIcon && c.bytes.size() == 0x600
                                 ? Write("Short.ico", IconFile(15))
                                 : icon;
    EXPECT_EQ(ReplaceExeIcon(from, exe), c.result);
    EXPECT_EQ(Read(exe), c.bytes);
  }
  EXPECT_EQ(ReplaceExeIcon((folder / "none.ico").string(), Write("app.exe", PeFixture(true).bytes)),
            IconReplacement::MissingFile);
}

TEST_F(PeImageTest, DamagedHeadersAndDirectoriesAreRefusedUnchanged) {
  const std::string icon = Write("Picture.ico", IconFile(40));
  auto damaged = [](auto change) {
    PeFixture f(true);
    change(f);
    return f.bytes;
  };
  // Each case breaks one field. Data at 0x21F8 with 16 bytes ends at 0x2208, past the section's
  // end at 0x2200; a raw offset of 0x5F0 plus 0x200 passes the file's 0x600 bytes. An empty error
  // means that any message will do.
  const struct {
    const char* name;
    std::string bytes;
    const char* error;
  } cases[] = {
      {"PE header past the end", damaged([](PeFixture& f) { f.U32(0x3C, 0x10000); }), "Not a PE (WIN32 Executable) file"},
      {"no PE signature", damaged([](PeFixture& f) { f.bytes[PeFixture::Pe] = 'X'; }), "Not a PE (WIN32 Executable) file"},
      {"resources past the end", damaged([](PeFixture& f) { f.U32(PeFixture::Sections + 40 + 20, 0x5F0); }), ""},
      {"too many root entries", damaged([](PeFixture& f) { f.Directory(0, 0, 0xFFFF); }), ""},
      {"type directory outside", damaged([](PeFixture& f) { f.Entry(0x10, 3, 0x80001000); }), ""},
      {"data outside the section", damaged([](PeFixture& f) { f.Data(0x50, 0x21F8, 16); }), ""},
      {"data before the section", damaged([](PeFixture& f) { f.Data(0x50, 0x1F00, 16); }), ""},
      {"name past the end", damaged([](PeFixture& f) { f.U16(PeFixture::Rsrc + 0x90, 0x4000); }), ""},
      {"a directory pointing at itself", damaged([](PeFixture& f) { f.Entry(0x30, 1, 0x80000020); }), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string exe = Write("app.exe", c.bytes);
    std::string error;
    EXPECT_EQ(ReplaceExeIcon(icon, exe, &error), IconReplacement::Refused);
    if (*c.error) EXPECT_EQ(error, c.error);
    else EXPECT_FALSE(error.empty());
    EXPECT_EQ(Read(exe), c.bytes);
  }
}

}  // namespace
