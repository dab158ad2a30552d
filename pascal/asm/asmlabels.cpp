// Labels of an ASM block and their replacement by addresses in its lines.
#include <cctype>
#include <cstdio>

#include "pascal/asm/inlineasm.h"
#include "pascal/asm/x86asm.h"

void SetAsmLabel(AsmLabels& labels, const std::string& name, int32_t address) { labels[name] = address; }

std::string SubstituteAsmLabels(const std::string& line, const AsmLabels& labels, int32_t here) {
  std::string out;
  for (size_t i = 0; i < line.size();) {
    char c = line[i];
    if (!IsAsmWordChar(c)) {
      out += char(std::toupper(static_cast<unsigned char>(c)));
      ++i;
      continue;
    }
    // A whole word, or a number (whose letters are digits, never a label).
    size_t start = i;
    while (i < line.size() && IsAsmWordChar(line[i])) ++i;
    std::string word = line.substr(start, i - start);
    for (char& w : word) w = char(std::toupper(static_cast<unsigned char>(w)));
    auto label = IsAsmWordStart(c) ? labels.find(word) : labels.end();
    if (label == labels.end()) {
      out += word;
      continue;
    }
    char address[16];
    std::snprintf(address, sizeof address, "0X%06X", unsigned(label->second >= 0 ? label->second : here));
    out += address;
  }
  return out;
}
