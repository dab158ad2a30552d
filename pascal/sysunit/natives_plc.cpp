// PLC variables by name, unit load requests, link variables, tasks and the host window, through the
// hooks the program installed (syshooks.h) and the link table.
#include "pascal/kpu/typecodes.h"
#include "pascal/sysunit/natives.h"
#include "pascal/sysunit/syshooks.h"
#include "unit32/link/xkalvln32.h"

namespace {

const SystemHooks& hooks() { return CurrentSystemHooks(); }

}  // namespace

// With no hook installed the result is the empty string.
void sys_GETKPUVALUE(CPStr varName, PStr result) {
  SetShort(result, hooks().getVarText ? hooks().getVarText(ShortText(varName)) : std::string());
}

void sys_SETKPUVALUE(CPStr varName, CPStr value) {
  if (hooks().setVarText) hooks().setVarText(ShortText(varName), ShortText(value));
}

uint32_t sys_GETKPUADDR(CPStr varName) {
  void* p = hooks().getVarAddress ? hooks().getVarAddress(ShortText(varName)) : nullptr;
  return uint32_t(reinterpret_cast<uintptr_t>(p));
}

// 18 is the answer when no hook is installed, the same type GETVARLEN starts from.
int32_t sys_GETKPUTYPE(CPStr varName) {
  return hooks().getVarType ? hooks().getVarType(ShortText(varName)) : 18;
}

int32_t sys_GETVARLEN(UnitVar<int32_t> addrRequested, UnitVar<int32_t> retAddrStartVar, UnitVar<int32_t> retVarType) {
  int32_t address = addrRequested.get(), offset = 0, type = 18;
  // The hook gets the three locals by reference. The caller's address and start variables are
  // written only when it succeeds, so a failed search leaves them as they were.
  if (hooks().findVarByAddress && hooks().findVarByAddress(address, offset, type)) {
    addrRequested.set(address);
    retAddrStartVar.set(offset);
  }
  // The type is written in either case; the returned size is worked out from its low byte.
  retVarType.set(type);
  return pt::SimpleSize(uint8_t(type), 1);
}

// Nothing is unloaded here: the name is left in the buffer UnloadRequest points to, replacing a
// name already there. With no buffer the request is dropped, and the answer is 0 either way.
int32_t sys_KPUNLOAD(CPStr kpuName) {
  if (UnloadRequest) SetShort(UnloadRequest, ShortView(kpuName));
  return 0;
}

void sys_KPLOAD(CPStr kpuName) {
  if (LoadRequest) SetShort(LoadRequest, ShortView(kpuName));
}

bool sys_GETDVE(CPStr dveName, UnitVar<uint32_t> address) {
  void* data = nullptr;
  bool found = FindLinkVariable(ShortText(dveName), data);
  // The address is written even when the name is unknown, as 0.
  address.set(found ? uint32_t(reinterpret_cast<uintptr_t>(data)) : 0);
  return found;
}

void sys_RUNTASK(CPStr taskName, uint32_t run) {
  // Only the low byte of run counts as the Boolean: 0x100 means false.
  if (hooks().runTask) hooks().runTask(ShortText(taskName), (run & 0xFF) != 0);
}

void sys_SETTASK(CPStr taskName, int32_t ms) {
  if (hooks().setTask) hooks().setTask(ShortText(taskName), ms);
}

// 4 is the answer when no hook is installed.
int32_t sys_GETTASK(CPStr taskName) { return hooks().getTask ? hooks().getTask(ShortText(taskName)) : 4; }

void sys_CALLTASK(CPStr taskName) {
  if (hooks().callTask) hooks().callTask(ShortText(taskName));
}

uint32_t sys_GETMAINHWND() { return hooks().mainWindowHandle ? hooks().mainWindowHandle() : 0; }

// Does nothing without a hook.
void sys_PROCESSMESSAGES(int32_t howMany) {
  if (hooks().processMessages) hooks().processMessages(howMany);
}
