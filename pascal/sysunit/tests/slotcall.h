#pragma once
// Calls a built-in the way compiled code does: a small machine-code sequence loads the registers,
// pushes the stack cells, loads the x87 stack, and calls through the routine's 4-byte slot; it then
// records every register, the stack pointer and the x87 stack. The sequence runs as a unit entry
// (CallUnitEntry), so a built-in that raises ends it with its error text.
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "pascal/machine/tests/codebuf.h"
#include "pascal/machine/unitcall.h"
#include "pascal/sysunit/nativetable.h"

struct Cpu {
  uint32_t eax = 0xA0A0A0A0, ecx = 0xC0C0C0C0, edx = 0xD0D0D0D0, ebx = 0xB0B0B0B0, esi = 0x51515151,
           edi = 0xD1D1D1D1;
  bool operator==(const Cpu&) const = default;
};

constexpr uint32_t EbpSentinel = 0xEBEBEBEB;

struct SlotResult {
  bool ok = false;
  std::string error;
  Cpu cpu;
  uint32_t ebp = 0;
  int32_t espShift = 0;  // ESP after the call minus ESP before the pushes: 0 when the callee removed them
  int fpuDepth = 0;      // values left on the x87 stack
  long double st0 = 0;   // its top, when there is one
};

inline SlotResult CallThroughSlot(const char* name, const Cpu& in, const std::vector<uint32_t>& stack = {},
                                  const std::vector<long double>& fpu = {}) {
  static const void* slot;
  static uint32_t savedEsp, out[8];
  static uint16_t fsw;
  static uint8_t top[10];
  static long double fpuIn[8];
  slot = NativeAddress(name);
  CodeBuf c;
  c.bytes({0x89, 0x25}).dword(CodeBuf::addr(&savedEsp));  // MOV [savedEsp],ESP
  for (size_t i = 0; i < fpu.size(); ++i) {
    fpuIn[i] = fpu[i];
    c.fldTbyte(&fpuIn[i]);
  }
  for (uint32_t cell : stack) c.pushImm(cell);
  c.movImm(EAX, in.eax).movImm(ECX, in.ecx).movImm(EDX, in.edx).movImm(EBX, in.ebx).movImm(ESI, in.esi)
      .movImm(EDI, in.edi).movImm(EBP, EbpSentinel);
  c.callSlot(&slot);
  for (Reg r : {EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI}) c.store(&out[r], r);
  c.fnstsw(&fsw).fstpTbyte(top).bytes({0xDB, 0xE3});        // FNINIT
  c.bytes({0x8B, 0x25}).dword(CodeBuf::addr(&savedEsp)).ret();  // MOV ESP,[savedEsp]
  SlotResult r;
  std::memset(out, 0, sizeof out);
  r.ok = CallUnitEntry(c.finish(), r.error);
  r.cpu = {out[EAX], out[ECX], out[EDX], out[EBX], out[ESI], out[EDI]};
  r.ebp = out[EBP];
  r.espShift = int32_t(out[ESP] - savedEsp);
  r.fpuDepth = (8 - ((fsw >> 11) & 7)) % 8;
  std::memcpy(&r.st0, top, 10);
  return r;
}

// Short strings and other arguments that stay put while the calls run.
class Args {
 public:
  uint8_t* str(std::string_view text) {
    auto& s = strings_.emplace_back();
    s.fill(0xEE);  // what lies after the text must not matter
    s[0] = uint8_t(text.size());
    std::memcpy(s.data() + 1, text.data(), text.size());
    return s.data();
  }
  uint8_t* buffer() { return str(""); }
  template <class T>
  T* cell(T value) {
    auto& s = strings_.emplace_back();
    std::memcpy(s.data(), &value, sizeof value);
    return reinterpret_cast<T*>(s.data());
  }

 private:
  std::deque<std::array<uint8_t, 256>> strings_;
};

inline uint32_t A(const void* p) { return CodeBuf::addr(p); }
inline std::string Text(const uint8_t* s) { return std::string(reinterpret_cast<const char*>(s + 1), s[0]); }

// The three dwords of a Real's 12-byte stack cell, in the order compiled code pushes them.
inline void PushReal(std::vector<uint32_t>& stack, long double v) {
  uint32_t w[3] = {};
  std::memcpy(w, &v, 10);
  stack.insert(stack.end(), {w[2], w[1], w[0]});
}
