/*
 * Turns source texts into lines of tokens, reads typed values out of the tokens and writes values
 * back in the same notation. ReadSourceLines cuts a text into words and raw quoted strings; the
 * SourceLine readers check and convert a token when asked for it, and report a bad one as a
 * SourceError with the line's number. Escapes stay unresolved until ansi or wide runs them through
 * Unescape. The Quote functions, HexNumber and RealText write forms these readers accept, so a
 * change to one side needs its match on the other.
 */
#include "buildtools/formc/sourcetext.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Resolves the escapes of a quoted string: plain runs go through `text`, escaped units through `unit`.
template <typename Text, typename Unit>
void Unescape(const SourceLine& line, const std::string& s, Text text, Unit unit) {
  std::string run;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      run += s[i];
      continue;
    }
    text(run);
    run.clear();
    if (++i == s.size()) line.fail("string ends with a backslash");
    switch (s[i]) {
      case '"': unit(u'"'); break;
      case '\\': unit(u'\\'); break;
      case 't': unit(u'\t'); break;
      case 'n': unit(u'\n'); break;
      case 'r': unit(u'\r'); break;
      case 'x': {
        // The escape takes exactly two digits, so \x41B is the unit 0x41 (4 * 16 + 1) and then a
        // plain B.
        int hi = i + 2 < s.size() ? HexDigit(s[i + 1]) : -1, lo = hi >= 0 ? HexDigit(s[i + 2]) : -1;
        if (lo < 0) line.fail("\\x needs two hexadecimal digits");
        unit(char16_t(hi * 16 + lo));
        i += 2;
        break;
      }
      default: line.fail(std::string("unknown escape \\") + s[i]);
    }
  }
  text(run);
}

// These five byte values have no character in Windows-1252, so QuoteAnsi writes them as \xHH
// instead of converting them to UTF-8.
bool IsUndefinedInCp1252(uint8_t b) { return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D; }

}  // namespace

void SourceLine::fail(const std::string& message) const { throw SourceError(number, message); }

// The count includes the keyword in token 0: expectCount(2) demands one value. The message quotes
// that token, so the line must have at least one.
void SourceLine::expectCount(size_t count) const {
  if (tokens.size() != count)
    fail("'" + tokens[0].text + "' takes " + std::to_string(count - 1) + " value" + (count == 2 ? "" : "s"));
}

const std::string& SourceLine::word(size_t i) const {
  if (i >= tokens.size() || tokens[i].quoted) fail("a word is missing");
  return tokens[i].text;
}

int64_t SourceLine::integer(size_t i, int64_t min, int64_t max) const {
  const std::string& w = word(i);
  int64_t v = 0;
  bool negative = false, hex = false;
  size_t p = 0;
  if (p < w.size() && w[p] == '-') negative = true, ++p;
  if (p < w.size() && w[p] == '$') hex = true, ++p;
  if (p == w.size()) fail("'" + w + "' is not a number");
  for (; p < w.size(); ++p) {
    int d = hex ? HexDigit(w[p]) : (w[p] >= '0' && w[p] <= '9' ? w[p] - '0' : -1);
    if (d < 0) fail("'" + w + "' is not a number");
    v = v * (hex ? 16 : 10) + d;
    // Checked after each digit: v is at most 2^40 before the next step, so multiplying by 16 and
    // adding 15 stays far below the 64-bit limit.
    if (v > (int64_t(1) << 40)) fail("'" + w + "' is out of range");
  }
  if (negative) v = -v;
  if (v < min || v > max)
    fail(w + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
  return v;
}

std::string SourceLine::ansi(size_t i) const {
  if (i >= tokens.size() || !tokens[i].quoted) fail("a quoted string is missing");
  std::string bytes;
  Unescape(
      *this, tokens[i].text,
      [&](const std::string& utf8) {
        std::string a = platform::utf8ToAnsi(utf8);
        // Converting back shows whether the run survived: a character the code page lacks does not
        // come back the same and is refused.
        if (platform::ansiToUtf8(a) != utf8) fail("a character of \"" + utf8 + "\" is not in Windows-1252");
        bytes += a;
      },
      [&](char16_t c) { bytes += char(uint8_t(c)); });
  return bytes;
}

std::u16string SourceLine::wide(size_t i) const {
  if (i >= tokens.size() || !tokens[i].quoted) fail("a quoted string is missing");
  std::u16string text;
  Unescape(
      *this, tokens[i].text, [&](const std::string& utf8) { text += platform::utf8ToWide(utf8); },
      [&](char16_t c) { text += c; });
  return text;
}

std::vector<SourceLine> ReadSourceLines(std::string_view text) {
  std::vector<SourceLine> lines;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    start = end + 1;
    SourceLine line;
    // Blank and comment lines are counted too, though they are dropped below, so error messages
    // give the line's number in the whole text.
    line.number = ++number;
    size_t p = 0;
    for (;;) {
      while (p < raw.size() && (raw[p] == ' ' || raw[p] == '\t' || raw[p] == '\r')) ++p;
      // A # starts a comment only where a token could start: a#b is one word.
      if (p == raw.size() || raw[p] == '#') break;
      Token t;
      if (raw[p] == '"') {
        t.quoted = true;
        size_t q = ++p;
        while (q < raw.size() && raw[q] != '"') q += raw[q] == '\\' ? 2 : 1;
        // A backslash at the very end of the line carries q one past the size, hence >= and not
        // ==.
        if (q >= raw.size()) line.fail("string without its closing quote");
        t.text = std::string(raw.substr(p, q - p));
        p = q + 1;
      } else {
        size_t q = p;
        while (q < raw.size() && raw[q] != ' ' && raw[q] != '\t' && raw[q] != '\r' && raw[q] != '"') ++q;
        t.text = std::string(raw.substr(p, q - p));
        p = q;
      }
      line.tokens.push_back(std::move(t));
    }
    if (!line.tokens.empty()) lines.push_back(std::move(line));
  }
  return lines;
}

std::string QuoteAnsi(std::string_view cp1252) {
  std::string out = "\"";
  for (char ch : cp1252) {
    uint8_t b = uint8_t(ch);
    char hex[8];
    if (b == '"') out += "\\\"";
    else if (b == '\\') out += "\\\\";
    else if (b == '\t') out += "\\t";
    else if (b == '\n') out += "\\n";
    else if (b == '\r') out += "\\r";
    else if (b < 0x20 || b == 0x7F || IsUndefinedInCp1252(b)) std::snprintf(hex, sizeof hex, "\\x%02X", b), out += hex;
    else out += platform::ansiToUtf8(std::string_view(&ch, 1));
  }
  return out + "\"";
}

std::string QuoteWide(std::u16string_view text) {
  std::string out = "\"";
  std::u16string run;  // plain characters, converted together so that surrogate pairs stay whole
  for (char16_t c : text) {
    const char* escape = c == u'"' ? "\\\"" : c == u'\\' ? "\\\\" : c == u'\t' ? "\\t" : c == u'\n' ? "\\n" : c == u'\r' ? "\\r" : nullptr;
    // The control characters from 0x7F to 0x9F are escaped like those below 0x20; both groups fit
    // the two digits of \xHH.
    if (!escape && c >= 0x20 && (c < 0x7F || c >= 0xA0)) {
      run += c;
      continue;
    }
    out += platform::wideToUtf8(run);
    run.clear();
    char hex[8];
    if (!escape) std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(c)), escape = hex;
    out += escape;
  }
  return out + platform::wideToUtf8(run) + "\"";
}

double SourceLine::real(size_t i) const {
  const std::string& w = word(i);
  char* end = nullptr;
  double v = std::strtod(w.c_str(), &end);
  // strtod stops at the first character it cannot use, so a nonzero *end means trailing text, as
  // in 1.5x. Infinity and NaN are refused too.
  if (w.empty() || *end || !std::isfinite(v)) fail("'" + w + "' is not a number");
  return v;
}

std::string RealText(double value) {
  char s[32];
  // 17 significant digits are enough to tell any finite double from its neighbours, so the loop
  // finds a faithful text by then; 0.1 already stops at one digit.
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(s, sizeof s, "%.*g", digits, value);
    if (std::strtod(s, nullptr) == value) break;
  }
  return s;
}

std::string HexNumber(uint32_t value) {
  char s[16];
  std::snprintf(s, sizeof s, "$%08X", value);
  return s;
}
