// Every save that replaces a file makes the new content last before it takes the file's name, and makes
// the new name last after: the file is flushed before the rename, its folder after it. This program
// stands in for fsync and rename to see the order in which the savers call them.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"
#include "platform/registry.h"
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

}  // namespace
