#pragma once
// The calling convention of the routines that units declare STDCALL: arguments pushed last first, one
// 4-byte cell each, popped by the callee; results in AL or EAX. Strings arrive as the address of a
// length-prefixed text, VAR parameters as addresses. The x86-64 build, which only tests the natives,
// calls them as ordinary functions.
#include <cstdint>
#include <string>

#if defined(__i386__)
#define KPLC_STDCALL __attribute__((stdcall, force_align_arg_pointer))
#else
#define KPLC_STDCALL
#endif

// The text of a length-prefixed string argument.
inline std::string ShortText(const uint8_t* s) { return s ? std::string(reinterpret_cast<const char*>(s) + 1, s[0]) : ""; }
