// A single-instruction x86 assembler for 32-bit code in Intel syntax: mnemonics and prefixes,
// registers (general, segment, ST(i)), BYTE/WORD/DWORD/QWORD/TBYTE PTR, memory operands
// [base+index*scale+disp] and immediates. Numbers are hexadecimal: "1C" and "0X1C" are both 28.
// An identifier it does not know goes to the caller's resolver, whose replacement text it then reads
// in the identifier's place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The assembler's messages, in English as assemblers write them.
inline constexpr const char* AsmUnknownIdentifier = "Unknown identifier";
inline constexpr const char* AsmSyntaxError = "Syntax error";
inline constexpr const char* AsmUnrecognizedCommand = "Unrecognized command";
inline constexpr const char* AsmInvalidOperands = "Invalid operands";
inline constexpr const char* AsmJumpOutOfRange = "Jump out of range";

// Called with the upper-cased identifier; true with the text that stands for it (a memory operand).
using AsmResolver = std::function<bool(const std::string& identifier, std::string& replacement)>;

struct AsmInstruction {
  std::vector<uint8_t> bytes;  // the machine code; empty when `error` is set
  std::string error;
  // A resolved symbol whose replacement names no register (a unit-level variable, a routine slot)
  // is an absolute address: the encoder's 32-bit displacement field that holds it, as an offset into
  // `bytes` (-1 when the instruction has none), and the field's value.
  int symbolField = -1;
  int32_t symbolValue = 0;
};

// Assembles one instruction at `address` (the target of a jump or call given as a number is an
// address in the same space). Text after the instruction is an error.
AsmInstruction AssembleInstruction(std::string_view text, uint32_t address, const AsmResolver& resolve);

// The text the assembler goes on with after resolving `identifier`, which starts `rest`: the
// replacement followed by what came after the identifier.
std::string SpliceAsmOperand(std::string_view rest, std::string_view identifier, std::string_view replacement);

// Characters of the assembler's words (mnemonics, registers, identifiers, labels).
bool IsAsmWordStart(char c);
bool IsAsmWordChar(char c);
