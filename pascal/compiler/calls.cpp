// Calls: arguments compiled left to right into the register units of the routine convention (EAX, EDX,
// ECX, held in frame cells until the call) and the stack (the other units and the Real and Double
// values, pushed in declaration order); STDCALL arguments pushed last first; open parameter lists;
// defaults for omitted arguments; object instances in EBX; the result where an expression expects it.
// Values of enclosing expressions on the x87 stack are kept in memory around the call, as routines
// (native ones in particular) expect an empty x87 stack.
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"

using namespace x86;

namespace {

bool IntegerLike(uint8_t t) {
  return t == pt::Integer || t == pt::TColor || t == pt::Pointer || t == pt::PointerObj;
}

// A VAR argument fits its parameter: the same type (the 32-bit integer types among themselves, any
// record for RECORD), anything with an address for an untyped parameter.
bool FitsVarParam(uint8_t param, const VarRef& r) {
  if (r.bit >= 0 || r.charIndex || r.intBool) return false;
  if (param == pt::All) return true;
  if (IntegerLike(param)) return IntegerLike(r.type);
  if (param == pt::Record) return r.type == pt::OtherType || r.type == pt::Record;
  return param == r.type;
}

// A record of one field of a simple type passed where a simple type is wanted is that field.
void AsParamType(Compiler& c, uint8_t param, VarRef& r) {
  if (param != pt::OtherType && param != pt::Record && param != pt::All) c.UseAsSimple(r);
}

}  // namespace

// The arguments of one call being compiled.
class CallCompiler {
 public:
  CallCompiler(Compiler& c, TFunc& f) : c_(c), s_(*c.scanner), f_(f) {}

  bool Arguments(bool equivalenceWrite);
  bool StdcallArguments();
  void LoadRegisters();
  void ReleaseOpenList();

 private:
  void Stage();  // the unit in EAX
  bool Argument(const TParam& p);
  bool Default(const TParam& p);
  bool VarArgument(const TParam& p);
  bool OpenList();
  bool StdcallArgument(const TParam& p);
  void Error(int message) { c_.ReportError(ErrorMessage(message)); }

  Compiler& c_;
  TParser& s_;
  TFunc& f_;
  int unit_ = 0;
  int32_t registerCells_ = 0;  // frame cells of units 1 to 3
  int32_t lastStageEnd_ = -1;  // where the store of the last register unit ends
  int32_t openArea_ = 0;       // frame cell holding the open list's address
  int32_t openPatch_ = -1;     // SUB ESP,size of the open list's area
  int32_t openCount_ = 0;
};

void CallCompiler::Stage() {
  if (++unit_ <= 3) {
    if (!registerCells_) registerCells_ = c_.NewTemp(12);
    c_.EmitEbp({0x89}, EAX, registerCells_ + 4 * (unit_ - 1));  // MOV [EBP+cell],EAX
    lastStageEnd_ = c_.CodePos();
  } else {
    c_.Emit8(0x50);  // PUSH EAX
  }
}

// EAX, EDX, ECX := the register units. A unit staged by the code just before still is in EAX: its
// store is taken back.
void CallCompiler::LoadRegisters() {
  static constexpr uint8_t Registers[3] = {EAX, EDX, ECX};
  int inEax = 0;
  if (lastStageEnd_ == c_.CodePos() && unit_ <= 3) {
    inEax = unit_;
    c_.code.resize(c_.code.size() - 6);
    if (inEax > 1) c_.EmitBytes({0x8B, Direct(Registers[inEax - 1], EAX)});  // MOV EDX/ECX,EAX
  }
  for (int i = 0; i < unit_ && i < 3; ++i)
    if (i + 1 != inEax) c_.EmitEbp({0x8B}, Registers[i], registerCells_ + 4 * i);
}

bool CallCompiler::Arguments(bool equivalenceWrite) {
  const std::vector<TParam>& params = f_.params;
  size_t listed = equivalenceWrite ? params.size() - 1 : params.size();
  if (!params.empty() && params.back().type == pt::OpenParams) {
    c_.EmitBytes({0x81, 0xEC});  // SUB ESP,size of the list (patched when it is known)
    openPatch_ = c_.CodePos();
    c_.Emit32(0);
    openArea_ = c_.NewTemp(4);
    c_.EmitBytes({0x89, 0xA5});  // MOV [EBP+cell],ESP
    c_.Emit32(openArea_);
  }
  bool parens = s_.Code() == tk::LParen;
  if (parens) {
    s_.NextToken();
  } else if (listed > 0) {
    Error(24);
    return false;
  }
  bool closed = !parens;
  for (size_t k = 0; k < listed && !c_.stop; ++k) {
    const TParam& p = params[k];
    if (!closed && s_.Code() == tk::RParen) closed = true;
    if (closed) {
      if (!Default(p)) return false;
      continue;
    }
    if (p.type == pt::OpenParams) {
      if (!OpenList()) return false;
      closed = true;
      continue;
    }
    if (!Argument(p)) return false;
    if (k + 1 < listed) {
      if (s_.Code() == tk::Comma) s_.NextToken();
      else if (s_.Code() != tk::RParen) return Error(26), false;
    }
  }
  if (parens && !s_.Expect(tk::RParen, 5)) return false;
  if (equivalenceWrite) {
    if (!s_.Expect(tk::Assign, 25)) return false;
    if (!Argument(params.back())) return false;
  }
  if (f_.kind == pt::Function && f_.result == pt::String) {
    c_.stringTemp = c_.NewTemp();
    c_.EmitEbp({0x8D}, EAX, c_.stringTemp);  // LEA EAX,[EBP+temp]: the hidden result unit
    Stage();
  }
  return !c_.stop;
}

bool CallCompiler::Argument(const TParam& p) {
  if (!p.byValue || p.type == pt::All || p.type == pt::IntBool) return VarArgument(p);
  uint8_t type = c_.CompileExpression();
  if (c_.stop) return false;
  bool numeric = type == pt::Integer || type == pt::Real;
  switch (p.type) {
    case pt::Boolean:
      if (type != pt::Boolean) break;
      c_.EmitBytes({0x0F, 0xB6, 0xC0});  // MOVZX EAX,AL
      Stage();
      return true;
    case pt::Integer: case pt::TColor: case pt::Byte: case pt::Word: case pt::Pointer: case pt::PointerObj:
      if (!numeric) break;
      if (type == pt::Real) {
        c_.EmitHelperCall("EXT2INT");
        --c_.fpuDepth;
      }
      Stage();
      return true;
    case pt::Char:
      if (type != pt::String) break;
      c_.EmitEbp({0x0F, 0xB6}, EAX, c_.stringTemp + 1);  // MOVZX EAX,byte [EBP+temp+1]
      Stage();
      return true;
    case pt::String:
      if (type != pt::String) break;
      c_.EmitEbp({0x8D}, EAX, c_.stringTemp);  // LEA EAX,[EBP+temp]
      Stage();
      return true;
    case pt::Single: case pt::Real: case pt::Double:
      if (!numeric) break;
      if (type == pt::Integer) {
        c_.EmitHelperCall("EAX2REAL");
        ++c_.fpuDepth;
      }
      --c_.fpuDepth;
      if (p.type == pt::Single) {
        c_.EmitBytes({0x83, 0xEC, 0x04, 0xD9, 0x1C, 0x24, 0x58});  // SUB ESP,4; FSTP dword [ESP]; POP EAX
        Stage();
      } else if (p.type == pt::Real) {
        c_.EmitBytes({0x83, 0xEC, 0x0C, 0xDB, 0x3C, 0x24, 0x9B});  // SUB ESP,12; FSTP tbyte [ESP]; WAIT
      } else {
        c_.EmitBytes({0x83, 0xEC, 0x08, 0xDD, 0x1C, 0x24});  // SUB ESP,8; FSTP qword [ESP]
      }
      return true;
    default:
      break;  // records and arrays are not passed by value
  }
  Error(55);
  return false;
}

// The address of a variable (a VAR String followed by its longest length, an IntBool by its bit
// number), or the address of a routine's slot.
bool CallCompiler::VarArgument(const TParam& p) {
  const TToken& tok = s_.Token();
  if (tok.code == tk::Ident && tok.symIndex < 0 && p.type != pt::IntBool) {
    TFunc* routine = c_.FindFunc(UpperCase(tok.text));
    if (!routine || routine->helper) {
      c_.ReportError(tok.text + ErrorMessage(53));
      return false;
    }
    c_.Emit8(0xBE);  // MOV ESI,slot address
    c_.EmitRoutineRef(*routine);
    s_.NextToken();
    c_.EmitBytes({0x8B, Direct(EAX, ESI)});  // MOV EAX,ESI
    Stage();
    return true;
  }
  if (tok.code != tk::Ident && !IsTypeToken(tok.code)) {
    c_.ReportError(tok.text + ErrorMessage(53));
    return false;
  }
  VarRef r;
  if (!c_.ParseVarRef(r, false)) return false;
  AsParamType(c_, p.type, r);
  if (p.type == pt::IntBool) {
    // An IntBool takes a bit of a 32-bit item, an IntBool, or a plain Boolean as its bit 0 (it holds 0
    // or 1), so that a function module's output can be any Boolean of the program.
    const bool boolean = r.type == pt::Boolean && r.bit < 0 && !r.intBool && !r.charIndex;
    if (!r.intBool && !(r.bit >= 0 && r.bitWidth == 4) && !boolean) return Error(56), false;
    c_.LoadAddress(r);
    c_.EmitBytes({0x8B, Direct(EAX, ESI)});  // MOV EAX,ESI
    Stage();
    if (r.intBool) {
      c_.EmitEbp({0x8B}, EAX, r.bitSlot);  // MOV EAX,[EBP+bit slot]
    } else {
      c_.Emit8(0xB8);  // MOV EAX,n
      c_.Emit32(boolean ? 0 : r.bit);
    }
    Stage();
    return true;
  }
  if (!FitsVarParam(p.type, r)) {
    // The message for a String is not translated.
    c_.ReportError(p.type == pt::String ? std::string("Types Différents") : ErrorMessage(56));
    return false;
  }
  c_.LoadAddress(r);
  c_.EmitBytes({0x8B, Direct(EAX, ESI)});  // MOV EAX,ESI
  Stage();
  if (p.type == pt::String) {
    c_.Emit8(0xB8);  // MOV EAX,255: the longest text it may receive
    c_.Emit32(255);
    Stage();
  }
  return true;
}

// An omitted argument: FALSE, 0, 0.0 or the empty string; a VAR parameter cannot be omitted.
bool CallCompiler::Default(const TParam& p) {
  if (p.type == pt::OpenParams) {
    openCount_ = 0;
    c_.EmitBytes({0x33, 0xC0});  // XOR EAX,EAX
    Stage();
    c_.Emit8(0xB8);  // MOV EAX,-1: no entry
    c_.Emit32(-1);
    Stage();
    return true;
  }
  if (!p.byValue || p.type == pt::All || p.type == pt::IntBool) {
    Error(26);
    return false;
  }
  switch (p.type) {
    case pt::Real:
      c_.EmitBytes({0x6A, 0x00, 0x6A, 0x00, 0x6A, 0x00});  // PUSH 0 three times
      return true;
    case pt::Double:
      c_.EmitBytes({0x6A, 0x00, 0x6A, 0x00});
      return true;
    case pt::String: {
      int32_t temp = c_.NewTemp();
      c_.EmitEbp({0xC6}, 0, temp);  // MOV byte [EBP+temp],0
      c_.Emit8(0);
      c_.EmitEbp({0x8D}, EAX, temp);  // LEA EAX,[EBP+temp]
      Stage();
      return true;
    }
    case pt::OtherType: case pt::Record: case pt::Array:
      Error(55);
      return false;
    default:
      c_.EmitBytes({0x33, 0xC0});  // XOR EAX,EAX
      Stage();
      return true;
  }
}

// The values listed up to ")", each an 8-byte entry of the area reserved below the stack: a 32-bit
// value or address, then the tag of its type. The routine receives the area and the last index.
bool CallCompiler::OpenList() {
  enum Tag : int32_t { TagInteger = 0, TagBoolean = 1, TagChar = 2, TagReal = 3, TagString = 4, TagWord = 17,
                       TagSingle = 18 };
  openCount_ = 0;
  while (!c_.stop && s_.Code() != tk::RParen) {
    uint8_t type = c_.CompileExpression();
    if (c_.stop) return false;
    uint8_t operand = c_.exprOperandType;
    int32_t tag = TagInteger;
    switch (type) {
      case pt::Boolean:
        c_.EmitBytes({0x0F, 0xB6, 0xC0});  // MOVZX EAX,AL
        tag = TagBoolean;
        break;
      case pt::Integer:
        if (operand == pt::Byte) {
          c_.Emit8(0x25);  // AND EAX,0FFh
          c_.Emit32(0xFF);
        } else if (operand == pt::Word) {
          c_.Emit8(0x25);  // AND EAX,0FFFFh
          c_.Emit32(0xFFFF);
          tag = TagWord;
        }
        break;
      case pt::Real:
        --c_.fpuDepth;
        if (operand == pt::Single) {
          c_.EmitBytes({0x83, 0xEC, 0x04, 0xD9, 0x1C, 0x24, 0x58});  // SUB ESP,4; FSTP dword [ESP]; POP EAX
          tag = TagSingle;
        } else {
          int32_t cell = c_.NewTemp(10);
          c_.EmitEbp({0xDB}, 7, cell);     // FSTP tbyte [EBP+cell]
          c_.EmitEbp({0x8D}, EAX, cell);   // LEA EAX,[EBP+cell]
          tag = TagReal;
        }
        break;
      case pt::String:
        if (operand == pt::Char) {
          c_.EmitEbp({0x0F, 0xB6}, EAX, c_.stringTemp + 1);  // MOVZX EAX,byte [EBP+temp+1]
          tag = TagChar;
        } else {
          c_.EmitEbp({0x8D}, EAX, c_.stringTemp);  // LEA EAX,[EBP+temp]
          tag = TagString;
        }
        break;
      default:
        Error(55);
        return false;
    }
    c_.EmitEbp({0x8B}, EDI, openArea_);  // MOV EDI,[EBP+area]
    c_.EmitBytes({0x89, 0x87});          // MOV [EDI+8k],EAX
    c_.Emit32(8 * openCount_);
    c_.EmitBytes({0xC7, 0x87});  // MOV dword [EDI+8k+4],tag
    c_.Emit32(8 * openCount_ + 4);
    c_.Emit32(tag);
    ++openCount_;
    if (s_.Code() != tk::Comma) break;
    s_.NextToken();
  }
  c_.Patch32(openPatch_, 8 * openCount_);
  c_.EmitEbp({0x8B}, EAX, openArea_);  // MOV EAX,[EBP+area]
  Stage();
  c_.Emit8(0xB8);  // MOV EAX,last index
  c_.Emit32(openCount_ - 1);
  Stage();
  return true;
}

void CallCompiler::ReleaseOpenList() {
  if (openPatch_ < 0 || openCount_ == 0) return;
  c_.EmitBytes({0x81, 0xC4});  // ADD ESP,size
  c_.Emit32(8 * openCount_);
}

// STDCALL: the argument texts are located first, then compiled from the last to the first, each
// pushed as one 4-byte cell.
bool CallCompiler::StdcallArguments() {
  const std::vector<TParam>& params = f_.params;
  std::vector<Compiler::Mark> starts;
  if (s_.Code() == tk::LParen) {
    s_.NextToken();
    int depth = 0;
    if (s_.Code() != tk::RParen) starts.push_back(c_.SaveMark());
    while (!c_.stop) {
      uint8_t code = s_.Code();
      if (code == tk::Eof) return Error(5), false;
      if (depth == 0 && code == tk::RParen) break;
      if (depth == 0 && code == tk::Comma) {
        s_.NextToken();
        starts.push_back(c_.SaveMark());
        continue;
      }
      if (code == tk::LParen || code == tk::LBracket) ++depth;
      if (code == tk::RParen || code == tk::RBracket) --depth;
      s_.NextToken();
    }
    s_.NextToken();
  } else if (!params.empty()) {
    Error(24);
    return false;
  }
  if (starts.size() > params.size()) return Error(5), false;
  Compiler::Mark end = c_.SaveMark();
  for (size_t k = params.size(); k-- > 0 && !c_.stop;) {
    const TParam& p = params[k];
    if (k >= starts.size()) {  // omitted
      if (!p.byValue || p.type == pt::All) return Error(26), false;
      if (p.type == pt::String) {
        int32_t temp = c_.NewTemp();
        c_.EmitEbp({0xC6}, 0, temp);  // MOV byte [EBP+temp],0
        c_.Emit8(0);
        c_.EmitEbp({0x8D}, EAX, temp);  // LEA EAX,[EBP+temp]
        c_.Emit8(0x50);                 // PUSH EAX
      } else {
        c_.EmitBytes({0x6A, 0x00});  // PUSH 0
      }
      continue;
    }
    c_.RestoreMark(starts[k]);
    if (!StdcallArgument(p)) return false;
    if (s_.Code() != tk::Comma && s_.Code() != tk::RParen) return Error(26), false;
  }
  c_.RestoreMark(end);
  return !c_.stop;
}

bool CallCompiler::StdcallArgument(const TParam& p) {
  if (!p.byValue || p.type == pt::All) {
    VarRef r;
    if (!c_.ParseVarRef(r, false)) return false;
    AsParamType(c_, p.type, r);
    if (!FitsVarParam(p.type, r)) return Error(56), false;
    c_.LoadAddress(r);
    c_.Emit8(0x56);  // PUSH ESI
    return true;
  }
  uint8_t type = c_.CompileExpression();
  if (c_.stop) return false;
  switch (p.type) {
    case pt::Boolean:
      if (type != pt::Boolean) break;
      c_.EmitBytes({0x0F, 0xB6, 0xC0, 0x50});  // MOVZX EAX,AL; PUSH EAX
      return true;
    case pt::Integer: case pt::TColor: case pt::Byte: case pt::Word: case pt::Pointer: case pt::PointerObj:
      if (type == pt::Real) {
        c_.EmitHelperCall("EXT2INT");
        --c_.fpuDepth;
      } else if (type != pt::Integer) {
        break;
      }
      c_.Emit8(0x50);  // PUSH EAX
      return true;
    case pt::Single:
      if (type == pt::Integer) {
        c_.EmitHelperCall("EAX2REAL");
      } else if (type != pt::Real) {
        break;
      } else {
        --c_.fpuDepth;
      }
      c_.EmitBytes({0x83, 0xEC, 0x04, 0xD9, 0x1C, 0x24});  // SUB ESP,4; FSTP dword [ESP]
      return true;
    case pt::Char:
      if (type != pt::String) break;
      c_.EmitEbp({0x0F, 0xB6}, EAX, c_.stringTemp + 1);  // MOVZX EAX,byte [EBP+temp+1]
      c_.Emit8(0x50);
      return true;
    case pt::String:
      if (type != pt::String) break;
      c_.EmitEbp({0x8D}, EAX, c_.stringTemp);  // LEA EAX,[EBP+temp]
      c_.Emit8(0x50);
      return true;
    default:
      break;  // 80-bit and 64-bit reals, records and open lists do not fit a 4-byte cell
  }
  Error(55);
  return false;
}

Compiler::Mark Compiler::SaveMark() const { return {scanner->Save(), qualifier}; }

void Compiler::RestoreMark(const Mark& m) {
  scanner->Restore(m.state);
  qualifier = m.qualifier;
}

void Compiler::CompileCall(TFunc& f, bool asOperand, const VarRef* instance, bool equivalenceWrite) {
  std::string routineQualifier = std::move(qualifier);
  qualifier.clear();
  if (f.objectType && !instance) return ReportError(ErrorMessage(46) + f.name + ErrorMessage(47));
  if (asOperand && f.kind != pt::Function) return ReportError(ErrorMessage(54) + f.name);
  if (equivalenceWrite && (f.params.empty() || f.stdcall)) return ReportError(ErrorMessage(55));
  if (f.stdcall && f.kind == pt::Function && f.result == pt::String) return ReportError(ErrorMessage(66));

  int spilled = fpuDepth;
  if (spilled) SpillFpu(spilled, 0);

  // The instance's data address goes into EBX last: arguments may use EBX.
  int32_t instanceCell = 0;
  if (instance && !(instance->base == VarRef::Base::Data && instance->addend == 0)) {
    VarRef where = *instance;
    LoadAddress(where);
    instanceCell = NewTemp(4);
    EmitEbp({0x89}, ESI, instanceCell);  // MOV [EBP+cell],ESI
  }

  CallCompiler args(*this, f);
  if (!(f.stdcall ? args.StdcallArguments() : args.Arguments(equivalenceWrite))) return;
  args.LoadRegisters();
  if (instance && instanceCell) {
    EmitEbp({0x8B}, EBX, instanceCell);  // MOV EBX,[EBP+cell]; MOV EBX,[EBX]
    EmitBytes({0x8B, 0x1B});
  } else if (instance) {
    EmitBytes({0x8B, 0x1D});  // MOV EBX,[instance variable]
    EmitQualifiedDataRef(*instance->var, 0, instance->qualifier);
  }
  qualifier = std::move(routineQualifier);
  EmitBytes({0xFF, 0x15});  // CALL dword ptr [slot]
  EmitRoutineRef(f);
  qualifier.clear();
  args.ReleaseOpenList();

  if (f.kind == pt::Function) {
    switch (f.result) {
      case pt::Byte: case pt::Char:
        Emit8(0x25);  // AND EAX,0FFh
        Emit32(0xFF);
        break;
      case pt::Word:
        Emit8(0x25);  // AND EAX,0FFFFh
        Emit32(0xFFFF);
        break;
      case pt::Real: case pt::Single: case pt::Double:
        ++fpuDepth;
        if (!asOperand) {
          EmitBytes({0xDD, 0xD8});  // FSTP ST(0): the result is dropped
          --fpuDepth;
        }
        break;
      default:
        break;
    }
    if (asOperand && f.result == pt::Char) {  // a character is used as a one-character string
      stringTemp = NewTemp();
      EmitEbp({0x88}, AL, stringTemp + 1);  // MOV [EBP+temp+1],AL
      EmitEbp({0xC6}, 0, stringTemp);       // MOV byte [EBP+temp],1
      Emit8(1);
    }
  }

  if (spilled) RestoreFpu(spilled, 0);
}
