/*
 * Appends compressed files to an executable and makes its marker point at them. PrepareExeArchive
 * fixes the archive offset at the current end of the file, so it has to run before the first
 * AddFileToExe. Each addition finds its source, deflates it in memory and writes one entry through
 * a handle that stays open until CloseExeBuild. The handle, the search folders and the names
 * already added live in one state behind a mutex.
 */
#ifndef _FILE_OFFSET_BITS
// Has to stand before the first system header, or off_t could be 32 bits wide on a 32-bit build.
#define _FILE_OFFSET_BITS 64
#endif
// Writing an archive onto an executable: the builder's side.
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <mutex>

#include "platform/paths.h"
#include "unit32/archive/archiveformat.h"
#include "unit32/archive/mergeexe.h"

namespace {

struct BuildState {
  std::mutex lock;
  std::string firstFolder, secondFolder;
  std::vector<std::string> addedNames;
  std::FILE* exe = nullptr;  // open between the first addition and CloseExeBuild
  std::string exePath;
};

BuildState& build() {
  static BuildState s;
  return s;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(platform::resolvePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Gives 0 when stat fails; the read that follows in AddFileToExe then reports the failure.
uint64_t fileSize(const std::string& path) {
  struct stat st;
  return stat(platform::resolvePath(path).c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

std::string inFolder(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// The caller holds the lock. Having nothing open counts as success, and the handle is dropped even
// when fclose fails, because a stream may not be used after fclose.
bool closeExe(BuildState& b) {
  bool ok = !b.exe || std::fclose(b.exe) == 0;
  b.exe = nullptr;
  b.exePath.clear();
  return ok;
}

}  // namespace

// With a marker, a 40000-byte file gets offset 40000 and that is returned. Without one, a 100-byte
// file gets 8 marker bytes and 4 offset bytes, so the stored offset is 100 + 12 = 112. Preparing a
// file again moves the offset to its current end, and entries before that point are no longer
// read.
int64_t PrepareExeArchive(const std::string& exeName) {
  std::FILE* f = std::fopen(platform::resolvePath(exeName).c_str(), "r+b");
  if (!f) return -1;
  struct stat st;
  int64_t at = archive::findMarker(f);
  bool ok = fstat(fileno(f), &st) == 0;
  int64_t size = st.st_size, result = -1;
  unsigned char offset[4];
  if (ok && at >= 0) {
    archive::putU32(offset, static_cast<uint32_t>(size));
    ok = fseeko(f, at + 8, SEEK_SET) == 0 && std::fwrite(offset, 1, 4, f) == 4;
    result = size;
  } else if (ok) {
    std::string m = archive::marker();
    archive::putU32(offset, static_cast<uint32_t>(size + 12));
    ok = fseeko(f, 0, SEEK_END) == 0 && std::fwrite(m.data(), 1, m.size(), f) == m.size() &&
         std::fwrite(offset, 1, 4, f) == 4;
    result = 0;
  }
  // fclose comes first in the expression so that the file is closed after a failure too; it also
  // reports buffered writes that fail late.
  ok = std::fclose(f) == 0 && ok;
  return ok ? result : -1;
}

void SetArchiveSearchFolders(const std::string& first, const std::string& second) {
  std::lock_guard<std::mutex> g(build().lock);
  build().firstFolder = first;
  build().secondFolder = second;
}

void ClearAddedFileNames() {
  std::lock_guard<std::mutex> g(build().lock);
  build().addedNames.clear();
}

bool AddFileToExe(const std::string& exeName, const std::string& fileName) {
  if (fileName.empty()) return false;
  BuildState& b = build();
  std::lock_guard<std::mutex> g(b.lock);
  std::string source = fileName;
  if (!isRegularFile(source)) source = inFolder(b.firstFolder, fileName);
  if (!isRegularFile(source)) source = inFolder(b.secondFolder, fileName);
  if (!isRegularFile(source)) return false;

  // The key comes from the requested name, not from the folder where it was found, so equal names
  // from both search folders count as one entry and the first one added wins.
  const std::string key = archive::entryKey(fileName);
  if (std::find(b.addedNames.begin(), b.addedNames.end(), key) != b.addedNames.end()) return true;

  std::string data;
  // The size is tested before reading to avoid loading a huge file, and again afterwards because
  // the file may have changed in between.
  if (fileSize(source) > ArchiveMaxEntrySize || !ReadFileToString(source, data) || data.size() > ArchiveMaxEntrySize)
    return false;
  // compressBound gives the worst-case size, so one compress2 call is enough; it replaces
  // packedSize with the real length.
  uLongf packedSize = compressBound(static_cast<uLong>(data.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(data.data()),
                static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::string exe = platform::resolvePath(exeName);
  if (b.exe && b.exePath != exe) closeExe(b);
  if (!b.exe) {
    b.exe = std::fopen(exe.c_str(), "r+b");
    if (!b.exe) return false;
    b.exePath = exe;
  }
  unsigned char header[5];
  archive::putU32(header, static_cast<uint32_t>(packed.size()));
  // entryKey cuts keys to 255 bytes, so the length fits in one byte.
  header[4] = static_cast<unsigned char>(key.size());
  bool ok = fseeko(b.exe, 0, SEEK_END) == 0 && std::fwrite(header, 1, 5, b.exe) == 5 &&
            std::fwrite(key.data(), 1, key.size(), b.exe) == key.size() &&
            std::fwrite(packed.data(), 1, packed.size(), b.exe) == packed.size() && std::fflush(b.exe) == 0;
  // A name counts as added only once its entry is written, so a failed addition can be retried.
  if (ok) b.addedNames.push_back(key);
  return ok;
}

bool CloseExeBuild() {
  std::lock_guard<std::mutex> g(build().lock);
  return closeExe(build());
}

bool ReadFileToString(const std::string& fileName, std::string& data) {
  std::FILE* f = std::fopen(platform::resolvePath(fileName).c_str(), "rb");
  if (!f) return false;
  data.clear();
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) data.append(chunk, n);
  // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
  bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}
