#pragma once
// The debugger: attaches to this user's run-time over the debug channel (platform/debugchannel.h),
// holds its scan thread at breakpoints and single steps, steps over calls, and reads and writes the
// run-time's memory. The editors own the lines and the user interface: they install the break
// callback, plant and lift their breakpoints, and set the stepping flags (F7 TraceMode, F8
// StepOverMode, F9 RunMode) before they set ResumeEvent.
//
// Threads: AttachDebugger starts the event thread, which waits for the run-time's stops. It runs the
// break callback and the debugger's messages through the UI hand-off that the program installs (a
// call that runs the work on the user-interface thread and returns when it has run; without one they
// run on the event thread). The user-interface thread waits only in AttachDebugger, for the run-time's
// hello, and that wait is bounded.
//
// The run-time's hello makes the process "created" (Debugging set); the channel closing (the run-time
// quits or crashes, DetachDebugger, the event thread ending) makes it "ended" (Debugging cleared, also
// while a thread is held at a line: the hold ends with the channel), and the run-time then writes back
// every byte written into it and lets a held thread go on.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// A manual-reset event.
class ManualEvent {
 public:
  void Set();
  void Reset();
  void Wait();
  bool IsSet();

 private:
  std::mutex lock_;
  std::condition_variable changed_;
  bool set_ = false;
};

// ---- State ------------------------------------------------------------------------------------------
extern std::atomic<uint32_t> DebuggeeProcessId;
extern std::atomic<bool> Debugging;
extern ManualEvent ResumeEvent;  // not set at start; reset at each stop
extern std::atomic<bool> TraceMode, StepOverMode, RunMode;
extern std::atomic<bool> Stopped;  // a thread is held at a line
extern std::atomic<uint32_t> StoppedEsp, StoppedEbp;  // of the last stop
// The base of the stopped routine's frame, from which its locals and parameters are read: EBP, or at the
// routine's first instruction (the stop at its heading) the EBP it is about to get, ESP - 4. There
// StopFrameBuilt is false: only the arguments the caller pushed (positive offsets) are in place yet.
extern std::atomic<uint32_t> StopFrameBase;
extern std::atomic<bool> StopFrameBuilt;
enum RegisterIndex { RegEax, RegEbx, RegEcx, RegEdx, RegEsi, RegEdi, RegEbp, RegEip, RegGs, RegFs, RegEs, RegDs,
                     RegCs, RegSs, RegisterCount };
extern uint32_t Registers[RegisterCount];  // copied when a thread stops at a line (EIP: the line's address)
extern std::atomic<bool> HexDisplay;
extern std::atomic<uint8_t> StepOverByte;     // BreakpointOpcode when no step-over breakpoint is pending
extern std::atomic<uint32_t> StepOverAddress;
inline constexpr uint8_t BreakpointOpcode = 0xCC;

// ---- The editors' and the program's hooks ------------------------------------------------------------
// The break callback: true when address starts a source line of the editor's unit; then savedByte is
// the byte its breakpoint there replaced and keepBreakpoint whether the line still carries one. inUnit:
// the address lies in the editor's unit. With show the editor makes that line current. An editor hands
// addresses that are not its own to the callback it replaced.
using BreakCallbackFn =
    std::function<bool(uint32_t address, uint8_t& savedByte, bool& keepBreakpoint, bool& inUnit, bool show)>;
// Installs a callback (empty: none) and returns the one it replaces.
BreakCallbackFn SetBreakCallback(BreakCallbackFn callback);

using UiHandOff = std::function<void(const std::function<void()>& work)>;
void SetUiHandOff(UiHandOff handOff);
// Shows a message to the user (an access violation in the run-time).
using DebugMessageBox = std::function<void(const std::string& caption, const std::string& text)>;
void SetDebugMessageBox(DebugMessageBox box);

// ---- Attachment -------------------------------------------------------------------------------------
// The process id of this user's run-time, as its debug channel answers; 0 when none answers.
uint32_t FindRuntimeProcess();
// Attaches to this user's run-time; false when none answers, another debugger is attached, or this
// one is attached already. On true Debugging is set.
bool AttachDebugger();
// Closes the channel: the event thread ends and clears Debugging.
void DetachDebugger();

// ---- Memory of the run-time ---------------------------------------------------------------------------
// Writes fail with std::system_error (the run-time's errno, or ENOTCONN when not attached).
// oldByte, when given, first receives the byte at address.
void PokeByte(uint32_t address, uint8_t value, uint8_t* oldByte = nullptr);
// Writes BreakpointOpcode at address and returns the byte it replaced.
uint8_t SetBreakpoint(uint32_t address);
void ClearBreakpoint(uint32_t address, uint8_t savedByte);
// Reads size bytes at cursor (a failed read leaves buffer as it was and answers false) and advances
// cursor by size.
bool ReadDebuggeeMemory(uint64_t& cursor, uint32_t size, void* buffer);
// The same from this process's own memory.
void ReadOwnMemory(uint64_t& cursor, uint32_t size, void* buffer);
// The data block address of a loaded unit in the run-time; 0 when it is not loaded.
uint32_t UnitDataAddress(const std::string& unitName);
// The address of a built-in variable of the system unit in the run-time (its own, which the scan
// engine writes); 0 when it has none of that name or does not answer.
uint32_t RuntimeBuiltinAddress(const std::string& name);
