// Stavio's compiler: its debug switch instruments every statement with a call of the run-time's
// CALLDEBUG (the source path in KPUSOURCE, the line, the routine's variable records in <source>.Deb)
// and flags the unit file as carrying debug information; its line-file switch writes the statement
// offsets to <source>.KPD and the routines' variables to <source>.VLD.
#include <filesystem>
#include <fstream>

#include "pascal/compiler/compiler.h"
#include "pascal/compiler/tokens.h"
#include "pascal/compiler/x86.h"
#include "platform/paths.h"

using namespace x86;

namespace fs = std::filesystem;

namespace {

void PutByte(std::string& out, uint8_t b) { out += char(b); }

void PutInt(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += char(uint32_t(v) >> (8 * i));
}

void PutText(std::string& out, const std::string& text) {
  size_t n = std::min<size_t>(text.size(), 255);
  out += char(n);
  out.append(text, 0, n);
}

// The fields of a local or member variable that both debug files carry.
void PutDebugVar(std::string& out, const TVar& v) {
  PutByte(out, v.type);
  PutByte(out, v.byRef);
  PutInt(out, v.offset);
  PutText(out, v.name);
  PutInt(out, v.offset2);
  PutByte(out, v.objectMember);
  PutByte(out, v.elemType);
  PutInt(out, v.low);
  PutInt(out, v.high);
}

std::string SiblingPath(const std::string& source, const char* extension) {
  return fs::path(source).replace_extension(extension).string();
}

}  // namespace

bool Compiler::StavioInstruments() const {
  if (!stavioDebug) return false;
  if (stavioDebugRoutines.empty()) return true;
  return currentRoutine && stavioDebugRoutines.count(currentRoutine->name) != 0;
}

void Compiler::PrepareStavio() {
  stavio_ = {};
  if (program != BuiltinProgram::Stavio) return;
  std::error_code ec;
  fs::remove(platform::resolvePath(SiblingPath(sourcePath, ".Deb")), ec);
  fs::remove(platform::resolvePath(SiblingPath(sourcePath, ".VLD")), ec);
  if (!stavioDebug) return;
  debugInfoFlag = 1;
  TVar& v = vars.emplace_back();  // the source being run, copied to KPUSOURCE before every CALLDEBUG
  v.name = "KPUENCOURS";
  v.hash = KeywordHash(v.name);
  v.type = pt::String;
  v.size = StorageSize(pt::String);
  v.value = sourcePath.substr(0, 255);
  v.used = true;
  PlaceVar(v);
}

void Compiler::EmitStavioStatement(int32_t line) {
  if (program != BuiltinProgram::Stavio) return;
  if (stavioLineFile) {
    PutInt(stavio_.lines, line);
    PutInt(stavio_.lines, CodePos());
  }
  if (!StavioInstruments()) return;
  Emit8(0x60);  // PUSHAD; MOVE(KPUENCOURS, KPUSOURCE, 255)
  Emit8(0xB8);
  EmitQualifiedDataRef(vars[size_t(FindVar("KPUENCOURS"))], 0, "");
  Emit8(0xBA);
  EmitQualifiedDataRef(vars[size_t(FindVar("KPUSOURCE"))], 0, "");
  Emit8(0xB9);
  Emit32(255);
  EmitHelperCall("MOVE");
  Emit8(0xB8);  // CALLDEBUG(line, records); POPAD
  Emit32(line);
  Emit8(0xBA);
  Emit32(currentRoutine ? stavio_.records : -1);
  EmitHelperCall("CALLDEBUG");
  Emit8(0x61);
}

void Compiler::EmitStavioMainEntry() {
  if (program != BuiltinProgram::Stavio || !stavioDebug) return;
  EmitBytes({0x89, 0x25});  // MOV [DEBUTESP],ESP
  EmitQualifiedDataRef(vars[size_t(FindVar("DEBUTESP"))], 0, "");
}

// The routine's locals and object members: appended to <source>.Deb (debug switch) and, with the
// routine's name, to <source>.VLD (line-file switch).
void Compiler::BeginStavioRoutine(const TFunc& f) {
  if (program != BuiltinProgram::Stavio) return;
  if (StavioInstruments()) {
    stavio_.records = int32_t(stavio_.deb.size());
    for (const TVar& v : vars) {
      if (v.local || v.objectMember) PutDebugVar(stavio_.deb, v);
    }
    PutInt(stavio_.deb, -1);
  }
  if (stavioLineFile) {
    std::string& out = stavio_.vld;
    PutText(out, f.name);
    for (const TVar& v : vars) {
      if (!v.local && !v.objectMember) continue;
      PutInt(out, -2);
      PutDebugVar(out, v);
      PutInt(out, v.elemSize);
      PutText(out, v.elemRecordType);
      PutText(out, v.recordType);
    }
    PutInt(out, -1);
  }
}

void Compiler::FinishStavio() {
  if (program != BuiltinProgram::Stavio || !errorText.empty()) return;
  auto write = [&](const char* extension, const std::string& bytes) {
    std::ofstream(SiblingPath(sourcePath, extension), std::ios::binary | std::ios::trunc) << bytes;
  };
  if (stavioDebug) write(".Deb", stavio_.deb);
  if (stavioLineFile) {
    write(".KPD", stavio_.lines);
    write(".VLD", stavio_.vld);
  }
}
