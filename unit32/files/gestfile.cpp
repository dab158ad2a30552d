/*
 * Takes paths apart, parses numbers, handles folders and opens file variables. The path functions
 * work on the text alone, through nameStart, while the folder functions and ListFiles first turn
 * the path into the one on disk with platform::resolvePath. ListFiles folds pattern and names to
 * one case and matches them with maskMatch. OpenTextFile, AppendTextFile and OpenFile fall back to
 * creating the file, and send a failure to the one reporter that SetFileErrorReporter swaps for
 * the whole process.
 */
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64  // 64-bit inode numbers must not fail stat and readdir in the i386 build
#endif
#include "unit32/files/gestfile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <iostream>

#include "platform/paths.h"

namespace {

bool isSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }

// Index just after the last separator: 7 for "C:\Prj\Demo.Lad", 0 for a bare name, and path.size()
// when the path ends in a separator.
size_t nameStart(const std::string& path) {
  size_t i = path.size();
  while (i > 0 && !isSeparator(path[i - 1])) --i;
  return i;
}

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// `*` any run of characters, `?` one character.
bool wildcardMatch(std::u16string_view mask, std::u16string_view name) {
  // Matching keeps one point of return: starM is the last star met and starN the name position
  // where its run ends. On a mismatch that run grows by one character and the rest of the mask is
  // tried again. With a*c and abcc, c first matches at index 2, the mask ends too early, and the
  // star takes one more character so that c matches at index 3.
  size_t m = 0, n = 0, starM = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == u'*') {
      starM = m++;
      starN = n;
    } else if (starM != std::u16string_view::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == u'*') ++m;
  return m == mask.size();
}

bool maskMatch(const std::u16string& mask, const std::u16string& name) {
  if (wildcardMatch(mask, name)) return true;
  // As the original system's search: "Name.*" also finds "Name", and "*.*" finds every name.
  return mask.size() >= 2 && mask.compare(mask.size() - 2, 2, u".*") == 0 &&
         wildcardMatch(std::u16string_view(mask).substr(0, mask.size() - 2), name);
}

void defaultReporter(const std::string& prefix, const std::string& fileName) {
  std::cerr << prefix << fileName << std::endl;
}

FileErrorReporter& reporter() {
  static FileErrorReporter r = defaultReporter;
  return r;
}

}  // namespace

// ---- Paths and texts

std::string FileFolder(const std::string& path) {
  // "C:\Prj\Demo.Lad" drops the backslash at index 6 and gives "C:\Prj"; "C:\Demo.Lad" keeps the
  // one at index 2.
  size_t i = nameStart(path);
  // A separator after a drive or at the start is the root and stays.
  if (i > 1 && path[i - 1] != ':' && !isSeparator(path[i - 2])) --i;
  return path.substr(0, i);
}

std::string FileNamePart(const std::string& path) { return path.substr(nameStart(path)); }

std::string FileNameNoExt(const std::string& path) {
  std::string name = path.substr(nameStart(path));
  return name.substr(0, name.find('.'));
}

std::string FileExtension(const std::string& path) {
  std::string name = path.substr(nameStart(path));
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string TrimBlanks(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::u16string TrimBlanks(std::u16string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isBlank(text[b])) ++b;
  while (e > b && isBlank(text[e - 1])) --e;
  return std::u16string(text.substr(b, e - b));
}

bool AssignIfChanged(const std::string& value, std::string& variable) {
  if (value == variable) return false;
  variable = value;
  return true;
}

bool TextToFloat(std::string_view text, double& value) {
  std::string t = TrimBlanks(text);
  // The form is checked by hand because from_chars would also take inf or nan, and would stop
  // without an error at trailing text.
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Digits on both sides of the point are counted together, so "7." and ".5" pass and "." does
  // not.
  size_t digits = 0;
  auto skipDigits = [&] {
    size_t start = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i - start;
  };
  digits += skipDigits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    digits += skipDigits();
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (skipDigits() == 0) return false;
  }
  if (i != t.size()) return false;
  // from_chars takes no leading '+'; the form was checked above.
  const char* first = t.data() + (t[0] == '+' ? 1 : 0);
  auto r = std::from_chars(first, t.data() + t.size(), value);
  return r.ec == std::errc() || r.ec == std::errc::result_out_of_range;
}

double StrToFloatOrZero(const std::string& text) {
  double v;
  return TextToFloat(text, v) ? v : 0.0;
}

// ---- Folders

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(platform::resolvePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolder(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(platform::resolvePath(path), ec);
  // create_directories also gives false for a folder that was already there, so the answer comes
  // from looking at the disk.
  return FolderExists(path);
}

bool RemoveFolder(const std::string& path) {
  return !path.empty() && rmdir(platform::resolvePath(path).c_str()) == 0;
}

void ListFiles(std::vector<std::string>& list, const std::string& mask) {
  std::string resolved = platform::resolvePath(mask);
  size_t slash = resolved.rfind('/');
  // The slash stays in folder, so that a mask in the root opens "/" and not an empty name.
  std::string folder = slash == std::string::npos ? "." : resolved.substr(0, slash + 1);
  std::u16string pattern = platform::foldCase(resolved.substr(slash == std::string::npos ? 0 : slash + 1));
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> found;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    struct stat st;
    if (name[0] == '.' || !maskMatch(pattern, platform::foldCase(name))) continue;
    // stat follows links, so a link to an ordinary file is listed and a dangling one is not.
    if (stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) found.push_back(name);
  }
  closedir(d);
  // Only the new names are sorted, by byte value with capitals before small letters; entries
  // already in list stay in front.
  std::sort(found.begin(), found.end());
  list.insert(list.end(), found.begin(), found.end());
}

// ---- File variables

void SetFileErrorReporter(FileErrorReporter r) { reporter() = r ? std::move(r) : defaultReporter; }

void ReportFileError(const std::string& prefix, const std::string& fileName) { reporter()(prefix, fileName); }

void OpenTextFile(TextFile& file, const std::string& name) {
  // reset comes first because rewrite empties an existing file. The caller can tell from
  // isOpenForReading which of the two took effect.
  if (!file.reset(name) && !file.rewrite(name)) ReportFileError("Error OpenTextFile ", name);
}

void AppendTextFile(TextFile& file, const std::string& name) {
  if (!file.append(name) && !file.rewrite(name)) ReportFileError("Error AppendTextFile ", name);
}

void CloseTextFile(TextFile& file) { file.close(); }

void OpenFile(UntypedFile& file, const std::string& name) {
  if (!file.reset(name) && !file.rewrite(name)) ReportFileError("Error OpenFile ", name);
}

void CloseFile(UntypedFile& file) { file.close(); }

bool SeekFile(UntypedFile& file, int64_t position) { return file.seek(position); }

bool ReadFileBlock(UntypedFile& file, void* buffer, size_t count) { return file.read(buffer, count); }
