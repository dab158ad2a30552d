// Token codes of the scanner and the keyword table.
#pragma once

#include <cstdint>
#include <string_view>

namespace tk {

enum : uint8_t {
  If = 0, Then = 1, Else = 2, Repeat = 3, Until = 4, While = 5, Do = 6, Begin = 7, End = 8, Of = 9,
  Case = 10, For = 11, And = 12, Or = 13, Xor = 14, Not = 15, NotEqual = 16, True = 17, False = 18,
  File = 19, To = 20, DownTo = 21, Goto = 22, Exit = 23, Less = 24, LessEqual = 25, Greater = 26,
  GreaterEqual = 27, Equal = 28, Plus = 29, Minus = 30, Slash = 31, Div = 32, Star = 33, Caret = 34,
  Const = 35,
  StringLit = 36,  // string literal or string constant
  IntLit = 37,     // integer literal (decimal or $hex) or integer constant
  RealLit = 38,    // real literal
  Procedure = 39, Function = 40, SObject = 41, Array = 42, LBracket = 43, RBracket = 44, Colon = 45,
  SizeOf = 46, RParen = 47, LParen = 48, Dot = 49, Comma = 50, Semicolon = 51, Program = 52, Uses = 54,
  Unit = 55, Implementation = 56, Interface = 57, Type = 58, Var = 59, Equivalent = 60, Read = 61,
  Write = 62,
  Ident = 63,   // any other identifier
  Other = 64,   // any other character
  Eof = 65,     // end of source
  // Type names (keywords, or declared types resolving to them).
  TBoolean = 66, TInteger = 67, TReal = 68, TByte = 69, TChar = 70, TString = 71, TIntBool = 72,
  TWord = 73, TColor = 74,
  Assign = 75, StdCall = 76, Name = 77, Inline = 78, Asm = 79, Record = 80,
  TRecord = 81,  // a declared record or array type
  TSingle = 82, TDouble = 83, TOpenParams = 84,
};

}  // namespace tk

// 16-bit hash of an upper-cased word: rotate left by 5, then xor the character into the low byte.
uint16_t KeywordHash(std::string_view upperWord);

// Looks an upper-cased word up in the keyword table: its token code, or tk::Ident when it is none.
// The short table (59 entries) lacks DOUBLE and OPENPARAMS, as in the configuration tools' compilers.
uint8_t LookupKeyword(std::string_view upperWord, bool shortTable = false);

// True for the token codes of type names (simple types and declared record types).
bool IsTypeToken(uint8_t code);

// The Pascal type code of a simple type-name token (tk::TBoolean -> pt::Boolean ...); pt::OtherType
// for tk::TRecord, pt::Unknown for any other token.
uint8_t TypeOfToken(uint8_t code);

// The type-name token of a simple Pascal type code (the inverse of TypeOfToken).
uint8_t TokenOfType(uint8_t type);

// The value of an integer literal's text (decimal with an optional "-", or "$" and hexadecimal digits),
// taken modulo 2^32 as 32-bit integers wrap; false when the text is no integer literal.
bool IntLiteralValue(std::string_view text, int32_t& value);

// The value of a real literal's text (digits, "." and digits, optional "-"); false when it is no real.
bool RealLiteralValue(std::string_view text, long double& value);
