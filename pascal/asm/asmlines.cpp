// The passes over an ASM block's lines: labels, sizes (repeated until no instruction changes length),
// then code with its fix-ups.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "pascal/asm/inlineasm.h"
#include "pascal/asm/x86asm.h"

namespace {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Hex8(uint32_t v) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08X", v);
  return digits;
}

bool IsLabelName(const std::string& name) {
  return !name.empty() && IsAsmWordStart(name[0]) && std::all_of(name.begin(), name.end(), IsAsmWordChar);
}

// Copies an instruction into the code buffer; the field holding an absolute symbol's address becomes
// that symbol's fix-up. Returns the error text, empty on success.
std::string EmitInstruction(AsmHost& host, const AsmInstruction& in, const AsmMarker& marker) {
  const uint8_t* bytes = in.bytes.data();
  if (in.symbolField < 0) {
    host.EmitCode(bytes, in.bytes.size());
    return {};
  }
  // One address per field, and a routine's slot without an offset: a fix-up holds nothing else.
  const AsmSymbol& symbol = marker.symbol;
  int32_t addend = in.symbolValue - symbol.value;
  if (marker.absolute != 1 || (symbol.kind == AsmSymbol::Kind::Routine && addend != 0)) return AsmInvalidOperands;
  size_t after = size_t(in.symbolField) + 4;
  host.EmitCode(bytes, size_t(in.symbolField));
  if (symbol.kind == AsmSymbol::Kind::Routine)
    host.EmitRoutineRef(symbol);
  else
    host.EmitDataRef(symbol, addend);
  host.EmitCode(bytes + after, in.bytes.size() - after);
  return {};
}

}  // namespace

bool ResolveAsmSymbol(AsmHost& host, const std::string& identifier, std::string& replacement, AsmMarker& marker) {
  AsmSymbol symbol = host.FindSymbol(identifier);
  if (symbol.kind == AsmSymbol::Kind::None) return false;
  if (symbol.frame) {
    replacement = (symbol.value < 0 ? "[EBP-" : "[EBP+") + Hex8(uint32_t(std::abs(int64_t(symbol.value)))) + "]";
    return true;
  }
  replacement = "[" + Hex8(uint32_t(symbol.value)) + "]";
  ++marker.absolute;
  marker.symbol = symbol;
  return true;
}

std::string AssembleLines(AsmHost& host, const std::vector<AsmLine>& lines, size_t& failedLine) {
  // Labels: a line ending with ":" names one.
  AsmLabels labels;
  std::vector<std::string> texts(lines.size()), labelOf(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    texts[i] = Trim(lines[i].text);
    if (texts[i].empty() || texts[i].back() != ':') continue;
    std::string name = Trim(texts[i].substr(0, texts[i].size() - 1));
    for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    failedLine = i;
    if (!IsLabelName(name)) return AsmSyntaxError;
    if (labels.count(name)) return AsmDuplicateLabel;
    SetAsmLabel(labels, name, -1);
    labelOf[i] = name;
  }

  AsmMarker marker;
  AsmResolver resolve = [&](const std::string& identifier, std::string& replacement) {
    return ResolveAsmSymbol(host, identifier, replacement, marker);
  };
  auto assemble = [&](size_t i, int32_t at) {
    marker = AsmMarker{};
    return AssembleInstruction(SubstituteAsmLabels(texts[i], labels, at), uint32_t(at), resolve);
  };

  // Sizes. A label read before its line is placed stands at the reading instruction, so jumps start
  // short; an instruction's room only grows, so the passes end once no label moves.
  std::vector<int32_t> room(lines.size(), 0);
  for (bool moved = true; moved;) {
    moved = false;
    int32_t at = AsmBlockBase;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (!labelOf[i].empty()) {
        moved |= labels[labelOf[i]] != at;
        SetAsmLabel(labels, labelOf[i], at);
        continue;
      }
      AsmInstruction in = assemble(i, at);
      if (!in.error.empty()) {
        failedLine = i;
        return in.error;
      }
      room[i] = std::max(room[i], int32_t(in.bytes.size()));
      at += room[i];
    }
  }

  // Code. An instruction shorter than its room (its labels moved it to a shorter form in an earlier
  // pass) is followed by NOPs, so every label keeps its address.
  int32_t at = AsmBlockBase;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!labelOf[i].empty()) continue;
    AsmInstruction in = assemble(i, at);
    std::string error = in.error;
    if (error.empty()) {
      host.AddLineMark(lines[i].line);
      error = EmitInstruction(host, in, marker);
    }
    if (!error.empty()) {
      failedLine = i;
      return error;
    }
    static const uint8_t nop = 0x90;
    for (int32_t n = int32_t(in.bytes.size()); n < room[i]; ++n) host.EmitCode(&nop, 1);
    at += room[i];
  }
  return {};
}
