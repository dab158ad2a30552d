#include "pascal/machine/unitcall.h"

#include <cstdio>
#include <cstdlib>

#if defined(__i386__)

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <asm/ldt.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>

#include "pascal/machine/emulation.h"
#include "pascal/machine/execmem.h"
#include "pascal/machine/interruptedfpu.h"
#include "pascal/machine/portspace.h"
#include "pascal/machine/watchdog.h"
#include "platform/clock.h"

extern "C" void kplc_call_entry(const void* entry);
extern "C" [[noreturn]] void kplc_resume_context(const greg_t* gregs);
// The system unit's helpers (absent from programs without it).
extern "C" [[gnu::weak]] const char kplc_helpers_begin[];
extern "C" [[gnu::weak]] const char kplc_helpers_end[];

namespace {

// One per running CallUnitEntry on a thread, innermost first.
struct Guard {
  sigjmp_buf env;
  Guard* outer;
  char text[1024];  // a run-time error text, UTF-8 (runerrortext.h)
};

[[gnu::tls_model("initial-exec")]] thread_local Guard* current = nullptr;

const int faultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGTRAP};
std::atomic<DebugStopHook> debugHook{nullptr};
struct sigaction previousAction[NSIG];

// Bounded calls: the watchdog thread signals a thread whose call is past its deadline.
constexpr int WatchdogSignal = SIGUSR2;
[[gnu::tls_model("initial-exec")]] thread_local int boundedDepth = 0;
[[gnu::tls_model("initial-exec")]] thread_local uint32_t boundedLimitMs = 0;
[[gnu::tls_model("initial-exec")]] thread_local uint32_t boundedDeadline = 0;
// The time passed while a native ran: the call ends when the native returns to unit code.
[[gnu::tls_model("initial-exec")]] thread_local bool timeOutPending = false;

// A signal of an earlier call's watch may arrive late: only a call past its own deadline ends.
bool PastDeadline() { return boundedDepth > 0 && int32_t(platform::monotonicMs() - boundedDeadline) >= 0; }

// Texts are built by hand: the handler may use nothing that is not safe in a signal handler.
void append(char*& p, const char* end, const char* s) {
  while (*s && p < end) *p++ = *s++;
}

void appendHex(char*& p, const char* end, uint32_t v) {
  for (int shift = 28; shift >= 0 && p < end; shift -= 4) *p++ = "0123456789ABCDEF"[(v >> shift) & 15];
}

void appendDecimal(char*& p, const char* end, uint32_t v) {
  char digits[10];
  int n = 0;
  do digits[n++] = char('0' + v % 10);
  while ((v /= 10) != 0);
  while (n > 0 && p < end) *p++ = digits[--n];
}

void describeFault(int sig, const siginfo_t* si, const ucontext_t* uc, char* text, size_t size) {
  const greg_t* r = uc->uc_mcontext.gregs;
  char* p = text;
  const char* end = text + size - 1;
  uint32_t eip = uint32_t(r[REG_EIP]);
  switch (sig) {
    case SIGFPE:
      append(p, end, si->si_code == FPE_INTOVF ? "Integer overflow"
                     : si->si_code == FPE_INTDIV ? "Division by zero"
                                                 : "Floating point error");
      append(p, end, " at address ");
      appendHex(p, end, eip);
      break;
    case SIGSEGV:
      if (si->si_code == SI_KERNEL) {
        append(p, end, "Privileged instruction at address ");
        appendHex(p, end, eip);
      } else {
        append(p, end, "Access violation at address ");
        appendHex(p, end, eip);
        append(p, end, (r[REG_ERR] & 2) ? ". Write of address " : ". Read of address ");
        appendHex(p, end, uint32_t(uintptr_t(si->si_addr)));
      }
      break;
    case SIGTRAP:
      append(p, end, "Breakpoint at address ");
      appendHex(p, end, eip - 1);
      break;
    case SIGBUS:
      append(p, end, "Bus error at address ");
      appendHex(p, end, eip);
      break;
    default:
      append(p, end, "Invalid instruction at address ");
      appendHex(p, end, eip);
  }
  *p = 0;
}

// Under qemu-i386 a handler's return (rt_sigreturn) gives the thread the thread storage of another
// thread and an empty x87 stack; there a handler that lets the interrupted code go on resumes it
// itself, or repairs what the return reloads (emulation.h).
bool underQemu = false;

// Lets the interrupted code go on with the context's registers (changed by the handler or not).
// Returning from the handler does that natively; under qemu the state is taken back by hand: the
// signal mask, the floating-point state and the general registers.
void ResumeInterrupted(ucontext_t* uc) {
  if (!underQemu) return;
  KeepInterruptedFpuState(uc);
  greg_t gregs[NGREG];
  std::memcpy(gregs, uc->uc_mcontext.gregs, sizeof gregs);  // below the frame that the resume overwrites
  pthread_sigmask(SIG_SETMASK, &uc->uc_sigmask, nullptr);
  LoadInterruptedFpuState(uc);
  kplc_resume_context(gregs);
}

// A trap the debugger's stub lets go on: the handler returns, because only the kernel's return sets
// the trap flag so that the next instruction runs before the trap (a POPF traps one instruction too
// early). Under qemu-i386 that return reloads %gs from the one descriptor that the last thread started
// wrote; this thread's own base is written there first, so the return gives it its own storage; and
// the return reloads the floating-point state from where the interrupted code's state is put first.
void ResumeAfterTrap(ucontext_t* uc) {
  if (!underQemu) return;
  KeepInterruptedFpuState(uc);
  uint32_t base, selector;
  asm volatile("movl %%gs:0, %0" : "=r"(base));
  asm volatile("movl %%gs, %0" : "=r"(selector));
  user_desc d{};
  d.entry_number = selector >> 3;
  d.base_addr = base;
  d.limit = 0xfffff;
  d.seg_32bit = 1;
  d.limit_in_pages = 1;
  d.useable = 1;
  syscall(SYS_set_thread_area, &d);
}

enum class PortInsn { None, Done, Failed };

// Carries out IN or OUT (with an immediate port or DX, 8, 16 or 32 bits) at the faulting EIP.
PortInsn emulatePortInstruction(ucontext_t* uc) {
  greg_t* r = uc->uc_mcontext.gregs;
  const uint8_t* ip = reinterpret_cast<const uint8_t*>(r[REG_EIP]);
  unsigned len = 0;
  bool size16 = ip[0] == 0x66;
  if (size16) len = 1;
  uint8_t op = ip[len++];
  uint16_t port;
  if (op >= 0xE4 && op <= 0xE7)
    port = ip[len++];
  else if (op >= 0xEC && op <= 0xEF)
    port = uint16_t(r[REG_EDX]);
  else
    return PortInsn::None;
  unsigned width = (op & 1) ? (size16 ? 2 : 4) : 1;
  uint32_t mask = width == 4 ? 0xFFFFFFFFu : (1u << (8 * width)) - 1;
  uint32_t eax = uint32_t(r[REG_EAX]);
  if ((op & 2) == 0) {
    uint32_t value;
    if (!PortRead(port, width, value)) return PortInsn::Failed;
    r[REG_EAX] = greg_t((eax & ~mask) | (value & mask));
  } else if (!PortWrite(port, width, eax & mask)) {
    return PortInsn::Failed;
  }
  r[REG_EIP] += len;
  return PortInsn::Done;
}

void onFault(int sig, siginfo_t* si, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  PortInsn port = PortInsn::None;
  if (sig == SIGSEGV && si->si_code == SI_KERNEL) {
    port = emulatePortInstruction(uc);
    if (port == PortInsn::Done) return ResumeInterrupted(uc);
  }
  Guard* g = current;
  DebugStopHook hook = debugHook;
  if (sig == SIGTRAP) {
    if (hook && hook(sig, si, uc, g != nullptr)) return ResumeAfterTrap(uc);
    if (!g) {
      // A trap outside unit code: its default action.
      sigaction(sig, &previousAction[sig], nullptr);
      raise(sig);
      return;
    }
  }
  if (!g) {
    // Not unit code: the fault happens again under the previous handling.
    sigaction(sig, &previousAction[sig], nullptr);
    return;
  }
  if (hook && sig == SIGSEGV && si->si_code != SI_KERNEL) hook(sig, si, uc, true);  // an access violation
  if (port == PortInsn::Failed) {
    char* p = g->text;
    append(p, g->text + sizeof g->text - 1, "Port request failed at address ");
    appendHex(p, g->text + sizeof g->text - 1, uint32_t(uc->uc_mcontext.gregs[REG_EIP]));
    *p = 0;
  } else {
    describeFault(sig, si, uc, g->text, sizeof g->text);
  }
  siglongjmp(g->env, 1);
}

// Code a unit call may be ended in at any instruction: unit code and the helpers, which hold no state
// of the program's own.
bool Abortable(uint32_t eip) {
  const char* at = reinterpret_cast<const char*>(uintptr_t(eip));
  return InExecBlock(at) || (kplc_helpers_begin && at >= kplc_helpers_begin && at < kplc_helpers_end);
}

[[noreturn]] void EndTimedOutCall(Guard* g, uint32_t eip) {
  char* p = g->text;
  const char* end = g->text + sizeof g->text - 1;
  append(p, end, "Time-out after ");
  appendDecimal(p, end, boundedLimitMs);
  append(p, end, " ms at address ");
  appendHex(p, end, eip);
  *p = 0;
  siglongjmp(g->env, 1);
}

// A bounded call past its time: ended at once in abortable code; in a native (or the call's own
// bookkeeping) it is ended when the native returns to unit code.
void onWatchdog(int, siginfo_t*, void* context) {
  auto* uc = static_cast<ucontext_t*>(context);
  Guard* g = current;
  if (g && PastDeadline()) {
    uint32_t eip = uint32_t(uc->uc_mcontext.gregs[REG_EIP]);
    if (Abortable(eip)) EndTimedOutCall(g, eip);
    timeOutPending = true;
  }
  ResumeInterrupted(uc);
}

void installFaultHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Before the watchdog's handler is installed: the probe borrows its signal.
    underQemu = RunsEmulated(WatchdogSignal);
    struct sigaction sa {};
    sa.sa_sigaction = onFault;
    // SA_NODEFER: leaving the handler by siglongjmp must not leave the signal blocked, and sigsetjmp
    // then need not save the signal mask (a system call per unit call).
    sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : faultSignals) sigaction(sig, &sa, &previousAction[sig]);
    // The watchdog's signal is blocked while its handler runs, so that a late one cannot nest in it;
    // a call ended from the handler unblocks it again (CallUnitEntryWithin).
    sa.sa_sigaction = onWatchdog;
    sa.sa_flags = SA_SIGINFO | SA_RESTART;
    sigaction(WatchdogSignal, &sa, nullptr);
  });
}

// Each thread that runs unit code gets a signal stack, so that a stack overflow in unit code is a
// fault like the others.
struct AltStack {
  static constexpr size_t Size = 64 * 1024;
  void* memory = nullptr;
  ~AltStack() {
    if (!memory) return;
    stack_t ss{};
    ss.ss_flags = SS_DISABLE;
    sigaltstack(&ss, nullptr);
    munmap(memory, Size);
  }
  void ensure() {
    if (memory) return;
    stack_t old{};
    if (sigaltstack(nullptr, &old) == 0 && !(old.ss_flags & SS_DISABLE)) return;
    void* p = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return;
    stack_t ss{};
    ss.ss_sp = p;
    ss.ss_size = Size;
    if (sigaltstack(&ss, nullptr) == 0)
      memory = p;
    else
      munmap(p, Size);
  }
};

thread_local AltStack altStack;

}  // namespace

bool CallUnitEntry(const void* entry, std::string& error) {
  installFaultHandlers();
  altStack.ensure();
  Guard g;
  g.outer = current;
  g.text[0] = 0;
  if (sigsetjmp(g.env, 0) == 0) {
    current = &g;
    kplc_call_entry(entry);
    current = g.outer;
    return true;
  }
  current = g.outer;
  // The faulting code may have left values on the x87 stack or the direction flag set.
  asm volatile("fninit; cld" ::: "memory");
  error = g.text;
  return false;
}

bool CallUnitEntryWithin(const void* entry, uint32_t limitMs, std::string& error) {
  installFaultHandlers();
  const bool outermost = boundedDepth == 0;
  int watch = -1;
  if (outermost) {
    boundedLimitMs = limitMs;
    boundedDeadline = platform::monotonicMs() + limitMs;
    timeOutPending = false;
    watch = WatchCallingThread(boundedDeadline, WatchdogSignal);
  }
  ++boundedDepth;
  bool ok = CallUnitEntry(entry, error);
  --boundedDepth;
  if (outermost) {
    LiftWatch(watch);
    sigset_t watchdogSignal;
    sigemptyset(&watchdogSignal);
    sigaddset(&watchdogSignal, WatchdogSignal);
    pthread_sigmask(SIG_UNBLOCK, &watchdogSignal, nullptr);
  }
  return ok;
}

extern "C" void kplc_check_time_out(uint32_t returnAddress) {
  if (!timeOutPending) return;
  timeOutPending = false;
  if (current && PastDeadline()) EndTimedOutCall(current, returnAddress);
}

void RaiseRunError(const char* text) {
  Guard* g = current;
  if (!g) {
    std::fprintf(stderr, "%s\n", text);
    std::abort();
  }
  std::strncpy(g->text, text, sizeof g->text - 1);
  g->text[sizeof g->text - 1] = 0;
  siglongjmp(g->env, 1);
}

bool InUnitCall() { return current != nullptr; }

void SetDebugStopHook(DebugStopHook hook) {
  installFaultHandlers();
  debugHook = hook;
}

#else

bool CallUnitEntry(const void*, std::string& error) {
  error = "Unit code runs only in the i386 run-time";
  return false;
}

bool CallUnitEntryWithin(const void* entry, uint32_t, std::string& error) { return CallUnitEntry(entry, error); }

void RaiseRunError(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

bool InUnitCall() { return false; }

void SetDebugStopHook(DebugStopHook) {}

#endif
