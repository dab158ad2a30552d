// Mnemonics, prefixes and registers of the assembler, as asmjit's x86 instruction set names them.
#pragma once

#include <asmjit/x86.h>

#include <string>
#include <vector>

// The instruction id of an upper-case mnemonic (0 when there is none). Beyond asmjit's own names:
// the 32-bit forms that Intel syntax writes without a suffix (PUSHA, POPA, PUSHF, POPF), WAIT,
// XLAT and RETN.
asmjit::InstId FindInstruction(const std::string& mnemonic);

// The string instructions written without operands (MOVSB, CMPSW, LODSD, STOSB, SCASD, INSB,
// OUTSW ...): their id and implicit operands. False for any other mnemonic.
bool StringInstruction(const std::string& mnemonic, asmjit::InstId& id, std::vector<asmjit::Operand>& operands);

// REP, REPE, REPZ, REPNE, REPNZ and LOCK; InstOptions::kNone for any other word.
asmjit::InstOptions FindPrefix(const std::string& word);

// A register by its upper-case name (general, segment, and ST for ST(0)); nullptr when the word is
// no register.
const asmjit::x86::Reg* FindRegister(const std::string& name);

// BYTE 1, WORD 2, DWORD 4, QWORD 8, TBYTE 10; 0 for any other word.
uint32_t OperandSize(const std::string& word);
