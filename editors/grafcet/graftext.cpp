/*
 * Decides whether a text can be written into generated Pascal source without disturbing what
 * surrounds it, and reads jump targets as numbers. One left-to-right scan serves both kinds of
 * text: it skips strings, comments and hexadecimal numbers as units, tracks open brackets and
 * blocks, and stops at the first thing that could reach outside. The condition flag makes the scan
 * stricter.
 */
#include "editors/grafcet/graftext.h"

#include <string_view>
#include <vector>

#include "unit32/files/gestfile.h"
#include "unit32/project/projecttext.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Upper(std::string_view word) {
  std::string u(word);
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

bool IsDeclarationWord(const std::string& w) {
  for (const char* d : {"PROCEDURE", "FUNCTION", "IMPLEMENTATION", "INTERFACE", "USES", "UNIT", "PROGRAM",
                        "VAR", "CONST", "TYPE", "SOBJECT", "EQUIVALENT"})
    if (w == d) return true;
  return false;
}

bool OpensBlock(const std::string& w) { return w == "BEGIN" || w == "CASE" || w == "ASM"; }

// Walks the text as the compiler's scanner would; false when the text could reach outside its place.
bool IsSelfContained(const std::string& text, bool condition) {
  std::vector<char> nesting;  // open parentheses and brackets
  int blocks = 0;
  size_t i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\'') {  // a string ends on its line
      // A doubled quote stays inside the string: in 'It''s' the second and third quotes are passed
      // together and the fourth ends it. A line end or the text's end before that rejects the
      // text.
      for (++i;; ++i) {
        if (i >= n || text[i] == '\n' || text[i] == '\r') return false;
        if (text[i] != '\'') continue;
        if (i + 1 < n && text[i + 1] == '\'') {
          ++i;
          continue;
        }
        break;
      }
      ++i;
    } else if (c == '{') {  // comments nest
      int depth = 0;
      do {
        if (i >= n) return false;
        char d = text[i++];
        if (d == '{') ++depth;
        else if (d == '}') --depth;
      } while (depth > 0);
    } else if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      // Without a line end the comment would swallow whatever follows a condition on its line. For
      // actions it just ends the text, so the final balance test is made here.
      size_t end = text.find('\n', i);
      // A condition is followed on its own line by the rest of the statement.
      if (end == std::string::npos) return !condition && nesting.empty() && blocks == 0;
      i = end + 1;
    } else if (c == '$') {  // a hexadecimal number: its letters are no word
      // The digits are consumed here so that a number such as $FF does not reach the word branch.
      for (++i; i < n && (IsDigit(text[i]) || (text[i] >= 'A' && text[i] <= 'F') || (text[i] >= 'a' && text[i] <= 'f'));)
        ++i;
    } else if (c == '(' || c == '[') {
      nesting.push_back(c == '(' ? ')' : ']');
      ++i;
    } else if (c == ')' || c == ']') {
      // The stack holds the closers still expected, so "(a[1)]" fails at the ")" because "]" is
      // due first.
      if (nesting.empty() || nesting.back() != c) return false;
      nesting.pop_back();
      ++i;
    } else if (c == ';') {
      if (condition) return false;
      ++i;
    } else if (IsLetter(c)) {
      size_t start = i;
      while (i < n && (IsLetter(text[i]) || IsDigit(text[i]))) ++i;
      std::string word = Upper(std::string_view(text).substr(start, i - start));
      if (IsDeclarationWord(word)) return false;
      if (OpensBlock(word)) {
        if (condition) return false;
        ++blocks;
      } else if (word == "END") {
        // The count may not drop below zero even for a moment: "End; Begin" has equal numbers but
        // would close the block around it.
        if (condition || --blocks < 0) return false;
      }
    } else {
      ++i;
    }
  }
  return nesting.empty() && blocks == 0;
}

}  // namespace

bool IsSafeStepActions(const std::string& text) { return IsSelfContained(text, false); }
bool IsSafeCondition(const std::string& text) { return IsSelfContained(text, true); }

bool ReadJumpTarget(const std::string& text, int& target) {
  std::string t = TrimBlanks(text);
  size_t digits = (!t.empty() && t[0] == '-') ? 1 : 0;
  // Rejects an empty text and a lone "-", and allows ten characters with the sign counted. On
  // failure target keeps its value; " -12 " gives -12.
  if (digits == t.size() || t.size() > 10) return false;
  for (size_t k = digits; k < t.size(); ++k)
    if (!IsDigit(t[k])) return false;
  target = LenientInt(t);
  return true;
}
