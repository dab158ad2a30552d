// Reading and writing dictionary files.
#include <algorithm>
#include <iterator>

#include "platform/codepage.h"
#include "platform/paths.h"
#include "unit32/archive/mergeexe.h"
#include "unit32/dictionary/traduit.h"
#include "unit32/files/gestfile.h"

namespace {

// The file's text; unicode tells whether it began with a UTF-16 byte-order mark.
std::u16string decode(const std::string& bytes, bool& unicode) {
  // Going through unsigned char keeps bytes from 0x80 up from turning negative and spoiling the
  // shifts and ORs below.
  auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool little = bytes.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE;
  bool big = bytes.size() >= 2 && byte(0) == 0xFE && byte(1) == 0xFF;
  unicode = little || big;
  if (!unicode) return platform::ansiToWide(bytes);
  std::u16string text;
  // Starts behind the mark and takes two bytes at a time, so an odd last byte is dropped.
  // Little-endian 41 00 gives 0x0041, "A".
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(little ? byte(i) | byte(i + 1) << 8 : byte(i) << 8 | byte(i + 1));
  return text;
}

// Writes little-endian whatever the loaded file used: U+00E9 becomes E9 00.
std::string encodeUtf16(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

bool allEmpty(const TMotsDico& entry) {
  return std::all_of(entry.Columns.begin(), entry.Columns.end(), [](const auto& c) { return c.empty(); });
}

}  // namespace

bool LoadDictionary(const std::string& path, TDictionary& dictionary) {
  // Cleared before reading, so a failed load leaves an empty dictionary and not the old one.
  dictionary.clear();
  std::string bytes;
  // A file in the archive takes precedence over one on disk.
  if (IsArchivedFile(path)) {
    auto in = OpenArchivedFile(path);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(*in), {});
  } else if (!ReadFileToString(path, bytes)) {
    return false;
  }
  bool unicode;
  std::u16string text = decode(bytes, unicode);
  // The dictionary is recognised by its address; SaveDictionary uses this flag to choose the
  // encoding.
  if (&dictionary == &ProjectDictionary) ProjectDictionaryUnicode = unicode;

  for (size_t start = 0; start < text.size();) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    TMotsDico entry;
    // Each call takes one field off the line. Missing fields come out empty, and what follows the
    // sixth is ignored.
    for (auto& column : entry.Columns) column = TakeTabField(line);
    if (allEmpty(entry)) continue;
    entry.Columns[0] = FoldAccents(entry.Columns[0]);
    dictionary.push_back(std::move(entry));
  }
  return true;
}

bool SaveDictionary(const std::string& path, const TDictionary& dictionary, DictionaryOrder order) {
  // Saving to a CD-ROM counts as success without writing anything.
  if (platform::isCdRom(path)) return true;
  // Each line with its case-folded form, the sort key.
  std::vector<std::pair<std::u16string, std::u16string>> lines;
  for (const auto& entry : dictionary) {
    if (allEmpty(entry)) continue;
    std::u16string line = entry.Columns[0];
    for (size_t c = 1; c < 6; ++c) line += u'\t' + entry.Columns[c];
    // The key covers the whole line, so equal first columns are ordered by the next ones. A tab
    // sorts before letters, which puts entries with an empty first column in front.
    std::u16string key = platform::foldCase(platform::wideToUtf8(line));
    lines.emplace_back(std::move(key), std::move(line));
  }
  if (order == DictionaryOrder::Sorted)
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::u16string text;
  for (const auto& line : lines) text += line.second + u"\r\n";
  // Just the project dictionary can be written as ANSI, and then when it was loaded without a
  // byte-order mark.
  bool ansi = &dictionary == &ProjectDictionary && !ProjectDictionaryUnicode;
  return WriteWholeFile(path, ansi ? platform::wideToAnsi(text) : encodeUtf16(text));
}
