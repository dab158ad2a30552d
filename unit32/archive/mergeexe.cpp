/*
 * Looks up and inflates the entries appended to a program. InitExeArchive stores the program's
 * path and archive offset in a state behind a mutex; the readers take copies of both, open their
 * own file handle and walk the entries from the offset to the end of the file. readEntry tells
 * found, absent and damaged apart, which lets OpenArchivedFile turn to the disk only for an absent
 * entry. Damage met by readEntry or ListArchivedFiles leaves an error text that lasts until the
 * next error or initialisation.
 */
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
// Reading the archive appended to the running program.
#include "unit32/archive/mergeexe.h"

#include <sys/stat.h>
#include <zlib.h>

#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/archive/archiveformat.h"
#include "unit32/files/gestfile.h"

namespace {

struct ReaderState {
  std::mutex lock;
  bool initialised = false;
  std::string programPath;
  // 0 stands for no archive, and the readers then leave the program file unopened.
  uint32_t offset = 0;
  std::string errorText;
};

ReaderState& state() {
  static ReaderState s;
  return s;
}

// The running program and its archive offset (0 = none), initialising on first use.
std::pair<std::string, uint32_t> runningArchive() {
  {
    // The inner block releases the lock before InitExeArchive, which takes the same non-recursive
    // mutex and would otherwise deadlock.
    std::lock_guard<std::mutex> g(state().lock);
    if (state().initialised) return {state().programPath, state().offset};
  }
  InitExeArchive();
  std::lock_guard<std::mutex> g(state().lock);
  return {state().programPath, state().offset};
}

// Takes the lock itself, so it must not be called with the lock held.
void setError(const std::string& text) {
  std::lock_guard<std::mutex> g(state().lock);
  state().errorText = text;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

enum class Walk { Stopped, Finished, Damaged };

// Calls visit(key, length) for every entry with the file positioned at the entry's data, until visit
// returns true. A header or a length that runs past the end of the file is damage.
Walk walkArchive(std::FILE* f, uint32_t offset, const std::function<bool(const std::string&, uint32_t)>& visit) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0) return Walk::Damaged;
  int64_t size = st.st_size, position = offset;
  // An entry at 112 with an 8-byte name and 15 bytes of data has its data at 112 + 5 + 8 = 125,
  // and the next entry starts at 140. An undamaged archive ends exactly at size.
  while (position < size) {
    unsigned char header[5];
    // Seeks for every entry, because visit may have read the data or left it unread.
    if (fseeko(f, position, SEEK_SET) != 0 || std::fread(header, 1, 5, f) != 5) return Walk::Damaged;
    uint32_t length = archive::getU32(header);
    std::string name(header[4], '\0');
    if (std::fread(name.data(), 1, name.size(), f) != name.size()) return Walk::Damaged;
    int64_t data = position + 5 + static_cast<int64_t>(name.size());
    // The sum is made in 64 bits, so a length near 4 GiB cannot wrap around and pass the test.
    if (data + length > size) return Walk::Damaged;
    // Folding a to z here lets a stored lower-case name match the upper-case key of entryKey.
    for (auto& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (visit(name, length)) return Walk::Stopped;
    position = data + length;
  }
  return Walk::Finished;
}

// Inflates one entry; false when the stream is damaged or holds more than an entry may.
bool inflateAll(const std::string& in, std::string& out) {
  // The zeroed structure makes zlib use its own default allocator.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char chunk[65536];
  int r;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    r = inflate(&z, Z_NO_FLUSH);
    size_t produced = sizeof chunk - z.avail_out;
    // out has to start empty and never exceeds the limit, so the subtraction cannot go below zero.
    // The 64 MiB limit is 1024 full chunks; one byte more makes produced 1 with 0 left, which is
    // damage.
    if (produced > ArchiveMaxEntrySize - out.size()) {
      r = Z_DATA_ERROR;
      break;
    }
    out.append(chunk, produced);
  } while (r == Z_OK);
  inflateEnd(&z);
  // Truncated input ends the loop with a code other than Z_STREAM_END. Bytes left after the stream
  // are damage too, as one stream has to fill the whole entry.
  return r == Z_STREAM_END && z.avail_in == 0;
}

enum class Lookup { Found, Absent, Damaged };

// The decompressed entry of fileName's key in the running program's archive.
Lookup readEntry(const std::string& fileName, std::string& data) {
  auto [program, offset] = runningArchive();
  if (offset == 0) return Lookup::Absent;
  File f(std::fopen(program.c_str(), "rb"));
  if (!f) return Lookup::Absent;
  const std::string key = archive::entryKey(fileName);
  bool damaged = false;
  Walk w = walkArchive(f.get(), offset, [&](const std::string& name, uint32_t length) {
    if (name != key) return false;
    // Tested before the buffer is allocated: a length above this bound cannot come from a file the
    // builder accepts, and the field alone could ask for almost 4 GiB.
    if (length > compressBound(ArchiveMaxEntrySize)) {
      damaged = true;
      return true;
    }
    std::string packed(length, '\0');
    damaged = std::fread(packed.data(), 1, length, f.get()) != length || !inflateAll(packed, data);
    return true;
  });
  if (w == Walk::Finished) return Lookup::Absent;
  // Damage met before the wanted name also lands here, since the entry might lie beyond it and
  // cannot be called absent.
  if (w == Walk::Damaged || damaged) {
    // Drops whatever was inflated before the damage showed.
    data.clear();
    setError("Damaged archived file " + platform::ansiToUtf8(key));
    return Lookup::Damaged;
  }
  return Lookup::Found;
}

}  // namespace

void InitExeArchive(const std::string& programPath) {
  // The file is searched before the lock is taken, so other threads wait only for the assignments.
  uint32_t offset = FindExeArchive(programPath);
  std::lock_guard<std::mutex> g(state().lock);
  state().programPath = platform::resolvePath(programPath);
  state().offset = offset;
  state().initialised = true;
  state().errorText.clear();
}

uint32_t FindExeArchive(const std::string& fileName) {
  File f(std::fopen(platform::resolvePath(fileName).c_str(), "rb"));
  if (!f) return 0;
  int64_t at = archive::findMarker(f.get());
  unsigned char bytes[4];
  struct stat st;
  if (at < 0 || fseeko(f.get(), at + 8, SEEK_SET) != 0 || std::fread(bytes, 1, 4, f.get()) != 4 ||
      fstat(fileno(f.get()), &st) != 0)
    return 0;
  if (std::string(reinterpret_cast<char*>(bytes), 4) == "XXXX") return 0;  // the unpatched placeholder
  uint32_t offset = archive::getU32(bytes);
  // The offset has to be strictly inside: in a 64-byte file 60 is accepted and 64 gives 0, so a
  // prepared program without entries counts as having no archive.
  return offset < static_cast<uint64_t>(st.st_size) ? offset : 0;
}

// Compares names without reading the data, so an entry that does not inflate still answers true.
bool IsArchivedFile(const std::string& fileName) {
  auto [program, offset] = runningArchive();
  if (offset == 0) return false;
  File f(std::fopen(program.c_str(), "rb"));
  if (!f) return false;
  const std::string key = archive::entryKey(fileName);
  return walkArchive(f.get(), offset, [&](const std::string& name, uint32_t) { return name == key; }) ==
         Walk::Stopped;
}

std::unique_ptr<std::istream> OpenArchivedFile(const std::string& fileName) {
  std::string data;
  switch (readEntry(fileName, data)) {
    case Lookup::Found:
      return std::make_unique<std::istringstream>(std::move(data), std::ios::in | std::ios::binary);
    case Lookup::Damaged:
      return nullptr;
    case Lookup::Absent:
      break;
  }
  std::string path = platform::resolvePath(fileName);
  struct stat st;
  // Opening a folder as an ifstream can succeed on Linux, so anything but a regular file is turned
  // away first.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  auto file = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
  if (!*file) return nullptr;
  return file;
}

bool ExtractArchivedFile(const std::string& archivedName, const std::string& destinationPath) {
  std::string data;
  // The entry is inflated completely before the destination is touched, so a damaged one creates
  // no file.
  if (readEntry(archivedName, data) != Lookup::Found) return false;
  return WriteWholeFile(destinationPath, data);
}

bool ListArchivedFiles(std::vector<std::string>& list) {
  auto [program, offset] = runningArchive();
  if (offset == 0) return false;
  File f(std::fopen(program.c_str(), "rb"));
  if (!f) return false;
  Walk w = walkArchive(f.get(), offset, [&](const std::string& name, uint32_t) {
    // Names go in as the walk meets them; after damage the list keeps those that came before it.
    list.push_back(platform::ansiToUtf8(name));
    return false;
  });
  if (w == Walk::Damaged) {
    setError("Damaged archive in " + program);
    return false;
  }
  return true;
}

std::string ArchiveErrorText() {
  std::lock_guard<std::mutex> g(state().lock);
  return state().errorText;
}
