// The event thread: each stop of the run-time is a breakpoint, a single step or an access violation;
// the break callback says whether the address starts a source line, where the thread is held until
// the user resumes it.
#include <cstdio>
#include <cstring>
#include <system_error>

#include "pascal/compiler/debuginfo.h"
#include "pascal/debugger/session.h"

using namespace platform;

namespace {

constexpr uint32_t TrapFlag = 0x100;

class StopHandler {
 public:
  explicit StopHandler(DebugConnection& c) : c_(c) {}

  // A breakpoint (EIP just past its byte), a step, or an access violation (handled as a step that
  // always asks the editors); listed: the thread was running unit code.
  void HandleBreak(DebugContext& context, bool breakpoint, bool listed, bool fault = false);
  bool Continue() {
    std::vector<uint8_t> reply;
    return c_.Request(DmContinue, nullptr, 0, DmResult, reply);
  }

 private:
  bool Stepping() const { return TraceMode || StepOverMode; }
  bool StepOverCall(uint32_t address);
  void SetContext(const DebugContext& context) {
    std::vector<uint8_t> reply;
    c_.Request(DmSetContext, &context, sizeof context, DmResult, reply);
  }
  // The run-time writes back the byte it recorded at address; false when it recorded none there.
  bool Lift(uint32_t address) {
    std::vector<uint8_t> reply;
    DebugResult result{1, 0};
    if (c_.Request(DmLift, &address, 4, DmResult, reply)) std::memcpy(&result, reply.data(), sizeof result);
    return result.error == 0;
  }
  // A breakpoint that no line claims: its byte goes back and its instruction runs whole. A breakpoint
  // byte the debugger never wrote (the program's own) is passed.
  void LiftAndBack(DebugContext& context, uint32_t address) {
    if (!Lift(address)) return;
    context.eip = address;
    SetContext(context);
  }
  // The registers and the frame of a stop at a line. The code at address is the program's own then:
  // a breakpoint there is lifted while the thread is held.
  void KeepRegisters(const DebugContext& c, uint32_t address) {
    const uint32_t values[RegisterCount] = {c.eax, c.ebx, c.ecx, c.edx, c.esi, c.edi, c.ebp,
                                            address, c.gs, c.fs, c.es, c.ds, c.cs, c.ss};
    std::memcpy(Registers, values, sizeof values);
    uint8_t code[sizeof FrameEntryCode] = {};
    uint64_t cursor = address;
    const bool entry = ReadDebuggeeMemory(cursor, sizeof code, code) &&
                       std::memcmp(code, FrameEntryCode, sizeof code) == 0;
    StopFrameBuilt = !entry;
    StopFrameBase = entry ? c.esp - 4 : c.ebp;  // PUSH EBP, then MOV EBP,ESP
  }
  bool Read32(uint32_t address, uint32_t& value) {
    uint64_t cursor = address;
    return ReadDebuggeeMemory(cursor, 4, &value);
  }

  DebugConnection& c_;
  uint32_t rearmAddress_ = 0;  // a user breakpoint lifted for one instruction, planted again after it
};

void StopHandler::HandleBreak(DebugContext& context, bool breakpoint, bool listed, bool fault) {
  ResumeEvent.Reset();
  if (c_.Closed()) ResumeEvent.Set();  // the run-time went before this stop: nothing is held
  const uint32_t address = breakpoint ? context.eip - 1 : context.eip;
  StoppedEsp = context.esp;
  StoppedEbp = context.ebp;
  if (!HasBreakCallback() || !listed) {
    if (breakpoint) LiftAndBack(context, address);
    return;  // a step runs on freely
  }

  if (breakpoint && StepOverByte != BreakpointOpcode && address == StepOverAddress) {
    PokeByte(address, StepOverByte);
    StepOverByte = BreakpointOpcode;
    uint8_t saved;
    bool keep, inUnit;
    if (AskBreakCallback(address, saved, keep, inUnit, true)) {
      KeepRegisters(context, address);
      Stopped = true;
      ResumeEvent.Wait();
    }
    context.eflags |= TrapFlag;
    context.eip = address;
    SetContext(context);
    Stopped = false;
    return;
  }

  // The step after a lifted user breakpoint's instruction plants it again, wherever it arrived; after
  // F9 that is all it does.
  if (!breakpoint && rearmAddress_) {
    PokeByte(rearmAddress_, BreakpointOpcode);
    rearmAddress_ = 0;
  }
  if (!breakpoint && !fault && !Stepping()) return;
  uint8_t saved = BreakpointOpcode;
  bool keep = false, inUnit = false;
  const bool line = AskBreakCallback(address, saved, keep, inUnit, true);
  if (line) {
    // A user breakpoint at the line (the one hit, or one a step arrived at) is lifted while its
    // instruction runs once unchanged, and planted again by the step after it.
    const bool planted = breakpoint || keep;
    if (planted) PokeByte(address, saved);
    KeepRegisters(context, address);
    Stopped = true;
    ResumeEvent.Wait();
    if (planted) {
      uint8_t again;
      bool stillThere = false, inside;
      AskBreakCallback(address, again, stillThere, inside, false);
      rearmAddress_ = stillThere ? address : 0;
      context.eflags |= TrapFlag;
      context.eip = address;
      SetContext(context);
    } else if (Stepping()) {
      context.eflags |= TrapFlag;
      SetContext(context);
    }
    Stopped = false;
    return;
  }
  if (breakpoint) {
    LiftAndBack(context, address);  // a deleted line or a stale step-over: claimed by no editor
    return;
  }
  if (Stepping() && inUnit && !StepOverCall(address)) {
    context.eflags |= TrapFlag;
    SetContext(context);
  }
}

// At a call through a routine slot (FF 15 and the slot's address) the callee runs at full speed up to
// a breakpoint after the call, unless F7 traces into a routine of the unit or the callee's line
// carries a breakpoint.
bool StopHandler::StepOverCall(uint32_t address) {
  if (StepOverByte != BreakpointOpcode) return false;
  uint8_t op[2];
  uint64_t cursor = address;
  uint32_t slot, target;
  if (!ReadDebuggeeMemory(cursor, 2, op) || op[0] != 0xFF || op[1] != 0x15) return false;
  if (!Read32(address + 2, slot) || !Read32(slot, target)) return false;
  uint8_t saved;
  bool keep = false, inUnit = false;
  AskBreakCallback(target, saved, keep, inUnit, false);
  if ((inUnit && !StepOverMode) || keep) return false;
  StepOverByte = SetBreakpoint(address + 6);
  StepOverAddress = address + 6;
  return true;
}

std::string AccessViolationText(const DebugStop& stop) {
  char text[120];
  std::snprintf(text, sizeof text, "Access violation in process at %.8x. %s of address %.8x.", stop.context.eip,
                stop.faultWrite ? "Write" : "Read", stop.faultAddress);
  return text;
}

}  // namespace

void DebugLoop(std::shared_ptr<DebugConnection> c) {
  StopHandler handler(*c);
  DebugStop stop;
  try {
    while (c->WaitStop(stop)) {
      DebugContext context = stop.context;
      switch (stop.kind) {
        case StopBreakpoint:
          handler.HandleBreak(context, true, stop.inUnitCall != 0);
          break;
        case StopAccessViolation:
          ShowDebugMessage("error", AccessViolationText(stop));
          handler.HandleBreak(context, false, stop.inUnitCall != 0, true);
          break;
        default:
          handler.HandleBreak(context, false, stop.inUnitCall != 0);
      }
      if (!handler.Continue()) break;
    }
  } catch (const std::system_error&) {
    // The channel failed under a write: the attachment ends.
  }
  EndAttachment(c);
}
