// Routine frames, parameter homes and the unit's entry points (init, main block, final).
#include <algorithm>
#include <iterator>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"

using namespace x86;

namespace {

// x86 register numbers of the three register units: EAX, EDX, ECX.
constexpr uint8_t UnitRegister[4] = {EAX, EAX, EDX, ECX};

}  // namespace

// The frame size for ADD ESP: the lowest frame offset, enlarged to a multiple of 16 when it is not a
// multiple of 4.
int32_t Compiler::RoundedFrame() const { return frameLowest % 4 != 0 ? (frameLowest & ~0xF) : frameLowest; }

// PUSH EBP; MOV EBP,ESP; ADD ESP,frame (patched when the frame size is known). Returns the patch position.
int32_t Compiler::EmitFrameEntry() {
  code.insert(code.end(), std::begin(FrameEntryCode), std::end(FrameEntryCode));
  int32_t at = CodePos();
  Emit32(0);
  return at;
}

// Right after the heading: the frame (its size is patched after the body) and every parameter's home.
void Compiler::EnterRoutine(TFunc& f) {
  f.entry = CodePos();
  framePatch = EmitFrameEntry();
  if (f.stdcall) {
    // EBX, ESI and EDI belong to the caller: kept in the frame before the parameter copies use them,
    // restored at every return.
    stdcallSave = AllocFrame(12);
    EmitEbp({0x89}, EBX, stdcallSave);
    EmitEbp({0x89}, ESI, stdcallSave + 4);
    EmitEbp({0x89}, EDI, stdcallSave + 8);
  }
  EmitParamPrologue(f);
  if (f.objectType) {
    objectBase = vars[size_t(FindLocal("__BASEADRVARSOBJET"))].offset;
    EmitEbp({0x89}, EBX, objectBase);  // MOV [EBP+d],EBX: the running instance's data
  }
}

void Compiler::CompileRoutineBody(TFunc& f) {
  asmBody = scanner->Code() == tk::Asm;
  currentRoutine = &f;
  BeginStavioRoutine(f);
  CompileCompound();
  AddLineMark(scanner->Line());  // the END; line stands for the exit code, where the frame still holds
  EmitRoutineReturn(f, !asmBody);
  Patch32(framePatch, RoundedFrame());
  f.endOfCode = CodePos();
  currentRoutine = nullptr;
  asmBody = false;
}

// Loads a function's result (unless the body was assembly), then LEAVE and RET n.
void Compiler::EmitRoutineReturn(const TFunc& f, bool loadResult) {
  if (loadResult && f.kind == pt::Function) {
    int32_t d = vars[size_t(FindLocal("RESULT"))].offset;
    switch (f.result) {
      case pt::Boolean: case pt::Byte: case pt::Char: EmitEbp({0x8A}, AL, d); break;  // MOV AL,[EBP+d]
      case pt::Word: EmitEbp({0x66, 0x8B}, EAX, d); break;                        // MOV AX,[EBP+d]
      case pt::Real: EmitEbp({0xDB}, 5, d); break;                                // FLD tbyte [EBP+d]
      case pt::Single: EmitEbp({0xD9}, 0, d); break;                              // FLD dword [EBP+d]
      case pt::Double: EmitEbp({0xDD}, 0, d); break;                              // FLD qword [EBP+d]
      case pt::String: break;  // already in the caller's buffer
      default: EmitEbp({0x8B}, EAX, d); break;                                    // MOV EAX,[EBP+d]
    }
  }
  if (f.stdcall) {
    EmitEbp({0x8B}, EBX, stdcallSave);
    EmitEbp({0x8B}, ESI, stdcallSave + 4);
    EmitEbp({0x8B}, EDI, stdcallSave + 8);
  }
  Emit8(0xC9);  // LEAVE
  if (f.stackBytes) {
    Emit8(0xC2);  // RET n
    Emit16(uint16_t(f.stackBytes));
  } else {
    Emit8(0xC3);
  }
}

// Gives every parameter its home. Register units are stored into the parameter's frame slot; a unit
// that came on the stack makes its cell the home (cells from [EBP+8] upwards, the last pushed first).
// A by-value String is copied into its own 256 bytes.
void Compiler::EmitParamPrologue(TFunc& f) {
  int32_t cell = 8;
  // Parameters are the routine's first locals (a later local may not take their names, but RESULT may).
  auto varOf = [&](const TParam& p) -> TVar& {
    const std::vector<uint32_t>& named = *VarsNamed(p.name);
    return vars[*std::find_if(named.begin(), named.end(), [&](uint32_t i) { return vars[i].local; })];
  };
  auto copyString = [&](TVar& v, int unit, int32_t from) {
    Emit8(0x51);  // PUSH ECX
    if (unit >= 1 && unit <= 3) {
      EmitBytes({0x8B, uint8_t(0xF0 | UnitRegister[unit])});  // MOV ESI,reg
    } else {
      EmitBytes({0x8B, 0xB5});  // MOV ESI,[EBP+cell]
      Emit32(from);
    }
    EmitBytes({0x8D, 0xBD});  // LEA EDI,[EBP+local]
    Emit32(v.offset);
    EmitBytes({0x33, 0xC9, 0x8A, 0x0E, 0x41, 0xF3, 0xA4, 0x59});  // XOR ECX,ECX; MOV CL,[ESI]; INC ECX; REP MOVSB; POP ECX
  };

  if (f.stdcall) {  // every parameter pushed as one cell, the first one at [EBP+8]
    for (const TParam& p : f.params) {
      TVar& v = varOf(p);
      if (p.byValue && p.type == pt::String) copyString(v, 0, cell);
      else v.offset = cell, v.offset2 = cell + 4;
      cell += 4;
    }
    return;
  }

  int units = 0;
  for (const TParam& p : f.params) units += ParamUnits(p.type, p.byValue);
  bool hiddenResult = f.kind == pt::Function && f.result == pt::String;
  if (hiddenResult) ++units;

  // One unit into a slot of `v`: the register stored at the slot's offset, or the stack cell taken as it.
  auto home = [&](TVar& v, bool second, uint8_t width) {
    int32_t& slot = second ? v.offset2 : v.offset;
    if (units <= 3) {
      uint8_t modrm = uint8_t(0x85 | (UnitRegister[units] << 3));
      if (width == 1) EmitBytes({0x88, modrm});
      else if (width == 2) EmitBytes({0x66, 0x89, modrm});
      else EmitBytes({0x89, modrm});
      Emit32(slot);
    } else {
      slot = cell;
      if (!second) v.offset2 = cell + 4;
      cell += 4;
    }
    --units;
  };

  if (hiddenResult) home(vars[size_t(FindLocal("RESULT"))], false, 4);
  for (auto it = f.params.rbegin(); it != f.params.rend(); ++it) {
    const TParam& p = *it;
    TVar& v = varOf(p);
    if (p.byValue && (p.type == pt::Real || p.type == pt::Double)) {
      v.offset = cell;
      v.offset2 = cell + 4;
      cell += p.type == pt::Real ? 12 : 8;
      continue;
    }
    switch (ParamUnits(p.type, p.byValue)) {
      case 0:
        break;  // a record passed by value has no home
      case 2:
        if (p.type == pt::IntBool || p.type == pt::OpenParams) {
          home(v, true, 4);  // the bit number (or last index) comes first in the walk
          int32_t second = v.offset2;
          home(v, false, 4);
          v.offset2 = second;
        } else {
          if (units > 3) cell += 4;  // the 255 that follows a VAR String needs no home
          --units;
          home(v, false, 4);
        }
        break;
      default:
        if (p.byValue && p.type == pt::String) {
          int unit = units;
          int32_t from = cell;
          if (units > 3) cell += 4;
          --units;
          copyString(v, unit, from);
        } else {
          uint8_t width = 4;
          if (p.byValue && (p.type == pt::Boolean || p.type == pt::Byte || p.type == pt::Char)) width = 1;
          if (p.byValue && p.type == pt::Word) width = 2;
          home(v, false, width);
        }
        break;
    }
  }
}

// BEGIN ... END. of the unit: the init entry (object instances get their data), the cycle entry
// __MAIN, and the final entry (their data is freed). Nothing is read after the final ".".
void Compiler::CompileMainBlock() {
  mainBeginLine = scanner->Line();
  inRoutine = inObjectRoutine = false;
  frameSize = frameLowest = 0;

  // Object instances of this unit, each element of an array of instances on its own.
  struct Instance {
    size_t var;
    int32_t addend;
    int32_t size;
  };
  std::vector<Instance> instances;
  for (size_t i = 0; i < vars.size(); ++i) {
    const TVar& v = vars[i];
    if (v.builtinOrImported || v.objectTypeName.empty()) continue;
    TFunc* object = FindObjectType(v.objectTypeName);
    int32_t size = object ? object->objectDataSize : 0;
    if (v.type == pt::PointerObj) instances.push_back({i, 0, size});
    else if (v.type == pt::Array)
      for (int64_t e = 0; e <= int64_t(v.high) - v.low; ++e) instances.push_back({i, int32_t(4 * e), size});
  }
  auto allocation = [&](const char* routine) {
    int32_t entry = CodePos();
    for (const Instance& in : instances) {
      Emit8(0xB8);  // MOV EAX, address of the instance variable
      EmitDataRef(vars[in.var], in.addend);
      Emit8(0xBA);  // MOV EDX, data size
      Emit32(in.size);
      EmitHelperCall(routine);
    }
    Emit8(0xC3);
    return entry;
  };

  if (!instances.empty()) initEntry = allocation("GETMEM");
  AddDebugVars(mainBeginLine);
  cycleEntry = CodePos();
  int32_t frame = EmitFrameEntry();
  EmitStavioMainEntry();
  CompileCompound();
  EmitBytes({0x81, 0xC4});  // ADD ESP,+frame
  Emit32(-RoundedFrame());
  EmitBytes({0x5D, 0xC3});  // POP EBP; RET
  Patch32(frame, RoundedFrame());
  if (!instances.empty()) finalEntry = allocation("FREEMEM");
  scanner->Expect(tk::Dot, 15);
}

// BEGIN (or ASM) statement ; statement ; ... END: every statement, the last one too, ends with ";".
void Compiler::CompileCompound() {
  if (scanner->Code() != tk::Begin && scanner->Code() != tk::Asm) return ReportError(ErrorMessage(33));
  scanner->NextToken();
  while (!stop && StartsStatement()) {
    CompileStatement();
    if (!stop) scanner->Expect(tk::Semicolon, 4);
  }
  if (!stop) scanner->Expect(tk::End, 31);
}

bool Compiler::StartsStatement() const {
  switch (uint8_t code = scanner->Code()) {
    case tk::If: case tk::Repeat: case tk::While: case tk::Begin: case tk::Case: case tk::For: case tk::Exit:
    case tk::Inline: case tk::Asm: case tk::Ident: case tk::Goto: case tk::File:
      return true;
    default:
      return IsTypeToken(code);  // a type cast
  }
}
