// ASM ... END blocks. This build of the compiler carries no x86 assembler: an assembly block is
// reported as an error at its place.
#include "pascal/compiler/compiler.h"
#include "pascal/compiler/messages.h"

void Compiler::CompileAsmBlock() { ReportError(ErrorMessage(ExtraMessage::AsmUnavailable)); }
