// Start-up of the loader: the built-in routines and helpers with their call slots, the built-in
// variables, the shared image, and the system unit's access to PLC variables by name.
#include <cstring>
#include <vector>

#include "pascal/loader/loader.h"
#include "pascal/loader/registry.h"
#include "pascal/machine/execmem.h"
#include "pascal/machine/sharedimage.h"
#include "pascal/sysunit/nativetable.h"
#include "pascal/sysunit/syshooks.h"
#include "unit32/varkpu/varkpu.h"

namespace {

// One 4-byte call slot per built-in routine and helper, holding its native address. Compiled code
// calls through them; they live as long as the process.
void InitBuiltinSlots(BuiltinProgram program) {
  std::vector<const BuiltinEntry*> routines;
  auto collect = [&](const BuiltinEntry& e) { routines.push_back(&e); };
  RegisterHelperRoutines(program, collect);
  RegisterSystemRoutines(program, collect);
  auto* slots = static_cast<uint32_t*>(AllocExecBlock(4 * routines.size()));
  for (size_t i = 0; i < routines.size(); ++i) {
    uint32_t address = uint32_t(reinterpret_cast<uintptr_t>(NativeAddress(routines[i]->name)));
    std::memcpy(&slots[i], &address, 4);
    RegisterRunFunc(routines[i]->name, &slots[i], "");
  }
  RegisterBuiltinVars(program);
}

// GETKPUVALUE, SETKPUVALUE, GETKPUADDR, GETKPUTYPE and GETVARLEN work on the variables by name.
void InstallVariableBuiltins() {
  SystemHooks h = CurrentSystemHooks();
  h.getVarText = [](const std::string& name) { return GetVarText(name); };
  h.setVarText = [](const std::string& name, const std::string& text) { SetVarText(name, text); };
  h.getVarAddress = [](const std::string& name) { return GetVarAddress(name); };
  h.getVarType = [](const std::string& name) { return int32_t(GetVarType(name)); };
  h.findVarByAddress = [](int32_t& address, int32_t& offset, int32_t& type) {
    auto* p = reinterpret_cast<uint8_t*>(uintptr_t(uint32_t(address)));
    uint8_t t = 18;
    if (FindVarByAddress(p, offset, t) == 0) return false;
    address = int32_t(uint32_t(reinterpret_cast<uintptr_t>(p)));
    type = t;
    return true;
  };
  SetSystemHooks(h);
#if defined(__i386__)
  // The run-time's programs use the globals its loader placed: the built-ins follow them, not the disk.
  SetVarKpuGlobalsSource(LoadedGlobals);
#endif
}

}  // namespace

void InitLoader(BuiltinProgram program) {
  static bool done = false;
  if (done) return;
  done = true;
  InitBuiltinSlots(program);
  OpenSharedVars();
  InstallVariableBuiltins();
}

bool OpenSharedVars() { return OpenSharedImage(); }

void ClearSharedVars() { ClearSharedImage(); }
