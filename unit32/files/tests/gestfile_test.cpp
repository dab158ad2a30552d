/*
 * Runs the functions of gestfile.h and the two file handles against real files. The tests that
 * touch the disk use the Files fixture, which gives each a new temporary folder and gathers
 * reported errors in a vector, so a test can state exactly which failures were reported. Paths are
 * often passed with a drive letter, backslashes or another letter case, while std::filesystem
 * looks at the true names on disk. CopyOneFile and TransExchange also change the current folder
 * and put it back.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "unit32/files/gestfile.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR LF as stored. A missing file reads as an empty string, so tests that care
// check existence separately.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is closed at the end of the statement, so the data is in the file before
// the next line runs.
void writeFile(const fs::path& p, const std::string& data) { std::ofstream(p, std::ios::binary) << data; }

// "C:" and backslashes in front of a Linux path, as the system's files write paths.
std::string windowsForm(const fs::path& p) {
  // "/tmp/x/A" becomes "C:\tmp\x\A".
  std::string s = "C:" + p.string();
  for (auto& c : s)
    if (c == '/') c = '\\';
  return s;
}

// A fresh folder with sub-folders A and B; file errors are collected instead of printed.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name into this array, so it cannot be a pointer to a literal.
    char templ[] = "/tmp/kplc_files_XXXXXX";
    root = mkdtemp(templ);
    fs::create_directories(root / "A");
    fs::create_directories(root / "B");
    SetFileErrorReporter([this](const std::string& prefix, const std::string& name) {
      errors.push_back(prefix + name);
    });
  }
  void TearDown() override {
    // The reporter holds this fixture's address and must be gone before the fixture is; an empty
    // function brings back the default one.
    SetFileErrorReporter(nullptr);
    std::error_code ec;
    // The Delete test takes the write permission from A, and without it remove_all could not empty
    // the folder.
    fs::permissions(root / "A", fs::perms::owner_all, ec);
    fs::remove_all(root, ec);
  }
  std::vector<std::string> names(const fs::path& folder) {
    std::vector<std::string> list;
    ListFiles(list, (folder / "*.*").string());
    return list;
  }
  fs::path root;
  std::vector<std::string> errors;
};

// Runs check in a child process without root's privileges, so that permissions hold. Exit code 77 means
// the check could not be set up.
int inUnprivilegedChild(const std::function<int()>& check) {
  pid_t pid = fork();
  // The group is dropped before the user, because a process that has given up root can no longer
  // change its group.
  if (pid == 0) {
    // Root drops to nobody; anyone else is bound by the permissions already.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    // _exit skips the exit handlers and stream buffers copied from the parent, which would
    // otherwise run and be written twice.
    _exit(check());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal gives -1, which is neither success (0) nor the skip code (77).
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PathParts, SplitsLikeTheSystem) {
  // The name is cut at its first dot and the extension starts at the last, so Demo.Lad.Bak gives
  // Demo and .Bak. The dot in the folder A.B must not count for either, and a root keeps its
  // separator.
  struct Case {
    std::string path, folder, nameNoExt, extension;
  } cases[] = {
      {"C:\\Prj\\Demo.Lad.Bak", "C:\\Prj", "Demo", ".Bak"},
      {"C:\\Prj\\Demo.Lad", "C:\\Prj", "Demo", ".Lad"},
      {"C:\\Demo.Lad", "C:\\", "Demo", ".Lad"},
      {"C:Demo", "C:", "Demo", ""},
      {"/home/prj/Unit1.Pas", "/home/prj", "Unit1", ".Pas"},
      {"/Unit1", "/", "Unit1", ""},
      {"Unit1.*", "", "Unit1", ".*"},
      {"C:\\A.B\\Name", "C:\\A.B", "Name", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FileFolder(c.path), c.folder) << c.path;
    EXPECT_EQ(FileNameNoExt(c.path), c.nameNoExt) << c.path;
    EXPECT_EQ(FileExtension(c.path), c.extension) << c.path;
  }
}

TEST(Texts, TrimAssignAndNumbers) {
  EXPECT_EQ(TrimBlanks(" \t \t"), "");
  // Only spaces and tabs are trimmed, so the control character stops the trimming at the end.
  EXPECT_EQ(TrimBlanks("\t a b \x01 "), "a b \x01");
  EXPECT_EQ(TrimBlanks(u" x\t"), u"x");

  std::string v = "Abc";
  EXPECT_FALSE(AssignIfChanged("Abc", v));
  // The comparison minds letter case, so "abc" replaces "Abc".
  EXPECT_TRUE(AssignIfChanged("abc", v));
  EXPECT_EQ(v, "abc");

  // Rows expecting 0 hold refused texts. "inf" and "0x10" are there because strtod would take
  // them, "1,5" because some locales would, and "- 1" because no blank may follow the sign.
  struct Case {
    const char* text;
    double value;
  } numbers[] = {{"1.5", 1.5}, {" -2e3\t", -2000}, {"+.5", 0.5}, {"7.", 7}, {"1E-2", 0.01},
                 {"1,5", 0},   {"abc", 0},        {"", 0},      {"1e", 0}, {"inf", 0},
                 {"0x10", 0},  {"1.5x", 0},       {".", 0},     {"- 1", 0}};
  for (auto c : numbers) EXPECT_DOUBLE_EQ(StrToFloatOrZero(c.text), c.value) << c.text;
}

TEST_F(Files, FoldersAndListing) {
  // The empty last component makes the path end in a separator, which CreateFolder has to accept.
  std::string nested = windowsForm(root / "b" / "x" / "y" / "");
  EXPECT_TRUE(CreateFolder(nested));
  EXPECT_TRUE(fs::is_directory(root / "B" / "x" / "y"));  // "b" found as the existing B
  EXPECT_TRUE(FolderExists(windowsForm(root / "B" / "X")));
  EXPECT_FALSE(CreateFolder(""));
  writeFile(root / "A" / "f.txt", "x");
  EXPECT_FALSE(FolderExists((root / "A" / "f.txt").string()));
  EXPECT_FALSE(FolderExists((root / "none").string()));
  EXPECT_FALSE(RemoveFolder((root / "B" / "x").string()));  // not empty
  EXPECT_TRUE(RemoveFolder(windowsForm(root / "b" / "X" / "Y")));
  EXPECT_FALSE(fs::exists(root / "B" / "x" / "y"));

  writeFile(root / "A" / "Unit1.Pas", "p");
  writeFile(root / "A" / "UNIT1.kpu", "k");
  writeFile(root / "A" / "Unit1", "n");
  writeFile(root / "A" / ".hidden", "h");
  // A folder whose name fits *.PAS, to show that listing goes by file type as well as by name.
  fs::create_directories(root / "A" / "Sub.Pas");
  // The entry already there proves that ListFiles appends and leaves earlier entries out of the
  // sorting.
  std::vector<std::string> list{"kept"};
  ListFiles(list, windowsForm(root / "a" / "unit1.*"));
  // Capital N sorts before small n, hence UNIT1.kpu comes first; Unit1 is listed because a mask
  // ending in .* also fits the bare name.
  EXPECT_EQ(list, (std::vector<std::string>{"kept", "UNIT1.kpu", "Unit1", "Unit1.Pas"}));
  EXPECT_EQ(names(root / "A"), (std::vector<std::string>{"UNIT1.kpu", "Unit1", "Unit1.Pas", "f.txt"}));
  list.clear();
  ListFiles(list, (root / "A" / "*.PAS").string());
  EXPECT_EQ(list, std::vector<std::string>{"Unit1.Pas"});
}

TEST_F(Files, CopyOneFile) {
  writeFile(root / "A" / "Demo.Lad", "ladder");
  // The old content is longer than the new, so a copy that failed to shorten the file would leave
  // a tail behind.
  writeFile(root / "B" / "Demo.Lad", "old content, longer");
  EXPECT_TRUE(CopyFiles(windowsForm(root / "a" / "demo.lad"), windowsForm(root / "b" / "DEMO.LAD")));
  EXPECT_EQ(readAll(root / "B" / "Demo.Lad"), "ladder");
  EXPECT_EQ(names(root / "B"), std::vector<std::string>{"Demo.Lad"});  // replaced, not added beside

  // Onto itself, written another way: true, and the file is left alone (same inode, same data).
  auto mode = fs::status(root / "A" / "Demo.Lad").permissions();
  struct stat before, after;
  stat((root / "A" / "Demo.Lad").c_str(), &before);
  // The relative name DEMO.LAD needs A as the current folder, so that two quite different
  // spellings lead to one file.
  auto old = fs::current_path();
  fs::current_path(root / "A");
  EXPECT_TRUE(CopyFiles("DEMO.LAD", windowsForm(root / "A" / "Demo.Lad")));
  fs::current_path(old);
  stat((root / "A" / "Demo.Lad").c_str(), &after);
  // A file written anew and put in place of the old one would normally carry another inode number.
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(fs::status(root / "A" / "Demo.Lad").permissions(), mode);

  for (const char* aux : {"AUX", "aux.txt", "Aux.Lad"})
    EXPECT_FALSE(CopyFiles((root / "A" / "Demo.Lad").string(), (root / "B" / aux).string())) << aux;
  EXPECT_FALSE(fs::exists(root / "B" / "AUX"));
  EXPECT_FALSE(CopyFiles((root / "A" / "Missing.Lad").string(), (root / "B" / "X.Lad").string()));
  // A copy without a source must not leave an empty target behind.
  EXPECT_FALSE(fs::exists(root / "B" / "X.Lad"));
}

TEST_F(Files, CopyPatterns) {
  writeFile(root / "A" / "Unit1.Pas", "pas");
  writeFile(root / "A" / "Unit1.KPU", "kpu");
  writeFile(root / "A" / "Unit1.Lad.Bak", "bak");
  // Begins with Unit1 as well but must stay out of Unit1.*, as the dot has to follow directly.
  writeFile(root / "A" / "Unit10.Pas", "other");
  writeFile(root / "A" / ".hidden", "h");
  fs::create_directories(root / "A" / "Sub");

  EXPECT_TRUE(CopyFiles(windowsForm(root / "a" / "UNIT1.*"), windowsForm(root / "B" / "Unit2.*")));
  // The whole part after the first dot moves over to the new name, so Unit1.Lad.Bak turns into
  // Unit2.Lad.Bak.
  EXPECT_EQ(names(root / "B"), (std::vector<std::string>{"Unit2.KPU", "Unit2.Lad.Bak", "Unit2.Pas"}));
  EXPECT_EQ(readAll(root / "B" / "Unit2.Lad.Bak"), "bak");
  EXPECT_FALSE(CopyFiles((root / "A" / "None.*").string(), (root / "B" / "X.*").string()));

  fs::path c = root / "C";
  fs::create_directories(c);
  EXPECT_TRUE(CopyFiles(windowsForm(root / "A" / "*.*"), windowsForm(c / "*.*")));
  EXPECT_EQ(names(c), (std::vector<std::string>{"Unit1.KPU", "Unit1.Lad.Bak", "Unit1.Pas", "Unit10.Pas"}));
  EXPECT_FALSE(fs::exists(c / ".hidden"));
  EXPECT_FALSE(fs::exists(c / "Sub"));
  EXPECT_FALSE(CopyFiles((root / "Missing" / "*.*").string(), (c / "*.*").string()));

  // One copy that cannot be made (a folder stands where the file would go) fails the whole call, and
  // every other file is still copied.
  fs::path d = root / "D";
  // This folder takes the name that Unit1.KPU would be copied to.
  fs::create_directories(d / "Unit3.KPU");
  EXPECT_FALSE(CopyFiles((root / "A" / "Unit1.*").string(), (d / "Unit3.*").string()));
  EXPECT_TRUE(fs::exists(d / "Unit3.Pas"));
  EXPECT_TRUE(fs::exists(d / "Unit3.Lad.Bak"));
  // The target folder Gone does not exist, and copying does not create it.
  EXPECT_FALSE(CopyFiles((root / "A" / "*.*").string(), (d / "Unit3.KPU" / "Gone" / "*.*").string()));
}

TEST_F(Files, Rename) {
  writeFile(root / "A" / "Old.Pas", "p");
  writeFile(root / "A" / "Old.Lad.Bak", "b");
  writeFile(root / "A" / "Older.Pas", "o");
  // The folder written in the target pattern is ignored: the files get their new names inside A,
  // and B stays empty.
  EXPECT_TRUE(RenameFiles(windowsForm(root / "a" / "OLD.*"), "D:\\B\\New.*"));
  EXPECT_EQ(names(root / "A"), (std::vector<std::string>{"New.Lad.Bak", "New.Pas", "Older.Pas"}));
  EXPECT_TRUE(names(root / "B").empty());

  // One file: moved to another folder; never over another file; a change of case is allowed.
  EXPECT_TRUE(RenameFiles((root / "A" / "new.pas").string(), windowsForm(root / "B" / "Moved.Pas")));
  EXPECT_EQ(readAll(root / "B" / "Moved.Pas"), "p");
  // Linux would allow Moved.Pas and MOVED.PAS side by side; here they count as the same name, so
  // the move is refused.
  EXPECT_FALSE(RenameFiles((root / "A" / "Older.Pas").string(), (root / "B" / "MOVED.PAS").string()));
  EXPECT_EQ(readAll(root / "B" / "Moved.Pas"), "p");
  // The same two spellings are accepted when the target is the source itself.
  EXPECT_TRUE(RenameFiles((root / "B" / "Moved.Pas").string(), (root / "B" / "MOVED.PAS").string()));
  EXPECT_EQ(names(root / "B"), std::vector<std::string>{"MOVED.PAS"});
  EXPECT_FALSE(RenameFiles((root / "A" / "None.Pas").string(), (root / "A" / "X.Pas").string()));

  // A pattern where one rename is refused reports failure, and the others are done.
  writeFile(root / "A" / "Y.Pas", "y");
  // Blocks Y.Pas from becoming Z.Pas, while Y.Kpu is free to become Z.Kpu.
  writeFile(root / "A" / "Z.Pas", "taken");
  writeFile(root / "A" / "Y.Kpu", "k");
  EXPECT_FALSE(RenameFiles((root / "A" / "Y.*").string(), "Z.*"));
  EXPECT_EQ(readAll(root / "A" / "Z.Pas"), "taken");
  EXPECT_EQ(readAll(root / "A" / "Z.Kpu"), "k");
  EXPECT_FALSE(RenameFiles((root / "A" / "None.*").string(), "X.*"));
}

TEST_F(Files, Delete) {
  writeFile(root / "A" / "Unit1.Pas", "p");
  writeFile(root / "A" / "UNIT1.KPU", "k");
  writeFile(root / "A" / "Unit10.Pas", "o");
  EXPECT_TRUE(DeleteFiles(windowsForm(root / "a" / "unit1.*")));
  EXPECT_EQ(names(root / "A"), std::vector<std::string>{"Unit10.Pas"});
  EXPECT_TRUE(DeleteFiles((root / "A" / "UNIT10.PAS").string()));
  // Finding nothing to delete gives false but is not reported, which is why errors is still empty
  // below.
  EXPECT_FALSE(DeleteFiles((root / "A" / "Unit1.*").string()));
  EXPECT_FALSE(DeleteFiles((root / "A" / "*.Pas").string()));
  EXPECT_TRUE(errors.empty());

  // A file that cannot be deleted is reported, and the call fails.
  writeFile(root / "A" / "Locked.Pas", "l");
  // mkdtemp makes a folder open to its owner alone; others need the execute right on it to reach A
  // from the child.
  fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec);
  // Deleting a file takes write permission on its folder, not on the file, so A is the one that
  // loses it.
  fs::permissions(root / "A", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                  fs::perms::others_exec);
  std::string path = (root / "A" / "Locked.*").string();
  // The child works on its own copy of errors, so it judges the outcome itself and hands it back
  // as an exit code.
  int code = inUnprivilegedChild([&] {
    // Where A can still be written, the deletion would succeed and prove nothing, so the test is
    // skipped.
    if (access((root / "A").c_str(), W_OK) == 0) return 77;
    bool result = DeleteFiles(path);
    return !result && errors == std::vector<std::string>{"Error DeleteFile " + (root / "A" / "Locked.Pas").string()}
               ? 0 : 1;
  });
  if (code == 77) GTEST_SKIP() << "cannot take away the right to delete here";
  EXPECT_EQ(code, 0);
}

TEST_F(Files, Append) {
  writeFile(root / "A" / "Src.txt", std::string(5000, 's'));
  EXPECT_TRUE(AppendFile(windowsForm(root / "a" / "SRC.TXT"), windowsForm(root / "B" / "New.txt")));
  EXPECT_EQ(readAll(root / "B" / "New.txt"), std::string(5000, 's'));
  writeFile(root / "B" / "Log.txt", "head-");
  EXPECT_TRUE(AppendFile((root / "A" / "Src.txt").string(), (root / "b" / "log.TXT").string()));
  EXPECT_EQ(readAll(root / "B" / "Log.txt"), "head-" + std::string(5000, 's'));

  EXPECT_FALSE(AppendFile((root / "A" / "Missing.txt").string(), (root / "B" / "Never.txt").string()));
  EXPECT_FALSE(fs::exists(root / "B" / "Never.txt"));
  // Source and target are one file in two spellings; the append is refused and the size stays
  // 5000.
  EXPECT_FALSE(AppendFile((root / "A" / "Src.txt").string(), (root / "A" / "SRC.txt").string()));
  EXPECT_EQ(fs::file_size(root / "A" / "Src.txt"), 5000u);
  EXPECT_FALSE(AppendFile((root / "A" / "Src.txt").string(), (root / "None" / "x.txt").string()));
}

TEST_F(Files, TextFiles) {
  fs::path p = root / "A" / "Lines.txt";
  TextFile f;
  OpenTextFile(f, windowsForm(root / "a" / "Lines.txt"));  // missing: created empty, open for writing
  EXPECT_TRUE(fs::exists(p));
  EXPECT_TRUE(f.writeLine("one"));
  CloseTextFile(f);
  AppendTextFile(f, (root / "A" / "LINES.TXT").string());
  EXPECT_TRUE(f.writeLine("two"));
  CloseTextFile(f);
  EXPECT_EQ(readAll(p), "one\r\ntwo\r\n");
  // The file is missing, so append fails and the fallback creates it; no error is reported for
  // that.
  AppendTextFile(f, (root / "A" / "New.txt").string());
  EXPECT_TRUE(fs::exists(root / "A" / "New.txt"));
  CloseTextFile(f);

  // Mixes both line ends and leaves the last line without one.
  writeFile(p, "a\r\nb\nlast");
  OpenTextFile(f, p.string());
  std::string line;
  std::vector<std::string> got;
  while (!f.eof() && f.readLine(line)) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "last"}));
  EXPECT_FALSE(f.writeLine("read only"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Files, FailedOpensAreReportedAndLeaveAnInvalidHandle) {
  // The folder is missing, so neither opening the file nor creating it can succeed.
  std::string bad = (root / "None" / "x.txt").string();
  TextFile t;
  OpenTextFile(t, bad);
  AppendTextFile(t, bad);
  UntypedFile u;
  OpenFile(u, bad);
  // One report for each call, although each tried two ways of opening.
  EXPECT_EQ(errors, (std::vector<std::string>{"Error OpenTextFile " + bad, "Error AppendTextFile " + bad,
                                              "Error OpenFile " + bad}));
  std::string line;
  char buffer[4];
  EXPECT_FALSE(t.isOpen());
  EXPECT_FALSE(t.readLine(line));
  EXPECT_FALSE(t.writeLine("x"));
  // eof is false on a closed handle too, so a loop must also heed the result of readLine in order
  // to end.
  EXPECT_FALSE(t.eof());
  EXPECT_FALSE(u.isOpen());
  EXPECT_FALSE(SeekFile(u, 0));
  // Even a read of no bytes fails on a closed handle.
  EXPECT_FALSE(ReadFileBlock(u, buffer, 0));
  EXPECT_FALSE(u.write("x", 1));
  CloseTextFile(t);
  CloseFile(u);
  EXPECT_FALSE(fs::exists(root / "None"));
}

TEST_F(Files, UntypedFiles) {
  fs::path p = root / "A" / "Data.bin";
  writeFile(p, "0123456789");
  UntypedFile f;
  OpenFile(f, windowsForm(root / "A" / "DATA.BIN"));
  char b[8] = {};
  EXPECT_TRUE(SeekFile(f, 6));
  EXPECT_TRUE(ReadFileBlock(f, b, 4));
  EXPECT_EQ(std::string(b, 4), "6789");
  EXPECT_TRUE(SeekFile(f, 8));
  // This read runs into the end of the file; the seek after it must make the stream usable again.
  EXPECT_FALSE(ReadFileBlock(f, b, 3));  // only two bytes left
  EXPECT_TRUE(SeekFile(f, 2));
  EXPECT_TRUE(f.write("ab", 2));
  // Reads straight after a write without a seek: the write covered 2 and 3, so the read gets the
  // bytes at 4 and 5.
  EXPECT_TRUE(ReadFileBlock(f, b, 2));
  EXPECT_EQ(std::string(b, 2), "45");
  CloseFile(f);
  EXPECT_EQ(readAll(p), "01ab456789");

  OpenFile(f, (root / "A" / "Fresh.bin").string());
  EXPECT_TRUE(f.isOpen());
  EXPECT_EQ(f.size(), 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Files, TransExchange) {
  auto old = fs::current_path();
  fs::current_path(root);
  std::string name = TransFileName();
  EXPECT_EQ(name, "Trans." + std::to_string(getpid()));
  EXPECT_EQ(std::string(getenv("KPLC_TRANS")), std::to_string(getpid()));  // programs started now share it

  // sizeof counts the closing zero as well, 15 bytes in all, so the text read back is a complete C
  // string.
  const char block[] = "settings block";
  EXPECT_TRUE(WriteTransFile(block, block + sizeof block));
  EXPECT_EQ(fs::file_size(root / name), sizeof block);
  char back[sizeof block] = {};
  EXPECT_TRUE(ReadTransFile(back, sizeof back));
  EXPECT_STREQ(back, block);

  char small[4] = {'k', 'e', 'e', 'p'};
  // The file holds 15 bytes and the buffer 4: the read is refused and the buffer keeps its
  // content.
  EXPECT_FALSE(ReadTransFile(small, sizeof small));
  EXPECT_EQ(std::string(small, 4), "keep");

  EXPECT_TRUE(WriteTransFile(block, block + 3));  // replaced, not overwritten in place
  // A size of 3 shows that nothing of the earlier 15 bytes remains.
  EXPECT_EQ(fs::file_size(root / name), 3u);
  // Leaves the temporary folder before TearDown deletes it.
  fs::current_path(old);
  EXPECT_TRUE(errors.empty());
}
