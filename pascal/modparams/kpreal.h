#pragma once
// The reduced scanner with which the function-module editor reads a module's USES list and parameter
// list before showing its source: keywords from its own table and no symbol look-ups, "/" always a
// token of its own, nesting brace comments. Token codes are those of the compiler's scanner.
#include <cstdint>
#include <string>

class KPRealParser {
 public:
  // Scans text from its start, reading the first token.
  explicit KPRealParser(std::string text);

  void NextToken();
  uint8_t Code() const { return code_; }
  const std::string& Text() const { return tokenText_; }  // a string literal's decoded text
  int32_t Line() const { return line_; }
  // Offset just after the last token read: where a caller continues reading the text itself.
  size_t TokenEnd() const { return pos_; }

 private:
  void SkipBlanks();
  bool ScanString();
  void ScanNumber();

  std::string text_;
  size_t pos_ = 0;
  int32_t line_ = 1;
  uint8_t code_ = 0;
  std::string tokenText_;
};

// KPReal's keyword table: the token code of an upper-cased word, 63 when it is no keyword.
uint8_t KPRealKeyword(const std::string& upperWord);
