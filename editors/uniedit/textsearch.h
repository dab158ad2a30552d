#pragma once
// Finds every match of a pattern in one line of UTF-16 text, with the comparison flags of the search options.

#include <string>
#include <utility>
#include <vector>

#include "editors/uniedit/unieditcore.h"

class TTextSearcher {
public:
  TTextSearcher(const std::u16string& pattern, TSearchOptions options);

  // Start and end character positions of the matches in the line, first to last, not overlapping.
  std::vector<std::pair<int, int>> FindAll(const std::u16string& line) const;

private:
  std::vector<std::pair<int, int>> FindPlain(const std::u16string& line) const;
  std::vector<std::pair<int, int>> FindRegex(const std::u16string& line) const;
  bool WholeWordAt(const std::u16string& line, int start, int end) const;

  std::u16string pattern;
  TSearchOptions options;
};
