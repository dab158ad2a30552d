// Statements: IF, WHILE, REPEAT, FOR, CASE, EXIT, INLINE, compound and assembly blocks, assignments
// and calls. Forward jumps are 32-bit and patched when their target is known.
#include <climits>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"

using namespace x86;

void Compiler::CompileStatement() {
  int32_t line = scanner->Line();
  AddLineMark(line);
  EmitStavioStatement(line);
  accLive = false;
  fpuDepth = 0;
  int32_t frame = frameSize;  // temporaries of the statement are released at its end
  switch (scanner->Code()) {
    case tk::If: CompileIf(); break;
    case tk::While: CompileWhile(); break;
    case tk::Repeat: CompileRepeat(); break;
    case tk::For: CompileFor(); break;
    case tk::Case: CompileCase(); break;
    case tk::Exit: CompileExit(); break;
    case tk::Inline: CompileInline(); break;
    case tk::Begin: CompileCompound(); break;
    case tk::Asm: CompileAsmBlock(); break;
    case tk::Ident: CompileAssignOrCall(); break;
    default:
      if (IsTypeToken(scanner->Code())) CompileAssignment();  // a type cast as the target
      else ReportError(ErrorMessage(60));
      break;
  }
  frameSize = frame;
}

int32_t Compiler::CompileCondition() {
  if (CompileExpression() != pt::Boolean) {
    ReportError(ErrorMessage(30));
    return -1;
  }
  EmitBytes({0x3C, 0x01, 0x74, 0x05});  // CMP AL,1; JE +5
  return EmitJump(0xE9);                // JMP rel32
}

void Compiler::CompileIf() {
  scanner->NextToken();
  int32_t toElse = CompileCondition();
  if (stop || !scanner->Expect(tk::Then, 27)) return;
  CompileStatement();
  if (stop) return;
  if (scanner->Code() == tk::Else) {
    int32_t toEnd = EmitJump(0xE9);
    PatchJumpHere(toElse);
    scanner->NextToken();
    CompileStatement();
    PatchJumpHere(toEnd);
  } else {
    PatchJumpHere(toElse);
  }
}

void Compiler::CompileWhile() {
  scanner->NextToken();
  int32_t top = CodePos();
  int32_t toExit = CompileCondition();
  if (stop || !scanner->Expect(tk::Do, 28)) return;
  CompileStatement();
  EmitJumpBack(top);
  PatchJumpHere(toExit);
}

void Compiler::CompileRepeat() {
  scanner->NextToken();
  int32_t top = CodePos();
  while (!stop && StartsStatement()) {
    CompileStatement();
    if (!stop) scanner->Expect(tk::Semicolon, 4);
  }
  if (stop || !scanner->Expect(tk::Until, 29)) return;
  int32_t back = CompileCondition();
  if (stop) return;
  Patch32(back, top - (back + 4));
}

// FOR v := a TO|DOWNTO b DO statement. The limit is evaluated once and kept in EDX (pushed while the
// body runs). Byte and Word variables are compared as unsigned values at 32 bits, and the loop stops
// after the body has run for the largest (smallest) value the variable can hold, where the step would
// wrap around.
void Compiler::CompileFor() {
  scanner->NextToken();
  const TToken& tok = scanner->Token();
  if (tok.code != tk::Ident || tok.symIndex < 0) return ReportError(ErrorMessage(58));
  Mark variable = SaveMark();
  uint8_t type = CompileAssignment();
  if (stop) return;
  if (type != pt::Integer && type != pt::Byte && type != pt::Word && type != pt::TColor)
    return ReportError(ErrorMessage(58));
  bool down = scanner->Code() == tk::DownTo;
  if (!down && scanner->Code() != tk::To) return ReportError(ErrorMessage(59));
  scanner->NextToken();
  if (CompileExpression() != pt::Integer) return ReportError(ErrorMessage(58));
  EmitBytes({0x8B, Direct(EDX, EAX)});  // MOV EDX,EAX
  if (!scanner->Expect(tk::Do, 28)) return;

  // ESI := the variable's address (the reference is compiled again at each use). The limit in EDX is
  // pushed around an index computation, which may divide or call.
  auto address = [&] {
    Mark here = SaveMark();
    RestoreMark(variable);
    int32_t start = CodePos();
    VarRef r;
    if (ParseVarRef(r, false)) {
      if (r.base == VarRef::Base::Esi) {
        InsertByte(start, 0x52);  // PUSH EDX
        Emit8(0x5A);              // POP EDX
      }
      LoadAddress(r);
    }
    RestoreMark(here);
  };
  int32_t top = CodePos();
  address();
  if (type == pt::Byte) EmitBytes({0x0F, 0xB6, 0x06, 0x3B, Direct(EDX, EAX)});       // MOVZX EAX,byte [ESI]; CMP EDX,EAX
  else if (type == pt::Word) EmitBytes({0x0F, 0xB7, 0x06, 0x3B, Direct(EDX, EAX)});  // MOVZX EAX,word [ESI]; CMP EDX,EAX
  else EmitBytes({0x3B, 0x16});                                                      // CMP EDX,[ESI]
  EmitBytes({uint8_t(down ? 0x7E : 0x7D), 0x05});                                    // JLE/JGE +5
  int32_t toExit = EmitJump(0xE9);
  Emit8(0x52);  // PUSH EDX
  CompileStatement();
  Emit8(0x5A);  // POP EDX
  address();
  // The last value of the type: the loop ends here rather than wrapping around.
  if (type == pt::Byte) EmitBytes({0x80, 0x3E, uint8_t(down ? 0x00 : 0xFF)});  // CMP byte [ESI],limit
  else if (type == pt::Word) {
    EmitBytes({0x66, 0x81, 0x3E});  // CMP word [ESI],limit
    Emit16(down ? 0 : 0xFFFF);
  } else {
    EmitBytes({0x81, 0x3E});  // CMP dword [ESI],limit
    Emit32(down ? INT32_MIN : INT32_MAX);
  }
  int32_t atEnd = EmitJump(0x84);  // JE rel32
  if (type == pt::Byte) EmitBytes({0xFE, uint8_t(down ? 0x0E : 0x06)});              // INC/DEC byte [ESI]
  else if (type == pt::Word) EmitBytes({0x66, 0xFF, uint8_t(down ? 0x0E : 0x06)});   // INC/DEC word [ESI]
  else EmitBytes({0xFF, uint8_t(down ? 0x0E : 0x06)});                              // INC/DEC dword [ESI]
  EmitJumpBack(top);
  PatchJumpHere(toExit);
  PatchJumpHere(atEnd);
}

// CASE e OF label : statement ; ... [ELSE statement ;] END: the selector stays pushed while the labels
// are compared with it; the first matching branch runs.
void Compiler::CompileCase() {
  scanner->NextToken();
  if (CompileExpression() != pt::Integer) return ReportError(ErrorMessage(58));
  if (!scanner->Expect(tk::Of, 18)) return;
  Emit8(0x50);  // PUSH EAX
  std::vector<int32_t> toEnd;
  while (!stop && scanner->Code() != tk::End && scanner->Code() != tk::Else) {
    if (CompileExpression() != pt::Integer) return ReportError(ErrorMessage(58));
    EmitBytes({0x5B, 0x53, 0x3B, Direct(EAX, EBX)});  // POP EBX; PUSH EBX; CMP EAX,EBX
    int32_t toNext = EmitJump(0x85);                  // JNE rel32
    if (!scanner->Expect(tk::Colon, 25)) return;
    CompileStatement();
    if (stop || !scanner->Expect(tk::Semicolon, 4)) return;
    toEnd.push_back(EmitJump(0xE9));
    PatchJumpHere(toNext);
  }
  if (!stop && scanner->Code() == tk::Else) {
    scanner->NextToken();
    CompileStatement();
    if (stop || !scanner->Expect(tk::Semicolon, 4)) return;
  }
  if (stop || !scanner->Expect(tk::End, 31)) return;
  for (int32_t at : toEnd) PatchJumpHere(at);
  Emit8(0x5B);  // POP EBX
}

void Compiler::CompileExit() {
  if (!currentRoutine) return ReportError(ErrorMessage(21));
  scanner->NextToken();
  EmitRoutineReturn(*currentRoutine, !asmBody);
}

// INLINE(b, b, ...): bytes emitted as they are.
void Compiler::CompileInline() {
  scanner->NextToken();
  if (!scanner->Expect(tk::LParen, 24)) return;
  for (;;) {
    int32_t value = 0;
    if (scanner->Code() != tk::IntLit || !IntLiteralValue(scanner->Text(), value))
      return ReportError(ErrorMessage(32));
    Emit8(uint8_t(value));
    scanner->NextToken();
    if (scanner->Code() != tk::Comma) break;
    scanner->NextToken();
  }
  scanner->Expect(tk::RParen, 5);
}
