// ASM ... END blocks: the inline assembler working on this compiler's scanner, symbol tables, code
// buffer and fix-ups.
#include <cstdio>

#include "pascal/asm/inlineasm.h"
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/tokens.h"

namespace {

class CompilerAsmHost : public AsmHost {
 public:
  explicit CompilerAsmHost(Compiler& c) : c_(c) {}

  // The assembler reads numbers as hexadecimal: an integer constant, which the scanner gives as its
  // decimal value, is passed in hexadecimal. A string literal keeps its quotes, so the assembler
  // refuses it instead of reading its text as a name.
  std::string TokenText() override {
    const TToken& t = c_.scanner->Token();
    int32_t value = 0;
    if (t.code == tk::IntLit && t.symIndex >= 0 && IntLiteralValue(t.text, value)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "0X%X", unsigned(value));
      return hex;
    }
    if (t.code == tk::StringLit) return "'" + t.text + "'";
    return t.text;
  }
  int32_t TokenLine() override { return c_.scanner->Line(); }
  bool BlankAfterToken() override { return c_.scanner->NextChar() == ' ' || c_.scanner->NextChar() == '\t'; }
  bool AtEnd() override { return c_.scanner->Code() == tk::End || c_.scanner->Code() == tk::Eof; }
  void NextToken() override { c_.scanner->NextToken(); }
  void ReadEnd() override { c_.scanner->Expect(tk::End, 31); }
  bool Failed() override { return c_.stop; }
  void ReportError(const std::string& text, int32_t line) override { c_.ReportErrorAt(text, line, 0); }

  AsmSymbol FindSymbol(const std::string& upperName) override {
    int index = c_.FindVar(upperName);
    if (index >= 0) {
      TVar& v = c_.vars[size_t(index)];
      return {AsmSymbol::Kind::Variable, v.local, v.offset, &v};
    }
    if (TFunc* f = c_.FindFunc(upperName)) return {AsmSymbol::Kind::Routine, false, f->entry, f};
    return {};
  }
  void EmitCode(const uint8_t* bytes, size_t count) override { c_.code.insert(c_.code.end(), bytes, bytes + count); }
  void EmitDataRef(const AsmSymbol& variable, int32_t addend) override {
    c_.EmitDataRef(*static_cast<TVar*>(variable.ref), addend);
  }
  void EmitRoutineRef(const AsmSymbol& routine) override { c_.EmitRoutineRef(*static_cast<TFunc*>(routine.ref)); }
  void AddLineMark(int32_t line) override { c_.AddLineMark(line); }

 private:
  Compiler& c_;
};

}  // namespace

void Compiler::CompileAsmBlock() {
  CompilerAsmHost host(*this);
  ::CompileAsmBlock(host);
}
