// The help folder's table of contents, built as two parallel lists of outline lines and locations.
#include "ide/help/helpcontents.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "platform/codepage.h"
#include "unit32/runvisu/systemapi.h"

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  return text;
}

bool IsImages(const std::string& folder) { return Upper(folder) == "IMAGES"; }

bool IsPage(const fs::path& file) {
  const std::string extension = Upper(file.extension().string());
  return extension == ".HTM" || extension == ".HTML";
}

// The folder's sub-folders (no symbolic links) and pages, each sorted by name.
void List(const fs::path& folder, std::vector<std::string>& folders, std::vector<std::string>& pages) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const fs::directory_entry& entry = *it;
    std::error_code e;
    if (entry.is_symlink(e)) {
      if (entry.is_regular_file(e) && IsPage(entry.path())) pages.push_back(entry.path().filename().string());
    } else if (entry.is_directory(e)) {
      folders.push_back(entry.path().filename().string());
    } else if (entry.is_regular_file(e) && IsPage(entry.path())) {
      pages.push_back(entry.path().filename().string());
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(pages.begin(), pages.end());
}

// The chapter's title comes from name: the folder's own name, lower-cased for a top-level chapter.
void AddChapter(HelpContents& contents, const fs::path& folder, const std::string& name, size_t level) {
  std::vector<std::string> folders, pages;
  List(folder, folders, pages);
  contents.lines.push_back(std::u16string(level, u'\t') + HelpTitle(name));
  contents.locations.push_back(folder.string());
  for (const std::string& page : pages) {
    contents.lines.push_back(std::u16string(level + 1, u'\t') + HelpTitle(page));
    contents.locations.push_back((folder / page).string());
  }
  for (const std::string& sub : folders)
    if (!IsImages(sub)) AddChapter(contents, folder / sub, sub, level + 1);
}

}  // namespace

std::u16string HelpTitle(const std::string& name) {
  std::u16string title = platform::utf8ToWide(name.substr(0, name.find('.')));
  std::replace(title.begin(), title.end(), u'_', u' ');
  return title;
}

HelpContents BuildHelpContents(const std::string& helpFolder) {
  HelpContents contents;
  std::vector<std::string> folders, pages;
  List(helpFolder, folders, pages);
  // Top-level chapters are listed by their lower-case names, in that order; their pages are read from
  // the folder as it is named on disk.
  std::vector<std::pair<std::string, std::string>> chapters;
  for (const std::string& folder : folders)
    if (!IsImages(folder))
      chapters.emplace_back(platform::wideToUtf8(LowerCaseText(platform::utf8ToWide(folder))), folder);
  std::sort(chapters.begin(), chapters.end());
  for (const auto& [name, folder] : chapters) AddChapter(contents, fs::path(helpFolder) / folder, name, 0);
  return contents;
}

int FindHelpEntry(const HelpContents& contents, const std::u16string& text) {
  std::u16string wanted = text;
  std::replace(wanted.begin(), wanted.end(), u'_', u' ');
  wanted = UpperCaseText(wanted);
  if (wanted.empty()) return -1;
  for (size_t i = 0; i < contents.lines.size(); ++i)
    if (UpperCaseText(contents.lines[i]).find(wanted) != std::u16string::npos) return int(i);
  return -1;
}
