#include "pascal/machine/unitcall.h"

#include <cstdio>
#include <cstdlib>

#if defined(__i386__)

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <sys/mman.h>
#include <ucontext.h>

#include "pascal/machine/portspace.h"

extern "C" void kplc_call_entry(const void* entry);

namespace {

// One per running CallUnitEntry on a thread, innermost first.
struct Guard {
  sigjmp_buf env;
  Guard* outer;
  char text[320];
};

[[gnu::tls_model("initial-exec")]] thread_local Guard* current = nullptr;

const int faultSignals[] = {SIGFPE, SIGSEGV, SIGBUS, SIGILL};
struct sigaction previousAction[NSIG];

// Texts are built by hand: the handler may use nothing that is not safe in a signal handler.
void append(char*& p, const char* end, const char* s) {
  while (*s && p < end) *p++ = *s++;
}

void appendHex(char*& p, const char* end, uint32_t v) {
  for (int shift = 28; shift >= 0 && p < end; shift -= 4) *p++ = "0123456789ABCDEF"[(v >> shift) & 15];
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
    if (port == PortInsn::Done) return;
  }
  Guard* g = current;
  if (!g) {
    // Not unit code: the fault happens again under the previous handling.
    sigaction(sig, &previousAction[sig], nullptr);
    return;
  }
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

void installFaultHandlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction sa {};
    sa.sa_sigaction = onFault;
    // SA_NODEFER: leaving the handler by siglongjmp must not leave the signal blocked, and sigsetjmp
    // then need not save the signal mask (a system call per unit call).
    sa.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : faultSignals) sigaction(sig, &sa, &previousAction[sig]);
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

#else

bool CallUnitEntry(const void*, std::string& error) {
  error = "Unit code runs only in the i386 run-time";
  return false;
}

void RaiseRunError(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

bool InUnitCall() { return false; }

#endif
