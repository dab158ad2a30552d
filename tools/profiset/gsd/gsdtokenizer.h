#pragma once
// The scanner through which Profiset reads GSD device description files: the whole file in one
// buffer, ";" comments, "\" line continuations, double-quoted strings with "#n" character codes and
// hexadecimal numbers written "0x..". One current token; no Qt.
#include <cstdint>
#include <optional>
#include <string>

#include "unit32/dictionary/traduit.h"

enum GsdToken : int {
  GsdEnd = 0,
  GsdSymbol = 1,
  GsdString = 2,
  GsdInteger = 3,
  GsdFloat = 4,
  GsdWideString = 5,
  // any other value: the single character that forms the token ("=", ",", "(", ")" ...)
};

class GsdTokenizer {
 public:
  // No line may be longer than this; the scan ends with LineTooLong at such a line.
  static constexpr size_t LineLimit = 350096;
  // Larger files are not read (an outside file held whole in memory).
  static constexpr size_t FileLimit = 16u << 20;
  static constexpr const char* LineTooLong = FrenchText("Ligne trop longue");

  // Scans text (Windows-1252 bytes) and reads the first token.
  explicit GsdTokenizer(std::string text);
  // The file's bytes; nothing when it is missing, unreadable or larger than FileLimit.
  static std::optional<std::string> ReadFile(const std::string& path);

  int NextToken();
  int Kind() const { return kind_; }
  // A string's decoded text (a wide string's codes above 255 as "?"); else the token as written.
  const std::string& TokenString() const { return text_; }
  const std::u16string& WideText() const { return wide_; }
  // The token as an integer: decimal, or hexadecimal after "$"; nothing when it does not convert.
  std::optional<int64_t> TokenInt() const;
  // The token upper-cased equals word upper-cased (ASCII).
  bool Is(const std::string& word) const;
  int Line() const { return line_; }

  // Set when the scan met a line longer than LineLimit: the message and its line; the scan has ended.
  std::string errorText;
  int errorLine = 0;

 private:
  char At(size_t i) const { return i < end_ ? data_[i] : '\0'; }
  void SkipBlanks();
  void ScanString();

  std::string data_;
  size_t end_ = 0;  // scannable data stops here: the file's end or the start of a too long line
  bool tooLong_ = false;
  size_t pos_ = 0;
  int line_ = 1;
  int kind_ = GsdEnd;
  std::string text_;
  std::u16string wide_;
};

// Decimal (an optional sign) or hexadecimal after "$", up to 32 bits; nothing when it does not convert.
std::optional<int64_t> ParseGsdInt(const std::string& text);

// Upper case of ASCII letters.
std::string GsdUpper(std::string s);
