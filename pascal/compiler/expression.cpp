// Expressions: operands combined strictly from left to right, without precedence, then at most one
// comparison with a single operand. The value is built in one of four modes: integer (EAX), real
// (ST(0), entered for good at the first real operand), Boolean (AL, later operands in BL) and string
// (a 256-byte frame temporary). Operands after the first are addressed through ESI, or held in ESI
// (integers) or BL (Booleans) when they were computed. Reals that would not fit the x87 stack go to
// memory first (MakeFpuRoom), at any depth of parentheses, indexes and calls.
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"

using namespace x86;

namespace {

enum class Mode : uint8_t { None, Int, Real, Bool, Str };

Mode ModeOf(uint8_t type) {
  switch (type) {
    case pt::ConstInt: case pt::Integer: case pt::Byte: case pt::Word: case pt::TColor: case pt::Pointer:
    case pt::PointerObj: case pt::All:
      return Mode::Int;
    case pt::ConstReal: case pt::Real: case pt::Single: case pt::Double:
      return Mode::Real;
    case pt::Boolean:
      return Mode::Bool;
    case pt::ConstStr: case pt::String: case pt::Char:
      return Mode::Str;
    default:
      return Mode::None;
  }
}

// One operand, parsed but (for variables and constants) not loaded yet.
struct Item {
  enum class Kind : uint8_t {
    Imm,    // an integer or Boolean constant
    Const,  // a real or string constant in the unit's data
    Ref,    // a variable reference
    Value,  // computed: EAX/AL as a first operand, else ESI/BL; reals on the x87 stack; strings in a temporary
  };
  Kind kind = Kind::Imm;
  uint8_t type = pt::Unknown;
  int32_t imm = 0;
  TVar* constant = nullptr;
  VarRef ref;
  int32_t temp = 0;
};

class ExpressionCompiler {
 public:
  explicit ExpressionCompiler(Compiler& c) : c_(c), s_(*c.scanner) {}
  uint8_t Compile();

 private:
  bool Operand(Item& it, bool first);
  bool Call(Item& it, TFunc& f, bool first, const VarRef* instance);
  bool Parenthesised(Item& it, bool first);
  bool SizeOf(Item& it);
  void LoadFirst(Item& it);
  void Apply(uint8_t op, Item& it);
  void Compare(uint8_t op, Item& it);
  // Item loading.
  void ToEsi(Item& it);           // an integer item's value into ESI
  bool InMemory(const Item& it);  // a dword variable: usable as [ESI] once its address is loaded
  void LoadReal(Item& it);        // onto the x87 stack
  void EnterRealMode(Item& it);   // the running integer and the item onto the x87 stack
  void LoadBool(Item& it, uint8_t reg);
  // A string item's text: EDX its address, or (characters) EDX the string and EBX the index.
  bool StringSource(Item& it);
  int32_t CopyToTemp(Item& it);
  void CallHelper(const char* name) { c_.EmitHelperCall(name); }
  void Error(int message) { c_.ReportError(ErrorMessage(message)); }

  Compiler& c_;
  TParser& s_;
  Mode mode_ = Mode::None;
  int32_t temp_ = 0;  // string mode: the running string
  uint8_t operandType_ = pt::Unknown;
  bool applied_ = false;
};

uint8_t TypeOfMode(Mode m) {
  switch (m) {
    case Mode::Int: return pt::Integer;
    case Mode::Real: return pt::Real;
    case Mode::Bool: return pt::Boolean;
    case Mode::Str: return pt::String;
    default: return pt::Unknown;
  }
}

bool IsOperator(uint8_t code) {
  switch (code) {
    case tk::Plus: case tk::Minus: case tk::Star: case tk::Slash: case tk::Div: case tk::And: case tk::Or:
    case tk::Xor:
      return true;
    default:
      return false;
  }
}

bool IsComparison(uint8_t code) {
  switch (code) {
    case tk::Equal: case tk::NotEqual: case tk::Less: case tk::LessEqual: case tk::Greater: case tk::GreaterEqual:
      return true;
    default:
      return false;
  }
}

// The helpers written as operators between integers: a MOD b, a SHL b, a SHR b.
const char* OperatorHelper(const std::string& upper) {
  if (upper == "MOD") return "MOD";
  if (upper == "SHL") return "SHL";
  if (upper == "SHR") return "SHR";
  return nullptr;
}

// Pseudo token codes for the helper operators (above every token code).
constexpr uint8_t OpMod = 200, OpShl = 201, OpShr = 202;

const char* HelperOfOp(uint8_t op) {
  switch (op) {
    case tk::And: return "ANDINT";
    case tk::Or: return "ORINT";
    case tk::Xor: return "XORINT";
    case OpMod: return "MOD";
    case OpShl: return "SHL";
    default: return "SHR";
  }
}

}  // namespace

uint8_t Compiler::CompileExpression() {
  accLive = false;
  fpuLevels_.push_back({fpuDepth});
  ExpressionCompiler e(*this);
  uint8_t type = e.Compile();
  EndFpuLevel();
  accLive = false;
  return stop ? uint8_t(pt::Unknown) : type;
}

uint8_t ExpressionCompiler::Compile() {
  Item first;
  if (!Operand(first, true)) return pt::Unknown;
  operandType_ = first.type;
  LoadFirst(first);
  while (!c_.stop) {
    uint8_t op = s_.Code();
    bool negative = (op == tk::IntLit || op == tk::RealLit) && s_.Text()[0] == '-';
    if (negative) {
      op = tk::Minus;  // a-1 scans as a and -1: a subtraction
    } else if (op == tk::Ident && OperatorHelper(UpperCase(s_.Text()))) {
      std::string upper = UpperCase(s_.Text());
      op = upper == "MOD" ? OpMod : upper == "SHL" ? OpShl : OpShr;
      s_.NextToken();
    } else if (IsOperator(op)) {
      s_.NextToken();
    } else {
      break;
    }
    Item it;
    if (negative) {
      std::string text = s_.Text().substr(1);
      if (s_.Code() == tk::IntLit) {
        it.kind = Item::Kind::Imm;
        it.type = pt::Integer;
        IntLiteralValue(text, it.imm);
        c_.Literal(pt::ConstInt, text);
      } else {
        it.kind = Item::Kind::Const;
        it.type = pt::ConstReal;
        it.constant = &c_.Literal(pt::ConstReal, text);
      }
      s_.NextToken();
    } else if (!Operand(it, false)) {
      return pt::Unknown;
    }
    Apply(op, it);
    applied_ = true;
  }
  if (!c_.stop && IsComparison(s_.Code())) {
    uint8_t op = s_.Code();
    s_.NextToken();
    Item it;
    if (!Operand(it, false)) return pt::Unknown;
    Compare(op, it);
    applied_ = true;
  }
  if (mode_ == Mode::Str) c_.stringTemp = temp_;
  c_.exprOperandType = applied_ ? TypeOfMode(mode_) : operandType_;
  return TypeOfMode(mode_);
}

// ---- Operands ----------------------------------------------------------------------------------------------

bool ExpressionCompiler::Operand(Item& it, bool first) {
  const TToken& tok = s_.Token();
  switch (tok.code) {
    case tk::IntLit:
      it.kind = Item::Kind::Imm;
      it.type = pt::Integer;
      if (!IntLiteralValue(tok.text, it.imm)) {
        Error(23);
        return false;
      }
      c_.Literal(pt::ConstInt, tok.text);
      s_.NextToken();
      return true;
    case tk::RealLit:
      it.kind = Item::Kind::Const;
      it.type = pt::ConstReal;
      it.constant = &c_.Literal(pt::ConstReal, tok.text);
      s_.NextToken();
      return true;
    case tk::StringLit:
      it.kind = Item::Kind::Const;
      it.type = pt::ConstStr;
      it.constant = &c_.Literal(pt::ConstStr, tok.text);
      s_.NextToken();
      return true;
    case tk::True: case tk::False:
      it.kind = Item::Kind::Imm;
      it.type = pt::Boolean;
      it.imm = tok.code == tk::True;
      s_.NextToken();
      return true;
    case tk::SizeOf:
      return SizeOf(it);
    case tk::LParen:
      return Parenthesised(it, first);
    case tk::Not:
      if (TFunc* f = c_.FindFunc("NOT")) {
        s_.NextToken();
        return Call(it, *f, first, nullptr);
      }
      break;
    case tk::Other:
      if (tok.text == "@") {
        if (TFunc* f = c_.FindFunc("@")) {
          s_.NextToken();
          return Call(it, *f, first, nullptr);
        }
      }
      break;
    case tk::Ident: {
      if (tok.symIndex >= 0) {
        TVar& v = c_.vars[size_t(tok.symIndex)];
        if (v.type == pt::ConstReal || v.type == pt::ConstStr) {
          it.kind = Item::Kind::Const;
          it.type = v.type;
          it.constant = &v;
          c_.qualifier.clear();
          s_.NextToken();
          return true;
        }
        it.kind = Item::Kind::Ref;
        if (!c_.ParseVarRef(it.ref, false)) return false;
        if (it.ref.type == pt::PointerObj && !it.ref.objectType.empty()) {
          TFunc* object = c_.FindObjectType(it.ref.objectType);
          if (!object) {
            c_.ReportError(ErrorMessage(46) + it.ref.objectType + ErrorMessage(47));
            return false;
          }
          VarRef instance = it.ref;
          return Call(it, *object, first, &instance);
        }
        c_.UseAsSimple(it.ref);
        it.type = it.ref.charIndex ? uint8_t(pt::Char) : it.ref.intBool ? uint8_t(pt::Boolean) : it.ref.type;
        return true;
      }
      std::string upper = UpperCase(tok.text);
      if (TEquivalent* e = c_.FindEquivalent(upper)) {
        TFunc* f = e->readName.empty() ? nullptr : (c_.qualifier.clear(), c_.FindFunc(e->readName));
        if (!f) {
          c_.ReportError(ErrorMessage(46) + tok.text + ErrorMessage(47));
          return false;
        }
        s_.NextToken();
        return Call(it, *f, first, nullptr);
      }
      TFunc* f = c_.FindFunc(upper);
      if (f && !f->helper) {
        s_.NextToken();
        return Call(it, *f, first, nullptr);
      }
      c_.ReportError(tok.text + ErrorMessage(38));
      return false;
    }
    default:
      if (IsTypeToken(tok.code)) {
        it.kind = Item::Kind::Ref;
        if (!c_.ParseVarRef(it.ref, false)) return false;
        c_.UseAsSimple(it.ref);
        it.type = it.ref.type;
        return true;
      }
      break;
  }
  Error(6);
  return false;
}

// A function call as an operand. After the first operand the running value is saved around the call
// and the result moved to where later operands are (ESI for integers, BL for Booleans).
bool ExpressionCompiler::Call(Item& it, TFunc& f, bool first, const VarRef* instance) {
  if (ModeOf(f.result) == Mode::Real) c_.MakeFpuRoom(1);
  bool saved = first ? false : c_.SaveAcc();
  c_.CompileCall(f, true, instance);
  if (c_.stop) return false;
  it.kind = Item::Kind::Value;
  it.type = f.result == pt::Char ? uint8_t(pt::String) : f.result;
  if (ModeOf(it.type) == Mode::None) {
    Error(66);
    return false;
  }
  if (!first) {
    if (ModeOf(it.type) == Mode::Int) c_.EmitBytes({0x8B, Direct(ESI, EAX)});  // MOV ESI,EAX
    if (ModeOf(it.type) == Mode::Bool) c_.EmitBytes({0x8A, Direct(BL, AL)});   // MOV BL,AL
  }
  it.temp = c_.stringTemp;
  c_.RestoreAcc(saved);
  return true;
}

bool ExpressionCompiler::Parenthesised(Item& it, bool first) {
  s_.NextToken();
  c_.MakeFpuRoom(1);  // a real value of the parentheses would not fit
  bool saved = first ? false : c_.SaveAcc();
  uint8_t type = c_.CompileExpression();
  if (c_.stop || !s_.Expect(tk::RParen, 5)) return false;
  it.kind = Item::Kind::Value;
  it.type = type;
  if (!first) {
    if (type == pt::Integer) c_.EmitBytes({0x8B, Direct(ESI, EAX)});  // MOV ESI,EAX
    if (type == pt::Boolean) c_.EmitBytes({0x8A, Direct(BL, AL)});    // MOV BL,AL
  }
  it.temp = c_.stringTemp;
  c_.RestoreAcc(saved);
  return true;
}

// SIZEOF(name): the size of a variable or of a type, as an integer constant.
bool ExpressionCompiler::SizeOf(Item& it) {
  if (mode_ == Mode::Real) {
    Error(65);
    return false;
  }
  s_.NextToken();
  if (!s_.Expect(tk::LParen, 24)) return false;
  const TToken& tok = s_.Token();
  it.kind = Item::Kind::Imm;
  it.type = pt::Integer;
  if (tok.code == tk::Ident && tok.symIndex >= 0) {
    it.imm = c_.vars[size_t(tok.symIndex)].size;
  } else if (tok.code == tk::TRecord) {
    it.imm = c_.FindType(UpperCase(tok.text))->size;
  } else if (IsTypeToken(tok.code)) {
    it.imm = StorageSize(TypeOfToken(tok.code));
  } else {
    Error(37);
    return false;
  }
  c_.qualifier.clear();
  s_.NextToken();
  return s_.Expect(tk::RParen, 5);
}

// ---- Loading ------------------------------------------------------------------------------------------------

void ExpressionCompiler::LoadFirst(Item& it) {
  mode_ = ModeOf(it.type);
  switch (mode_) {
    case Mode::Int:
      c_.accLive = true;
      if (it.kind == Item::Kind::Imm) {
        c_.Emit8(0xB8);  // MOV EAX,imm
        c_.Emit32(it.imm);
      } else if (it.kind == Item::Kind::Ref) {
        c_.LoadAddress(it.ref);
        if (it.type == pt::Byte) c_.EmitBytes({0x33, 0xC0, 0x8A, 0x06});            // XOR EAX,EAX; MOV AL,[ESI]
        else if (it.type == pt::Word) c_.EmitBytes({0x33, 0xC0, 0x66, 0x8B, 0x06});  // XOR EAX,EAX; MOV AX,[ESI]
        else c_.EmitBytes({0x8B, 0x06});                                             // MOV EAX,[ESI]
      }
      break;
    case Mode::Real:
      LoadReal(it);
      break;
    case Mode::Bool:
      c_.accLive = true;
      LoadBool(it, AL);
      break;
    case Mode::Str:
      temp_ = CopyToTemp(it);
      break;
    default:
      if (it.type == pt::OtherType || it.type == pt::Record) Error(40);
      else Error(57);
      break;
  }
}

bool ExpressionCompiler::InMemory(const Item& it) {
  return it.kind == Item::Kind::Ref && it.type != pt::Byte && it.type != pt::Word;
}

void ExpressionCompiler::ToEsi(Item& it) {
  switch (it.kind) {
    case Item::Kind::Imm:
      c_.Emit8(0xBE);  // MOV ESI,imm
      c_.Emit32(it.imm);
      break;
    case Item::Kind::Ref:
      c_.LoadAddress(it.ref);
      if (it.type == pt::Byte) c_.EmitBytes({0x0F, 0xB6, 0x36});       // MOVZX ESI,byte [ESI]
      else if (it.type == pt::Word) c_.EmitBytes({0x0F, 0xB7, 0x36});  // MOVZX ESI,word [ESI]
      else c_.EmitBytes({0x8B, 0x36});                                  // MOV ESI,[ESI]
      break;
    default:
      break;  // a computed value is in ESI already
  }
}

void ExpressionCompiler::LoadReal(Item& it) {
  if (it.kind == Item::Kind::Value && ModeOf(it.type) == Mode::Real) return;  // on the x87 stack already
  c_.MakeFpuRoom(1);
  switch (it.kind) {
    case Item::Kind::Imm:
      c_.Emit8(0x68);  // PUSH imm; FILD dword [ESP]; WAIT; ADD ESP,4
      c_.Emit32(it.imm);
      c_.EmitBytes({0xDB, 0x04, 0x24, 0x9B, 0x83, 0xC4, 0x04});
      break;
    case Item::Kind::Const:
      c_.EmitBytes({0xDB, 0x2D});  // FLD tbyte [address]
      c_.EmitQualifiedDataRef(*it.constant, 0, "");
      break;
    case Item::Kind::Ref:
      c_.LoadAddress(it.ref);
      switch (it.type) {
        case pt::Real: c_.EmitBytes({0xDB, 0x2E}); break;    // FLD tbyte [ESI]
        case pt::Single: c_.EmitBytes({0xD9, 0x06}); break;  // FLD dword [ESI]
        case pt::Double: c_.EmitBytes({0xDD, 0x06}); break;  // FLD qword [ESI]
        case pt::Byte: CallHelper("BYTE2INT"); break;
        case pt::Word: CallHelper("WORD2INT"); break;
        default: c_.EmitBytes({0xDB, 0x06}); break;          // FILD dword [ESI]
      }
      break;
    case Item::Kind::Value:
      CallHelper("ESI2REAL");
      break;
  }
  ++c_.fpuDepth;
}

void ExpressionCompiler::EnterRealMode(Item& it) {
  c_.MakeFpuRoom(1);
  CallHelper("EAX2REAL");
  ++c_.fpuDepth;
  if (it.kind == Item::Kind::Value && ModeOf(it.type) == Mode::Real) {
    c_.EmitBytes({0xD9, 0xC9});  // FXCH: the running value below the item
  } else {
    LoadReal(it);
  }
  mode_ = Mode::Real;
  c_.accLive = false;
}

void ExpressionCompiler::LoadBool(Item& it, uint8_t reg) {
  uint8_t setcc = 0x92;  // SETC
  switch (it.kind) {
    case Item::Kind::Imm:
      c_.EmitBytes({uint8_t(0xB0 + reg), uint8_t(it.imm)});  // MOV AL/BL,imm
      return;
    case Item::Kind::Value:
      return;  // in AL (first operand) or BL
    default:
      break;
  }
  VarRef& r = it.ref;
  c_.LoadAddress(r);
  if (r.intBool) {
    c_.EmitEbp({0x8B}, EDI, r.bitSlot);  // MOV EDI,[EBP+bit slot]
    c_.EmitBytes({0x0F, 0xA3, 0x3E});    // BT [ESI],EDI
  } else if (r.bit >= 0 && r.bitWidth == 1) {
    c_.EmitBytes({0xF6, 0x06, uint8_t(1u << r.bit)});  // TEST byte [ESI],mask
    setcc = 0x95;                                    // SETNZ
  } else if (r.bit >= 0) {
    if (r.bitWidth == 2) c_.Emit8(0x66);
    c_.EmitBytes({0x0F, 0xBA, 0x26, uint8_t(r.bit)});  // BT [ESI],n
  } else {
    c_.EmitBytes({0x8A, uint8_t(0x06 | reg << 3)});  // MOV AL/BL,[ESI]
    return;
  }
  c_.EmitBytes({0x0F, setcc, Direct(0, reg)});
}

bool ExpressionCompiler::StringSource(Item& it) {
  switch (it.kind) {
    case Item::Kind::Const:
      c_.Emit8(0xBA);  // MOV EDX,address
      c_.EmitQualifiedDataRef(*it.constant, 0, "");
      return false;
    case Item::Kind::Value:
      c_.EmitEbp({0x8D}, EDX, it.temp);  // LEA EDX,[EBP+temp]
      return false;
    default:
      break;
  }
  c_.LoadAddress(it.ref);
  c_.EmitBytes({0x8B, Direct(EDX, ESI)});  // MOV EDX,ESI
  if (it.ref.charIndex) return true;
  if (it.type == pt::Char) {
    c_.EmitBytes({0x33, Direct(EBX, EBX)});  // XOR EBX,EBX
    return true;
  }
  return false;
}

int32_t ExpressionCompiler::CopyToTemp(Item& it) {
  if (it.kind == Item::Kind::Value) return it.temp;
  int32_t temp = c_.NewTemp();
  bool character = StringSource(it);
  c_.EmitEbp({0x8D}, EAX, temp);  // LEA EAX,[EBP+temp]
  CallHelper(character ? "PSTRCPYX" : "PSTRCPY");
  return temp;
}

// ---- Operators -------------------------------------------------------------------------------------------

void ExpressionCompiler::Apply(uint8_t op, Item& it) {
  Mode itemMode = ModeOf(it.type);
  bool helperOp = op == tk::And || op == tk::Or || op == tk::Xor || op >= OpMod;
  switch (mode_) {
    case Mode::Int:
      if (itemMode == Mode::Real && helperOp) {
        LoadReal(it);
        CallHelper("EXT2INTESI");
        --c_.fpuDepth;
        CallHelper(HelperOfOp(op));
        return;
      }
      if (itemMode == Mode::Real) {
        EnterRealMode(it);
        break;  // the real operator below
      }
      if (itemMode != Mode::Int) return Error(57);
      if (helperOp) {
        ToEsi(it);
        CallHelper(HelperOfOp(op));
        return;
      }
      if (op == tk::Slash || op == tk::Div) {
        // A zero divisor gives 0; -1 negates (the one quotient IDIV cannot hold stays as it is).
        ToEsi(it);
        c_.EmitBytes({0x83, 0xFE, 0x00, 0x74, 0x0E,   // CMP ESI,0; JE zero
                      0x83, 0xFE, 0xFF, 0x74, 0x05,   // CMP ESI,-1; JE negate
                      0x99, 0xF7, 0xFE, 0xEB, 0x06,   // CDQ; IDIV ESI; JMP done
                      0xF7, 0xD8, 0xEB, 0x02,         // negate: NEG EAX; JMP done
                      0x33, 0xC0});                   // zero: XOR EAX,EAX
        return;
      }
      {
        bool memory = InMemory(it);
        if (memory) c_.LoadAddress(it.ref);
        else ToEsi(it);
        uint8_t modrm = memory ? 0x06 : Direct(EAX, ESI);
        if (op == tk::Plus) c_.EmitBytes({0x03, modrm});                // ADD EAX,[ESI] / ESI
        else if (op == tk::Minus) c_.EmitBytes({0x2B, modrm});          // SUB
        else if (op == tk::Star) c_.EmitBytes({0x0F, 0xAF, modrm});     // IMUL
      }
      return;
    case Mode::Real:
      if (itemMode != Mode::Int && itemMode != Mode::Real) return Error(57);
      if (helperOp) {
        if (itemMode == Mode::Real) {
          LoadReal(it);
          CallHelper("EXT2INTESI");
          --c_.fpuDepth;
        } else {
          ToEsi(it);
        }
        CallHelper("EXT2INT");
        --c_.fpuDepth;
        mode_ = Mode::Int;
        c_.accLive = true;
        CallHelper(HelperOfOp(op));
        return;
      }
      LoadReal(it);
      break;
    case Mode::Bool:
      if (itemMode != Mode::Bool) return Error(57);
      if (op != tk::And && op != tk::Or && op != tk::Xor) return Error(60);
      LoadBool(it, BL);
      c_.EmitBytes({uint8_t(op == tk::And ? 0x22 : op == tk::Or ? 0x0A : 0x32), Direct(AL, BL)});  // AND/OR/XOR AL,BL
      return;
    case Mode::Str: {
      if (itemMode != Mode::Str) return Error(57);
      if (op != tk::Plus) return Error(60);
      bool character = StringSource(it);
      c_.EmitEbp({0x8D}, EAX, temp_);  // LEA EAX,[EBP+temp]
      CallHelper(character ? "PSTRCATX" : "PSTRCAT");
      return;
    }
    default:
      return;
  }
  // Real operators: ST(1) op ST(0), popping the right operand.
  switch (op) {
    case tk::Plus: c_.EmitBytes({0xDE, 0xC1}); break;   // FADDP
    case tk::Minus: c_.EmitBytes({0xDE, 0xE9}); break;  // FSUBP
    case tk::Star: c_.EmitBytes({0xDE, 0xC9}); break;   // FMULP
    default: CallHelper("DIVZERO"); break;
  }
  --c_.fpuDepth;
}

void ExpressionCompiler::Compare(uint8_t op, Item& it) {
  Mode itemMode = ModeOf(it.type);
  bool ordering = op != tk::Equal && op != tk::NotEqual;
  if ((mode_ == Mode::Int || mode_ == Mode::Real) && (itemMode == Mode::Int || itemMode == Mode::Real)) {
    if (mode_ == Mode::Int && itemMode == Mode::Int) {
      bool memory = InMemory(it);
      if (memory) c_.LoadAddress(it.ref);
      else ToEsi(it);
      c_.EmitBytes({0x3B, uint8_t(memory ? 0x06 : Direct(EAX, ESI))});  // CMP EAX,[ESI] / ESI
      uint8_t cc = op == tk::Equal ? 0x94 : op == tk::NotEqual ? 0x95 : op == tk::Less ? 0x9C
                   : op == tk::LessEqual ? 0x9E : op == tk::Greater ? 0x9F : 0x9D;
      c_.EmitBytes({0x0F, cc, 0xC0});  // SETcc AL
    } else {
      if (mode_ == Mode::Int) EnterRealMode(it);
      else LoadReal(it);
      c_.EmitBytes({0xDE, 0xD9, 0xDF, 0xE0, 0x9E});  // FCOMPP; FNSTSW AX; SAHF
      c_.fpuDepth -= 2;
      // The right operand was on top: "<" holds when it is above.
      uint8_t cc = op == tk::Equal ? 0x94 : op == tk::NotEqual ? 0x95 : op == tk::Less ? 0x97
                   : op == tk::LessEqual ? 0x93 : op == tk::Greater ? 0x92 : 0x96;
      c_.EmitBytes({0x0F, cc, 0xC0});
    }
  } else if (mode_ == Mode::Str && itemMode == Mode::Str) {
    if (ordering) return c_.ReportError(ErrorMessage(ExtraMessage::OrderingNotAllowed));
    if (it.type == pt::Char || it.ref.charIndex) {
      int32_t right = CopyToTemp(it);
      c_.EmitEbp({0x8D}, EDX, right);  // LEA EDX,[EBP+temp]
    } else {
      StringSource(it);
    }
    c_.EmitEbp({0x8D}, EAX, temp_);  // LEA EAX,[EBP+temp]
    CallHelper("PSTRCMP");
    if (op == tk::NotEqual) c_.EmitBytes({0xF6, 0xD0, 0x24, 0x01});  // NOT AL; AND AL,1
  } else if (mode_ == Mode::Bool && itemMode == Mode::Bool) {
    if (ordering) return c_.ReportError(ErrorMessage(ExtraMessage::OrderingNotAllowed));
    LoadBool(it, BL);
    c_.EmitBytes({0x32, Direct(AL, BL)});                          // XOR AL,BL
    if (op == tk::Equal) c_.EmitBytes({0xF6, 0xD0, 0x24, 0x01});  // NOT AL; AND AL,1
  } else {
    return Error(57);
  }
  mode_ = Mode::Bool;
  c_.accLive = true;
}
