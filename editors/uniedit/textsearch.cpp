/*
 * Finds the matches of a pattern in one line and reports them as positions in the line as given.
 * The plain path folds pattern and line under the same options, searches the folded texts and uses
 * the stored positions to get back to the original. The regular expression path matches the line
 * unfolded and takes only the case and whole-word options into account. Both paths check word
 * borders against the original line, and no state is kept between calls.
 */
#include "editors/uniedit/textsearch.h"

#include <algorithm>
#include <functional>
#include <regex>

namespace {

// Lower case of the Latin, Greek and Cyrillic letters.
char16_t foldCase(char16_t c) {
  // In these blocks the lower case letter lies 0x20 higher, as 0xC9 to 0xE9. 0xD7 is the
  // multiplication sign and 0x3A2 is unassigned, so both stay as they are.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2) ||
      (c >= 0x410 && c <= 0x42F))
    return c + 0x20;
  if (c >= 0x400 && c <= 0x40F)
    return c + 0x50;
  if (c == 0x178)
    return 0xFF;
  // Here upper and lower case alternate, with the capital on the even or on the odd code: 0x100
  // becomes 0x101, and 0x139 becomes 0x13A.
  bool evenUpper = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x460 && c <= 0x4FF);
  bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if ((evenUpper && c % 2 == 0) || (oddUpper && c % 2 == 1))
    return c + 1;
  return c;
}

bool isNonSpacing(char16_t c) {
  return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
         (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

// A text prepared for comparison, with the original position where each of its characters starts and ends.
struct Folded {
  std::u16string text;
  // One entry for each character of text; the end is exclusive.
  std::vector<int> start, end;
};

Folded fold(const std::u16string& s, TSearchOptions options) {
  Folded f;
  for (int i = 0; i < static_cast<int>(s.size()); ++i) {
    char16_t c = s[i];
    if ((options & soIgnoreNonSpacing) && isNonSpacing(c)) {
      // The dropped mark still extends the character before it, so a match on "e" also covers its
      // accent. A mark at the very start has nothing to extend and is just left out.
      if (!f.end.empty())
        f.end.back() = i + 1;
      continue;
    }
    if ((options & soSpaceCompress) && IsBlankChar(c)) {
      int j = i;
      while (j + 1 < static_cast<int>(s.size()) && IsBlankChar(s[j + 1]))
        ++j;
      f.text += u' ';
      f.start.push_back(i);
      f.end.push_back(j + 1);
      // The loop's own increment then goes on behind the run of blanks. In "a \t b" the single
      // space stands for positions 1 to 4.
      i = j;
      continue;
    }
    f.text += (options & soMatchCase) ? c : foldCase(c);
    f.start.push_back(i);
    f.end.push_back(i + 1);
  }
  return f;
}

}  // namespace

TTextSearcher::TTextSearcher(const std::u16string& pattern, TSearchOptions options)
    : pattern(pattern), options(options) {}

std::vector<std::pair<int, int>> TTextSearcher::FindAll(const std::u16string& line) const {
  return (options & soRegularExpression) ? FindRegex(line) : FindPlain(line);
}

bool TTextSearcher::WholeWordAt(const std::u16string& line, int start, int end) const {
  if (!(options & soWholeWord))
    return true;
  // Only blanks and the ends of the line count as word borders.
  return (start == 0 || IsBlankChar(line[start - 1])) && (end >= static_cast<int>(line.size()) || IsBlankChar(line[end]));
}

std::vector<std::pair<int, int>> TTextSearcher::FindPlain(const std::u16string& line) const {
  std::vector<std::pair<int, int>> matches;
  Folded p = fold(pattern, options), t = fold(line, options);
  // An empty pattern would match without moving on, and the loop below would never end. A pattern
  // of nothing but ignored marks also folds to empty.
  if (p.text.empty())
    return matches;
  // The searcher keeps iterators into p.text, so p must stay alive and unchanged during the
  // search.
  std::boyer_moore_horspool_searcher searcher(p.text.begin(), p.text.end());
  auto from = t.text.begin();
  while (true) {
    auto found = std::search(from, t.text.end(), searcher);
    if (found == t.text.end())
      break;
    int k = static_cast<int>(found - t.text.begin());
    int last = k + static_cast<int>(p.text.size()) - 1;
    int start = t.start[k], end = t.end[last];
    if (WholeWordAt(line, start, end)) {
      matches.emplace_back(start, end);
      from = found + static_cast<std::ptrdiff_t>(p.text.size());
    } else {
      // A rejected match may overlap a good one, so the search moves on by one character only: for
      // the whole word "a a" in "xa a a", the hit at 1 fails and the one at 3 counts.
      from = found + 1;
    }
  }
  return matches;
}

std::vector<std::pair<int, int>> TTextSearcher::FindRegex(const std::u16string& line) const {
  std::vector<std::pair<int, int>> matches;
  auto flags = std::regex_constants::ECMAScript;
  if (!(options & soMatchCase))
    flags |= std::regex_constants::icase;
  std::wregex expression;
  try {
    expression.assign(std::wstring(pattern.begin(), pattern.end()), flags);
  } catch (const std::regex_error&) {
    return matches;  // a pattern that does not compile finds nothing
  }
  // The standard regex classes work on char and wchar_t, so the text is copied unit by unit, which
  // keeps the positions the same.
  std::wstring text(line.begin(), line.end());
  for (auto it = std::wsregex_iterator(text.begin(), text.end(), expression); it != std::wsregex_iterator(); ++it) {
    int start = static_cast<int>(it->position()), end = start + static_cast<int>(it->length());
    // Expressions such as "x*" can match nothing at all; these empty matches are left out.
    if (end > start && WholeWordAt(line, start, end))
      matches.emplace_back(start, end);
  }
  return matches;
}
