#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif
#include "unit32/archive/archiveformat.h"

#include <string_view>

#include "platform/codepage.h"

namespace {

// The placeholder patched by the builder. It must be the first occurrence of the marker in every
// program that links this unit: marker() copies its bytes at run time through volatile reads, so the
// compiler can put no second copy of them into code or constant data, and `used` keeps it in the file.
__attribute__((used)) const volatile char kArchivePlaceholder[13] = "GPI_SIZEXXXX";

constexpr size_t kBlock = 16384;

}  // namespace

namespace archive {

std::string marker() {
  std::string m(8, '\0');
  for (size_t i = 0; i < m.size(); ++i) m[i] = kArchivePlaceholder[i];
  return m;
}

// Reads 16 KB blocks; each next block starts 8 bytes before the end of the last, so that a marker
// split across two blocks is found. The search ends when a read returns no more than 8 bytes.
int64_t findMarker(std::FILE* file) {
  const std::string m = marker();
  std::string block(kBlock, '\0');
  int64_t position = 0;
  for (;;) {
    if (fseeko(file, position, SEEK_SET) != 0) return -1;
    size_t n = std::fread(block.data(), 1, kBlock, file);
    if (n <= m.size()) return -1;
    size_t at = std::string_view(block.data(), n).find(m);
    if (at != std::string_view::npos) return position + static_cast<int64_t>(at);
    position += static_cast<int64_t>(n - m.size());
  }
}

std::string entryKey(const std::string& path) {
  size_t start = path.find_last_of("/\\:");
  std::string key = platform::utf8ToAnsi(path.substr(start == std::string::npos ? 0 : start + 1));
  for (auto& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (key.size() > 255) key.resize(255);
  return key;
}

uint32_t getU32(const unsigned char* b) {
  return b[0] | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

void putU32(unsigned char* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(v >> (8 * i));
}

}  // namespace archive
