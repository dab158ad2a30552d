/*
 * Splits program text into tokens, one per call of NextToken. Each call skips blanks and comments,
 * then lets the first character choose between string, hexadecimal number, decimal number, word
 * and symbol. The result is left in code_ and tokenText_, while pos_ and line_ only move forward
 * through the text. At the end of the text the code is Eof, and further calls give Eof again.
 * Token texts are cut to 255 characters, but the scan still passes the whole token.
 */
#include "pascal/modparams/kpreal.h"

#include <cctype>

#include "pascal/compiler/tokens.h"

namespace {

// The words must be in upper case, because KPRealKeyword compares them exactly.
struct Keyword {
  const char* word;
  uint8_t code;
};

// In table order; the first match wins.
const Keyword kKeywords[] = {
    {"IF", 0},         {"THEN", 1},       {"ELSE", 2},          {"REPEAT", 3},     {"UNTIL", 4},
    {"WHILE", 6},      {"DO", 5},         {"CASE", 10},         {"FOR", 11},       {"BEGIN", 7},
    {"END", 8},        {"OF", 9},         {"AND", 12},          {"OR", 13},        {"XOR", 14},
    {"NOT", 15},       {"DIV", 32},       {"PROCEDURE", 39},    {"FUNCTION", 40},  {"SOBJECT", 41},
    {"ARRAY", 42},     {"PROGRAM", 52},   {"USES", 54},         {"UNIT", 55},      {"INTERFACE", 57},
    {"IMPLEMENTATION", 56}, {"TYPE", 58}, {"VAR", 59},          {"CONST", 35},     {"FILE", 19},
    {"TO", 20},        {"DOWNTO", 21},    {"GOTO", 22},         {"EXIT", 23},      {"BOOLEAN", 66},
    {"INTBOOL", 72},   {"INTEGER", 67},   {"POINTER", 67},      {"TCOLOR", 74},    {"LONGINT", 67},
    {"REAL", 68},      {"SINGLE", 82},    {"EXTENDED", 68},     {"BYTE", 69},      {"CHAR", 70},
    {"STRING", 71},    {"WORD", 73},      {"TRUE", 17},         {"FALSE", 18},     {"EQUIVALENT", 60},
    {"READ", 61},      {"WRITE", 62},     {"STDCALL", 76},      {"NAME", 77},      {"INLINE", 78},
    {"ASM", 79},       {"RECORD", 80},    {"SIZEOF", 46},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The cast matters for characters above 127: a negative char passed to isalpha is undefined
// behaviour.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

// Different words may share a code: INTEGER, POINTER and LONGINT all give 67, so only the token's
// text tells them apart. A word not in the table is an identifier.
uint8_t KPRealKeyword(const std::string& upperWord) {
  for (const Keyword& k : kKeywords)
    if (upperWord == k.word) return k.code;
  return tk::Ident;
}

// The first token is already read when the constructor returns.
KPRealParser::KPRealParser(std::string text) : text_(std::move(text)) { NextToken(); }

void KPRealParser::SkipBlanks() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c == '\n') {
      ++line_;
      ++pos_;
    } else if (c == '{') {
      // Comments nest: in "{a{b}c}" the depth goes 1, 2, 1, 0, and only the last brace ends the
      // comment. Line breaks inside are counted too, so that line_ stays right.
      int depth = 0;
      do {
        char d = text_[pos_++];
        if (d == '{') ++depth;
        if (d == '}') --depth;
        if (d == '\n') ++line_;
      } while (depth > 0 && pos_ < text_.size());
      if (depth > 0) return;  // the text ends inside the comment: the scan ends quietly
    } else if (static_cast<unsigned char>(c) <= ' ') {
      ++pos_;
    } else {
      return;
    }
  }
}

// Quoted parts and #codes in any sequence; false when a quote is not closed on its line.
bool KPRealParser::ScanString() {
  // The parts are joined into one value: 'it''s'#33 gives it's! because a doubled quote stands for
  // one quote and 33 is the exclamation mark.
  std::string value;
  while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
    if (text_[pos_] == '#') {
      ++pos_;
      // The remainder is taken at each digit, so a long code cannot overflow: #321 goes 3, 32, 321
      // % 256 = 65, the letter A.
      unsigned code = 0;
      while (pos_ < text_.size() && IsDigit(text_[pos_])) code = (code * 10 + unsigned(text_[pos_++] - '0')) % 256;
      value += static_cast<char>(code);
      continue;
    }
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') return false;
      char c = text_[pos_++];
      if (c != '\'') {
        value += c;
      } else if (pos_ < text_.size() && text_[pos_] == '\'') {
        value += '\'';
        ++pos_;
      } else {
        break;
      }
    }
  }
  tokenText_ = value.substr(0, 255);
  return true;
}

void KPRealParser::ScanNumber() {
  size_t start = pos_;
  if (text_[pos_] == '-') ++pos_;
  while (pos_ < text_.size() && IsDigit(text_[pos_])) ++pos_;
  code_ = tk::IntLit;
  // A dot followed by another dot is not part of the number: "1..5" gives the integer 1 and leaves
  // both dots to later calls, while "1.5" is one real literal.
  if (pos_ + 1 < text_.size() && text_[pos_] == '.' && text_[pos_ + 1] != '.') {
    code_ = tk::RealLit;
    while (pos_ < text_.size() && (IsDigit(text_[pos_]) || text_[pos_] == '.')) ++pos_;
  }
  tokenText_ = text_.substr(start, pos_ - start).substr(0, 255);
}

void KPRealParser::NextToken() {
  SkipBlanks();
  tokenText_.clear();
  if (pos_ >= text_.size()) {
    code_ = tk::Eof;
    return;
  }
  char c = text_[pos_];
  // At the end of the text n is a null character, which matches no second half of a symbol, so
  // nothing past the end is taken.
  char n = pos_ + 1 < text_.size() ? text_[pos_ + 1] : '\0';
  if (c == '\'' || c == '#') {
    code_ = tk::StringLit;
    if (!ScanString()) {
      // An unclosed literal ends the scan rather than being read again.
      pos_ = text_.size();
      code_ = tk::Eof;
      tokenText_.clear();
    }
    return;
  }
  if (c == '$') {
    size_t start = pos_++;
    while (pos_ < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    tokenText_ = text_.substr(start, pos_ - start).substr(0, 255);
    code_ = tk::IntLit;
    return;
  }
  // A minus right before a digit belongs to the number, whatever came before: "a-1" gives an
  // identifier and the integer -1, while "a - 1" gives a Minus between them.
  if (IsDigit(c) || (c == '-' && IsDigit(n))) {
    ScanNumber();
    return;
  }
  if (IsIdentStart(c)) {
    size_t start = pos_;
    while (pos_ < text_.size() && IsIdentChar(text_[pos_])) ++pos_;
    tokenText_ = text_.substr(start, pos_ - start).substr(0, 255);
    std::string upper = tokenText_;
    // Only the copy is changed, so keywords match in any case and tokenText_ keeps the spelling of
    // the source.
    for (char& u : upper) u = static_cast<char>(std::toupper(static_cast<unsigned char>(u)));
    code_ = KPRealKeyword(upper);
    return;
  }
  tokenText_ = std::string(1, c);
  ++pos_;
  // The first character is already consumed here, so pair adds and passes only the second: for
  // ":=" the text grows from ":" to ":=".
  auto pair = [&](uint8_t code) {
    tokenText_ += n;
    ++pos_;
    code_ = code;
  };
  switch (c) {
    case ':': if (n == '=') pair(tk::Assign); else code_ = tk::Colon; break;
    case '<':
      if (n == '>') pair(tk::NotEqual);
      else if (n == '=') pair(tk::LessEqual);
      else code_ = tk::Less;
      break;
    case '>': if (n == '=') pair(tk::GreaterEqual); else code_ = tk::Greater; break;
    case '=': code_ = tk::Equal; break;
    case '+': code_ = tk::Plus; break;
    case '-': code_ = tk::Minus; break;
    case '/': code_ = tk::Slash; break;
    case '*': code_ = tk::Star; break;
    case '^': code_ = tk::Caret; break;
    case '&': code_ = tk::And; break;
    case '[': code_ = tk::LBracket; break;
    case ']': code_ = tk::RBracket; break;
    case '(': code_ = tk::LParen; break;
    case ')': code_ = tk::RParen; break;
    case '.': code_ = tk::Dot; break;
    case ',': code_ = tk::Comma; break;
    case ';': code_ = tk::Semicolon; break;
    // An unknown character is consumed like the others, so the scan cannot stand still on it.
    default: code_ = tk::Other; break;
  }
}
