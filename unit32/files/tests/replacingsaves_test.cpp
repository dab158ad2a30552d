// Every save that replaces a file makes the new content last before it takes the file's name, and makes
// the new name last after: the file is flushed before the rename, its folder after it. This program
// stands in for fsync and rename to see the order in which the savers call them. A new file takes the
// umask, a replaced one keeps its mode; and the temporary files of writers that died go with the next
// save, those of writers still at work stay.
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"
#include "platform/registry.h"
#include "platform/replacefile.h"
#include "platform/tests/isolated.h"
#include "unit32/files/gestfile.h"

namespace fs = std::filesystem;

namespace {

struct Call {
  std::string what;  // "fsync file", "fsync folder" or "rename"
  std::string path;  // what was flushed, or what was renamed
  std::string to;    // where it was renamed to
};
std::vector<Call>* recording = nullptr;

std::string pathOf(int fd) {
  char buffer[4096];
  ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

}  // namespace

extern "C" int fsync(int fd) {
  static auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
  struct stat st;
  if (recording && fstat(fd, &st) == 0)
    recording->push_back({S_ISDIR(st.st_mode) ? "fsync folder" : "fsync file", pathOf(fd), ""});
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) __THROW {
  static auto real = reinterpret_cast<int (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "rename"));
  if (recording) recording->push_back({"rename", fs::absolute(from).string(), fs::absolute(to).string()});
  return real(from, to);
}

namespace {

class ReplacingSaves : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/kplc_saves_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    root = fs::canonical(folder);
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

TEST_F(ReplacingSaves, FlushTheFileBeforeTheRenameAndTheFolderAfter) {
  struct Saver {
    const char* what;
    std::function<fs::path(const fs::path& root)> save;  // the file it replaced; empty when it failed
  } savers[] = {
      {"WriteWholeFile", [](const fs::path& root) { return WriteWholeFile(root / "a.txt", "new") ? root / "a.txt" : ""; }},
      {"CopyFiles",
       [](const fs::path& root) {
         std::ofstream(root / "source.txt") << "copied";
         return CopyFiles(root / "source.txt", root / "a.txt") ? root / "a.txt" : "";
       }},
      {"SaveKpuFile",
       [](const fs::path& root) {
         std::string error;
         return SaveKpuFile(root / "U.KPU", KpuUnit(), error) ? root / "U.KPU" : "";
       }},
      {"registry",
       [](const fs::path&) {
         return platform::regWriteString("SOFTWARE\\SAVES", "v", "x") ? fs::path(platform::registryPath()) : "";
       }},
  };
  for (const Saver& s : savers) {
    SCOPED_TRACE(s.what);
    std::ofstream(root / "a.txt") << "old";
    std::vector<Call> calls;
    recording = &calls;
    fs::path target = s.save(root);
    recording = nullptr;
    ASSERT_FALSE(target.empty());
    auto renamed = std::find_if(calls.begin(), calls.end(), [&](const Call& c) {
      return c.what == "rename" && c.to == target.string();
    });
    ASSERT_NE(renamed, calls.end());
    EXPECT_TRUE(std::any_of(calls.begin(), renamed, [&](const Call& c) {
      return c.what == "fsync file" && c.path == renamed->path;
    }));
    EXPECT_TRUE(std::any_of(renamed, calls.end(), [&](const Call& c) {
      return c.what == "fsync folder" && c.path == target.parent_path().string();
    }));
  }
}

mode_t ModeOf(const fs::path& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(ReplacingSaves, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirMode) {
  struct Saver {
    const char* what;
    std::function<bool(const fs::path& target)> save;
    mode_t created;  // the bits of a new file under umask 077
  } savers[] = {
      {"WriteWholeFile", [](const fs::path& target) { return WriteWholeFile(target, "new"); }, 0600},
      {"SaveKpuFile",
       [](const fs::path& target) {
         std::string error;
         return SaveKpuFile(target, KpuUnit(), error);
       },
       0600},
      {"CopyFiles",  // from an executable: a copy keeps the source's bits the umask lets through
       [this](const fs::path& target) {
         std::ofstream(root / "tool") << "#!";
         chmod((root / "tool").c_str(), 0755);
         return CopyFiles(root / "tool", target);
       },
       0700},
  };
  const mode_t saved = umask(077);
  for (const Saver& s : savers) {
    SCOPED_TRACE(s.what);
    const fs::path target = root / "Made.KPU";
    fs::remove(target);
    ASSERT_TRUE(s.save(target));
    EXPECT_EQ(ModeOf(target), s.created) << "a new file is no more open than the umask allows";
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(s.save(target));
    EXPECT_EQ(ModeOf(target), 0640u) << "a replaced file keeps its mode";
  }
  umask(saved);
}

// The hidden temporary files of a.txt's replacing writes, by name.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().rfind(".a.txt.", 0) == 0) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The two pipes between the test and a writer it pauses; closed at the end, so a writer still waiting
// reads the end of its pipe and gives up.
struct WriterPipes {
  int ready[2] = {-1, -1}, go[2] = {-1, -1};
  WriterPipes() {
    if (pipe(ready) != 0 || pipe(go) != 0) ADD_FAILURE() << "no pipe";
  }
  ~WriterPipes() {
    for (int fd : {ready[0], ready[1], go[0], go[1]}) close(fd);
  }
};

// A writer that sends one byte on ready once its temporary file has content, then waits for a byte on
// go before it finishes -- or is killed there. The test goes on once it is ready.
pid_t PausedWriter(const fs::path& target, WriterPipes& pipes, const char* content) {
  pid_t pid = fork();
  if (pid == 0) {
    close(pipes.ready[0]);
    close(pipes.go[1]);
    int failed = platform::replaceFileWith(target, platform::KeepMode, [&](int fd) {
      char byte = 1;
      if (!platform::writeAll(fd, content) || write(pipes.ready[1], &byte, 1) != 1) return false;
      return read(pipes.go[0], &byte, 1) == 1;
    });
    _exit(failed ? 1 : 0);
  }
  char byte;
  if (pid < 0 || read(pipes.ready[0], &byte, 1) != 1) ADD_FAILURE() << "the writer did not start";
  return pid;
}

TEST_F(ReplacingSaves, TheNextSaveRemovesTheTemporaryFilesOfKilledWritersOnly) {
  const fs::path target = root / "a.txt";
  std::ofstream(target) << "first";
  std::ofstream(root / ".a.txt.keep") << "x";  // not a temporary file's name
  WriterPipes pipes;
  pid_t killed = PausedWriter(target, pipes, "half");
  ASSERT_EQ(kill(killed, SIGKILL), 0);
  ASSERT_EQ(waitpid(killed, nullptr, 0), killed);
  ASSERT_EQ(Temporaries(root).size(), 2u) << "the killed writer's temporary file stays";
  ASSERT_TRUE(WriteWholeFile(target, "second"));
  EXPECT_EQ(Temporaries(root), std::vector<std::string>{".a.txt.keep"}) << "the next save removed it";

  pid_t live = PausedWriter(target, pipes, "live");
  const std::vector<std::string> writing = Temporaries(root);
  ASSERT_EQ(writing.size(), 2u);
  ASSERT_TRUE(WriteWholeFile(target, "third"));
  EXPECT_EQ(Temporaries(root), writing) << "a writer at work keeps its temporary file";
  ASSERT_EQ(write(pipes.go[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(live, &status, 0), live);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "and finishes its save";
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "live");
  EXPECT_EQ(Temporaries(root), std::vector<std::string>{".a.txt.keep"});
}

}  // namespace
