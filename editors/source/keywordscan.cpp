/*
 * Searches an upper-case copy of the text for the table's words, then lets a brace override the
 * keyword found. Upper changes no lengths, so positions in the copy hold in the original. Nothing
 * is kept between calls.
 */
#include "editors/source/keywordscan.h"

#include <algorithm>
#include <string>

namespace {

bool IsSeparator(char16_t c) {
  static constexpr std::u16string_view kSeparators = u" ()*+,-./:;<=>[]^";
  return kSeparators.find(c) != std::u16string_view::npos;
}

std::u16string Upper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return upper;
}

// The first occurrence of word in text that stands alone, before limit; npos when none.
size_t FindWord(std::u16string_view text, std::u16string_view word, size_t limit) {
  // Steps on by one after a match inside a longer word: in "BEGINX BEGIN" the match at 0 is
  // refused and 7 is returned.
  for (size_t at = text.find(word); at != std::u16string_view::npos && at < limit; at = text.find(word, at + 1)) {
    const size_t end = at + word.size();
    if ((at == 0 || IsSeparator(text[at - 1])) && (end == text.size() || IsSeparator(text[end]))) return at;
  }
  return std::u16string_view::npos;
}

}  // namespace

std::optional<KeywordHit> FindKeyword(std::u16string_view text, const KeywordTable& table) {
  constexpr size_t npos = std::u16string_view::npos;
  const std::u16string upper = Upper(text);
  std::optional<KeywordHit> hit;
  size_t best = npos;
  for (const KeywordColour& entry : table) {
    if (entry.Keyword.empty()) continue;
    // Taken as stored and compared with upper-case text, so the table must hold its words in upper
    // case.
    const std::u16string word(entry.Keyword.begin(), entry.Keyword.end());
    // best is the limit, so only a strictly earlier match replaces the hit; at equal positions the
    // earlier table entry wins.
    const size_t at = FindWord(upper, word, best);
    if (at == npos) continue;
    best = at;
    hit = KeywordHit{at, word.size(), entry.Colour, entry.Bold, false};
  }
  const size_t open = text.find(u'{');
  const size_t close = text.find(u'}');
  if (open != npos && (!hit || open < hit->Position)) {
    const size_t length = close != npos && close > open ? close - open + 1 : text.size() - open;
    hit = KeywordHit{open, length, CommentColour, false, true};
  }
  // In "a } b { c" the "}" at 2 precedes the "{" at 6, so the stretch is 0 to 2, length 3.
  if (close != npos && (open == npos || !hit || close < hit->Position))
    hit = KeywordHit{0, close + 1, CommentColour, false, true};
  return hit;
}
