#pragma once
// The debugger's texts: registers of the last stop and variable values read out of the run-time (or
// out of this process's own memory, where the shared image of MVARGLOB is mapped too).
#include <cstdint>
#include <map>
#include <string>

#include "pascal/compiler/debuginfo.h"
#include "pascal/compiler/symbols.h"

class Compiler;

// Record types by upper-case name, as one compilation knew them: a unit's values are formatted with
// the types of that unit's compilation, whatever was compiled since.
using RecordTypes = std::map<std::string, TTypeDef>;
RecordTypes RecordTypesOf(const Compiler& compilation);

// "$" and the value's last `digits` hexadecimal digits without leading zeros ("$0" for none left).
std::string FormatHex(uint32_t value, int digits);

// text holds a register name in upper case (EAX..EBP, AX..DX, AL..DL, AH..DH); true with text made
// "NAME=value" from Registers (decimal, or hexadecimal with HexDisplay); false, text unchanged, for
// any other name.
bool FormatRegister(std::string& text);

// The value of type typeCode at cursor, read from the run-time when fromRuntime, else from this
// process; cursor moves past it. Unknown types give an empty text and leave cursor.
std::string FormatDebugVar(uint64_t& cursor, uint8_t typeCode, const TVarDeb& deb, bool fromRuntime,
                           const RecordTypes& types);
// The members of a record value, one "NAME:value" line each; empty when its type is unknown.
std::string FormatDebugRecord(uint64_t& cursor, const TVarDeb& deb, bool fromRuntime, const RecordTypes& types);
