// The ASM statement: assembly lines collected from the source, their labels resolved, Pascal names
// replaced by memory operands, assembled into the host's code buffer with the same data and routine
// fix-ups that compiled Pascal code uses.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pascal/asm/asmhost.h"

inline constexpr const char* AsmDuplicateLabel = "Duplicate label";

// Addresses of a block start here, wherever its code lands: jumps between its labels are relative.
inline constexpr int32_t AsmBlockBase = 100;

struct AsmLine {
  std::string text;
  int32_t line = 0;  // source line
};

// Labels of a block by upper-case name, with their addresses; -1 until the size pass places them.
using AsmLabels = std::map<std::string, int32_t>;

// Symbols resolved in the current instruction whose address is absolute (not based on EBP): the
// count, and the last one.
struct AsmMarker {
  int absolute = 0;
  AsmSymbol symbol;
};

// The ASM statement, from ASM to END; an assembler error stops the compilation at its source line.
void CompileAsmBlock(AsmHost& host);

// Assembles the lines into the host's code buffer. Returns the assembler's error text (empty on
// success) and leaves the index of the failing line in `failedLine`.
std::string AssembleLines(AsmHost& host, const std::vector<AsmLine>& lines, size_t& failedLine);

// Adds the label or sets the address of an existing one.
void SetAsmLabel(AsmLabels& labels, const std::string& name, int32_t address);

// The line upper-cased, with every whole word that names a label replaced by the label's address
// ("0X" and six hexadecimal digits); a label not placed yet reads as `here`.
std::string SubstituteAsmLabels(const std::string& line, const AsmLabels& labels, int32_t here);

// The assembler's callback for an identifier it does not know: a variable becomes [EBP-n] (a local),
// [EBP+n] (a stack parameter) or [address]; a routine becomes [slot]. False for any other name.
bool ResolveAsmSymbol(AsmHost& host, const std::string& identifier, std::string& replacement, AsmMarker& marker);
