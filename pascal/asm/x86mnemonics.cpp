/*
 * Turns the upper-case words of an assembly line into the values asmjit's encoder works with. The
 * functions are independent lookups that keep no state beyond two constant tables, built on first
 * use. StringInstruction goes through FindInstruction for its id, so both share one path into
 * asmjit's name table. Words are compared exactly, so a lower-case register, prefix or size word
 * is not found.
 */
#include "pascal/asm/x86mnemonics.h"

#include <cctype>
#include <unordered_map>

using namespace asmjit;

InstId FindInstruction(const std::string& mnemonic) {
  // In 32-bit code these forms mean their 32-bit variants; asmjit reads the bare names as 16-bit.
  static const std::unordered_map<std::string, std::string> aliases = {
      {"PUSHA", "pushad"}, {"POPA", "popad"}, {"PUSHF", "pushfd"}, {"POPF", "popfd"},
      {"WAIT", "fwait"},   {"XLAT", "xlatb"}, {"RETN", "ret"}};
  // Looked up before the lowering below, because the keys are upper case: PUSHA becomes pushad,
  // while MOV is no key and goes on as mov.
  auto alias = aliases.find(mnemonic);
  std::string name = alias != aliases.end() ? alias->second : mnemonic;
  // The cast matters: tolower is undefined for a negative char other than EOF.
  for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
  return InstAPI::stringToInstId(Arch::kX86, name.data(), name.size());
}

bool StringInstruction(const std::string& mnemonic, InstId& id, std::vector<Operand>& operands) {
  // The shortest form is INSB, with four letters; this also keeps back() off an empty string.
  if (mnemonic.size() < 4) return false;
  uint32_t size = 0;
  switch (mnemonic.back()) {
    case 'B':
      size = 1;
      break;
    case 'W':
      size = 2;
      break;
    case 'D':
      size = 4;
      break;
    default:
      return false;
  }
  // MOVSW gives family MOVS and size 2. The id is that of the family, so the width survives only
  // in the operands.
  std::string family = mnemonic.substr(0, mnemonic.size() - 1);
  x86::Gp acc = size == 1 ? x86::Gp(x86::al) : size == 2 ? x86::Gp(x86::ax) : x86::Gp(x86::eax);
  x86::Mem source = x86::ptr(x86::esi, 0, size), target = x86::ptr(x86::edi, 0, size);
  // Operand order differs by family: MOVS writes [EDI] from [ESI], but CMPS takes [ESI] first.
  if (family == "MOVS")
    operands = {target, source};
  else if (family == "CMPS")
    operands = {source, target};
  else if (family == "LODS")
    operands = {acc, source};
  else if (family == "STOS")
    operands = {target, acc};
  else if (family == "SCAS")
    operands = {acc, target};
  else if (family == "INS")
    operands = {target, x86::dx};
  else if (family == "OUTS")
    operands = {x86::dx, source};
  else
    return false;
  id = FindInstruction(family);
  return true;
}

InstOptions FindPrefix(const std::string& word) {
  // REP and REPE are the same prefix byte; the instruction after it decides whether the zero flag
  // ends the loop.
  if (word == "REP" || word == "REPE" || word == "REPZ") return InstOptions::kX86_Rep;
  if (word == "REPNE" || word == "REPNZ") return InstOptions::kX86_Repne;
  if (word == "LOCK") return InstOptions::kX86_Lock;
  return InstOptions::kNone;
}

const x86::Reg* FindRegister(const std::string& name) {
  static const std::unordered_map<std::string, x86::Reg> registers = {
      {"EAX", x86::eax}, {"ECX", x86::ecx}, {"EDX", x86::edx}, {"EBX", x86::ebx}, {"ESP", x86::esp}, {"EBP", x86::ebp},
      {"ESI", x86::esi}, {"EDI", x86::edi}, {"AX", x86::ax},   {"CX", x86::cx},   {"DX", x86::dx},   {"BX", x86::bx},
      {"SP", x86::sp},   {"BP", x86::bp},   {"SI", x86::si},   {"DI", x86::di},   {"AL", x86::al},   {"CL", x86::cl},
      {"DL", x86::dl},   {"BL", x86::bl},   {"AH", x86::ah},   {"CH", x86::ch},   {"DH", x86::dh},   {"BH", x86::bh},
      {"ES", x86::es},   {"CS", x86::cs},   {"SS", x86::ss},   {"DS", x86::ds},   {"FS", x86::fs},   {"GS", x86::gs},
      {"ST", x86::st0}};
  // The pointer leads into the static table, so it stays valid after the call and the caller must
  // not free it.
  auto it = registers.find(name);
  return it != registers.end() ? &it->second : nullptr;
}

uint32_t OperandSize(const std::string& word) {
  if (word == "BYTE") return 1;
  if (word == "WORD") return 2;
  if (word == "DWORD") return 4;
  if (word == "QWORD") return 8;
  if (word == "TBYTE") return 10;
  return 0;
}
