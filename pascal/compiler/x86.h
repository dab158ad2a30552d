// x86 register numbers as the ModRM and SIB bytes encode them.
#pragma once

#include <cstdint>

namespace x86 {

enum Reg : uint8_t { EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI };
// Byte registers share the numbers of their dword registers' low bytes.
constexpr uint8_t AL = EAX, CL = ECX, DL = EDX, BL = EBX;

// ModRM of a register-to-register form: reg field and r/m register.
constexpr uint8_t Direct(uint8_t reg, uint8_t rm) { return uint8_t(0xC0 | reg << 3 | rm); }

}  // namespace x86
