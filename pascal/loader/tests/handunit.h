#pragma once
// Hand-made unit files for tests and benchmarks: i386 code assembled byte by byte with the fix-ups a
// compiler would record.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "pascal/kpu/kpufile.h"

// Code of a unit with its fix-ups.
struct UnitAsm {
  std::vector<uint8_t> code;
  std::vector<KpuDataFixup> data;
  std::vector<KpuRoutineFixup> calls;

  int32_t pos() const { return int32_t(code.size()); }
  UnitAsm& b(std::initializer_list<uint8_t> bytes) {
    code.insert(code.end(), bytes);
    return *this;
  }
  UnitAsm& dword(uint32_t v) {
    for (int i = 0; i < 4; ++i) code.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  // The 32-bit address of a variable (plus addend), resolved by the loader.
  UnitAsm& ref(const std::string& var, int32_t addend = 0) {
    data.push_back({var, pos(), addend});
    return dword(0);
  }
  UnitAsm& inc(const std::string& var) { return b({0xFF, 0x05}).ref(var); }                // INC dword [var]
  UnitAsm& movImm(const std::string& var, uint32_t v) { return b({0xC7, 0x05}).ref(var).dword(v); }
  UnitAsm& loadEax(const std::string& var) { return b({0xA1}).ref(var); }                  // MOV EAX,[var]
  UnitAsm& loadByteEax(const std::string& var) { return b({0x0F, 0xB6, 0x05}).ref(var); }  // MOVZX EAX,byte [var]
  UnitAsm& storeEax(const std::string& var) { return b({0xA3}).ref(var); }                 // MOV [var],EAX
  UnitAsm& addEaxTo(const std::string& var) { return b({0x01, 0x05}).ref(var); }           // ADD [var],EAX
  // CALL dword ptr [slot of routine].
  UnitAsm& call(const std::string& routine) {
    b({0xFF, 0x15});
    calls.push_back({routine, pos()});
    return dword(0);
  }
  UnitAsm& ret() { return b({0xC3}); }
};

inline KpuVar Var(const std::string& name, uint8_t type, int32_t size, const std::string& initial = "",
                  bool exported = true) {
  KpuVar v;
  v.name = name;
  v.type = type;
  v.size = size;
  v.initial = initial;
  v.exported = exported;
  return v;
}

inline KpuVar ArrayVar(const std::string& name, uint8_t elemType, int32_t elemSize, int32_t low, int32_t high) {
  KpuVar v = Var(name, pt::Array, elemSize * (high - low + 1));
  v.elemType = elemType;
  v.elemSize = elemSize;
  v.low = low;
  v.high = high;
  return v;
}

inline KpuRoutine Routine(const std::string& name, int32_t entry, bool exported = true) {
  KpuRoutine r;
  r.name = name;
  r.entry = entry;
  r.exported = exported;
  return r;
}

inline KpuRoutine External(const std::string& name, const std::string& dll, const std::string& entry) {
  KpuRoutine r = Routine(name, 0, false);
  r.stdcall = r.external = true;
  r.dllName = dll;
  r.dllEntry = entry;
  return r;
}

// A unit under construction. Each Write gives the file a new stamp unless one is set.
struct HandUnit {
  std::string name;
  bool library = false;
  std::vector<KpuVar> vars;
  std::vector<KpuRoutine> routines;
  std::vector<std::string> uses;
  UnitAsm code;
  int32_t init = -1, cycle = -1, final = -1;
  int32_t period = 10;
  double stamp = 0;
  uint8_t debugInfo = 0;

  KpuUnit Build() const {
    static double nextStamp = 45000.0;
    KpuUnit u;
    u.compileTime = stamp ? stamp : (nextStamp += 0.001);
    u.debugInfo = debugInfo;
    u.vars = vars;
    u.routines = routines;
    u.usedUnits = uses;
    u.library = library;
    u.period = period;
    u.initEntry = init;
    u.cycleEntry = cycle;
    u.finalEntry = final;
    u.code = code.code;
    u.dataFixups = code.data;
    u.routineFixups = code.calls;
    u.dataSize = DataSize(u);
    return u;
  }
};
