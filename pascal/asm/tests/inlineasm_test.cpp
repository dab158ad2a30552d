// The ASM statement against a stand-in compiler: labels and jumps, Pascal names and their fix-ups,
// line marks and error lines.
#include "pascal/asm/inlineasm.h"

#include <gtest/gtest.h>

#include "pascal/asm/tests/fakehost.h"
#include "pascal/asm/x86asm.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs lists of assembler lines, or whole ASM blocks, against FakeHost and compares the bytes,
// fix-ups, line marks and errors that come back. Lines numbers its texts from 1, and Assemble
// expects success and returns only the block's own bytes. Tests of failing lines call
// AssembleLines directly to get the error text and the failing index, while tests of whole blocks
// give source text to the host and call CompileAsmBlock.
std::vector<AsmLine> Lines(std::initializer_list<const char*> texts) {
  std::vector<AsmLine> lines;
  int32_t line = 1;
  for (const char* t : texts) lines.push_back({t, line++});
  return lines;
}

// Assembles the lines after `before` bytes of other code; returns the block's own bytes.
Bytes Assemble(FakeHost& host, const std::vector<AsmLine>& lines, size_t before = 0) {
  // This replaces the code of an earlier run, but fix-ups and line marks stay in the host, so
  // tests that count them assemble only once before counting.
  host.code.assign(before, 0xCC);
  size_t failed = 0;
  std::string error = AssembleLines(host, lines, failed);
  // `failed` is an index from 0, hence the + 1 in the message.
  EXPECT_EQ(error, "") << "line " << failed + 1;
  return Bytes(host.code.begin() + long(before), host.code.end());
}

TEST(InlineAssembler, JumpsGiveTheSameBytesAtAnyCodePosition) {
  // JNZ ends at offset 3 and TOP is at 0, which gives -3 = FD. JMP ends at 5 and DONE is at 7,
  // which gives 02.
  auto lines = Lines({"TOP:", "DEC EAX", "JNZ TOP", "JMP DONE", "NOP", "NOP", "DONE:", "RET"});
  const Bytes expected = {0x48, 0x75, 0xFD, 0xEB, 0x02, 0x90, 0x90, 0xC3};
  for (size_t before : {0, 1, 77, 5000}) {
    FakeHost host;
    EXPECT_EQ(Assemble(host, lines, before), expected) << "at " << before;
  }
}

// A forward jump starts short and grows when its label turns out far; the labels after it move and
// every jump is assembled against the final addresses.
TEST(InlineAssembler, ForwardJumpsSettleOnTheirFinalLength) {
  // A short jump reaches at most 127 = 7F bytes forward. With 128 NOPs the six-byte form is
  // needed, and its distance is 80h.
  for (int nops : {127, 128}) {
    std::vector<AsmLine> lines = Lines({"JZ PAST"});
    lines.insert(lines.end(), size_t(nops), AsmLine{"NOP", 2});
    lines.push_back({"PAST:", 3});
    lines.push_back({"JMP PAST", 4});
    FakeHost host;
    Bytes code = Assemble(host, lines);
    Bytes head = nops == 127 ? Bytes{0x74, 0x7F} : Bytes{0x0F, 0x84, 0x80, 0x00, 0x00, 0x00};
    EXPECT_EQ(Bytes(code.begin(), code.begin() + long(head.size())), head) << nops;
    // PAST is the address of this JMP itself, so its distance is minus its own two bytes: FE.
    EXPECT_EQ(Bytes(code.end() - 2, code.end()), (Bytes{0xEB, 0xFE})) << nops;
  }

  // The second jump's growth pushes the first one's target out of short range.
  std::vector<AsmLine> lines = Lines({"JMP MIDDLE", "JMP FAR"});
  // With both jumps short, MIDDLE would be 2 + 125 = 127 bytes away and just fit. FAR is 125 + 10
  // = 135 away, so the second jump grows to 5 bytes, the first distance becomes 130 and that jump
  // must grow too. One pass over the lines can't find this.
  lines.insert(lines.end(), 125, AsmLine{"NOP", 3});
  lines.push_back({"MIDDLE:", 4});
  lines.insert(lines.end(), 10, AsmLine{"NOP", 5});
  for (const char* t : {"FAR:", "RET"}) lines.push_back({t, 6});
  FakeHost host;
  Bytes code = Assemble(host, lines);
  // MIDDLE = 5 + 5 + 125 = 135 bytes in, FAR = 145.
  EXPECT_EQ(Bytes(code.begin(), code.begin() + 10),
            (Bytes{0xE9, 0x82, 0x00, 0x00, 0x00, 0xE9, 0x87, 0x00, 0x00, 0x00}));
  // FAR is at 145 and RET adds one byte.
  EXPECT_EQ(code.size(), 146u);
}

// An instruction whose value shrinks as its label moves keeps the room it had: the labels after it
// stay where the other instructions were assembled against them.
TEST(InlineAssembler, AnInstructionThatShrinksKeepsItsRoom) {
  // With LATER still near 64h the value would be about 9Bh, too large for a sign-extended byte, so
  // the long form is needed. At its final place the value is FFh - 91h = 6Eh, which fits the short
  // form. Without the kept room, LATER would move back and the value would change again.
  std::vector<AsmLine> lines = Lines({"ADD EAX, 0FF-LATER"});
  lines.insert(lines.end(), 40, AsmLine{"NOP", 2});
  lines.push_back({"LATER:", 3});
  lines.push_back({"JMP LATER", 4});
  FakeHost host;
  Bytes code = Assemble(host, lines);
  // LATER = 100 + 5 + 40 = 91h: ADD EAX,6Eh takes 3 of its 5 bytes.
  EXPECT_EQ(Bytes(code.begin(), code.begin() + 6), (Bytes{0x83, 0xC0, 0x6E, 0x90, 0x90, 0x90}));
  // The two bytes saved are filled with NOPs, so the 5 bytes of the first instruction still count
  // in full.
  EXPECT_EQ(code.size(), 5 + 40 + 2u);
  EXPECT_EQ(Bytes(code.end() - 2, code.end()), (Bytes{0xEB, 0xFE}));
}

TEST(InlineAssembler, UnitLevelVariablesGetDataFixUpsAtTheirAddressField) {
  FakeHost host;
  host.AddVariable("COUNTER", 0x1C, false);
  Bytes code =
      Assemble(host, Lines({"NOP", "MOV EAX, COUNTER", "MOV DWORD PTR COUNTER, 1C", "MOV EAX, [COUNTER+ESI*4+4]"}), 3);
  // The last address field holds 1C and not 20: the + 4 travels as the addend of the fix-up.
  EXPECT_EQ(code, (Bytes{0x90, 0x8B, 0x05, 0x1C, 0, 0,    0,    0xC7, 0x05, 0x1C, 0, 0,
                         0,    0x1C, 0,    0,    0, 0x8B, 0x04, 0xB5, 0x1C, 0,    0, 0}));
  ASSERT_EQ(host.dataFixups.size(), 3u);
  EXPECT_EQ(host.dataFixups[0].name, "COUNTER");
  // Offsets count from the start of the host's code: 3 bytes of other code, 1 for NOP and 2 for 8B
  // 05.
  EXPECT_EQ(host.dataFixups[0].offset, 3 + 3);
  EXPECT_EQ(host.dataFixups[0].addend, 0);
  EXPECT_EQ(host.dataFixups[1].offset, 3 + 9) << "the displacement, not the immediate of the same value";
  // The instructions before it take 1 + 6 + 10 = 17 bytes, and opcode, ModRM and SIB take 3 more.
  EXPECT_EQ(host.dataFixups[2].offset, 3 + 20);
  EXPECT_EQ(host.dataFixups[2].addend, 4);
  EXPECT_TRUE(host.routineFixups.empty());

  // A fix-up carries one name, so a sum of two variables can't be expressed by it.
  host.AddVariable("LIMIT", 0x20, false);
  size_t failed = 0;
  EXPECT_EQ(AssembleLines(host, Lines({"MOV EAX, [COUNTER+LIMIT]"}), failed), AsmInvalidOperands)
      << "two addresses in one field";
}

TEST(InlineAssembler, FrameVariablesAreAddressedFromEbp) {
  FakeHost host;
  host.AddVariable("LOCALX", -12, true);
  host.AddVariable("PARAM", 8, true);
  Bytes code = Assemble(host, Lines({"MOV EAX, LOCALX", "FLD TBYTE PTR PARAM", "MOV EAX, [LOCALX+4]"}));
  // The offsets fit one signed byte: -12 is F4, 8 is 08, and LOCALX+4 is -8, or F8.
  EXPECT_EQ(code, (Bytes{0x8B, 0x45, 0xF4, 0xDB, 0x6D, 0x08, 0x8B, 0x45, 0xF8}));
  EXPECT_TRUE(host.dataFixups.empty());
}

TEST(InlineAssembler, RoutinesAreCalledThroughTheirSlot) {
  FakeHost host;
  host.AddRoutine("PROC", 0x40);
  Bytes code = Assemble(host, Lines({"CALL PROC"}), 10);
  // FF 15 calls through the address stored at 40h and not to 40h itself.
  EXPECT_EQ(code, (Bytes{0xFF, 0x15, 0x40, 0, 0, 0}));
  ASSERT_EQ(host.routineFixups.size(), 1u);
  EXPECT_EQ(host.routineFixups[0].name, "PROC");
  // 10 bytes of other code and the two bytes FF 15 come before the slot's address.
  EXPECT_EQ(host.routineFixups[0].offset, 12);

  size_t failed = 0;
  EXPECT_EQ(AssembleLines(host, Lines({"CALL [PROC+4]"}), failed), AsmInvalidOperands) << "a slot takes no offset";
}

TEST(InlineAssembler, LabelLinesGiveNoCodeAndInstructionsGetLineMarks) {
  FakeHost host;
  // Blanks around the label and its colon are accepted.
  EXPECT_EQ(Assemble(host, Lines({"  START:  "})), Bytes{});
  EXPECT_TRUE(host.lineMarks.empty());

  FakeHost marked;
  Assemble(marked, Lines({"START:", "NOP", "MOV EAX, 1", "END1:"}), 4);
  EXPECT_EQ(marked.lineMarks, (std::vector<std::pair<int32_t, int32_t>>{{2, 4}, {3, 5}}));
}

TEST(InlineAssembler, LabelsAreReplacedAsWholeWords) {
  // -1 marks a label that has no address yet; the third argument of the substitution is used in
  // its place.
  AsmLabels labels{{"L", 0x64}, {"L2", 0x70}, {"X", 0x80}, {"AB", 0x90}, {"LATER", -1}};
  // The result is upper-cased, and the leading 0X makes the address start with a digit, so that
  // the instruction parser reads it as a number and not as a word.
  EXPECT_EQ(SubstituteAsmLabels("call l", labels, 0x66), "CALL 0X000064");
  EXPECT_EQ(SubstituteAsmLabels("LEA EAX, [L+L2]", labels, 0x66), "LEA EAX, [0X000064+0X000070]");
  // X and AB are labels too, but a word that starts with a digit is passed over whole.
  EXPECT_EQ(SubstituteAsmLabels("MOV EAX, 0X1C+1AB", labels, 0x66), "MOV EAX, 0X1C+1AB") << "numbers stay";
  EXPECT_EQ(SubstituteAsmLabels("JMP LATER", labels, 0x66), "JMP 0X000066") << "not placed yet";
  EXPECT_EQ(SubstituteAsmLabels("MOV EAX, L2X", labels, 0x66), "MOV EAX, L2X");

  FakeHost host;
  size_t failed = 0;
  // Both words become addresses, so the second is left over after a complete JMP operand.
  EXPECT_EQ(AssembleLines(host, Lines({"L:", "JMP L L"}), failed), AsmSyntaxError) << "text after the instruction";
  EXPECT_EQ(failed, 1u);
}

TEST(InlineAssembler, RejectsBadLabels) {
  FakeHost host;
  size_t failed = 0;
  EXPECT_EQ(AssembleLines(host, Lines({"NOP", "A:", "NOP", "A:"}), failed), AsmDuplicateLabel);
  // The index is that of the second A:, not of the first.
  EXPECT_EQ(failed, 3u);
  // A label must not start with a digit, or it could not be told from a number.
  EXPECT_EQ(AssembleLines(host, Lines({"1A:"}), failed), AsmSyntaxError);
  EXPECT_EQ(AssembleLines(host, Lines({"TWO WORDS:"}), failed), AsmSyntaxError);
  EXPECT_EQ(AssembleLines(host, Lines({"A: B:"}), failed), AsmSyntaxError) << "text after the label";
}

TEST(InlineAssembler, BlockJoinsTokensPerSourceLine) {
  FakeHost host;
  host.AddVariable("COUNTER", 0x1C, false);
  host.SetSource(
      "ASM MOV EAX, [EBP-4]\n"
      "  AGAIN:\n"
      "  INC DWORD PTR COUNTER\n"
      "  DEC EAX\n"
      "  JNZ AGAIN\n"
      "END;",
      20);
  CompileAsmBlock(host);
  EXPECT_EQ(host.error, "");
  // JNZ ends at offset 12 and AGAIN is at 3, so the distance is -9 = F7.
  EXPECT_EQ(host.code, (Bytes{0x8B, 0x45, 0xFC, 0xFF, 0x05, 0x1C, 0, 0, 0, 0x48, 0x75, 0xF7}));
  EXPECT_EQ(host.lineMarks, (std::vector<std::pair<int32_t, int32_t>>{{20, 0}, {22, 3}, {23, 9}, {24, 10}}));
  EXPECT_EQ(host.TokenText(), ";") << "END was read";
}

TEST(InlineAssembler, ErrorsNameTheirSourceLine) {
  FakeHost host;
  host.SetSource(
      "ASM\n"
      "  MOV EAX, 1\n"
      "  FOO EAX\n"
      "END",
      10);
  CompileAsmBlock(host);
  EXPECT_EQ(host.error, AsmUnrecognizedCommand);
  EXPECT_EQ(host.errorLine, 12);
  // The MOV before the failing line is valid, so this holds only if code reaches the host after
  // every line has been assembled.
  EXPECT_TRUE(host.code.empty()) << "no code from a block with an error";

  FakeHost unknown;
  unknown.SetSource("ASM\nNOP\n\nMOV EAX, NOBODY END", 1);
  CompileAsmBlock(unknown);
  EXPECT_EQ(unknown.error, AsmUnknownIdentifier);
  EXPECT_EQ(unknown.errorLine, 4);

  FakeHost open;
  open.SetSource("ASM\nNOP\n", 1);
  CompileAsmBlock(open);
  EXPECT_EQ(open.error, "END expected");
  // NOP alone would assemble, so END has to be read before any code is emitted.
  EXPECT_TRUE(open.code.empty()) << "nothing is assembled without END";
}

}  // namespace
