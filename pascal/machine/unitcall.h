#pragma once
// Calls from the host into code of loaded units, with fault containment.
//
// A fault inside the call (division by zero, access to memory that is not there, an invalid or
// privileged instruction) or a built-in that raises ends that call: CallUnitEntry returns false with
// the error text and the process goes on. IN and OUT instructions of unit code do not fault: they are
// carried out on the port space (portspace.h). Unit code runs only in the i386 build; elsewhere every
// call fails with an error text.
#include <csignal>
#include <cstdint>
#include <string>

// Calls the code at entry (an init, cycle or final entry: no parameters, no result) with every
// general register saved around it. True when it returned; false with the text of the fault in
// error. Calls may nest (a program calling another's cycle entry); a fault ends the innermost one.
bool CallUnitEntry(const void* entry, std::string& error);

// CallUnitEntry for code that must return within limitMs: past that time the call is ended like a
// fault, with the text "Time-out after <limitMs> ms at address <EIP>" -- at once in unit code or a
// helper, and when a native routine runs, as it returns to unit code. A native that never returns
// keeps its thread. Nested bounded calls keep the outer limit.
bool CallUnitEntryWithin(const void* entry, uint32_t limitMs, std::string& error);

// Called by the natives' thunks on their way back to unit code (returnAddress): ends the running
// bounded call there when its time passed while the native ran.
extern "C" void kplc_check_time_out(uint32_t returnAddress);

// For built-ins: ends the running unit call with this error text, as a fault would. The built-in's
// own frame must hold nothing that needs destroying. Outside a unit call the process stops.
[[noreturn]] void RaiseRunError(const char* text);

// True on a thread that is inside CallUnitEntry.
bool InUnitCall();

// A debugger's stub sees every SIGTRAP (a breakpoint byte, a trap-flag step) and every access
// violation in unit code before the fault handling does; it runs in the signal handler (async-signal-
// safe calls only) and may hold the thread there. For a trap it answers true when the thread goes on
// with the context as the hook left it, false when the trap ends the unit call as a fault
// ("Breakpoint at address ..."; outside a unit call SIGTRAP's default action ends the process). An
// access violation ends the unit call whatever the answer. Without a hook a trap is such a fault.
using DebugStopHook = bool (*)(int signal, siginfo_t* info, void* context, bool inUnitCall);
void SetDebugStopHook(DebugStopHook hook);
