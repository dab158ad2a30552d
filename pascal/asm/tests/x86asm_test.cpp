// The single-instruction assembler: encodings, numbers, operand forms, identifiers and errors.
#include "pascal/asm/x86asm.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// Assembles single instructions at the fixed address 100 (64h) and checks the bytes, the error
// text and the place of a symbol's address field. The fixed address makes the distances of jumps
// and calls predictable. Without a resolver every identifier that is no register or keyword is
// unknown; the symbol tests pass one that answers with operand text. A table of cases drives most
// tests, with the instruction's text as the failure message.
AsmInstruction At100(const std::string& text, const AsmResolver& resolve = {}) {
  return AssembleInstruction(text, 100, resolve);
}

struct Encoding {
  const char* text;
  Bytes bytes;
};

TEST(X86Assembler, EncodesIntelSyntaxInstructions) {
  // A distance counts from the end of the instruction: JMP 0X70 ends at 66h, so it holds 0A, and
  // CALL 0X200 ends at 69h, so it holds 197h. LOOP 64 jumps to itself with -2 = FE. Arithmetic is
  // hexadecimal as well: 10-8 is 16 - 8 = 8.
  const Encoding cases[] = {
      // Numbers are hexadecimal, with or without 0X.
      {"MOV EAX, 1", {0xB8, 0x01, 0x00, 0x00, 0x00}},
      {"MOV EAX, 10", {0xB8, 0x10, 0x00, 0x00, 0x00}},
      {"mov eax, 0x1c", {0xB8, 0x1C, 0x00, 0x00, 0x00}},
      {"MOV EAX, 0FFFFFFFF", {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"MOV EAX, -1", {0xB8, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"ADD EAX, 10-8", {0x83, 0xC0, 0x08}},
      // Memory operands.
      {"MOV EAX, [EBP-0C]", {0x8B, 0x45, 0xF4}},
      {"MOV EAX, [EBP+00000008]", {0x8B, 0x45, 0x08}},
      {"MOV EAX, [ESI+EBX*4+8]", {0x8B, 0x44, 0x9E, 0x08}},
      {"MOV EAX, [4*EBX+ESI]", {0x8B, 0x04, 0x9E}},
      {"MOV EAX, [ESI+EBX]", {0x8B, 0x04, 0x1E}},
      {"LEA EDI, [EBP-100]", {0x8D, 0xBD, 0x00, 0xFF, 0xFF, 0xFF}},
      {"MOV EAX, [1C]", {0xA1, 0x1C, 0x00, 0x00, 0x00}},
      {"MOV DWORD PTR [EBX], 5", {0xC7, 0x03, 0x05, 0x00, 0x00, 0x00}},
      {"MOV BYTE PTR [EBX+1], AL", {0x88, 0x43, 0x01}},
      {"MOV WORD PTR [EBX], AX", {0x66, 0x89, 0x03}},
      {"INC DWORD PTR [ESI]", {0xFF, 0x06}},
      {"MOVZX EAX, BYTE PTR [ESI]", {0x0F, 0xB6, 0x06}},
      // x87.
      {"FLD TBYTE PTR [EBP+8]", {0xDB, 0x6D, 0x08}},
      {"FSTP QWORD PTR [EBX]", {0xDD, 0x1B}},
      {"FILD DWORD PTR [ESI]", {0xDB, 0x06}},
      {"FADDP ST(1), ST", {0xDE, 0xC1}},
      {"FADDP", {0xDE, 0xC1}},
      {"FDIVP ST(1), ST(0)", {0xDE, 0xF9}},
      {"FMUL ST, ST(2)", {0xD8, 0xCA}},
      {"FXCH", {0xD9, 0xC9}},
      {"FCOMPP", {0xDE, 0xD9}},
      {"FNSTSW AX", {0xDF, 0xE0}},
      {"FLD1", {0xD9, 0xE8}},
      {"WAIT", {0x9B}},
      // String instructions and prefixes.
      {"REP MOVSB", {0xF3, 0xA4}},
      {"MOVSD", {0xA5}},
      {"REPNE SCASB", {0xF2, 0xAE}},
      {"STOSW", {0x66, 0xAB}},
      {"LODSD", {0xAD}},
      {"MOVS BYTE PTR [EDI], BYTE PTR [ESI]", {0xA4}},
      {"LOCK INC DWORD PTR [ESI]", {0xF0, 0xFF, 0x06}},
      // Other integer instructions.
      {"PUSHA", {0x60}},
      {"POPAD", {0x61}},
      {"PUSHF", {0x9C}},
      {"CDQ", {0x99}},
      {"SAHF", {0x9E}},
      {"RET", {0xC3}},
      {"RET 8", {0xC2, 0x08, 0x00}},
      {"IN AL, DX", {0xEC}},
      {"OUT DX, AL", {0xEE}},
      {"IMUL EAX, EBX, 0A", {0x6B, 0xC3, 0x0A}},
      {"SHL EAX, CL", {0xD3, 0xE0}},
      {"BT DWORD PTR [ESI], 3", {0x0F, 0xBA, 0x26, 0x03}},
      {"SETNE AL", {0x0F, 0x95, 0xC0}},
      {"INT 3", {0xCD, 0x03}},
      {"PUSH ES", {0x06}},
      // Jump and call targets are addresses: relative to the instruction's own address (100 = 64h).
      {"JMP 0X70", {0xEB, 0x0A}},
      {"JNZ 50", {0x75, 0xEA}},
      {"JMP 0X200", {0xE9, 0x97, 0x01, 0x00, 0x00}},
      {"CALL 0X200", {0xE8, 0x97, 0x01, 0x00, 0x00}},
      {"LOOP 64", {0xE2, 0xFE}},
      {"JMP EAX", {0xFF, 0xE0}},
      {"CALL DWORD PTR [EAX]", {0xFF, 0x10}},
  };
  for (const Encoding& c : cases) {
    AsmInstruction in = At100(c.text);
    EXPECT_EQ(in.error, "") << c.text;
    EXPECT_EQ(in.bytes, c.bytes) << c.text;
    // -1 means that no symbol is involved. A plain number in brackets such as [1C] is an address
    // too, but nothing has to be fixed up there.
    EXPECT_EQ(in.symbolField, -1) << c.text;
  }
}

TEST(X86Assembler, ReportsErrorsWithItsOwnTexts) {
  // The text decides between the errors. 1G starts with a digit and so is a malformed number, not
  // an identifier, and 100000000 needs more than 32 bits. INC [EBX] parses but gives no operand
  // size, so it fails only in the encoder. LOOP has just an 8-bit distance, so 1000h is out of
  // reach.
  const std::pair<const char*, const char*> cases[] = {
      {"FOO EAX", AsmUnrecognizedCommand},
      {"L1 MOV EAX, 1", AsmUnrecognizedCommand},
      {"", AsmSyntaxError},
      {"MOV EAX,", AsmSyntaxError},
      {"MOV EAX, 1 2", AsmSyntaxError},
      {"MOV EAX, 1 EXTRA", AsmSyntaxError},
      {"JMP 0X000070 0X000080", AsmSyntaxError},
      {"MOV EAX, [EBX*3]", AsmSyntaxError},
      {"MOV EAX, [EBX", AsmSyntaxError},
      {"MOV EAX, 1G", AsmSyntaxError},
      {"MOV EAX, 100000000", AsmSyntaxError},
      {"MOV EAX, DWORD [EBX]", AsmSyntaxError},
      {"FLD ST(8)", AsmSyntaxError},
      {"MOV EAX, 'A'", AsmSyntaxError},
      {"MOV EAX, COUNTER", AsmUnknownIdentifier},
      {"MOV AL, EAX", AsmInvalidOperands},
      {"INC [EBX]", AsmInvalidOperands},
      {"MOVSB EAX", AsmInvalidOperands},
      {"MOV EAX, [EBX+ECX+EDX]", AsmInvalidOperands},
      {"LOOP 0X1000", AsmJumpOutOfRange},
  };
  for (const auto& [text, error] : cases) {
    AsmInstruction in = At100(text);
    EXPECT_EQ(in.error, error) << text;
    // A failed instruction leaves no partial bytes.
    EXPECT_TRUE(in.bytes.empty()) << text;
  }
}

// The resolver's text is read in place of the identifier; an absolute address is reported where the
// encoder put its displacement.
TEST(X86Assembler, ReadsResolvedSymbolsAndReportsTheirAddressField) {
  std::vector<std::string> asked;
  // A replacement that names no register, such as [0000001C], is taken as an absolute address and
  // gets a field. One with EBP in it is an ordinary frame operand.
  AsmResolver resolve = [&](const std::string& name, std::string& text) {
    asked.push_back(name);
    if (name == "X")
      text = "[0000001C]";
    else if (name == "LOCAL")
      text = "[EBP-0000000C]";
    else if (name == "PARAM")
      text = "[EBP+00000008]";
    else if (name == "LOOPS")
      text = "[LOOPS]";
    else
      return false;
    return true;
  };
  struct Case {
    const char* text;
    Bytes bytes;
    int field;
    int32_t value;
  };
  // Opcode and ModRM put the field at 2, and a SIB byte moves it to 3. In [X+ESI*4+4] the field
  // holds the whole sum, 1C + 4 = 20. In [EBX+X] the address takes the place of the base, so EBX
  // is encoded as an index with scale 1.
  const Case cases[] = {
      {"mov eax, x", {0x8B, 0x05, 0x1C, 0x00, 0x00, 0x00}, 2, 0x1C},
      // The immediate holds the same value as the address: only the displacement is the field.
      {"MOV DWORD PTR X, 1C", {0xC7, 0x05, 0x1C, 0x00, 0x00, 0x00, 0x1C, 0x00, 0x00, 0x00}, 2, 0x1C},
      {"MOV EAX, [X+ESI*4+4]", {0x8B, 0x04, 0xB5, 0x20, 0x00, 0x00, 0x00}, 3, 0x20},
      {"MOV EAX, [EBX+X]", {0x8B, 0x04, 0x1D, 0x1C, 0x00, 0x00, 0x00}, 3, 0x1C},
      {"LEA ESI, X", {0x8D, 0x35, 0x1C, 0x00, 0x00, 0x00}, 2, 0x1C},
      {"CALL X", {0xFF, 0x15, 0x1C, 0x00, 0x00, 0x00}, 2, 0x1C},
      {"MOV EAX, LOCAL", {0x8B, 0x45, 0xF4}, -1, 0},
      {"MOV EAX, PARAM", {0x8B, 0x45, 0x08}, -1, 0},
      {"MOV EAX, [LOCAL+4]", {0x8B, 0x45, 0xF8}, -1, 0},
  };
  for (const Case& c : cases) {
    AsmInstruction in = At100(c.text, resolve);
    EXPECT_EQ(in.error, "") << c.text;
    EXPECT_EQ(in.bytes, c.bytes) << c.text;
    EXPECT_EQ(in.symbolField, c.field) << c.text;
    // symbolValue has a meaning only when there is a field; the 0 in the other cases is never
    // compared.
    if (c.field >= 0) {
      EXPECT_EQ(in.symbolValue, c.value) << c.text;
    }
  }
  // The first case is written in lower case, so this shows the conversion.
  EXPECT_EQ(asked.front(), "X") << "identifiers reach the resolver upper-cased";

  // LOOPS stands for itself, so resolving replacements again would never end.
  EXPECT_EQ(At100("MOV EAX, LOOPS", resolve).error, AsmUnknownIdentifier) << "a replacement is not resolved again";
  EXPECT_EQ(At100("MOV EAX, NOTHING", resolve).error, AsmUnknownIdentifier);
  // EBX and ESI already fill base and index, which leaves no room for the address.
  EXPECT_EQ(At100("MOV EAX, [X+EBX+ESI]", resolve).error, AsmInvalidOperands) << "the address takes the base";
}

TEST(X86Assembler, SplicesTheReplacementBeforeTheRest) {
  // The rest begins with the identifier itself, and exactly its length is cut off before the
  // replacement goes in front. Here 1 character gives way to 10.
  EXPECT_EQ(SpliceAsmOperand("X, 5", "X", "[0000001C]"), "[0000001C], 5");
  EXPECT_EQ(SpliceAsmOperand("COUNTER", "COUNTER", "[EBP-00000004]"), "[EBP-00000004]");
}

}  // namespace
