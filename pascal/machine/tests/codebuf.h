#pragma once
// A tiny i386 machine-code writer for tests and benchmarks: they build the code that compiled units
// would hold, byte by byte, and place it in executable memory.
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "pascal/machine/execmem.h"

enum Reg : uint8_t { EAX, ECX, EDX, EBX, ESP, EBP, ESI, EDI };

class CodeBuf {
 public:
  ~CodeBuf() { FreeExecBlock(block_, size_); }

  CodeBuf& bytes(std::initializer_list<uint8_t> b) {
    code_.insert(code_.end(), b);
    return *this;
  }
  CodeBuf& dword(uint32_t v) {
    for (int i = 0; i < 4; ++i) code_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  CodeBuf& movImm(Reg r, uint32_t v) { return bytes({uint8_t(0xB8 + r)}).dword(v); }
  CodeBuf& pushImm(uint32_t v) { return bytes({0x68}).dword(v); }
  CodeBuf& push(Reg r) { return bytes({uint8_t(0x50 + r)}); }
  CodeBuf& pop(Reg r) { return bytes({uint8_t(0x58 + r)}); }
  // CALL dword ptr [slot]: how compiled code calls every routine.
  CodeBuf& callSlot(const void* slot) { return bytes({0xFF, 0x15}).dword(addr(slot)); }
  CodeBuf& store(const void* target, Reg r) { return bytes({0x89, uint8_t(r << 3 | 5)}).dword(addr(target)); }
  CodeBuf& load(Reg r, const void* source) { return bytes({0x8B, uint8_t(r << 3 | 5)}).dword(addr(source)); }
  CodeBuf& fldTbyte(const void* source) { return bytes({0xDB, 0x2D}).dword(addr(source)); }
  CodeBuf& fstpTbyte(const void* target) { return bytes({0xDB, 0x3D}).dword(addr(target)); }
  CodeBuf& fnstsw(const void* target) { return bytes({0xDD, 0x3D}).dword(addr(target)); }
  CodeBuf& ret() { return bytes({0xC3}); }

  size_t size() const { return code_.size(); }
  uint8_t* codeAt(size_t offset) { return code_.data() + offset; }

  // Places the code in executable memory; the address stays valid as long as the writer lives.
  const void* finish() {
    FreeExecBlock(block_, size_);
    size_ = code_.size();
    block_ = AllocExecBlock(size_);
    std::memcpy(block_, code_.data(), size_);
    return block_;
  }

  static uint32_t addr(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)); }

 private:
  std::vector<uint8_t> code_;
  void* block_ = nullptr;
  size_t size_ = 0;
};
