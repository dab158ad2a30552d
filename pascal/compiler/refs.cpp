// Variable references: a variable or a type cast with its index, field, bit and "^" suffixes. Static
// parts of an address (a unit-level variable, a frame slot, field offsets) are kept as a base and an
// addend; code is emitted only for the dynamic parts (indices, dereferences), and LoadAddress puts the
// final address into ESI.
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"
#include "pascal/kpu/kpufile.h"

using namespace x86;

namespace {

// The largest index of an untyped parameter read as an array.
constexpr int32_t UntypedArrayHigh = 1000000;

void SetSimpleType(VarRef& r, uint8_t type, int32_t size) {
  r.type = type;
  r.size = size;
  r.recordType.clear();
  r.elemType = pt::Unknown;
  r.low = r.high = r.elemSize = 0;
  r.elemRecordType.clear();
}

void SetArrayType(VarRef& r, uint8_t elemType, int32_t elemSize, int32_t low, int32_t high,
                  const std::string& elemRecordType) {
  r.type = pt::Array;
  r.elemType = elemType;
  r.elemSize = elemSize;
  r.low = low;
  r.high = high;
  r.elemRecordType = elemRecordType;
  r.size = int32_t((int64_t(high) - low + 1) * elemSize);
  r.recordType.clear();
}

// ADD ESI,imm (nothing for 0).
void AddEsi(Compiler& c, int32_t value) {
  if (value == 0) return;
  if (value >= -128 && value <= 127) {
    c.EmitBytes({0x83, 0xC6, uint8_t(value)});
  } else {
    c.EmitBytes({0x81, 0xC6});
    c.Emit32(value);
  }
}

// Bit width and its range message of an item that bits may be read from.
int BitWidthOf(uint8_t type) {
  switch (type) {
    case pt::Integer: case pt::TColor: case pt::Pointer: case pt::PointerObj: return 4;
    case pt::Word: return 2;
    case pt::Byte: return 1;
    default: return 0;
  }
}

}  // namespace

void Compiler::LoadAddress(VarRef& r) {
  switch (r.base) {
    case VarRef::Base::Data:
      Emit8(0xBE);  // MOV ESI,imm32
      EmitQualifiedDataRef(*r.var, r.addend, r.qualifier);
      break;
    case VarRef::Base::Frame:
      EmitEbp({0x8D}, ESI, r.addend);  // LEA ESI,[EBP+d]
      break;
    case VarRef::Base::FrameRef:
      EmitEbp({0x8B}, ESI, r.slot);  // MOV ESI,[EBP+d]
      AddEsi(*this, r.addend);
      break;
    case VarRef::Base::Esi:
      AddEsi(*this, r.addend);
      break;
  }
  r.base = VarRef::Base::Esi;
  r.addend = 0;
}

void Compiler::EmitQualifiedDataRef(TVar& v, int32_t addend, const std::string& unit) {
  std::string pending = std::move(qualifier);
  qualifier = unit;
  EmitDataRef(v, addend);
  qualifier = std::move(pending);
}

// The variable's own place: unit data, frame slot, the address in a VAR parameter's slot, or the
// running instance's data for object members.
static void StartRef(Compiler& c, VarRef& r, TVar& v, const std::string& written) {
  r = VarRef{};
  r.var = &v;
  r.written = written;
  r.qualifier = std::move(c.qualifier);
  c.qualifier.clear();
  r.type = v.type;
  r.size = v.size;
  r.recordType = v.recordType;
  r.elemType = v.elemType;
  r.low = v.low;
  r.high = v.high;
  r.elemSize = v.elemSize;
  r.elemRecordType = v.elemRecordType;
  r.objectType = v.objectTypeName;
  if (v.exported || v.builtinOrImported) r.crossRef = v.name;  // only these are cross-referenced
  if (v.type == pt::IntBool) {
    r.intBool = true;
    r.bitSlot = v.offset2;
    r.base = VarRef::Base::FrameRef;
    r.slot = v.offset;
  } else if (v.objectMember) {
    r.base = VarRef::Base::FrameRef;
    r.slot = c.objectBase;
    r.addend = v.offset;
  } else if (v.byRef) {
    r.base = VarRef::Base::FrameRef;
    r.slot = v.offset;
  } else if (v.local) {
    r.base = VarRef::Base::Frame;
    r.addend = v.offset;
  }
}

bool Compiler::ParseVarRef(VarRef& r, bool target) {
  const TToken& tok = scanner->Token();
  if (IsTypeToken(tok.code)) {
    if (!ParseTypeCast(r, target)) return false;
  } else {
    if (tok.code != tk::Ident || tok.symIndex < 0) {
      ReportError(tok.text + ErrorMessage(38));
      return false;
    }
    TVar& v = vars[size_t(tok.symIndex)];
    if (v.type == pt::IntBool && !v.local) {
      ReportError(ErrorMessage(36));
      return false;
    }
    StartRef(*this, r, v, tok.text);
    scanner->NextToken();
    if (r.type == pt::Record && scanner->Code() == tk::Dot) {
      // A variable of the bare type RECORD: name.field is the variable named "NAME.FIELD".
      scanner->NextToken();
      int field = FindVar(v.name + "." + UpperCase(scanner->Text()));
      if (field < 0) {
        ReportError(ErrorMessage(64));
        return false;
      }
      StartRef(*this, r, vars[size_t(field)], r.written + "." + scanner->Text());
      scanner->NextToken();
    }
  }
  if (!ParseSuffixes(r)) return false;
  if (r.intBool) r.crossRef = r.var->name + "." + std::to_string(r.bitSlot);
  if (!r.crossRef.empty()) AddCrossRef((target ? "*" : "") + r.crossRef);
  return !stop;
}

// TypeName(variable): the variable's storage read as that type for this one access.
bool Compiler::ParseTypeCast(VarRef& r, bool target) {
  uint8_t code = scanner->Code();
  std::string name = UpperCase(scanner->Text());
  scanner->NextToken();
  if (!scanner->Expect(tk::LParen, 24)) return false;
  if (!ParseVarRef(r, target)) return false;
  if (!scanner->Expect(tk::RParen, 5)) return false;
  if (r.bit >= 0 || r.intBool || r.charIndex) {
    ReportError(ErrorMessage(57));
    return false;
  }
  if (code != tk::TRecord) {
    uint8_t type = TypeOfToken(code);
    SetSimpleType(r, type, StorageSize(type));
    return true;
  }
  const TTypeDef* t = FindType(name);
  if (!t) {
    ReportError(ErrorMessage(37));
    return false;
  }
  if (IsAliasType(*t) && t->members[0].type == pt::Array) {
    const TTypeMember& m = t->members[0];
    SetArrayType(r, m.elemType, m.size, m.low, m.high, m.typeName);
  } else {
    SetSimpleType(r, pt::OtherType, t->size);
    r.recordType = t->name;
  }
  return true;
}

void Compiler::UseAsSimple(VarRef& r) {
  if (r.type != pt::OtherType) return;
  if (const TTypeMember* m = OneSimpleMember(r.recordType)) SetSimpleType(r, m->type, m->size);
}

bool Compiler::ParseSuffixes(VarRef& r) {
  bool first = true;
  while (!stop) {
    uint8_t code = scanner->Code();
    if (code == tk::LBracket) {
      UseAsSimple(r);  // a character of a record's one String field
      if (!ParseIndex(r, first)) return false;
    } else if (code == tk::Dot && (r.type == pt::OtherType || BitWidthOf(r.type))) {
      scanner->NextToken();
      if (r.type == pt::OtherType && scanner->Code() == tk::IntLit) {
        // name.n: a bit of a record's one integer field; a field name is never a number.
        VarRef field = r;
        UseAsSimple(field);
        if (BitWidthOf(field.type)) r = field;
      }
      if (r.type == pt::OtherType) {
        if (!ParseField(r, first)) return false;
      } else {
        return ParseBit(r);
      }
    } else if (code == tk::Caret) {
      scanner->NextToken();
      LoadAddress(r);
      EmitBytes({0x8B, 0x36});  // MOV ESI,[ESI]
      if (r.type == pt::Pointer) SetSimpleType(r, pt::Integer, 4);
    } else {
      return true;
    }
    first = false;
    if (r.charIndex) return true;  // s[i] is a character: nothing follows
  }
  return false;
}

// name.n: bit n of an integer, word or byte.
bool Compiler::ParseBit(VarRef& r) {
  int width = BitWidthOf(r.type);
  int32_t n = 0;
  if (scanner->Code() != tk::IntLit || !IntLiteralValue(scanner->Text(), n)) {
    ReportError(ErrorMessage(32));
    return false;
  }
  if (n < 0 || n >= 8 * width) {
    ReportError("(" + r.written + ") " + ErrorMessage(width == 4 ? 35 : width == 2 ? 39 : 67));
    return false;
  }
  r.crossRef = (r.crossRef.empty() ? r.var->name : r.crossRef) + "." + std::to_string(n);
  scanner->NextToken();
  r.bit = n;
  r.bitWidth = width;
  r.type = pt::Boolean;
  return true;
}

bool Compiler::ParseField(VarRef& r, bool first) {
  const TTypeDef* t = FindType(r.recordType);
  if (!t) {
    ReportError(ErrorMessage(37));
    return false;
  }
  if (scanner->Code() != tk::Ident && !IsTypeToken(scanner->Code())) {
    ReportError(ErrorMessage(1));
    return false;
  }
  std::string field = UpperCase(scanner->Text());
  int32_t offset = 0;
  const TTypeMember* member = nullptr;
  for (const TTypeMember& m : t->members) {
    if (m.name == field) {
      member = &m;
      break;
    }
    offset += m.type == pt::Array ? int32_t((int64_t(m.high) - m.low + 1) * m.size) : m.size;
  }
  if (!member) {
    ReportError(ErrorMessage(64));
    return false;
  }
  if (first && !r.crossRef.empty()) r.crossRef += "." + field;
  scanner->NextToken();
  r.addend += offset;
  if (member->type == pt::Array) {
    SetArrayType(r, member->elemType, member->size, member->low, member->high, member->typeName);
  } else {
    SetSimpleType(r, member->type, member->size);
    if (member->type == pt::OtherType) r.recordType = member->typeName;
  }
  return true;
}

// [index]: an element of an array (the index scaled by the element size and added to the base) or a
// character of a string (the string's address in ESI and the index in EBX).
bool Compiler::ParseIndex(VarRef& r, bool first) {
  bool isString = r.type == pt::String;
  if (r.type == pt::All && untypedTargetType != pt::Unknown) {
    SetArrayType(r, untypedTargetType, StorageSize(untypedTargetType), 0, UntypedArrayHigh, "");
  }
  if (!isString && r.type != pt::Array) {
    ReportError(ErrorMessage(57));
    return false;
  }
  scanner->NextToken();
  if (first && !r.crossRef.empty()) r.crossRef += "[" + scanner->Text() + "]";
  bool dynamic = r.base == VarRef::Base::Esi;
  MakeFpuRoom(1);  // a real index would not fit
  bool saved = SaveAcc();
  if (dynamic) {
    LoadAddress(r);
    Emit8(0x56);  // PUSH ESI
  }
  uint8_t indexType = CompileExpression();
  if (stop) return false;
  if (indexType == pt::Real) {
    EmitHelperCall("EXT2INTESI");
    --fpuDepth;
  } else if (indexType == pt::Integer) {
    EmitBytes({0x8B, Direct(ESI, EAX)});  // MOV ESI,EAX
  } else {
    ReportError(ErrorMessage(23));
    return false;
  }
  if (!scanner->Expect(tk::RBracket, 16)) return false;

  if (isString) {
    EmitBytes({0x8B, Direct(EBX, ESI)});  // MOV EBX,ESI
    if (dynamic) Emit8(0x5E);             // POP ESI
    RestoreAcc(saved);
    r.charIndex = true;
    SetSimpleType(r, pt::Char, 1);
    return true;
  }

  if (r.low != 0) {
    EmitBytes({0x81, 0xEE});  // SUB ESI,low
    Emit32(r.low);
  }
  uint8_t scale = 0;  // SIB scale: x1, x2, x4, x8
  switch (r.elemSize) {
    case 1: break;
    case 2: scale = 1; break;
    case 4: scale = 2; break;
    case 8: scale = 3; break;
    case 10:
      EmitBytes({0x8D, 0x34, 0xB6});  // LEA ESI,[ESI+ESI*4]
      scale = 1;
      break;
    case 256:
      EmitBytes({0xC1, 0xE6, 0x08});  // SHL ESI,8
      break;
    default:
      EmitBytes({0x69, 0xF6});  // IMUL ESI,ESI,size
      Emit32(r.elemSize);
      break;
  }
  uint8_t sib = uint8_t(scale << 6 | ESI << 3 | EBP);  // [ESI*k + disp32], or [EBP + ESI*k + disp32]
  switch (r.base) {
    case VarRef::Base::Data:
      EmitBytes({0x8D, 0x34, sib});  // LEA ESI,[ESI*k + address]
      EmitQualifiedDataRef(*r.var, r.addend, r.qualifier);
      r.addend = 0;
      break;
    case VarRef::Base::Frame:
      EmitBytes({0x8D, 0xB4, sib});  // LEA ESI,[EBP + ESI*k + d]
      Emit32(r.addend);
      r.addend = 0;
      break;
    case VarRef::Base::FrameRef:
      if (scale) {
        EmitBytes({0x8D, 0x34, sib});  // LEA ESI,[ESI*k]
        Emit32(0);
      }
      EmitEbp({0x03}, ESI, r.slot);  // ADD ESI,[EBP+slot]
      break;
    case VarRef::Base::Esi:
      if (scale) {
        EmitBytes({0x8D, 0x34, sib});
        Emit32(0);
      }
      EmitBytes({0x5F, 0x03, Direct(ESI, EDI)});  // POP EDI; ADD ESI,EDI
      break;
  }
  r.base = VarRef::Base::Esi;
  RestoreAcc(saved);

  uint8_t elemType = r.elemType;
  int32_t elemSize = r.elemSize;
  std::string elemRecord = r.elemRecordType;
  SetSimpleType(r, elemType, elemSize);
  if (elemType == pt::OtherType) r.recordType = elemRecord;
  return true;
}
