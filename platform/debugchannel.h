#pragma once
// The debug channel between the run-time (which listens) and one debugger (which connects): a Unix
// stream socket of this user, mode 0600, in $XDG_RUNTIME_DIR, else in a private folder of the user in
// the temporary folder, named kplc-debug[.<KPLC_INSTANCE>]. Both ends check that the peer runs under
// their own user id. Messages are a 4-byte length, a type byte and a payload whose size each type
// fixes (or bounds); a message that breaks its size ends the channel.
//
// The run-time starts every connection with Hello; a debugger that finds another already attached
// gets Hello with busy set and the connection closed. Then the debugger sends requests, each answered
// by one reply, while Stop messages may come in between whenever a thread of the run-time stops.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum DebugMessage : uint8_t {
  DmHello = 1,     // run-time -> debugger: DebugHello
  DmStop,          // run-time -> debugger: DebugStop; the thread is held until Continue
  DmReadMemory,    // DebugRange -> DmMemory: u32 error (errno, 0 on success), then the bytes
  DmMemory,
  DmWriteMemory,   // u32 address, then the bytes -> DmResult (error)
  DmGetContext,    // (nothing) -> DmContext: u32 error, DebugContext
  DmContext,
  DmSetContext,    // DebugContext -> DmResult (error)
  DmContinue,      // (nothing) -> DmResult (error): lets the held thread go on
  DmLift,          // u32 address -> DmResult (error, the original byte written back there)
  DmDataAddress,   // unit name -> DmResult (error, the unit's data block address)
  DmResult,        // DebugResult
  DmBuiltinAddress,  // variable name -> DmResult (error, the address of that built-in variable)
};

// The registers of a stopped i386 thread.
struct DebugContext {
  uint32_t eax, ebx, ecx, edx, esi, edi, ebp, esp, eip, eflags;
  uint32_t gs, fs, es, ds, cs, ss;
};

struct DebugHello {
  uint32_t pid;
  uint32_t busy;  // another debugger is attached: this connection ends here
};

enum DebugStopKind : uint32_t { StopBreakpoint = 1, StopStep = 2, StopAccessViolation = 3 };

struct DebugStop {
  uint32_t kind;
  uint32_t thread;        // the stopped thread's id
  uint32_t inUnitCall;    // the thread was running unit code
  uint32_t faultAddress;  // access violation: the address touched
  uint32_t faultWrite;    // access violation: 1 for a write
  DebugContext context;   // breakpoint: EIP just after the breakpoint byte
};

struct DebugRange {
  uint32_t address, size;
};

struct DebugResult {
  uint32_t error;  // 0 or an errno value
  uint32_t value;
};

inline constexpr uint32_t MaxDebugPayload = 65536 + 8;
inline constexpr uint32_t MaxDebugTransfer = 65536;

// The socket's path; empty when no private folder can be had.
std::string debugSocketPath();

// Run-time: a listening socket at debugSocketPath() (a stale one of ours replaced), mode 0600; -1
// with the reason in error.
int listenDebugChannel(std::string& error);
// Debugger: a connection to the run-time's socket, peer checked; -1 with the reason in error.
int connectDebugChannel(std::string& error);
// True when the socket's peer runs under this process's user id.
bool peerIsThisUser(int fd);

// Sends one message whole; false when the channel is gone.
bool sendDebugMessage(int fd, uint8_t type, const void* payload, uint32_t size);
// Receives one message whole; false when the channel is gone or the message breaks its size rules.
bool receiveDebugMessage(int fd, uint8_t& type, std::vector<uint8_t>& payload);
// The payload size rule of a type: true when size is valid for it.
bool validDebugPayload(uint8_t type, uint32_t size);

}  // namespace platform
