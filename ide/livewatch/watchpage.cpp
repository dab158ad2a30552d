/*
 * Converts a watch page to and from its fixed binary layout. Saving builds the whole image in
 * memory and hands it to the file replacement in one piece. Loading reads the whole file, checks
 * its size and row count, and only then decodes slots, because the slot readers do no bounds
 * checks of their own. Writer and reader must visit the tables in the same order.
 */
#include "ide/livewatch/watchpage.h"

#include <fstream>
#include <iterator>

#include "platform/replacefile.h"

namespace {

void PutSlot(std::string& out, const std::string& name) {
  std::string slot(WatchSlotSize, '\0');
  const size_t length = name.size() < 255 ? name.size() : 255;
  slot[0] = char(length);
  name.copy(&slot[1], length);
  out += slot;
}

std::string GetSlot(const std::string& bytes, size_t offset) {
  // Through unsigned char, since a length above 127 would be negative where char is signed.
  const size_t length = static_cast<unsigned char>(bytes[offset]);
  return bytes.substr(offset + 1, length);
}

template <size_t N>
void PutTable(std::string& out, const std::array<std::string, N>& table) {
  for (const std::string& name : table) PutSlot(out, name);
}

template <size_t N>
size_t GetTable(const std::string& bytes, size_t offset, std::array<std::string, N>& table) {
  for (std::string& name : table) {
    name = GetSlot(bytes, offset);
    offset += WatchSlotSize;
  }
  return offset;
}

}  // namespace

std::string WatchPageBytes(const WatchPage& page) {
  std::string out;
  PutTable(out, page.LedNames);
  PutTable(out, page.ButtonNames);
  PutTable(out, page.DisplayNames);
  PutTable(out, page.ForceNames);
  const uint32_t n = uint32_t(page.RowCount);
  for (int shift = 0; shift < 32; shift += 8) out += char((n >> shift) & 0xFF);
  // RowCount decides how many slots follow: rows without a name get an empty slot, and names past
  // the last row are not written.
  for (int32_t row = 1; row < page.RowCount; ++row)
    PutSlot(out, size_t(row - 1) < page.RowNames.size() ? page.RowNames[size_t(row - 1)] : std::string());
  return out;
}

bool SaveWatchPage(const std::string& path, const WatchPage& page) {
  return platform::replaceFile(path, WatchPageBytes(page)) == 0;
}

bool LoadWatchPage(const std::string& path, WatchPage& page) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < WatchRowsOffset) return false;
  int32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= int32_t(uint32_t(static_cast<unsigned char>(bytes[WatchRowsOffset - 4 + size_t(i)])) << (8 * i));
  // The count is tested by division, so a huge one cannot overflow a product: 2304 bytes of rows
  // allow nine names, hence n up to 10. Testing n < 1 first keeps n - 1 from going negative.
  if (n < 1 || uint64_t(n - 1) > (bytes.size() - WatchRowsOffset) / WatchSlotSize) return false;
  WatchPage read;  // the page changes only once the whole file was read
  size_t offset = GetTable(bytes, 0, read.LedNames);
  offset = GetTable(bytes, offset, read.ButtonNames);
  offset = GetTable(bytes, offset, read.DisplayNames);
  GetTable(bytes, offset, read.ForceNames);
  read.RowCount = n;
  for (int32_t row = 1; row < n; ++row) read.RowNames.push_back(GetSlot(bytes, WatchRowsOffset + size_t(row - 1) * WatchSlotSize));
  page = std::move(read);
  return true;
}
