/*
 * Turns words and literals of the source into token codes, type codes and numbers. A word, already
 * in upper case, is hashed and searched in a table built on first use; it yields its keyword's
 * code, or the plain identifier code when nothing matches. Two switches translate between type
 * tokens and type codes, and the literal functions return false for text they cannot convert in
 * full. Apart from that table nothing is kept between calls.
 */
#include "pascal/compiler/tokens.h"

#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "pascal/kpu/typecodes.h"

namespace {

struct Keyword {
  const char* word;
  // Synonyms share a code: LONGINT gives the same one as INTEGER, and EXTENDED the same as REAL,
  // so the code does not tell which word was written.
  uint8_t code;
};

// In table order; CASE and TYPE appear twice and the first match wins.
constexpr Keyword Keywords[] = {
    {"IF", tk::If},          {"THEN", tk::Then},
    {"ELSE", tk::Else},      {"REPEAT", tk::Repeat},
    {"UNTIL", tk::Until},    {"WHILE", tk::While},
    {"DO", tk::Do},          {"CASE", tk::Case},
    {"FOR", tk::For},        {"BEGIN", tk::Begin},
    {"END", tk::End},        {"OF", tk::Of},
    {"AND", tk::And},        {"OR", tk::Or},
    {"XOR", tk::Xor},        {"NOT", tk::Not},
    {"DIV", tk::Div},        {"PROCEDURE", tk::Procedure},
    {"FUNCTION", tk::Function}, {"SOBJECT", tk::SObject},
    {"ARRAY", tk::Array},    {"TYPE", tk::Type},
    {"VAR", tk::Var},        {"CONST", tk::Const},
    {"CASE", tk::Case},      {"FILE", tk::File},
    {"TO", tk::To},          {"DOWNTO", tk::DownTo},
    {"GOTO", tk::Goto},      {"EXIT", tk::Exit},
    {"BOOLEAN", tk::TBoolean}, {"INTBOOL", tk::TIntBool},
    {"INTEGER", tk::TInteger}, {"TCOLOR", tk::TColor},
    {"LONGINT", tk::TInteger}, {"REAL", tk::TReal},
    {"EXTENDED", tk::TReal}, {"SINGLE", tk::TSingle},
    {"BYTE", tk::TByte},     {"CHAR", tk::TChar},
    {"STRING", tk::TString}, {"WORD", tk::TWord},
    {"TRUE", tk::True},      {"FALSE", tk::False},
    {"READ", tk::Read},      {"WRITE", tk::Write},
    {"STDCALL", tk::StdCall}, {"NAME", tk::Name},
    {"INLINE", tk::Inline},  {"ASM", tk::Asm},
    {"TYPE", tk::Type},      {"RECORD", tk::Record},
    {"SIZEOF", tk::SizeOf},  {"PROGRAM", tk::Program},
    {"INTERFACE", tk::Interface}, {"IMPLEMENTATION", tk::Implementation},
    {"USES", tk::Uses},      {"UNIT", tk::Unit},
    {"EQUIVALENT", tk::Equivalent}, {"DOUBLE", tk::TDouble},
    {"OPENPARAMS", tk::TOpenParams},
};
static_assert(std::size(Keywords) == 61);
// Counts from the front, so the words the short table hides, DOUBLE and OPENPARAMS, must stay
// last; a keyword added before them raises both this number and the 61 above.
constexpr size_t ShortTableSize = 59;  // the same table without its last two entries

// The keywords by hash: a bucket per value of the hash's low bits, each a chain in table order (so
// the first of two equal words is found first).
struct KeywordList {
  static constexpr size_t Buckets = 256;
  std::array<uint16_t, std::size(Keywords)> hashes{};
  // Holds table indices, with -1 for an empty bucket because 0 is a valid index (IF); int8_t
  // limits the table to 128 entries.
  std::array<int8_t, Buckets> first{};
  std::array<int8_t, std::size(Keywords)> next{};
  KeywordList() {
    first.fill(-1);
    next.fill(-1);
    // Runs backwards because each entry is put at the head of its chain: the second CASE (index
    // 24) goes in first, then index 7 lands in front of it.
    for (size_t i = std::size(Keywords); i-- > 0;) {
      hashes[i] = KeywordHash(Keywords[i].word);
      int8_t& head = first[hashes[i] % Buckets];
      next[i] = head;
      head = int8_t(i);
    }
  }
};

const KeywordList& LoadKeywords() {
  static const KeywordList list;
  return list;
}

}  // namespace

// Rotates the 16 bits left by 5, then XORs in the next byte. "IF" gives 0x49, then 0x920 ^ 0x46 =
// 0x966, hence bucket 0x66. Compiler::Literal stores this hash for its constants too.
uint16_t KeywordHash(std::string_view upperWord) {
  uint16_t h = 0;
  for (unsigned char c : upperWord) {
    h = uint16_t((h << 5) | (h >> 11));
    h ^= c;
  }
  return h;
}

uint8_t LookupKeyword(std::string_view upperWord, bool shortTable) {
  const KeywordList& list = LoadKeywords();
  uint16_t h = KeywordHash(upperWord);
  size_t n = shortTable ? ShortTableSize : std::size(Keywords);
  // A bucket can mix different words, so the full hash is compared first and the text settles the
  // match. With the short table, DOUBLE is still in its chain but its index fails the limit, so it
  // ends as an identifier.
  for (int i = list.first[h % KeywordList::Buckets]; i >= 0; i = list.next[size_t(i)])
    if (size_t(i) < n && list.hashes[size_t(i)] == h && upperWord == Keywords[i].word) return Keywords[i].code;
  return tk::Ident;
}

bool IsTypeToken(uint8_t code) {
  // Relies on the numeric order of the token codes: a new type token must fall inside one of these
  // two ranges.
  return (code >= tk::TBoolean && code <= tk::TColor) || (code >= tk::TRecord && code <= tk::TOpenParams);
}

uint8_t TypeOfToken(uint8_t code) {
  switch (code) {
    case tk::TBoolean: return pt::Boolean;
    case tk::TInteger: return pt::Integer;
    case tk::TReal: return pt::Real;
    case tk::TByte: return pt::Byte;
    case tk::TChar: return pt::Char;
    case tk::TString: return pt::String;
    case tk::TIntBool: return pt::IntBool;
    case tk::TWord: return pt::Word;
    case tk::TColor: return pt::TColor;
    case tk::TSingle: return pt::Single;
    case tk::TDouble: return pt::Double;
    case tk::TOpenParams: return pt::OpenParams;
    case tk::TRecord: return pt::OtherType;
    default: return pt::Unknown;
  }
}

// Not an exact inverse of TypeOfToken: a type without a case here, such as an array, comes back as
// the record token.
uint8_t TokenOfType(uint8_t type) {
  switch (type) {
    case pt::Boolean: return tk::TBoolean;
    case pt::Integer: return tk::TInteger;
    case pt::Real: return tk::TReal;
    case pt::Byte: return tk::TByte;
    case pt::Char: return tk::TChar;
    case pt::String: return tk::TString;
    case pt::IntBool: return tk::TIntBool;
    case pt::Word: return tk::TWord;
    case pt::TColor: return tk::TColor;
    case pt::Single: return tk::TSingle;
    case pt::Double: return tk::TDouble;
    case pt::OpenParams: return tk::TOpenParams;
    default: return tk::TRecord;
  }
}

bool IntLiteralValue(std::string_view text, int32_t& value) {
  uint32_t v = 0;
  if (!text.empty() && text[0] == '$') {
    if (text.size() == 1) return false;
    for (char c : text.substr(1)) {
      int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      // Unsigned arithmetic wraps, keeping the low 32 bits: $FFFFFFFF becomes -1.
      v = v * 16 + uint32_t(d);
    }
    value = int32_t(v);
    return true;
  }
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint32_t(c - '0');
  }
  // Negating while still unsigned lets -2147483648 through without signed overflow.
  value = int32_t(negative ? 0u - v : v);
  return true;
}

// Independent of the C locale: the decimal separator is always a point.
bool RealLiteralValue(std::string_view text, long double& value) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // The whole text must be consumed: the scanner can deliver "1.2.3", where conversion stops after
  // 1.2 and the result is false although value has been set.
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
