// What the inline assembler needs of the compiler that hosts it: the scanner standing in an ASM
// block, the symbol tables, the code buffer with its fix-ups, the debugger's line marks and the
// error state.
#pragma once

#include <cstdint>
#include <string>

// A Pascal name an assembly line may use.
struct AsmSymbol {
  enum class Kind { None, Variable, Routine };
  Kind kind = Kind::None;
  bool frame = false;  // a local or a parameter of the routine being compiled, addressed from EBP
  // Frame variables: the EBP offset (negative for locals, positive for stack parameters); other
  // variables: the provisional data offset; routines: the provisional slot value.
  int32_t value = 0;
  void* ref = nullptr;  // the host's own record of the variable or routine
};

class AsmHost {
 public:
  virtual ~AsmHost() = default;

  // ---- Scanner (the current token) -----------------------------------------------------------------
  virtual std::string TokenText() = 0;  // as the assembler reads it
  virtual int32_t TokenLine() = 0;
  virtual bool BlankAfterToken() = 0;  // the source character right after the token is a blank
  virtual bool AtEnd() = 0;            // END, or the end of the source
  virtual void NextToken() = 0;
  virtual void ReadEnd() = 0;                                           // reads END, or reports that it is missing
  virtual bool Failed() = 0;                                            // an error is recorded
  virtual void ReportError(const std::string& text, int32_t line) = 0;  // at column 0; stops compiling

  // ---- Symbols and code ----------------------------------------------------------------------------
  virtual AsmSymbol FindSymbol(const std::string& upperName) = 0;
  virtual void EmitCode(const uint8_t* bytes, size_t count) = 0;
  // The 32-bit address field of a variable: a data fix-up (with the addend) unless it is a local.
  virtual void EmitDataRef(const AsmSymbol& variable, int32_t addend) = 0;
  // The 32-bit field of a routine's slot, with a routine fix-up.
  virtual void EmitRoutineRef(const AsmSymbol& routine) = 0;
  virtual void AddLineMark(int32_t line) = 0;
};
