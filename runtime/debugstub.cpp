#include "runtime/debugstub.h"

#include <fcntl.h>
#include <pthread.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pascal/loader/loader.h"
#include "pascal/machine/execmem.h"
#include "pascal/machine/unitcall.h"
#include "pascal/scan/heldcall.h"
#include "pascal/sysunit/sysvars.h"
#include "platform/debugchannel.h"
#include "unit32/dictionary/traduit.h"

namespace {

using namespace platform;

constexpr uint8_t BreakpointByte = 0xCC;
constexpr greg_t TrapFlag = 0x100;

int listenFd = -1;
std::string socketPath;
int clientFd = -1;            // channel thread only
std::atomic<bool> attached{false};
int wakePipe[2];              // held thread -> channel thread: a stop is waiting
int resumePipe[2];            // channel thread -> held thread: 'r' go on, 'f' end the call as a fault
int copyPipe[2];              // memory copies of the channel thread

// The one held thread (others wait for their turn in their handler).
std::atomic<int> holder{0};
struct Held {
  ucontext_t* context = nullptr;
  DebugStop stop{};
  bool contextSet = false;  // the debugger wrote the registers during this stop
};
Held held;
bool holding = false;  // channel thread: a stop was taken and not yet released

// The original of every byte written for the debugger, by address.
std::mutex recordsLock;
std::map<uint32_t, uint8_t> originals;

// ---- Held thread (signal handler: async-signal-safe calls only) ------------------------------------

uint8_t ByteBefore(const greg_t* r) { return *reinterpret_cast<const uint8_t*>(uintptr_t(r[REG_EIP]) - 1); }

// Without a debugger: a breakpoint byte written back (the channel closed meanwhile) runs its
// instruction whole; a breakpoint of the program's own code ends the call; a step just goes on.
bool Unattended(uint32_t kind, greg_t* r) {
  if (kind != StopBreakpoint) return kind == StopStep;
  if (ByteBefore(r) == BreakpointByte) return false;
  r[REG_EIP] -= 1;
  return true;
}

void Pause() {
  timespec t{0, 1000000};
  nanosleep(&t, nullptr);
}

bool OnStop(int sig, siginfo_t* info, void* context, bool inUnitCall) {
  auto* uc = static_cast<ucontext_t*>(context);
  greg_t* r = uc->uc_mcontext.gregs;
  uint32_t kind = sig == SIGSEGV ? StopAccessViolation : info->si_code == SI_KERNEL ? StopBreakpoint : StopStep;
  if (kind == StopStep) r[REG_EFL] &= ~TrapFlag;  // the debugger sets it again for the next step
  if (!attached) return Unattended(kind, r);
  int self = int(syscall(SYS_gettid));
  for (int expected = 0; !holder.compare_exchange_weak(expected, self); expected = 0) Pause();
  SetStoppedByDebugger(true);
  held.context = uc;
  held.contextSet = false;
  held.stop = DebugStop{kind, uint32_t(self), inUnitCall ? 1u : 0u,
                        kind == StopAccessViolation ? uint32_t(uintptr_t(info->si_addr)) : 0u,
                        kind == StopAccessViolation && (r[REG_ERR] & 2) ? 1u : 0u, {}};
  char c = 's';
  while (write(wakePipe[1], &c, 1) < 0 && errno == EINTR) {
  }
  char verdict = 'r';
  while (read(resumePipe[0], &verdict, 1) < 0 && errno == EINTR) {
  }
  SetStoppedByDebugger(false);
  holder = 0;
  return verdict == 'r';
}

// ---- Channel thread ----------------------------------------------------------------------------

// Copies through the pipe: an address that cannot be read or written answers EFAULT instead of
// faulting. 0 or an errno value.
int Copy(void* to, const void* from, size_t size) {
  char* t = static_cast<char*>(to);
  const char* f = static_cast<const char*>(from);
  while (size > 0) {
    size_t chunk = std::min<size_t>(size, 4096);
    ssize_t w = write(copyPipe[1], f, chunk);
    if (w <= 0) return w < 0 ? errno : EIO;
    // Under an emulator a code page the scan is running may be write-protected for a moment while its
    // translation is checked: a refused copy is tried again a few times before it counts as a fault.
    ssize_t r = -1;
    for (int attempt = 0; attempt < 4 && r != w; ++attempt) {
      if (attempt) sched_yield();
      r = read(copyPipe[0], t, size_t(w));
      if (r >= 0 && r != w) break;
    }
    if (r != w) {
      char scratch[4096];
      while (read(copyPipe[0], scratch, sizeof scratch) > 0) {
      }
      return EFAULT;
    }
    t += w;
    f += w;
    size -= size_t(w);
  }
  return 0;
}

void* At(uint32_t address) { return reinterpret_cast<void*>(uintptr_t(address)); }

void Release(char verdict) {
  holding = false;
  held.context = nullptr;
  write(resumePipe[1], &verdict, 1);
}

void ToContext(const greg_t* r, DebugContext& c) {
  c = DebugContext{uint32_t(r[REG_EAX]), uint32_t(r[REG_EBX]), uint32_t(r[REG_ECX]), uint32_t(r[REG_EDX]),
                   uint32_t(r[REG_ESI]), uint32_t(r[REG_EDI]), uint32_t(r[REG_EBP]), uint32_t(r[REG_ESP]),
                   uint32_t(r[REG_EIP]), uint32_t(r[REG_EFL]), uint32_t(r[REG_GS]), uint32_t(r[REG_FS]),
                   uint32_t(r[REG_ES]), uint32_t(r[REG_DS]), uint32_t(r[REG_CS]), uint32_t(r[REG_SS])};
}

// The general registers, EIP and EFLAGS; the segment registers stay.
void FromContext(const DebugContext& c, greg_t* r) {
  r[REG_EAX] = greg_t(c.eax);
  r[REG_EBX] = greg_t(c.ebx);
  r[REG_ECX] = greg_t(c.ecx);
  r[REG_EDX] = greg_t(c.edx);
  r[REG_ESI] = greg_t(c.esi);
  r[REG_EDI] = greg_t(c.edi);
  r[REG_EBP] = greg_t(c.ebp);
  r[REG_ESP] = greg_t(c.esp);
  r[REG_EIP] = greg_t(c.eip);
  r[REG_EFL] = greg_t(c.eflags);
}

bool Reply(uint32_t error, uint32_t value = 0) {
  DebugResult result{error, value};
  return sendDebugMessage(clientFd, DmResult, &result, sizeof result);
}

void ReportStop() {
  char c;
  while (read(wakePipe[0], &c, 1) < 0 && errno == EINTR) {
  }
  holding = true;
  if (clientFd < 0) {
    Release(Unattended(held.stop.kind, held.context->uc_mcontext.gregs) ? 'r' : 'f');
    return;
  }
  DebugStop stop = held.stop;
  ToContext(held.context->uc_mcontext.gregs, stop.context);
  sendDebugMessage(clientFd, DmStop, &stop, sizeof stop);
}

void RestoreAll() {
  std::lock_guard lock(recordsLock);
  for (auto [address, byte] : originals) Copy(At(address), &byte, 1);
  originals.clear();
}

// The debugger is gone: every written byte goes back and a held thread goes on -- from the start of
// the instruction under a breakpoint whose byte was written back.
void CloseClient() {
  close(clientFd);
  clientFd = -1;
  attached = false;
  RestoreAll();
  if (!holding) return;
  greg_t* r = held.context->uc_mcontext.gregs;
  r[REG_EFL] &= ~TrapFlag;
  if (held.stop.kind == StopBreakpoint && !held.contextSet && ByteBefore(r) != BreakpointByte) r[REG_EIP] -= 1;
  Release('r');
}

// Only code and data of loaded units are written: the run-time's own memory answers EFAULT, so that a
// debugger's stale address cannot take it down. The lock keeps the unit's block from being freed
// before the write is done (the loader's free hook, ForgetBlock, waits for it).
bool WriteMemory(uint32_t address, const uint8_t* bytes, size_t size) {
  std::lock_guard lock(recordsLock);
  if (!InUnitMemory(address, size)) return Reply(EFAULT);
  std::vector<uint8_t> before(size);
  int error = Copy(before.data(), At(address), size);
  if (error == 0) error = Copy(At(address), bytes, size);
  if (error == 0)
    for (size_t i = 0; i < size; ++i) originals.emplace(uint32_t(address + i), before[i]);
  return Reply(uint32_t(error));
}

bool Lift(uint32_t address) {
  std::lock_guard lock(recordsLock);
  auto found = originals.find(address);
  if (found == originals.end()) return Reply(ENOENT);
  uint8_t byte = found->second;
  int error = Copy(At(address), &byte, 1);
  if (error == 0) originals.erase(found);
  return Reply(uint32_t(error), byte);
}

// Serves one request; false when the channel is to close.
bool Serve() {
  uint8_t type;
  std::vector<uint8_t> in;
  if (!receiveDebugMessage(clientFd, type, in)) return false;
  uint32_t word = 0;
  if (in.size() >= 4) std::memcpy(&word, in.data(), 4);
  switch (type) {
    case DmReadMemory: {
      DebugRange range;
      std::memcpy(&range, in.data(), sizeof range);
      if (range.size > MaxDebugTransfer) return false;
      std::vector<uint8_t> out(4 + range.size);
      uint32_t error = uint32_t(Copy(out.data() + 4, At(range.address), range.size));
      std::memcpy(out.data(), &error, 4);
      if (error) out.resize(4);
      return sendDebugMessage(clientFd, DmMemory, out.data(), uint32_t(out.size()));
    }
    case DmWriteMemory:
      return WriteMemory(word, in.data() + 4, in.size() - 4);
    case DmGetContext: {
      uint8_t out[4 + sizeof(DebugContext)] = {};
      uint32_t error = holding ? 0 : ESRCH;
      std::memcpy(out, &error, 4);
      if (holding) {
        DebugContext c;
        ToContext(held.context->uc_mcontext.gregs, c);
        std::memcpy(out + 4, &c, sizeof c);
      }
      return sendDebugMessage(clientFd, DmContext, out, sizeof out);
    }
    case DmSetContext: {
      if (!holding) return Reply(ESRCH);
      DebugContext c;
      std::memcpy(&c, in.data(), sizeof c);
      FromContext(c, held.context->uc_mcontext.gregs);
      held.contextSet = true;
      return Reply(0);
    }
    case DmContinue:
      if (!holding) return Reply(ESRCH);
      Release('r');
      return Reply(0);
    case DmLift:
      return Lift(word);
    case DmDataAddress: {
      uint8_t* data = FindDataBlock(std::string(in.begin(), in.end()));
      return data ? Reply(0, uint32_t(uintptr_t(data))) : Reply(ENOENT);
    }
    case DmBuiltinAddress: {
      void* variable = BuiltinVarAddress(std::string_view(reinterpret_cast<const char*>(in.data()), in.size()));
      return variable ? Reply(0, uint32_t(uintptr_t(variable))) : Reply(ENOENT);
    }
    default:
      return false;
  }
}

// Without a free descriptor the connection waiting to be accepted stays queued and the socket stays
// readable: it is left alone for a while, from 10 ms up to a second, and tried again.
constexpr int FirstBackOffMs = 10, LastBackOffMs = 1000;
int backOffMs = 0;  // 0: the listening socket is watched
std::chrono::steady_clock::time_point backOffUntil;

bool OutOfDescriptors(int error) { return error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM; }

// The milliseconds left of the back-off, 0 when it is over or none runs.
int BackOffLeft() {
  if (backOffMs == 0) return 0;
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(backOffUntil - std::chrono::steady_clock::now());
  return left.count() > 0 ? int(left.count()) + 1 : 0;
}

void BackOff() {
  backOffMs = backOffMs ? std::min(backOffMs * 2, LastBackOffMs) : FirstBackOffMs;
  backOffUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(backOffMs);
}

// A debugger of this user becomes the one, unless one is attached already.
void Accept() {
  int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) {
    if (OutOfDescriptors(errno)) BackOff();
    return;
  }
  backOffMs = 0;
  if (!peerIsThisUser(fd)) {
    close(fd);
    return;
  }
  DebugHello hello{uint32_t(getpid()), clientFd >= 0 ? 1u : 0u};
  sendDebugMessage(fd, DmHello, &hello, sizeof hello);
  if (hello.busy) {
    close(fd);
    return;
  }
  clientFd = fd;
  attached = true;
}

void ChannelLoop() {
  pthread_setname_np(pthread_self(), "debug channel");
  for (;;) {
    const int waitMs = BackOffLeft();
    pollfd fds[3] = {{waitMs ? -1 : listenFd, POLLIN, 0}, {wakePipe[0], POLLIN, 0}, {clientFd, POLLIN, 0}};
    if (poll(fds, 3, waitMs ? waitMs : -1) < 0) continue;
    if (fds[1].revents & POLLIN) ReportStop();
    if (clientFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) && !Serve()) CloseClient();
    if (fds[0].revents & POLLIN) Accept();
  }
}

void ForgetBlock(const void* block, size_t size) {
  std::lock_guard lock(recordsLock);
  uint32_t start = uint32_t(uintptr_t(block));
  originals.erase(originals.lower_bound(start), originals.lower_bound(uint32_t(start + size)));
}

void SayNoChannel(const std::string& why) {
  std::fprintf(stderr, "cyclor: %s\n", TranslateFilled("pas de canal de débogage : %1", {why}).c_str());
}

}  // namespace

bool StartDebugStub() {
  std::string error;
  listenFd = listenDebugChannel(error);
  if (listenFd < 0) {
    SayNoChannel(error);
    return false;
  }
  socketPath = debugSocketPath();
  if (pipe2(wakePipe, O_CLOEXEC) != 0 || pipe2(resumePipe, O_CLOEXEC) != 0 ||
      pipe2(copyPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    SayNoChannel(std::strerror(errno));
    return false;
  }
  AddExecBlockFreeHook(ForgetBlock);
  SetDebugStopHook(OnStop);
  std::thread(ChannelLoop).detach();
  return true;
}

void EndDebugStub() {
  if (!socketPath.empty()) unlink(socketPath.c_str());
}
