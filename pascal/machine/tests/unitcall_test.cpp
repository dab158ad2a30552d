#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include <ucontext.h>
#include <unistd.h>

#include "pascal/machine/portspace.h"
#include "pascal/machine/unitcall.h"
#include "pascal/machine/tests/codebuf.h"

#if defined(__i386__)

namespace {

volatile uint32_t cell;

bool run(CodeBuf& code, std::string& error) { return CallUnitEntry(code.finish(), error); }

// An entry that stores 1234 in cell after clobbering every general register but ESP.
void writeCellEntry(CodeBuf& c) {
  for (Reg r : {EAX, ECX, EDX, EBX, EBP, ESI, EDI}) c.movImm(r, 0xDEAD0000 + r);
  c.movImm(EAX, 1234).store(const_cast<uint32_t*>(&cell), EAX).ret();
}

bool entryRunsAfter(std::string& error) {
  CodeBuf ok;
  writeCellEntry(ok);
  cell = 0;
  return run(ok, error) && cell == 1234;
}

}  // namespace

TEST(UnitCall, RunsEntryAndKeepsTheCallersRegisters) {
  CodeBuf c;
  writeCellEntry(c);
  std::string error;
  volatile int before = 77;
  cell = 0;
  EXPECT_TRUE(run(c, error));
  EXPECT_EQ(cell, 1234u);
  EXPECT_EQ(before, 77);
  EXPECT_FALSE(InUnitCall());
}

struct FaultCase {
  const char* name;
  std::vector<uint8_t> code;
  const char* text;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class UnitFault : public ::testing::TestWithParam<FaultCase> {};

// Every fault ends its own call with a text, and the next call runs normally.
TEST_P(UnitFault, EndsTheCallAndTheNextRuns) {
  CodeBuf c;
  for (uint8_t b : GetParam().code) c.bytes({b});
  c.ret();
  std::string error;
  EXPECT_FALSE(run(c, error));
  EXPECT_EQ(error.rfind(GetParam().text, 0), 0u) << error;
  EXPECT_FALSE(InUnitCall());
  std::string next;
  EXPECT_TRUE(entryRunsAfter(next)) << next;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, UnitFault,
    ::testing::Values(
        // MOV EAX,1; XOR ECX,ECX; CDQ; IDIV ECX
        FaultCase{"DivideByZero", {0xB8, 1, 0, 0, 0, 0x31, 0xC9, 0x99, 0xF7, 0xF9}, "Division by zero at address "},
        // MOV dword [10h],1
        FaultCase{"WildWrite", {0xC7, 0x05, 0x10, 0, 0, 0, 1, 0, 0, 0},
                  "Access violation at address "},
        // MOV EAX,[10h]
        FaultCase{"WildRead", {0xA1, 0x10, 0, 0, 0}, "Access violation at address "},
        // UD2
        FaultCase{"InvalidInstruction", {0x0F, 0x0B}, "Invalid instruction at address "},
        // HLT
        FaultCase{"PrivilegedInstruction", {0xF4}, "Privileged instruction at address "},
        // INT3 with no debugger: the program's call ends, not the process
        FaultCase{"Breakpoint", {0xCC}, "Breakpoint at address "},
        // MOV EAX,80000000h; MOV ECX,-1; CDQ; IDIV ECX
        FaultCase{"DivideOverflow", {0xB8, 0, 0, 0, 0x80, 0xB9, 0xFF, 0xFF, 0xFF, 0xFF, 0x99, 0xF7, 0xF9},
                  "Division by zero at address "}),
    [](const auto& info) { return info.param.name; });

TEST(UnitCall, WildWriteNamesBothAddresses) {
  CodeBuf c;
  c.bytes({0xC7, 0x05}).dword(0x10).dword(1).ret();
  const void* entry = c.finish();
  std::string error;
  EXPECT_FALSE(CallUnitEntry(entry, error));
  char want[80];
  std::snprintf(want, sizeof want, "Access violation at address %08X. Write of address 00000010",
                CodeBuf::addr(entry));
  EXPECT_EQ(error, want);
}

TEST(UnitCall, StackOverflowIsAFaultToo) {
  CodeBuf c;
  c.bytes({0xE8}).dword(uint32_t(-5));  // CALL to itself, for ever
  std::string error;
  EXPECT_FALSE(run(c, error));
  EXPECT_EQ(error.rfind("Access violation", 0), 0u) << error;
  std::string next;
  EXPECT_TRUE(entryRunsAfter(next)) << next;
}

namespace {

void (*slot)();
std::string innerError;
bool innerResult;

extern "C" void raisingNative() { RaiseRunError("Invalid argument to date encode"); }

extern "C" void nestingNative() {
  static CodeBuf inner;
  inner.bytes({0x0F, 0x0B}).ret();
  innerResult = CallUnitEntry(inner.finish(), innerError);
}

}  // namespace

TEST(UnitCall, RaisingBuiltinEndsTheCallWithItsText) {
  slot = raisingNative;
  CodeBuf c;
  c.callSlot(&slot).movImm(EAX, 1).store(const_cast<uint32_t*>(&cell), EAX).ret();
  cell = 0;
  std::string error;
  EXPECT_FALSE(run(c, error));
  EXPECT_EQ(error, "Invalid argument to date encode");
  EXPECT_EQ(cell, 0u);  // nothing after the call ran
  std::string next;
  EXPECT_TRUE(entryRunsAfter(next));
}

TEST(UnitCall, NestedCallFaultEndsOnlyTheInnerCall) {
  slot = nestingNative;
  CodeBuf c;
  c.callSlot(&slot).movImm(EAX, 5).store(const_cast<uint32_t*>(&cell), EAX).ret();
  cell = 0;
  std::string error;
  EXPECT_TRUE(run(c, error)) << error;
  EXPECT_FALSE(innerResult);
  EXPECT_EQ(innerError.rfind("Invalid instruction", 0), 0u);
  EXPECT_EQ(cell, 5u);
}

namespace {

// A built-in that keeps the thread outside unit code most of the time, and returns the way the
// natives' thunks do.
extern "C" void busyNative() {
  for (int i = 0; i < 200000; ++i) asm volatile("");
  kplc_check_time_out(uint32_t(reinterpret_cast<uintptr_t>(__builtin_return_address(0))));
}

// A call whose time-out fails keeps its thread in unit code for ever: while one lives, the test program
// ends past the limit with the text, failing in seconds instead of at CTest's timeout.
class EndsWithin {
 public:
  EndsWithin(std::chrono::seconds limit, std::string text)
      : guard_([this, limit, text] {
          std::unique_lock lock(mutex_);
          if (!changed_.wait_for(lock, limit, [this] { return ended_; })) {
            std::fprintf(stderr, "%s\n", text.c_str());
            std::_Exit(1);
          }
        }) {}
  ~EndsWithin() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
    }
    changed_.notify_one();
    guard_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool ended_ = false;
  std::thread guard_;
};

}  // namespace

// A bounded call that never returns is ended at its limit, in unit code, also when it spends most of
// its time in a built-in; the thread then runs unit code as before, bounded or not.
TEST(UnitCall, BoundedCallThatNeverReturnsEndsAtItsLimit) {
  slot = busyNative;
  CodeBuf tight, calling;
  tight.bytes({0xEB, 0xFE});                                  // JMP $
  calling.callSlot(&slot).bytes({0xEB, uint8_t(-8)});         // CALL [slot]; JMP back to the call
  for (CodeBuf* loop : {&tight, &calling}) {
    const void* entry = loop->finish();
    std::string error;
    auto start = std::chrono::steady_clock::now();
    {
      EndsWithin ends(std::chrono::seconds(10), std::string("the call bounded to 200 ms of the loop ") +
                                                    (loop == &tight ? "in unit code" : "through a built-in") +
                                                    " still runs after 10 s");
      EXPECT_FALSE(CallUnitEntryWithin(entry, 200, error));
    }
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(199)) << "the limit counts whole milliseconds";
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    EXPECT_EQ(error.rfind("Time-out after 200 ms at address ", 0), 0u) << error;
    uint32_t at = uint32_t(std::stoul(error.substr(error.size() - 8), nullptr, 16));
    EXPECT_GE(at, CodeBuf::addr(entry));
    EXPECT_LT(at, CodeBuf::addr(entry) + loop->size());
    EXPECT_FALSE(InUnitCall());
  }
  std::string next;
  EXPECT_TRUE(entryRunsAfter(next)) << next;
  CodeBuf quick;
  writeCellEntry(quick);
  cell = 0;
  EXPECT_TRUE(CallUnitEntryWithin(quick.finish(), 50, next)) << next;
  EXPECT_EQ(cell, 1234u);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // past the limit: the watchdog is off
  EXPECT_TRUE(entryRunsAfter(next)) << next;
}

// IN and OUT of unit code reach the port space instead of faulting.
TEST(UnitCall, InAndOutUseThePortSpace) {
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error));
  static uint32_t results[3];
  CodeBuf c;
  c.movImm(EDX, 0x378).movImm(EAX, 0x1234565A)
      .bytes({0xEE})                      // OUT DX,AL
      .movImm(EAX, 0xFFFFFF00)
      .bytes({0xEC})                      // IN AL,DX
      .store(&results[0], EAX)
      .movImm(EAX, 0xBEEF)
      .bytes({0x66, 0xE7, 0x80})          // OUT 80h,AX
      .movImm(EAX, 0x11110000)
      .bytes({0x66, 0xE5, 0x80})          // IN AX,80h
      .store(&results[1], EAX)
      .bytes({0xE5, 0x80})                // IN EAX,80h
      .store(&results[2], EAX)
      .ret();
  ASSERT_TRUE(run(c, error)) << error;
  EXPECT_EQ(results[0], 0xFFFFFF5Au);
  EXPECT_EQ(results[1], 0x1111BEEFu);
  uint32_t v = 0;
  ASSERT_TRUE(PortRead(0x378, 1, v));
  EXPECT_EQ(v, 0x5Au);
  ASSERT_TRUE(PortRead(0x80, 4, v));
  EXPECT_EQ(results[2], v);
  EXPECT_EQ(v & 0xFFFF, 0xBEEFu);
}

TEST(UnitCall, FailedPortRequestIsReported) {
  setenv("KPLC_PORTIO", "/nonexistent/port", 1);
  std::string error;
  EXPECT_FALSE(OpenPortDevice(error));
  CodeBuf c;
  c.movImm(EDX, 0x378).bytes({0xEC}).ret();
  EXPECT_FALSE(run(c, error));
  EXPECT_EQ(error.rfind("Port request failed at address ", 0), 0u) << error;
  unsetenv("KPLC_PORTIO");
  ASSERT_TRUE(OpenPortDevice(error));
}

struct Interruption {
  const char* name;
  std::vector<uint8_t> code;  // placed between loading the state and storing it back
};

void PrintTo(const Interruption& c, std::ostream* os) { *os << c.name; }

namespace {

// A trap the debugger lets go on, after the one instruction of a trap-flag step.
bool resumeTrap(int, siginfo_t*, void* context, bool) {
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_EFL] &= ~0x100;
  return true;
}

std::vector<uint8_t> raiseWatchdogSignal() {
  CodeBuf c;
  c.movImm(EAX, 270).movImm(EBX, uint32_t(getpid())).movImm(ECX, uint32_t(gettid())).movImm(EDX, SIGUSR2);
  c.bytes({0xCD, 0x80});  // INT 80h: tgkill
  return std::vector<uint8_t>(c.codeAt(0), c.codeAt(0) + c.size());
}

}  // namespace

class InterruptedUnitCode : public ::testing::TestWithParam<Interruption> {};

// Every signal that lets unit code go on gives it back its x87 stack, control and status words and
// its SSE registers and control, as they were when the signal came.
TEST_P(InterruptedUnitCode, KeepsTheFloatingPointState) {
  std::string error;
  ASSERT_TRUE(OpenPortDevice(error)) << error;
  SetDebugStopHook(resumeTrap);
  static const long double a = 1.5L, b = -2.75L;
  static const uint16_t controlIn = 0x0F7F, controlDefault = 0x037F;  // rounding toward zero
  static const uint32_t mxcsrIn = 0x7F80, mxcsrDefault = 0x1F80;
  alignas(16) static const uint32_t xmmIn[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
  alignas(16) static uint32_t xmmOut[4];
  static long double top, below;
  static uint16_t control, status;
  static uint32_t mxcsr;
  top = below = 0;
  std::fill(std::begin(xmmOut), std::end(xmmOut), 0u);
  CodeBuf c;
  c.bytes({0xD9, 0x2D}).dword(CodeBuf::addr(&controlIn))              // FLDCW
      .bytes({0x0F, 0xAE, 0x15}).dword(CodeBuf::addr(&mxcsrIn))       // LDMXCSR
      .bytes({0x0F, 0x10, 0x05}).dword(CodeBuf::addr(xmmIn))          // MOVUPS XMM0,[xmmIn]
      .fldTbyte(&a)
      .fldTbyte(&b);
  for (uint8_t byte : GetParam().code) c.bytes({byte});
  c.fstpTbyte(&top)
      .fstpTbyte(&below)
      .fnstsw(&status)
      .bytes({0xD9, 0x3D}).dword(CodeBuf::addr(&control))             // FNSTCW
      .bytes({0x0F, 0xAE, 0x1D}).dword(CodeBuf::addr(&mxcsr))         // STMXCSR
      .bytes({0x0F, 0x11, 0x05}).dword(CodeBuf::addr(xmmOut))         // MOVUPS [xmmOut],XMM0
      .bytes({0xD9, 0x2D}).dword(CodeBuf::addr(&controlDefault))
      .bytes({0x0F, 0xAE, 0x15}).dword(CodeBuf::addr(&mxcsrDefault))
      .ret();
  bool ran = run(c, error);
  SetDebugStopHook(nullptr);
  ASSERT_TRUE(ran) << error;
  EXPECT_EQ(top, b);
  EXPECT_EQ(below, a);
  EXPECT_EQ(status & 0x3841, 0) << "the stack is empty again, without a stack fault: " << std::hex << status;
  EXPECT_EQ(control, controlIn) << std::hex << control;
  EXPECT_EQ(mxcsr, mxcsrIn) << std::hex << mxcsr;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(xmmOut[i], xmmIn[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedUnitCode,
    ::testing::Values(Interruption{"Breakpoint", {0xCC}},
                      // PUSHFD; OR dword [ESP],100h; POPFD; NOP: the trap comes after the NOP
                      Interruption{"TrapFlagStep", {0x9C, 0x81, 0x0C, 0x24, 0x00, 0x01, 0x00, 0x00, 0x9D, 0x90}},
                      // MOV EDX,378h; OUT DX,AL
                      Interruption{"PortInstruction", {0xBA, 0x78, 0x03, 0x00, 0x00, 0xEE}},
                      Interruption{"WatchdogSignal", raiseWatchdogSignal()}),
    [](const auto& info) { return info.param.name; });

#else

TEST(UnitCall, RefusedOutsideTheI386RunTime) {
  std::string error;
  EXPECT_FALSE(CallUnitEntry(nullptr, error));
  EXPECT_FALSE(error.empty());
}

#endif
