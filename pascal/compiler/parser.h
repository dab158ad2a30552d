// TParser: the scanner of the dialect. It turns the source text into tokens (code, text, and the
// symbol an identifier names), keeps the line and column that error messages report, and saves and
// restores its whole state for look-ahead and for compiling an assignment's value before its target.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "pascal/compiler/sourcetext.h"

class Compiler;

struct TToken {
  uint8_t code = 0;
  std::string text;        // at most 255 characters; a string literal's decoded text
  uint8_t symType = 18;    // type code of the variable or constant the identifier names
  int32_t symIndex = -1;   // its index in the variable collection, -1 when none
  bool symLocal = false, symByRef = false, symObjectMember = false;
};

class TParser {
 public:
  // Scans `source`, reading the first token. `owner` supplies the symbol tables and receives errors;
  // without one the scanner only tokenizes (declared types, variables and unit names are then unknown).
  TParser(SourceText source, Compiler* owner);
  // A text in Windows-1252.
  TParser(std::string source, Compiler* owner = nullptr) : TParser(SourceText{std::move(source), {}}, owner) {}

  void NextToken();
  bool Expect(uint8_t code, int message = -1);

  const TToken& Token() const { return token_; }
  uint8_t Code() const { return token_.code; }
  const std::string& Text() const { return token_.text; }
  int32_t Line() const { return line_; }
  // The column (from 1, counted in characters, one byte each in Windows-1252) of the current token's
  // first character, the place an error names; inside a comment that has not ended, where the scanner
  // stands.
  int32_t Column() const { return int32_t((tokenStart_ >= lineStart_ ? tokenStart_ : pos_) - lineStart_) + 1; }
  // The source character right after the current token (0 at the end).
  char NextChar() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  // Offset just after the current token: where a caller may continue reading the source.
  size_t TokenEnd() const { return pos_; }

  struct State {
    size_t pos = 0, lineStart = 0, tokenStart = 0;
    int32_t line = 1;
    TToken token;
  };
  State Save() const { return {pos_, lineStart_, tokenStart_, line_, token_}; }
  void Restore(const State& s);

  // Saved scanner states: one look-ahead slot, and two slots A and B for compiling an assignment's
  // value before its target (save the target in A, compile the value, swap A and B, compile the
  // store, restore B to continue after the value).
  void SaveLookAhead() { lookAhead_ = Save(); }
  void RestoreLookAhead() { Restore(lookAhead_); }
  void SaveSlotA() { slotA_ = Save(); }
  void SwapSlotsAB();
  void RestoreSlotB() { Restore(slotB_); }
  // The text of the token after the current one; the scanner state is unchanged.
  std::string Peek();

 private:
  void SkipBlanks();
  bool LineEndAt(size_t pos) const;
  void ScanString();
  void ScanNumber();
  void ClassifyToken();
  void ClassifyIdentifier();
  void Fail(const std::string& text);
  void RefuseUnheld();
  void RefuseNameCharacter();

  std::string text_;
  std::map<size_t, std::string> unheld_;
  Compiler* owner_;
  size_t pos_ = 0, lineStart_ = 0, tokenStart_ = 0;
  int32_t line_ = 1;
  TToken token_;
  State lookAhead_, slotA_, slotB_;
};
