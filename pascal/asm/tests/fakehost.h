// A compiler stand-in for the inline assembler: tokens of an ASM block split from text, a symbol
// table, a code buffer with its fix-ups, line marks and the first error.
#pragma once

#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "pascal/asm/asmhost.h"

// Plays the compiler's part for an ASM block entirely in memory. SetSource fills the token list
// that the assembler walks through `at`, the Add methods fill the symbol table, and the Emit
// methods append to `code`. Fix-ups and line marks take their offset from the size of `code` at
// that moment, so they have to be recorded before the bytes they describe. Tests read all of it
// directly from the public fields.
class FakeHost : public AsmHost {
 public:
  struct Token {
    std::string text;
    int32_t line;
    bool blank;
  };
  struct Fixup {
    std::string name;
    int32_t offset, addend;
  };

  // Splits source lines numbered from `firstLine` into tokens: runs of letters and digits (with a
  // leading "-" before a digit, as the compiler's scanner reads negative numbers) and single characters.
  void SetSource(const std::string& source, int32_t firstLine) {
    int32_t line = firstLine;
    for (size_t i = 0; i < source.size();) {
      char c = source[i];
      // The line break is counted before it is skipped as white space, so the next token already
      // has the new line number.
      if (c == '\n') ++line;
      if (std::isspace(static_cast<unsigned char>(c))) {
        ++i;
        continue;
      }
      size_t start = i++;
      // "[EBP-4]" therefore gives the four tokens "[", "EBP", "-4" and "]", with no separate minus
      // sign.
      bool number = c == '-' && i < source.size() && std::isdigit(static_cast<unsigned char>(source[i]));
      if (std::isalnum(static_cast<unsigned char>(c)) || number)
        while (i < source.size() && std::isalnum(static_cast<unsigned char>(source[i]))) ++i;
      // Only a space counts as a blank here; a tab, a line break or the end of the source gives
      // false.
      tokens.push_back({source.substr(start, i - start), line, i < source.size() && source[i] == ' '});
    }
  }

  void AddVariable(const std::string& name, int32_t offset, bool frame) {
    symbols[name] = {AsmSymbol::Kind::Variable, frame, offset, nullptr};
  }
  void AddRoutine(const std::string& name, int32_t slot) {
    symbols[name] = {AsmSymbol::Kind::Routine, false, slot, nullptr};
  }

  std::string TokenText() override { return tokens[at].text; }
  // Past the last token the line of that last token is given, so a missing END still has a
  // position. TokenText and BlankAfterToken have no such fallback and need a current token.
  int32_t TokenLine() override { return at < tokens.size() ? tokens[at].line : tokens.back().line; }
  bool BlankAfterToken() override { return tokens[at].blank; }
  // The comparison is exact, so test sources must write END in capitals.
  bool AtEnd() override { return at >= tokens.size() || tokens[at].text == "END"; }
  void NextToken() override { ++at; }
  void ReadEnd() override {
    if (at < tokens.size() && tokens[at].text == "END")
      ++at;
    else
      ReportError("END expected", TokenLine());
  }
  bool Failed() override { return !error.empty(); }
  void ReportError(const std::string& text, int32_t line) override {
    // The first error stays; later ones would hide the cause.
    if (!error.empty()) return;
    error = text;
    errorLine = line;
  }

  AsmSymbol FindSymbol(const std::string& upperName) override {
    auto it = symbols.find(upperName);
    if (it == symbols.end()) return {};
    AsmSymbol s = it->second;
    // The reference points at the map's own key, which stays in place while the entry exists, and
    // Name reads it back when a fix-up is recorded.
    s.ref = const_cast<std::string*>(&it->first);
    return s;
  }
  void EmitCode(const uint8_t* bytes, size_t count) override { code.insert(code.end(), bytes, bytes + count); }
  void EmitDataRef(const AsmSymbol& variable, int32_t addend) override {
    // A frame variable is addressed from EBP and needs no fix-up, but its value is written all the
    // same. The addend goes into the fix-up and is not added to the bytes.
    if (!variable.frame) dataFixups.push_back({Name(variable), int32_t(code.size()), addend});
    Emit32(variable.value);
  }
  void EmitRoutineRef(const AsmSymbol& routine) override {
    routineFixups.push_back({Name(routine), int32_t(code.size()), 0});
    Emit32(routine.value);
  }
  void AddLineMark(int32_t line) override { lineMarks.push_back({line, int32_t(code.size())}); }

  std::vector<Token> tokens;
  size_t at = 0;
  std::map<std::string, AsmSymbol> symbols;
  std::vector<uint8_t> code;
  std::vector<Fixup> dataFixups, routineFixups;
  std::vector<std::pair<int32_t, int32_t>> lineMarks;  // source line, code offset
  std::string error;
  int32_t errorLine = -1;

 private:
  static std::string Name(const AsmSymbol& s) { return *static_cast<const std::string*>(s.ref); }
  void Emit32(int32_t v) {
    // Low byte first: -12 becomes F4 FF FF FF.
    for (int i = 0; i < 4; ++i) code.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  }
};
