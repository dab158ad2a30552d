// ASM ... END: the block's tokens are joined into one text line per source line, keeping a blank
// where the source had one after a token, and assembled when END is read.
#include "pascal/asm/inlineasm.h"

void CompileAsmBlock(AsmHost& host) {
  std::vector<AsmLine> lines;
  AsmLine current{{}, host.TokenLine()};
  host.NextToken();  // ASM
  while (!host.Failed() && !host.AtEnd()) {
    if (host.TokenLine() != current.line) {
      if (!current.text.empty()) lines.push_back(current);
      current = AsmLine{{}, host.TokenLine()};
    }
    current.text += host.TokenText();
    if (host.BlankAfterToken()) current.text += ' ';
    host.NextToken();
  }
  if (!current.text.empty()) lines.push_back(current);
  if (host.Failed()) return;
  host.ReadEnd();
  if (host.Failed()) return;
  size_t failed = 0;
  std::string error = AssembleLines(host, lines, failed);
  if (!error.empty()) host.ReportError(error, lines[failed].line);
}
