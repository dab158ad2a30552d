/*
 * Tests the archive builder and reader together on real files in a temporary folder. Entries are
 * written onto a copy of a probe program or onto images made by hand, and InitExeArchive then
 * makes the reader take that file as the running program. The expected bytes come from the local
 * marker and u32 helpers, which do not call the code under test. Builder and reader keep state for
 * the whole process, so the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "platform/launch32.h"
#include "unit32/archive/mergeexe.h"

namespace fs = std::filesystem;

namespace {

// The marker bytes, put together at run time so that this program holds no copy of them before the
// archive placeholder.
std::string marker() {
  std::string m = "G#I_SIZE";
  // The volatile read stops the compiler from folding the finished marker into a constant.
  volatile char p = 'P';
  m[1] = p;
  return m;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

std::string streamText(std::istream& in) { return std::string(std::istreambuf_iterator<char>(in), {}); }

// Lowest byte first, as the format stores it: 112 gives the bytes 0x70, 0, 0, 0.
std::string u32(uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// Runs a program of this build's architecture and returns its exit code and standard output.
std::pair<int, std::string> run(const std::string& program, const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return {-1, ""};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
#if defined(__i386__)
    platform::exec32(program, args);
#else
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
#endif
    // Reached only when the exec fails. _exit skips the exit handlers and the stdio buffers that
    // the child inherited from the test program.
    _exit(127);
  }
  // The parent has to close its own write end, or read would never report the end of the output.
  close(out[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  // Waits only once the output is drained: a child blocked on a full pipe would never exit.
  waitpid(pid, &status, 0);
  // A program killed by a signal has no exit code and gives -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text};
}

class Archive : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/kplc_archive_XXXXXX";
    root = mkdtemp(templ);
    // Names and folders left by an earlier test would make additions succeed without writing, or
    // find files elsewhere.
    ClearAddedFileNames();
    SetArchiveSearchFolders("", "");
  }
  void TearDown() override {
    // Closes an executable that a failed assertion may have left open, then points the reader back
    // at this program before the folder disappears.
    CloseExeBuild();
    InitExeArchive();
    fs::remove_all(root);
  }
  // A prepared file of size bytes holding one archived file "Data.txt".
  void archiveOne(const fs::path& exe, const std::string& content) {
    writeFile(root / "Data.txt", content);
    // Without this, a second call in the same test would find DATA.TXT already added, answer true
    // and write nothing.
    ClearAddedFileNames();
    ASSERT_TRUE(AddFileToExe(exe.string(), (root / "Data.txt").string()));
    ASSERT_TRUE(CloseExeBuild());
  }
  fs::path root;
};

}  // namespace

TEST_F(Archive, CopyOfAProgramCarriesFilesTheOriginalDoesNot) {
  const std::string original = ARCHIVE_PROBE;
  std::string image = readAll(original);
  size_t first = image.find(marker());
  // An image without the marker would turn the offset read below into a meaningless position.
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(image.substr(first + 8, 4), "XXXX");  // the placeholder is the first marker
  EXPECT_EQ(run(original, {root.string()}), std::make_pair(1, std::string("no archive\n")));

  fs::path app = root / "app";
  fs::copy_file(original, app);
  // The copy still carries the unpatched placeholder, which counts as no archive.
  EXPECT_EQ(FindExeArchive(app.string()), 0u);
  auto baseSize = static_cast<int64_t>(fs::file_size(app));
  EXPECT_EQ(PrepareExeArchive(app.string()), baseSize);

  fs::create_directories(root / "prj");
  fs::create_directories(root / "mods");
  fs::create_directories(root / "out");
  std::string units(40000, '\0');
  // A fixed seed gives the same bytes on every run. The values 0 to 6 include zero bytes, which
  // would expose code that treats the data as C strings.
  std::mt19937 random(7);
  for (auto& c : units) c = static_cast<char>(random() % 7);
  writeFile(root / "prj" / "Dico.lng", "Fichier\tFile\r\n");
  writeFile(root / "prj" / "MVARGLOB.KPU", units);
  writeFile(root / "prj" / "Empty.txt", "");
  // Same key as prj/Dico.lng but other content, so the extracted text shows that the first folder
  // wins.
  writeFile(root / "mods" / "dico.LNG", "another dictionary");
  writeFile(root / "mods" / "Extra.bmp", "BM...");

  // The second folder is given with a drive letter and in another case than on disk, so finding
  // Extra.bmp there also exercises the path resolution.
  SetArchiveSearchFolders((root / "prj").string(), "C:" + (root / "MODS").string());
  EXPECT_TRUE(AddFileToExe(app.string(), "Dico.lng"));
  EXPECT_TRUE(AddFileToExe(app.string(), "mvarglob.kpu"));
  EXPECT_TRUE(AddFileToExe(app.string(), (root / "prj" / "Empty.txt").string()));
  auto sizeBefore = fs::file_size(app);
  EXPECT_TRUE(AddFileToExe(app.string(), "DICO.LNG"));  // stored once per build
  EXPECT_EQ(fs::file_size(app), sizeBefore);
  EXPECT_TRUE(AddFileToExe(app.string(), "Extra.bmp"));
  // The two refused additions below must leave the file at this size.
  sizeBefore = fs::file_size(app);
  EXPECT_FALSE(AddFileToExe(app.string(), "Missing.kpu"));
  EXPECT_FALSE(AddFileToExe(app.string(), ""));
  EXPECT_TRUE(CloseExeBuild());
  EXPECT_EQ(fs::file_size(app), sizeBefore);
  // The archive starts where the program image ended before the first addition.
  EXPECT_EQ(FindExeArchive(app.string()), static_cast<uint32_t>(baseSize));

  // The copy runs as a program of its own and reads its own executable. It lists the entries in
  // the order they were added, and 14 is the length of the Dico.lng text with its tab and line
  // end.
  auto [code, output] = run(app.string(), {(root / "out").string()});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(output, "DICO.LNG 14\nMVARGLOB.KPU 40000\nEMPTY.TXT 0\nEXTRA.BMP 5\n");
  EXPECT_EQ(readAll(root / "out" / "DICO.LNG"), "Fichier\tFile\r\n");
  EXPECT_EQ(readAll(root / "out" / "MVARGLOB.KPU"), units);
  EXPECT_EQ(readAll(root / "out" / "EXTRA.BMP"), "BM...");
  EXPECT_TRUE(fs::exists(root / "out" / "EMPTY.TXT"));

  // The same reads in this process, with the copy taken as the running program.
  InitExeArchive(app.string());
  EXPECT_TRUE(IsArchivedFile("Q:\\Any\\dico.lng"));
  EXPECT_FALSE(IsArchivedFile((root / "prj" / "Missing.kpu").string()));
  auto dico = OpenArchivedFile("/nowhere/Dico.lng");
  ASSERT_TRUE(dico);
  EXPECT_EQ(streamText(*dico), "Fichier\tFile\r\n");
  // An empty file gives an open stream with no bytes, which differs from the null of a failed
  // lookup.
  auto empty = OpenArchivedFile("empty.txt");
  ASSERT_TRUE(empty);
  EXPECT_EQ(streamText(*empty), "");
  writeFile(root / "prj" / "Disk.txt", "from disk");
  // The archive has no DISK.TXT, so the disk file answers, found although the folder and the name
  // differ in case.
  auto disk = OpenArchivedFile((root / "PRJ" / "disk.txt").string());
  ASSERT_TRUE(disk);
  EXPECT_EQ(streamText(*disk), "from disk");
  EXPECT_FALSE(OpenArchivedFile((root / "prj" / "None.txt").string()));

  // The original: no archive, disk files only.
  InitExeArchive(original);
  std::vector<std::string> names;
  EXPECT_FALSE(ListArchivedFiles(names));
  EXPECT_FALSE(IsArchivedFile("Dico.lng"));
  // Extra proof of the switch: the same name now gives the disk file's text instead of the
  // archived one.
  dico = OpenArchivedFile((root / "mods" / "Dico.lng").string());
  ASSERT_TRUE(dico);
  EXPECT_EQ(streamText(*dico), "another dictionary");
  EXPECT_FALSE(ExtractArchivedFile("Dico.lng", (root / "out" / "X").string()));
}

TEST_F(Archive, ThisTestProgramCarriesNoArchive) {
  InitExeArchive();
  std::vector<std::string> names;
  EXPECT_FALSE(ListArchivedFiles(names));
  EXPECT_EQ(FindExeArchive("/proc/self/exe"), 0u);
  std::string image = readAll("/proc/self/exe");
  // The reader stops at the first marker, so another copy of it ahead of the placeholder would
  // break this program's own lookup.
  EXPECT_EQ(image.substr(image.find(marker()) + 8, 4), "XXXX");
}

TEST_F(Archive, FileWithoutMarkerGetsOneAppended) {
  fs::path exe = root / "plain.bin";
  writeFile(exe, std::string(100, 'a'));
  EXPECT_EQ(PrepareExeArchive(exe.string()), 0);
  // 100 bytes of content plus 8 of marker and 4 of offset make 112, the position just past them.
  EXPECT_EQ(readAll(exe).substr(100), marker() + u32(112));
  archiveOne(exe, "payload");
  EXPECT_EQ(FindExeArchive(exe.string()), 112u);
  // 13 is the 5-byte header plus the 8 characters of DATA.TXT; the rest of the file after 112 is
  // the packed data, whose length comes first.
  EXPECT_EQ(readAll(exe).substr(112, 4), u32(static_cast<uint32_t>(fs::file_size(exe) - 112 - 13)));
  InitExeArchive(exe.string());
  auto in = OpenArchivedFile("data.TXT");
  ASSERT_TRUE(in);
  EXPECT_EQ(streamText(*in), "payload");
  EXPECT_EQ(PrepareExeArchive((root / "missing").string()), -1);
}

TEST_F(Archive, MarkerSearch) {
  // Markers straddling or touching the 16384-byte block boundary, each the unpatched placeholder.
  for (size_t at : {16376u, 16377u, 16380u, 16383u, 16384u, 5u}) {
    fs::path exe = root / ("m" + std::to_string(at));
    // The second block starts at 16384 - 8 = 16376. A marker at 16376 still fits in the first
    // block, those at 16377, 16380 and 16383 are cut by its end and found at 1, 4 and 7 of the
    // second, and one at 16384 is found at 8.
    std::string image(40000, 'z');
    // Replaces 12 characters by 12, so the image stays at 40000 bytes, the offset expected below.
    image.replace(at, 12, marker() + "XXXX");
    writeFile(exe, image);
    EXPECT_EQ(FindExeArchive(exe.string()), 0u) << at;
    EXPECT_EQ(PrepareExeArchive(exe.string()), 40000) << at;
    EXPECT_EQ(readAll(exe).substr(at + 8, 4), u32(40000)) << at;
    archiveOne(exe, "x");
    EXPECT_EQ(FindExeArchive(exe.string()), 40000u) << at;
  }

  // Images with 50 trailing characters and one marker are 2 + 8 + 4 + 50 = 64 bytes long, so 64 is
  // the first offset refused and 60 is accepted. The offset 0x158 is stored with 0x58, the letter
  // X, as its first byte: only four of them together mean the placeholder. The last image has just
  // the 8 marker bytes, and the search needs more than 8.
  struct Case {
    const char* what;
    std::string image;
    uint32_t offset;
  } cases[] = {
      {"later markers are not looked at", "ab" + marker() + "XXXX" + std::string(50, 'z') + marker() + u32(10) +
                                              std::string(50, 'z'), 0},
      {"offset past the end", "ab" + marker() + u32(1000) + std::string(50, 'z'), 0},
      {"offset at the end", "ab" + marker() + u32(64) + std::string(50, 'z'), 0},
      {"offset inside", "ab" + marker() + u32(60) + std::string(50, 'z'), 60},
      {"offset whose first byte is X", "ab" + marker() + u32(0x158) + std::string(0x158, 'z'), 0x158},
      {"too short to hold a marker", marker(), 0},
  };
  for (const auto& c : cases) {
    fs::path exe = root / "case";
    writeFile(exe, c.image);
    EXPECT_EQ(FindExeArchive(exe.string()), c.offset) << c.what;
  }
}

TEST_F(Archive, DamagedEntryIsAnErrorNotAnEmptyFile) {
  fs::path exe = root / "app.bin";
  writeFile(exe, std::string(100, 'a'));
  PrepareExeArchive(exe.string());
  std::string text;
  // The text is 18890 bytes long, enough for packed data with a middle to damage, yet its packed
  // length fits in the two low bytes read below.
  for (int i = 0; i < 2000; ++i) text += "line " + std::to_string(i) + "\n";
  writeFile(root / "Bad.txt", text);
  writeFile(root / "Good.txt", text);
  ASSERT_TRUE(AddFileToExe(exe.string(), (root / "Bad.txt").string()));
  ASSERT_TRUE(AddFileToExe(exe.string(), (root / "Good.txt").string()));
  ASSERT_TRUE(CloseExeBuild());

  std::string image = readAll(exe);
  uint32_t badLength = static_cast<unsigned char>(image[112]) | static_cast<unsigned char>(image[113]) << 8;
  // The entry starts at 112, followed by 5 header bytes and the 7 characters of BAD.TXT, so its
  // data starts at 124. The length field stays intact and the walk can still step over the entry.
  image[112 + 5 + 7 + badLength / 2] ^= 0x55;  // inside BAD.TXT's compressed data
  writeFile(exe, image);

  InitExeArchive(exe.string());
  // The name lookup does not inflate, so it neither notices the damage nor sets an error text.
  EXPECT_TRUE(IsArchivedFile("Bad.txt"));
  EXPECT_EQ(ArchiveErrorText(), "");
  EXPECT_FALSE(OpenArchivedFile((root / "Bad.txt").string()));  // even though a disk file of that name exists
  EXPECT_NE(ArchiveErrorText().find("BAD.TXT"), std::string::npos);
  EXPECT_FALSE(ExtractArchivedFile("Bad.txt", (root / "Extracted.txt").string()));
  EXPECT_FALSE(fs::exists(root / "Extracted.txt"));
  // Damage inside one entry's data must not hide the entries after it.
  auto good = OpenArchivedFile("Good.txt");
  ASSERT_TRUE(good);
  EXPECT_EQ(streamText(*good), text);
  std::vector<std::string> names;
  // Listing reads headers only, so it succeeds despite the damaged data.
  EXPECT_TRUE(ListArchivedFiles(names));
  EXPECT_EQ(names, (std::vector<std::string>{"BAD.TXT", "GOOD.TXT"}));

  // Cut inside the last entry: its header promises more than the file holds.
  fs::resize_file(exe, fs::file_size(exe) - 10);
  InitExeArchive(exe.string());
  EXPECT_FALSE(OpenArchivedFile("Good.txt"));
  EXPECT_FALSE(ExtractArchivedFile("Good.txt", (root / "Extracted.txt").string()));
  // The listing adds to the vector, so the names of the earlier call have to go first.
  names.clear();
  // BAD.TXT is walked over, then the length of GOOD.TXT runs past the shortened end, and the whole
  // listing fails.
  EXPECT_FALSE(ListArchivedFiles(names));
  EXPECT_FALSE(ArchiveErrorText().empty());
}

namespace {

// One zlib stream of size zero bytes, made a chunk at a time.
std::string zerosStream(size_t size) {
  z_stream z{};
  deflateInit(&z, Z_BEST_SPEED);
  std::string zeros(1 << 20, '\0'), packed;
  char out[65536];
  size_t left = size;
  int flush;
  do {
    // Input goes in 1 MiB at a time, so the 64 MiB never stand in memory together. For 64 MiB + 1
    // there are 64 full pieces and a last one of 1 byte, which is sent with Z_FINISH.
    size_t n = std::min(left, zeros.size());
    left -= n;
    flush = left ? Z_NO_FLUSH : Z_FINISH;
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = static_cast<uInt>(n);
    // A full output buffer means deflate may hold more output, so it is called again until space
    // is left over.
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, flush);
      packed.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return packed;
}

}  // namespace

// An entry may inflate to ArchiveMaxEntrySize bytes and no more: a larger one is damaged, whatever its
// compressed length, and the builder refuses a file it could not store.
TEST_F(Archive, InflatedEntriesAreBounded) {
  fs::path exe = root / "app.bin";
  writeFile(exe, std::string(100, 'a'));
  PrepareExeArchive(exe.string());
  std::string image = readAll(exe);
  // The entries are put together by hand because AddFileToExe would refuse the larger one. The
  // first inflates to exactly the limit, the second to one byte more, so the pair pins both sides
  // of the boundary.
  for (auto [name, size] : {std::pair{"FULL.BIN", size_t(ArchiveMaxEntrySize)}, {"BOMB.BIN", ArchiveMaxEntrySize + 1u}}) {
    std::string packed = zerosStream(size);
    image += u32(static_cast<uint32_t>(packed.size())) + char(std::strlen(name)) + name + packed;
  }
  writeFile(exe, image);
  InitExeArchive(exe.string());
  auto full = OpenArchivedFile("Full.bin");
  ASSERT_TRUE(full);
  // Seeking to the end gives the size without making another 64 MiB copy.
  full->seekg(0, std::ios::end);
  EXPECT_EQ(full->tellg(), std::streamoff(ArchiveMaxEntrySize));
  // Frees the 64 MiB before the next entry is inflated.
  full.reset();
  EXPECT_TRUE(IsArchivedFile("Bomb.bin"));
  EXPECT_FALSE(OpenArchivedFile("Bomb.bin"));
  EXPECT_NE(ArchiveErrorText().find("BOMB.BIN"), std::string::npos);
  EXPECT_FALSE(ExtractArchivedFile("Bomb.bin", (root / "Bomb.bin").string()));

  fs::path large = root / "Large.bin";
  writeFile(large, "");
  // Growing an empty file sets the size without writing the content, and the builder refuses it on
  // size before reading it.
  fs::resize_file(large, ArchiveMaxEntrySize + 1u);
  EXPECT_FALSE(AddFileToExe(exe.string(), large.string()));
}
