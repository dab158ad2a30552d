// Statements that start with a name: assignments (the value compiled before the target's address),
// calls of routines and object instances, and writes through equivalences.
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"

using namespace x86;

// True when ":=" comes before the end of the statement; the scanner is left where it was.
static bool AssignmentFollows(Compiler& c) {
  Compiler::Mark at = c.SaveMark();
  TParser& s = *c.scanner;
  while (s.Code() != tk::Assign && s.Code() != tk::Semicolon && s.Code() != tk::End && s.Code() != tk::Eof &&
         !c.stop)
    s.NextToken();
  bool found = s.Code() == tk::Assign;
  c.RestoreMark(at);
  return found;
}

void Compiler::CompileAssignOrCall() {
  const TToken& tok = scanner->Token();
  if (tok.code != tk::Ident || tok.symIndex >= 0) {
    if (tok.symIndex >= 0 && !vars[size_t(tok.symIndex)].objectTypeName.empty() && !AssignmentFollows(*this)) {
      VarRef instance;
      if (!ParseVarRef(instance, false)) return;
      TFunc* object = instance.type == pt::PointerObj ? FindObjectType(instance.objectType) : nullptr;
      if (!object) return ReportError(ErrorMessage(46) + instance.objectType + ErrorMessage(47));
      CompileCall(*object, false, &instance);
      return;
    }
    CompileAssignment();
    return;
  }
  std::string upper = UpperCase(tok.text);
  if (TEquivalent* e = FindEquivalent(upper)) {
    std::string written = tok.text;
    qualifier.clear();
    TFunc* f = e->writeName.empty() ? nullptr : FindFunc(e->writeName);
    if (!f) return ReportError(ErrorMessage(46) + written + ErrorMessage(47));
    scanner->NextToken();
    CompileCall(*f, false, nullptr, true);
    return;
  }
  if (TFunc* f = FindFunc(upper); f && !f->helper) {
    scanner->NextToken();
    CompileCall(*f, false);
    return;
  }
  if (upper == "WITH") return ReportError(ErrorMessage(60));
  ReportError(tok.text + ErrorMessage(38));
}

uint8_t Compiler::CompileAssignment() {
  Mark target = SaveMark();
  while (!stop && scanner->Code() != tk::Assign && scanner->Code() != tk::Semicolon &&
         scanner->Code() != tk::End && scanner->Code() != tk::Eof)
    scanner->NextToken();
  qualifier.clear();
  if (!scanner->Expect(tk::Assign, 25)) return pt::Unknown;
  uint8_t value = CompileExpression();
  if (stop) return pt::Unknown;
  int32_t valueTemp = stringTemp;  // string expressions of the target's index leave theirs there
  Mark after = SaveMark();
  RestoreMark(target);
  accLive = value == pt::Integer || value == pt::Boolean;
  untypedTargetType = value;
  VarRef r;
  bool ok = ParseVarRef(r, true);
  untypedTargetType = pt::Unknown;
  stringTemp = valueTemp;
  if (ok && scanner->Code() != tk::Assign) {
    ReportError(ErrorMessage(25));
    ok = false;
  }
  if (ok) {
    UseAsSimple(r);
    Store(r, value);
  }
  accLive = false;
  RestoreMark(after);
  return ok && !stop ? r.type : uint8_t(pt::Unknown);
}

void Compiler::Store(VarRef& r, uint8_t value) {
  auto mismatch = [&] { ReportError(ErrorMessage(57)); };
  if (r.charIndex) {  // s[i] := character
    if (value != pt::String) return mismatch();
    LoadAddress(r);
    EmitBytes({0x8B, Direct(EAX, ESI)});  // MOV EAX,ESI
    EmitEbp({0x8D}, EDX, stringTemp);     // LEA EDX,[EBP+temp]
    EmitHelperCall("PSTRAFFECTX");
    return;
  }
  if (r.bit >= 0 || r.intBool) {  // CMP AL,1; JE set; clear the bit; JMP over; set: set the bit
    if (value != pt::Boolean) return mismatch();
    LoadAddress(r);
    if (r.intBool) {
      EmitEbp({0x8B}, EDI, r.bitSlot);  // MOV EDI,[EBP+bit slot]
      EmitBytes({0x3C, 0x01, 0x74, 0x05, 0x0F, 0xB3, 0x3E, 0xEB, 0x03, 0x0F, 0xAB, 0x3E});  // BTR/BTS [ESI],EDI
    } else if (r.bitWidth == 1) {
      uint8_t mask = uint8_t(1u << r.bit);
      EmitBytes({0x3C, 0x01, 0x74, 0x05, 0x80, 0x26, uint8_t(~mask), 0xEB, 0x03, 0x80, 0x0E, mask});  // AND/OR byte
    } else if (r.bitWidth == 2) {
      uint8_t n = uint8_t(r.bit);
      EmitBytes({0x3C, 0x01, 0x74, 0x07, 0x66, 0x0F, 0xBA, 0x36, n, 0xEB, 0x05, 0x66, 0x0F, 0xBA, 0x2E, n});
    } else {
      uint8_t n = uint8_t(r.bit);
      EmitBytes({0x3C, 0x01, 0x74, 0x06, 0x0F, 0xBA, 0x36, n, 0xEB, 0x04, 0x0F, 0xBA, 0x2E, n});  // BTR/BTS [ESI],n
    }
    return;
  }

  uint8_t type = r.type == pt::All ? value : r.type;  // an untyped parameter takes the value's type
  bool integer = value == pt::Integer, real = value == pt::Real;
  auto saturate = [&](const char* helper) {
    LoadAddress(r);
    EmitHelperCall(helper);
    --fpuDepth;
  };
  switch (type) {
    case pt::Boolean:
      if (value != pt::Boolean) return mismatch();
      LoadAddress(r);
      EmitBytes({0x88, 0x06});  // MOV [ESI],AL
      return;
    case pt::Integer: case pt::TColor: case pt::Pointer: case pt::PointerObj:
      if (real) return saturate("STOREINTORMAXINTEGER");
      if (!integer) return mismatch();
      LoadAddress(r);
      EmitBytes({0x89, 0x06});  // MOV [ESI],EAX
      return;
    case pt::Byte:
      if (real) return saturate("STOREBYTEORMAXBYTE");
      if (!integer) return mismatch();
      LoadAddress(r);
      EmitBytes({0x88, 0x06});  // MOV [ESI],AL
      return;
    case pt::Word:
      if (real) return saturate("STOREWORDORMAXWORD");
      if (!integer) return mismatch();
      LoadAddress(r);
      EmitBytes({0x66, 0x89, 0x06});  // MOV [ESI],AX
      return;
    case pt::Real: case pt::Single: case pt::Double:
      if (!integer && !real) return mismatch();
      LoadAddress(r);
      if (integer) EmitHelperCall("EAX2REAL");
      else --fpuDepth;
      if (type == pt::Real) EmitBytes({0xDB, 0x3E, 0x9B});  // FSTP tbyte [ESI]; WAIT
      else if (type == pt::Single) EmitBytes({0xD9, 0x1E});  // FSTP dword [ESI]
      else EmitBytes({0xDD, 0x1E});                          // FSTP qword [ESI]
      return;
    case pt::String:
      if (value != pt::String) return mismatch();
      LoadAddress(r);
      EmitBytes({0x8B, Direct(EAX, ESI)});  // MOV EAX,ESI
      EmitEbp({0x8D}, EDX, stringTemp);     // LEA EDX,[EBP+temp]
      EmitHelperCall("PSTRCPY");
      return;
    case pt::Char:  // the first character of the string (0 for an empty one)
      if (value != pt::String) return mismatch();
      LoadAddress(r);
      EmitBytes({0x33, 0xC0});           // XOR EAX,EAX
      EmitEbp({0x80}, 7, stringTemp);    // CMP byte [EBP+temp],0
      EmitBytes({0x00, 0x74, 0x06});     // JE +6
      EmitEbp({0x8A}, AL, stringTemp + 1);  // MOV AL,[EBP+temp+1]
      EmitBytes({0x88, 0x06});           // MOV [ESI],AL
      return;
    case pt::OtherType: case pt::Record: case pt::Array:
      return ReportError(ErrorMessage(40));
    case pt::ConstInt: case pt::ConstReal: case pt::ConstStr:
      return ReportError(r.written + ErrorMessage(53));
    default:
      return mismatch();
  }
}
