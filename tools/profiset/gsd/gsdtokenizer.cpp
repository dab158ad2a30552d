/*
 * Splits the text of a GSD file into tokens, holding one current token that each NextToken call
 * replaces. The constructor fixes where the readable data ends and reads the first token; At gives
 * '\0' from there on, which the scanning loops use as their stop. NextToken skips blanks and
 * comments, chooses the token's form from its first character and leaves quoted texts to
 * ScanString. Once the end is reached the position no longer moves, so further calls keep
 * returning GsdEnd.
 */
#include "tools/profiset/gsd/gsdtokenizer.h"

#include <cctype>
#include <cstdio>
#include <sys/stat.h>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// Signs count as number characters, so a range such as 0-7 comes out as the single token "0-7".
bool IsFloatChar(char c) { return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e'; }

// Start of the first line (counting its line feed) longer than the limit, or npos.
size_t FirstLongLine(const std::string& s, size_t limit) {
  size_t start = 0;
  while (start < s.size()) {
    size_t lf = s.find('\n', start);
    size_t next = lf == std::string::npos ? s.size() : lf + 1;
    // The length includes the line feed, and a line of exactly the limit still passes.
    if (next - start > limit) return start;
    start = next;
  }
  return std::string::npos;
}

}  // namespace

std::string GsdUpper(std::string s) {
  // Only a-z change, whatever the locale; bytes above 127 stay as they are.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

GsdTokenizer::GsdTokenizer(std::string text) : data_(std::move(text)) {
  size_t longLine = FirstLongLine(data_, LineLimit);
  tooLong_ = longLine != std::string::npos;
  // end_ must be set before the first NextToken, since At depends on it. With a too long line, the
  // lines before it can still be read.
  end_ = tooLong_ ? longLine : data_.size();
  NextToken();
}

std::optional<std::string> GsdTokenizer::ReadFile(const std::string& path) {
  struct stat st;
  // The size is tested before the buffer is allocated, and only regular files are taken, so
  // directories and devices give nothing.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > FileLimit)
    return std::nullopt;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string s(static_cast<size_t>(st.st_size), '\0');
  size_t n = std::fread(s.data(), 1, s.size(), f);
  std::fclose(f);
  // Cuts the buffer to the bytes really read, should the file have given fewer than its stated
  // size.
  s.resize(n);
  return s;
}

void GsdTokenizer::SkipBlanks() {
  for (;;) {
    // A comment is skipped up to its line feed but not past it, so the next round counts the line.
    char c = At(pos_);
    if (c == '\n' || c == '\\') {
      ++line_;
      ++pos_;
    } else if (c == ';') {
      while (At(pos_) != '\n' && At(pos_) != '\0') ++pos_;
    } else if (c != '\0' && static_cast<unsigned char>(c) <= 32) {
      ++pos_;
    } else {
      return;
    }
  }
}

void GsdTokenizer::ScanString() {
  // Decoded into codes first: the kind depends on whether any is above 255.
  std::u16string codes;
  // Works on a copy of the position. If a quote is not closed, pos_ stays at the string's start
  // and every later call ends there again.
  size_t p = pos_;
  for (;;) {
    char c = At(p);
    if (c == '"') {
      ++p;
      for (;;) {
        char d = At(p);
        if (d == '\n' || d == '\r' || d == '\0') {  // not closed on its line: the stream ends here
          kind_ = GsdEnd;
          text_.clear();
          return;
        }
        ++p;
        if (d == '"') {
          // A doubled quote stands for one quote character: "a""b" gives a"b. Parts that touch are
          // joined, so "A"#66"C" gives ABC.
          if (At(p) != '"') break;
          ++p;
        }
        codes.push_back(static_cast<unsigned char>(d));
      }
    } else if (c == '#') {
      ++p;
      uint32_t code = 0;
      while (IsDigit(At(p))) {
        code = code * 10 + static_cast<uint32_t>(At(p) - '0');
        // Capping at each digit keeps a long number from overflowing and the code within 16 bits.
        if (code > 0xFFFF) code = 0xFFFF;
        ++p;
      }
      codes.push_back(static_cast<char16_t>(code));
    } else {
      break;
    }
  }
  pos_ = p;
  bool wide = false;
  text_.clear();
  for (char16_t code : codes) {
    if (code > 255) wide = true;
    text_.push_back(code > 255 ? '?' : static_cast<char>(code));
  }
  wide_ = wide ? codes : std::u16string();
  kind_ = wide ? GsdWideString : GsdString;
}

int GsdTokenizer::NextToken() {
  SkipBlanks();
  // Recorded once, when the scan arrives at the cut; until then errorText is empty even though the
  // long line is already known.
  if (pos_ >= end_ && tooLong_ && errorText.empty()) {
    errorText = LineTooLong;
    errorLine = line_;
  }
  text_.clear();
  wide_.clear();
  const size_t start = pos_;
  const char c = At(pos_);
  if (c == '\0') {
    kind_ = GsdEnd;
    return kind_;
  }
  if (IsLetter(c)) {
    while (IsLetter(At(pos_)) || IsDigit(At(pos_))) ++pos_;
    kind_ = GsdSymbol;
  } else if ((c >= '1' && c <= '9') || c == '-') {
    ++pos_;
    while (IsDigit(At(pos_))) ++pos_;
    kind_ = GsdInteger;
    if (IsFloatChar(At(pos_))) {
      while (IsFloatChar(At(pos_))) ++pos_;
      kind_ = GsdFloat;
    }
  } else if (c == '0') {
    ++pos_;
    while (IsHexDigit(At(pos_)) || At(pos_) == 'X' || At(pos_) == 'x') ++pos_;
    // 0x1F becomes a symbol, not an integer, so readers of numbers go by the token's text and not
    // by its kind.
    kind_ = GsdSymbol;
    if (IsFloatChar(At(pos_))) {
      while (IsFloatChar(At(pos_))) ++pos_;
      kind_ = GsdFloat;
    }
  } else if (c == '$') {
    ++pos_;
    while (IsHexDigit(At(pos_))) ++pos_;
    kind_ = GsdInteger;
  } else if (c == '"' || c == '#') {
    ScanString();
    return kind_;
  } else {
    ++pos_;
    // Characters up to 32 were skipped as blanks, so these kinds cannot collide with the GsdToken
    // values 0 to 5.
    kind_ = static_cast<unsigned char>(c);
  }
  text_.assign(data_, start, pos_ - start);
  return kind_;
}

// A token written 0x.. gives nothing here, as only "$" marks hexadecimal.
std::optional<int64_t> GsdTokenizer::TokenInt() const { return ParseGsdInt(text_); }

std::optional<int64_t> ParseGsdInt(const std::string& s) {
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  bool negative = false, hex = false;
  if (s[0] == '$') {
    hex = true;
    i = 1;
  } else if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  if (i == s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int digit;
    if (IsDigit(c)) digit = c - '0';
    else if (hex && IsHexDigit(c)) digit = (std::toupper(static_cast<unsigned char>(c)) - 'A') + 10;
    else return std::nullopt;
    v = v * (hex ? 16 : 10) + digit;
    // Checked after each digit, so v cannot overflow. The limit applies to the magnitude, before
    // the sign: "$1F" gives 1 * 16 + 15 = 31.
    if (v > 0xFFFFFFFFLL) return std::nullopt;
  }
  return negative ? -v : v;
}

bool GsdTokenizer::Is(const std::string& word) const { return GsdUpper(text_) == GsdUpper(word); }
