/*
 * Decides whether a signal handler's return can be relied on, from a forced answer or from two
 * live experiments on the calling thread. RunsEmulated passes the environment's value and
 * MachineProbe's two callables to DecideEmulated, which calls them only when the value settles
 * nothing. The signal experiment borrows its signal's handler and mask and puts both back.
 */
#include "pascal/machine/emulation.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <asm/ldt.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/launch32.h"

namespace {

void* Nothing(void*) { return nullptr; }

bool ThreadAreaIsOwn() {
  // A thread started after this one: a descriptor shared by all threads now holds its base.
  pthread_t other;
  if (pthread_create(&other, nullptr, Nothing, nullptr) == 0) pthread_join(other, nullptr);
  uint32_t base, selector;
  // On i386 the first word of the thread's storage holds its own address, so this reads the base
  // really in use.
  asm volatile("movl %%gs:0, %0" : "=r"(base));
  asm volatile("movl %%gs, %0" : "=r"(selector));
  user_desc d{};
  // The low three bits of a selector are privilege and table bits: 0x63 >> 3 gives entry 12.
  d.entry_number = selector >> 3;
  return syscall(SYS_get_thread_area, &d) == 0 && d.base_addr == base;
}

void Ignore(int) {}

bool X87StackSurvives(int signal) {
  struct sigaction ignore {}, previous;
  ignore.sa_handler = Ignore;
  sigemptyset(&ignore.sa_mask);
  sigaction(signal, &ignore, &previous);
  sigset_t only, mask;
  sigemptyset(&only);
  sigaddset(&only, signal);
  // A signal the caller had blocked would stay pending, and the handler's return would go
  // untested.
  pthread_sigmask(SIG_UNBLOCK, &only, &mask);
  uint16_t control;
  long double value = 0;
  int call = SYS_tgkill;
  // The signal comes on the way back from the system call, with 1 on the x87 stack.
  asm volatile("fnstcw %1\n\tfld1\n\tint $0x80\n\tfstpt %0"
               : "=m"(value), "=m"(control), "+a"(call)
               : "b"(getpid()), "c"(gettid()), "d"(signal)
               : "memory");
  // With the exception masked, popping an emptied stack stores a NaN, which never equals 1.
  const bool survives = value == 1.0L;
  if (!survives) asm volatile("fninit\n\tfldcw %0" : : "m"(control));  // no stack fault left behind
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  sigaction(signal, &previous, nullptr);
  return survives;
}

}  // namespace

bool DecideEmulated(const char* variable, const SignalReturnProbe& probe) {
  if (variable && std::strcmp(variable, "1") == 0) return true;
  if (variable && std::strcmp(variable, "0") == 0) return false;
  return !probe.threadAreaIsOwn() || !probe.x87StackSurvives();
}

SignalReturnProbe MachineProbe(int signal) {
  return {ThreadAreaIsOwn, [signal] { return X87StackSurvives(signal); }};
}

bool RunsEmulated(int signal) { return DecideEmulated(std::getenv(platform::UnderQemuVariable), MachineProbe(signal)); }
