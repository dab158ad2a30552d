#pragma once
// Lines of the form compiler's source texts: words, numbers and double-quoted strings, "#" comments.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// An error in a source text, at a 1-based line (0: the file as a whole).
class SourceError : public std::runtime_error {
public:
  SourceError(int line, const std::string& message) : std::runtime_error(message), line(line) {}
  int line;
};

struct Token {
  bool quoted = false;
  std::string text;  // a word, or the source characters between the quotes (escapes not resolved)
};

struct SourceLine {
  int number = 0;
  std::vector<Token> tokens;

  const std::string& word(size_t i) const;
  int64_t integer(size_t i, int64_t min, int64_t max) const;
  double real(size_t i) const;  // a decimal number, finite
  // A quoted string as Windows-1252 bytes: every character must exist in that code page; \xHH is the byte.
  std::string ansi(size_t i) const;
  // A quoted string as UTF-16; \xHH is the character U+00HH.
  std::u16string wide(size_t i) const;
  void expectCount(size_t count) const;
  [[noreturn]] void fail(const std::string& message) const;
};

// Splits a text into its non-empty lines.
std::vector<SourceLine> ReadSourceLines(std::string_view text);

// A quoted string for a source text. Ansi: the bytes are Windows-1252; printable characters are written
// as UTF-8 and the rest as escapes.
std::string QuoteAnsi(std::string_view cp1252);
std::string QuoteWide(std::u16string_view text);
std::string HexNumber(uint32_t value);  // "$00C0C0C0"
std::string RealText(double value);     // the shortest text that reads back as the same value
