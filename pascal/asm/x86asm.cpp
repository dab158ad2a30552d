// The instruction parser and its encoding through asmjit. Parsing reads tokens straight from the
// input text; resolving an identifier replaces the input by the resolver's text followed by the rest,
// and tokens read from that replacement are known to come from it. A number read from a replacement
// that names no register is the absolute address of a symbol: its memory operand is encoded on a
// label, so that the encoder reports exactly where the 32-bit field lies.
#include "pascal/asm/x86asm.h"

#include <cctype>
#include <cstring>

#include "pascal/asm/x86mnemonics.h"

using namespace asmjit;

bool IsAsmWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '@'; }

bool IsAsmWordChar(char c) { return IsAsmWordStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

std::string SpliceAsmOperand(std::string_view rest, std::string_view identifier, std::string_view replacement) {
  std::string text(replacement);
  text += rest.substr(identifier.size());
  return text;
}

namespace {

struct Token {
  enum Kind { End, Word, Number, Punct, Bad } kind = End;
  std::string text;    // upper case
  uint32_t value = 0;  // a number's value
  size_t start = 0, end = 0;
  bool Is(char c) const { return kind == Punct && text[0] == c; }
  bool IsSign() const { return Is('+') || Is('-'); }
};

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

// Hexadecimal digits, with or without "0X" in front; at most 32 bits.
bool ReadNumber(const std::string& text, uint32_t& value) {
  std::string_view digits = text;
  if (digits.size() > 2 && digits[0] == '0' && digits[1] == 'X') digits.remove_prefix(2);
  uint64_t v = 0;
  for (char c : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    v = v * 16 + uint64_t(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : c - 'A' + 10);
    if (v > 0xFFFFFFFFu) return false;
  }
  value = uint32_t(v);
  return true;
}

// True when a word of the text is a register name.
bool NamesRegister(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!IsAsmWordStart(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && IsAsmWordChar(text[i])) ++i;
    if (FindRegister(Upper(text.substr(start, i - start)))) return true;
  }
  return false;
}

// The parts of a memory operand, gathered term by term.
struct MemoryParts {
  x86::Gp base, index;
  bool hasBase = false, hasIndex = false;
  uint32_t shift = 0;
  int64_t disp = 0;
  bool symbolic = false;  // the displacement holds a symbol's absolute address
};

class Parser {
 public:
  Parser(std::string_view text, const AsmResolver& resolve, x86::Assembler& assembler)
      : input_(text), resolve_(resolve), assembler_(assembler) {}

  bool Parse();

  InstId id = 0;
  InstOptions options = InstOptions::kNone;
  std::vector<Operand> operands;
  bool symbolic = false;  // one memory operand holds a symbol's address (on a label)
  int32_t symbolValue = 0;
  std::string error;

 private:
  Token Peek() const;
  void Take(const Token& t) { pos_ = t.end; }
  bool TakeIf(char c);
  bool Fail(const char* text) {
    error = text;
    return false;
  }
  bool FromReplacement(const Token& t) const { return t.start < replacementEnd_; }
  bool Resolve(const Token& t);
  bool ParseOperand();
  bool ParseRegister(const x86::Reg& r);
  bool ParseImmediate();
  bool ParseMemory(uint32_t size);
  bool ParseBracket(MemoryParts& m);
  bool ParseTerm(MemoryParts& m, bool negative);
  bool AddIndex(MemoryParts& m, const x86::Reg& r, uint32_t scale);
  bool AddMemory(MemoryParts& m, uint32_t size);

  std::string input_;
  size_t pos_ = 0;
  size_t replacementEnd_ = 0;         // input_ starts with a resolver's replacement up to here
  bool replacementAbsolute_ = false;  // that replacement names no register
  const AsmResolver& resolve_;
  x86::Assembler& assembler_;
};

Token Parser::Peek() const {
  size_t p = pos_;
  while (p < input_.size() && std::isspace(static_cast<unsigned char>(input_[p]))) ++p;
  Token t;
  t.start = p;
  if (p < input_.size()) {
    char c = input_[p];
    if (IsAsmWordStart(c)) {
      while (p < input_.size() && IsAsmWordChar(input_[p])) ++p;
      t.kind = Token::Word;
    } else if (std::isdigit(static_cast<unsigned char>(c))) {
      while (p < input_.size() && IsAsmWordChar(input_[p])) ++p;
      t.kind = Token::Number;
    } else {
      ++p;
      t.kind = std::strchr(",[]+-*()", c) ? Token::Punct : Token::Bad;
    }
  }
  t.end = p;
  t.text = Upper(std::string_view(input_).substr(t.start, p - t.start));
  if (t.kind == Token::Number && !ReadNumber(t.text, t.value)) t.kind = Token::Bad;
  return t;
}

bool Parser::TakeIf(char c) {
  Token t = Peek();
  if (!t.Is(c)) return false;
  Take(t);
  return true;
}

// Continues with the resolver's text in place of the identifier. Identifiers inside a replacement
// are not resolved again.
bool Parser::Resolve(const Token& t) {
  std::string replacement;
  if (FromReplacement(t) || !resolve_ || !resolve_(t.text, replacement)) return Fail(AsmUnknownIdentifier);
  std::string_view rest = std::string_view(input_).substr(t.start);
  input_ = SpliceAsmOperand(rest, rest.substr(0, t.end - t.start), replacement);
  pos_ = 0;
  replacementEnd_ = replacement.size();
  replacementAbsolute_ = !NamesRegister(replacement);
  return true;
}

bool Parser::Parse() {
  Token t = Peek();
  if (t.kind != Token::Word) return Fail(AsmSyntaxError);
  // Prefixes stand before another word.
  while (FindPrefix(t.text) != InstOptions::kNone) {
    Take(t);
    Token next = Peek();
    if (next.kind != Token::Word) {
      pos_ = t.start;
      break;
    }
    options |= FindPrefix(t.text);
    t = next;
  }
  std::string mnemonic = t.text;
  id = FindInstruction(mnemonic);
  InstId stringId = 0;
  std::vector<Operand> implicit;
  bool stringForm = StringInstruction(mnemonic, stringId, implicit);
  if (!id && !stringForm) return Fail(AsmUnrecognizedCommand);
  Take(t);

  if (Peek().kind != Token::End) {
    do {
      if (!ParseOperand()) return false;
    } while (TakeIf(','));
  }
  if (Peek().kind != Token::End) return Fail(AsmSyntaxError);
  if (stringForm && operands.empty()) {
    id = stringId;
    operands = std::move(implicit);
  }
  return id != 0 || Fail(AsmInvalidOperands);
}

bool Parser::ParseOperand() {
  Token t = Peek();
  if (t.Is('[')) return ParseMemory(0);
  if (t.kind != Token::Word) return ParseImmediate();
  if (uint32_t size = OperandSize(t.text)) {
    Take(t);
    Token ptr = Peek();
    if (ptr.kind != Token::Word || ptr.text != "PTR") return Fail(AsmSyntaxError);
    Take(ptr);
    return ParseMemory(size);
  }
  if (const x86::Reg* r = FindRegister(t.text)) {
    Take(t);
    return ParseRegister(*r);
  }
  return Resolve(t) && ParseOperand();
}

// A register; ST takes an optional "(i)".
bool Parser::ParseRegister(const x86::Reg& r) {
  if (r.type() != RegType::kX86_St || !TakeIf('(')) {
    operands.push_back(r);
    return true;
  }
  Token n = Peek();
  if (n.kind != Token::Number || n.value > 7) return Fail(AsmSyntaxError);
  Take(n);
  if (!TakeIf(')')) return Fail(AsmSyntaxError);
  operands.push_back(x86::st(n.value));
  return true;
}

// A signed sum of numbers, taken as a 32-bit value.
bool Parser::ParseImmediate() {
  int64_t value = 0;
  for (bool first = true;; first = false) {
    Token t = Peek();
    bool negative = false;
    if (t.IsSign()) {
      negative = t.Is('-');
      Take(t);
      t = Peek();
    } else if (!first) {
      break;
    }
    if (t.kind != Token::Number) return Fail(AsmSyntaxError);
    Take(t);
    value += negative ? -int64_t(t.value) : int64_t(t.value);
  }
  operands.push_back(Imm(int32_t(uint32_t(value))));
  return true;
}

bool Parser::ParseMemory(uint32_t size) {
  Token t = Peek();
  if (t.kind == Token::Word && !FindRegister(t.text)) {
    if (!Resolve(t)) return false;
    t = Peek();
  }
  if (!t.Is('[')) return Fail(AsmSyntaxError);
  MemoryParts m;
  return ParseBracket(m) && AddMemory(m, size);
}

// "[" terms joined by "+" and "-" "]". A bracket inside a bracket (a symbol's replacement) adds its
// parts to the enclosing one.
bool Parser::ParseBracket(MemoryParts& m) {
  Take(Peek());
  for (bool first = true;; first = false) {
    Token t = Peek();
    bool negative = false;
    if (!first || t.IsSign()) {
      if (!t.IsSign()) return Fail(AsmSyntaxError);
      negative = t.Is('-');
      Take(t);
    }
    if (!ParseTerm(m, negative)) return false;
    if (TakeIf(']')) return true;
  }
}

bool Parser::ParseTerm(MemoryParts& m, bool negative) {
  Token t = Peek();
  if (t.kind == Token::Word && !FindRegister(t.text)) {
    if (!Resolve(t)) return false;
    t = Peek();
  }
  if (t.Is('[')) return !negative ? ParseBracket(m) : Fail(AsmSyntaxError);
  if (t.kind == Token::Number) {
    Take(t);
    if (TakeIf('*')) {  // scale*register
      Token r = Peek();
      if (negative || r.kind != Token::Word || !FindRegister(r.text)) return Fail(AsmSyntaxError);
      Take(r);
      return AddIndex(m, *FindRegister(r.text), t.value);
    }
    m.disp += negative ? -int64_t(t.value) : int64_t(t.value);
    if (FromReplacement(t) && replacementAbsolute_) m.symbolic = true;
    return true;
  }
  const x86::Reg* r = t.kind == Token::Word ? FindRegister(t.text) : nullptr;
  if (!r || negative) return Fail(AsmSyntaxError);
  Take(t);
  if (TakeIf('*')) {  // register*scale
    Token s = Peek();
    if (s.kind != Token::Number) return Fail(AsmSyntaxError);
    Take(s);
    return AddIndex(m, *r, s.value);
  }
  if (!r->isGp()) return Fail(AsmInvalidOperands);
  if (!m.hasBase) {
    m.base = r->as<x86::Gp>();
    m.hasBase = true;
    return true;
  }
  return AddIndex(m, *r, 1);
}

bool Parser::AddIndex(MemoryParts& m, const x86::Reg& r, uint32_t scale) {
  if (m.hasIndex || !r.isGp()) return Fail(AsmInvalidOperands);
  switch (scale) {
    case 1:
      m.shift = 0;
      break;
    case 2:
      m.shift = 1;
      break;
    case 4:
      m.shift = 2;
      break;
    case 8:
      m.shift = 3;
      break;
    default:
      return Fail(AsmSyntaxError);
  }
  m.index = r.as<x86::Gp>();
  m.hasIndex = true;
  return true;
}

bool Parser::AddMemory(MemoryParts& m, uint32_t size) {
  if (!m.hasBase && m.hasIndex && m.shift == 0) {  // [ESI*1]: the register is the base
    m.base = m.index;
    m.hasBase = true;
    m.hasIndex = false;
  }
  int32_t disp = int32_t(uint32_t(m.disp));
  x86::Mem mem;
  if (m.symbolic) {
    // The label takes the base's place: a base register becomes the index.
    if (symbolic || (m.hasBase && m.hasIndex)) return Fail(AsmInvalidOperands);
    Label label = assembler_.newLabel();
    if (m.hasBase)
      mem = x86::ptr(label, m.base, 0, disp, size);
    else if (m.hasIndex)
      mem = x86::ptr(label, m.index, m.shift, disp, size);
    else
      mem = x86::ptr(label, disp, size);
    symbolic = true;
    symbolValue = disp;
  } else if (m.hasBase && m.hasIndex) {
    mem = x86::ptr(m.base, m.index, m.shift, disp, size);
  } else if (m.hasBase) {
    mem = x86::ptr(m.base, disp, size);
  } else if (m.hasIndex) {
    mem = x86::ptr(uint64_t(uint32_t(disp)), m.index, m.shift, size);
  } else {
    mem = x86::ptr(uint64_t(uint32_t(disp)), size);
  }
  operands.push_back(mem);
  return true;
}

bool OnlyFpuRegisters(const std::vector<Operand>& operands) {
  for (const Operand& o : operands)
    if (!o.isReg() || o.as<BaseReg>().type() != RegType::kX86_St) return false;
  return true;
}

// Encodes the instruction. x87 instructions also take the Intel forms that spell out ST(0) or leave
// ST(1) implicit (FADDP ST(1),ST; FCOMI ST,ST(1); FXCH), which asmjit writes without them.
Error Encode(x86::Assembler& a, const Parser& p) {
  a.addInstOptions(p.options);
  Error e = a.emitOpArray(p.id, p.operands.data(), p.operands.size());
  if (e == kErrorOk || !OnlyFpuRegisters(p.operands)) return e;
  std::vector<Operand> other;
  for (const Operand& o : p.operands)
    if (o.as<x86::St>().id() != 0) other.push_back(o);
  if (p.operands.empty()) other.push_back(x86::st1);
  if (other.size() == p.operands.size()) return e;
  a.addInstOptions(p.options);
  return a.emitOpArray(p.id, other.data(), other.size());
}

}  // namespace

AsmInstruction AssembleInstruction(std::string_view text, uint32_t address, const AsmResolver& resolve) {
  AsmInstruction out;
  CodeHolder code;
  code.init(Environment(Arch::kX86), address);
  x86::Assembler assembler(&code);
  assembler.addDiagnosticOptions(DiagnosticOptions::kValidateAssembler);
  Parser parser(text, resolve, assembler);
  if (!parser.Parse()) {
    out.error = parser.error;
    return out;
  }
  if (Error e = Encode(assembler, parser)) {
    out.error = e == kErrorInvalidDisplacement ? AsmJumpOutOfRange : AsmInvalidOperands;
    return out;
  }
  const CodeBuffer& buffer = code.textSection()->buffer();
  out.bytes.assign(buffer.data(), buffer.data() + buffer.size());
  if (parser.symbolic) {
    // The label's relocation is the displacement field; the value goes there in place of the label.
    if (code.relocEntries().size() != 1) {
      out.bytes.clear();
      out.error = AsmInvalidOperands;
      return out;
    }
    const RelocEntry* field = code.relocEntries()[0];
    out.symbolField = int(field->sourceOffset() + field->format().valueOffset());
    out.symbolValue = parser.symbolValue;
    for (int i = 0; i < 4; ++i) out.bytes[size_t(out.symbolField + i)] = uint8_t(uint32_t(out.symbolValue) >> (8 * i));
  }
  return out;
}
