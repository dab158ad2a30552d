// kpc as the build and a person at a terminal run it: its message in the language of the locale (or
// of ForceLang.txt in the current folder), in UTF-8 whatever the encoding of the source it quotes.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/codepage.h"

namespace {

namespace fs = std::filesystem;

// The status stays -1 when no child was made or it did not exit by itself, so that cannot pass for
// an exit status.
struct Outcome {
  int status = -1;
  std::string stderrText, stdoutText;
};

// Reads until end of file, which a pipe gives once no process holds its write end open, and then
// closes fd.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
  close(fd);
  return text;
}

// kpc on source, run in folder with the locale variables given and no other.
Outcome Kpc(const fs::path& folder, const std::string& source, const std::vector<std::string>& locale) {
  // The given variables replace the inherited LC_ALL, LC_MESSAGES and LANG, so those of the person
  // running the tests have no part in the result.
  std::vector<std::string> environment = locale;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (!entry.starts_with("LC_ALL=") && !entry.starts_with("LC_MESSAGES=") && !entry.starts_with("LANG="))
      environment.emplace_back(entry);
  }
  // Both arrays hold pointers into source and environment, so neither may change before execve.
  std::vector<char*> envp, argv{const_cast<char*>(KPLC_KPC), const_cast<char*>(source.c_str()), nullptr};
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  int out[2], said[2];
  if (pipe(out) != 0 || pipe(said) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDERR_FILENO);
    dup2(said[1], STDOUT_FILENO);
    for (int fd : {out[0], out[1], said[0], said[1]}) close(fd);
    // The folder is entered first, as kpc looks for ForceLang.txt in its current folder; a
    // relative KPLC_KPC would be looked up from there too.
    if (chdir(folder.c_str()) == 0) execve(KPLC_KPC, argv.data(), envp.data());
    // _exit skips the exit handlers and stream buffers copied from the test process; 127 tells a
    // failed start from kpc's own 0, 1 and 2.
    _exit(127);
  }
  // The parent's copies of the write ends must be closed before it reads, or ReadAll would never
  // see the end of file.
  close(out[1]);
  close(said[1]);
  Outcome o;
  o.stderrText = ReadAll(out[0]);  // a few lines at most: neither pipe fills while the other is read
  o.stdoutText = ReadAll(said[0]);
  int status = 0;
  // A failed fork also gets here, with pid -1: the pipes read as empty and the status is left at
  // -1.
  if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
  return o;
}

class KpcMessages : public testing::Test {
 protected:
  void SetUp() override {
    // The process number and test name keep tests that run at the same time apart; a folder left
    // by an earlier process with the same number is removed first.
    folder_ = fs::temp_directory_path() / ("kplc-kpc-" + std::to_string(getpid()) + "-" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
};

TEST_F(KpcMessages, InTheLanguageOfTheLocaleAndInUtf8) {
  // The expected column, 12, counts characters: "{ Été }VAR " takes 11, then comes é. In UTF-8 the
  // two accented letters before it would make it byte 14.
  const std::string source = "PROGRAM P;\n{ Été }VAR é : Integer;\n";
  // The cases fix the precedence: LC_MESSAGES wins over LANG, LC_ALL wins over LANG, and with none
  // of them the message is English.
  struct Case {
    std::vector<std::string> locale;
    const char* message;
  } cases[] = {
      {{"LANG=C"}, "Character not allowed in a name: é"},
      {{"LANG=POSIX"}, "Character not allowed in a name: é"},
      {{}, "Character not allowed in a name: é"},
      {{"LANG=en_GB.UTF-8"}, "Character not allowed in a name: é"},
      {{"LANG=fr_FR.UTF-8"}, "Caractère interdit dans un nom : é"},
      {{"LANG=C", "LC_MESSAGES=fr_FR.UTF-8"}, "Caractère interdit dans un nom : é"},
      {{"LANG=fr_FR.UTF-8", "LC_ALL=C"}, "Character not allowed in a name: é"},
  };
  for (const char* encoding : {"UTF-8", "Windows-1252"}) {
    const fs::path path = folder_ / (std::string(encoding) + ".pas");
    std::ofstream(path, std::ios::binary)
        << (encoding == std::string("UTF-8") ? source : platform::utf8ToAnsi(source));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(encoding) + (c.locale.empty() ? " without a locale" : " " + c.locale.back()));
      const Outcome o = Kpc(folder_, path.string(), c.locale);
      EXPECT_EQ(o.status, 1);
      EXPECT_EQ(o.stderrText, path.string() + ":2:12: " + c.message + "\n");
      EXPECT_TRUE(platform::isUtf8(o.stderrText));
    }
  }
}

TEST_F(KpcMessages, ForceLangTxtOfTheCurrentFolderChoosesTheLanguage) {
  const fs::path path = folder_ / "P.pas";
  std::ofstream(path) << "PROGRAM P;\nVAR x : Nothing;\n";
  // 1 asks for French and 2 for English, each tried against a locale that says the opposite, so
  // the file has to win.
  std::ofstream(folder_ / "ForceLang.txt") << "1\n";
  EXPECT_EQ(Kpc(folder_, path.string(), {"LANG=C"}).stderrText, path.string() + ":2:9: Nothing Type Inconnu\n");
  std::ofstream(folder_ / "ForceLang.txt") << "2\n";
  EXPECT_EQ(Kpc(folder_, path.string(), {"LANG=fr_FR.UTF-8"}).stderrText,
            path.string() + ":2:9: Nothing Unknown Type\n");
}

TEST_F(KpcMessages, ACharacterOutsideWindows1252IsNamedWithItsPlace) {
  const fs::path path = folder_ / "P.pas";
  std::ofstream(path) << "PROGRAM P;\nVAR S : String;\nBEGIN\n  S := 'Été → hiver';\nEND.\n";
  EXPECT_EQ(Kpc(folder_, path.string(), {"LANG=C"}).stderrText,
            path.string() + ":4:13: Character not in Windows-1252: →\n");
  EXPECT_EQ(Kpc(folder_, path.string(), {"LANG=fr_FR.UTF-8"}).stderrText,
            path.string() + ":4:13: Caractère absent de Windows-1252 : →\n");
  EXPECT_FALSE(fs::exists(folder_ / "P.KPU"));
}

// After a compile of the global variables, the programs of the folder compiled against another
// declaration of a global they use are named in one line on the output, in the locale's language; the
// exit status stays 0, and nothing is said once they are compiled again.
TEST_F(KpcMessages, ACompileOfTheGlobalsNamesTheProgramsItLeavesStale) {
  const auto write = [&](const char* file, const std::string& text) { std::ofstream(folder_ / file) << text; };
  // Just the type of LEVEL varies, so a new declaration touches what Tank.pas uses and leaves
  // COUNT, which Counter.pas uses, as it was.
  const auto globals = [&](const char* level) {
    write("MVarglob.pas", std::string("UNIT\nInterface\nVAR\n LEVEL : ") + level + ";\n COUNT : Integer;\nBEGIN\nEND.\n");
  };
  const auto kpc = [&](const char* file, const char* locale = "LANG=C") {
    return Kpc(folder_, (folder_ / file).string(), {locale});
  };
  globals("Integer");
  write("Tank.pas", "PROGRAM Tank;\nUSES MVarglob;\nBEGIN\n  LEVEL := LEVEL + 1;\nEND.\n");
  write("Counter.pas", "PROGRAM Counter;\nUSES MVarglob;\nBEGIN\n  COUNT := COUNT + 1;\nEND.\n");
  // MVarglob comes first because the two programs use its unit.
  for (const char* file : {"MVarglob.pas", "Tank.pas", "Counter.pas"}) {
    const Outcome o = kpc(file);
    ASSERT_EQ(o.status, 0) << file << ": " << o.stderrText;
    EXPECT_EQ(o.stdoutText, "") << file;
  }

  globals("Word");
  Outcome o = kpc("MVarglob.pas");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stderrText, "");
  EXPECT_EQ(o.stdoutText, "Global variables changed: compile and load again TANK (LEVEL)\n");
  // Compiling the globals again repeats the notice: TANK stays stale until it is compiled itself.
  EXPECT_EQ(kpc("MVarglob.pas", "LANG=fr_FR.UTF-8").stdoutText,
            "Variables globales changées : compilez et chargez de nouveau TANK (LEVEL)\n");
  EXPECT_EQ(kpc("Counter.pas").stdoutText, "") << "only the globals' compile says it";

  ASSERT_EQ(kpc("Tank.pas").status, 0);
  o = kpc("MVarglob.pas");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.stdoutText, "");
}

}  // namespace
